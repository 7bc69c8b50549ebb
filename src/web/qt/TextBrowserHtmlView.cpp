/*
 * An HtmlView on QTextBrowser where everything runs synchronously. A navigation passes
 * doSetSource's internet check, then Qt calls loadResource for the page and its pictures, and
 * fetch_ reads local files or downloads remote ones. loadBytes_ shows given bytes, with givenBase_
 * answering url() until a navigation or history move clears it. flagFetchFailed carries a failed
 * page fetch from loadResource back to doSetSource for the loaded hook.
 */
#include "web/qt/TextBrowserHtmlView.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <cctype>

#include "platform/Ports.h"
#include "platform/SjisBridge.h"

namespace vrk {
namespace {

// An empty charset means UTF-8; a name the decoder does not know falls back to UTF-8.
QString decodePage(const QByteArray& bytes, const QString& charset) {
  if (charset.compare(QStringLiteral("Shift_JIS"), Qt::CaseInsensitive) == 0)
    return QString::fromStdString(sjisToUtf8(std::string_view(bytes.constData(), bytes.size())));
  QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.toLatin1().constData());
  if (!decoder.isValid()) return QString::fromUtf8(bytes);
  return decoder.decode(bytes);
}

}  // namespace

TextBrowserHtmlView::TextBrowserHtmlView(QWidget* parent, HtmlViewHooks hooks,
                                         Downloader* downloader)
    : QTextBrowser(parent), hooks_(std::move(hooks)), downloader_(downloader) {
  setObjectName(QStringLiteral("WebBrowser1"));
  // Clicked links go through setSource and so doSetSource, where the internet check also applies
  // to them.
  setOpenLinks(true);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::historyChanged, this, [this] {
    if (hooks_.historyChanged) hooks_.historyChanged();
  });
}

void TextBrowserHtmlView::navigate_(const QUrl& url) { setSource(url); }

void TextBrowserHtmlView::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
  // A refused address leaves the current document, flags and base as they were, and loaded is not
  // called.
  if (isRemoteUrl_(name) && !allowed()) {
    if (hooks_.blocked) hooks_.blocked(name);
    return;
  }
  // Cleared first so that url(), which loadResource resolves against, no longer answers an earlier
  // given base.
  givenBase_.clear();
  flagHasDocument = true;
  flagFetchFailed = false;
  // loadResource runs inside this call, so flagFetchFailed is final on the next line.
  QTextBrowser::doSetSource(name, type);
  if (hooks_.loaded) hooks_.loaded(!flagFetchFailed, name);
}

void TextBrowserHtmlView::loadBytes_(const QByteArray& bytes, const QString& mimeType,
                                     const QString& charset, const QUrl& base) {
  flagHasDocument = true;
  // Set before the content so that relative pictures in it resolve against base in loadResource.
  givenBase_ = base;
  document()->setMetaInformation(QTextDocument::DocumentUrl, base.toString());
  if (mimeType.startsWith(QStringLiteral("image/"))) {
    // The bytes go into the document's resources under a fixed name, where the img tag finds them.
    document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("vrk:picture")),
                            bytes);
    setHtml(QStringLiteral("<img src=\"vrk:picture\">"));
  } else if (mimeType == QStringLiteral("text/html")) {
    setHtml(decodePage(bytes, charset));
  } else {
    setPlainText(decodePage(bytes, charset));
  }
  if (hooks_.loaded) hooks_.loaded(true, base);
}

// The history moves without doSetSource: the page it shows is told here.
void TextBrowserHtmlView::back() {
  givenBase_.clear();
  backward();
  if (hooks_.loaded) hooks_.loaded(true, source());
}

void TextBrowserHtmlView::forward() {
  givenBase_.clear();
  QTextBrowser::forward();
  if (hooks_.loaded) hooks_.loaded(true, source());
}

QUrl TextBrowserHtmlView::url() const { return givenBase_.isValid() ? givenBase_ : source(); }

QVariant TextBrowserHtmlView::loadResource(int type, const QUrl& name) {
  const QUrl target = name.isRelative() ? url().resolved(name) : name;
  const std::optional<QByteArray> bytes = fetch_(target);
  if (!bytes) {
    // Only a failed page marks the load as failed; a missing picture just shows nothing.
    if (type == QTextDocument::HtmlResource) flagFetchFailed = true;
    return {};
  }
  if (type == QTextDocument::HtmlResource) {
    // The charset the page declares, else Shift_JIS, the memo files' own.
    const QByteArray head = bytes->left(2048).toLower();
    QString charset = QStringLiteral("Shift_JIS");
    if (const int at = head.indexOf("charset="); at >= 0) {
      int begin = at + 8;
      while (begin < head.size() && (head[begin] == '"' || head[begin] == '\'')) ++begin;
      int end = begin;
      while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) ||
                                   head[end] == '-' || head[end] == '_'))
        ++end;
      if (end > begin) charset = QString::fromLatin1(head.mid(begin, end - begin));
    }
    return decodePage(*bytes, charset);
  }
  return *bytes;
}

std::optional<QByteArray> TextBrowserHtmlView::fetch_(const QUrl& url) {
  // Local files are read whatever the internet switch says.
  if (url.isLocalFile()) {
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
  }
  // Local non-file schemes such as data or about give nothing here.
  if (!isRemoteUrl_(url) || !allowed() || !downloader_) return std::nullopt;
  // The directory and its download are removed when dir leaves scope, after the QFile below is
  // closed.
  QTemporaryDir dir;
  if (!dir.isValid()) return std::nullopt;
  const QString path = dir.filePath(QStringLiteral("page"));
  std::string error;
  if (downloader_->download(url.toString(QUrl::FullyEncoded).toStdString(), path.toStdString(),
                            &error) != 0)
    return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

std::optional<QStringList> TextBrowserHtmlView::links() {
  if (!flagHasDocument) return std::nullopt;
  QStringList found;
  const QUrl base = url();
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    // Reset by any fragment that is not a link, so an href repeated after plain text is listed
    // twice, while "<a href=x><b>A</b>B</a>" is listed once.
    QString last;  // one anchor runs over several fragments
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (!format.isAnchor() || format.anchorHref().isEmpty()) {
        last.clear();
        continue;
      }
      if (format.anchorHref() == last) continue;
      last = format.anchorHref();
      found << base.resolved(QUrl(last)).toString(QUrl::FullyEncoded);
    }
  }
  return found;
}

std::optional<QString> TextBrowserHtmlView::html() {
  // Before any document, nullopt; afterwards Qt's own HTML of the document it built.
  if (!flagHasDocument) return std::nullopt;
  return toHtml();
}

}  // namespace vrk
