#include "web/qt/WebEngineHtmlView.h"

#include <QBuffer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "web/qt/MemoPageScheme.h"

namespace vrk {
namespace {

class Interceptor final : public QWebEngineUrlRequestInterceptor {
 public:
  Interceptor(const HtmlViewHooks& hooks, QObject* parent)
      : QWebEngineUrlRequestInterceptor(parent), hooks_(hooks) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (isRemoteUrl_(info.requestUrl()) && !(hooks_.internetAllowed && hooks_.internetAllowed()))
      info.block(true);
  }

 private:
  const HtmlViewHooks& hooks_;
};

// Serves the one large page the view was last given.
class PageScheme final : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  QUrl put_(QByteArray bytes, QByteArray contentType) {
    bytes_ = std::move(bytes);
    contentType_ = std::move(contentType);
    return memoPageUrl_(++serial_);
  }
  void requestStarted(QWebEngineUrlRequestJob* job) override {
    if (job->requestUrl() != memoPageUrl_(serial_)) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(bytes_);
    buffer->open(QIODevice::ReadOnly);
    job->reply(contentType_, buffer);
  }

 private:
  QByteArray bytes_;
  QByteArray contentType_;
  int serial_ = 0;
};

// Main-frame navigations are asked first, so that a refused one can show
// the off-line page instead of an error.
class Page final : public QWebEnginePage {
 public:
  Page(QWebEngineProfile* profile, const HtmlViewHooks& hooks, QObject* parent)
      : QWebEnginePage(profile, parent), hooks_(hooks) {}
  QUrl refused;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    if (isRemoteUrl_(url) && !(hooks_.internetAllowed && hooks_.internetAllowed())) {
      if (isMainFrame) {
        refused = url;
        // Told after this call: the hook may load another page.
        QTimer::singleShot(0, this, [this, url] {
          if (hooks_.blocked) hooks_.blocked(url);
        });
      }
      return false;
    }
    // Local pages may not reach other local files themselves, so that their
    // scripts cannot read the user's files; a link the user follows to one
    // is loaded by the view instead.
    if (isMainFrame && url.isLocalFile() && type == NavigationTypeLinkClicked) {
      QTimer::singleShot(0, this, [this, url] { load(url); });
      return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
  }

 private:
  const HtmlViewHooks& hooks_;
};

}  // namespace

struct WebEngineHtmlView::Parts {
  HtmlViewHooks hooks;
  QWebEngineView* view = nullptr;
  QWebEngineProfile* profile = nullptr;
  Page* page = nullptr;
  PageScheme* scheme = nullptr;
  QTimer loadTimer;
  bool flagLoading = false;
  bool flagHasDocument = false;
  bool flagWaiting = false;
  bool flagTimedOut = false;
  QUrl givenBase;  // the base of a page given as bytes, while it is shown
  QUrl givenUrl;   // the address it was loaded at (its base, or the scheme's address)

  // The engine names a page given as data by a data: address or its base.
  bool isGivenPage_(const QUrl& url) const {
    return url == givenUrl || url.scheme() == QStringLiteral("data");
  }

  // Runs ask (which starts the engine on its answer and calls done with it)
  // and waits for the answer with events running, up to the time limit. Not
  // from inside an answer: a second wait is refused.
  template <typename T>
  std::optional<T> wait_(const std::function<void(std::function<void(T)>)>& ask) {
    if (flagWaiting || !flagHasDocument) return std::nullopt;
    flagWaiting = true;
    auto answer = std::make_shared<std::optional<T>>();
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    ask([answer, guard](T value) {
      *answer = std::move(value);
      if (guard) guard->quit();
    });
    if (!answer->has_value()) {
      QTimer::singleShot(kAnswerTimeoutMs, &loop, &QEventLoop::quit);
      loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    flagWaiting = false;
    return *answer;
  }
};

WebEngineHtmlView::WebEngineHtmlView(QWidget* parent, HtmlViewHooks hooks)
    : d(std::make_unique<Parts>()) {
  d->hooks = std::move(hooks);
  d->view = new QWebEngineView(parent);
  d->view->setObjectName(QStringLiteral("WebBrowser1"));
  d->profile = new QWebEngineProfile(d->view);  // no storage name: nothing on disk
  d->profile->setUrlRequestInterceptor(new Interceptor(d->hooks, d->profile));
  d->scheme = new PageScheme(d->profile);
  d->profile->installUrlSchemeHandler(kMemoPageScheme, d->scheme);
  d->page = new Page(d->profile, d->hooks, d->view);
  // Pages of memo nodes run as local files: their scripts must not read
  // the user's other files.
  d->page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  d->page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  d->view->setPage(d->page);

  d->loadTimer.setSingleShot(true);
  QObject::connect(&d->loadTimer, &QTimer::timeout, d->view, [this] {
    d->flagTimedOut = true;
    d->page->triggerAction(QWebEnginePage::Stop);
  });
  QObject::connect(d->page, &QWebEnginePage::loadStarted, d->view, [this] {
    d->flagLoading = true;
    d->flagHasDocument = true;
    d->flagTimedOut = false;
    d->loadTimer.start(kLoadTimeoutMs);
  });
  QObject::connect(d->page, &QWebEnginePage::loadProgress, d->view, [this](int percent) {
    if (d->hooks.progress) d->hooks.progress(percent);
  });
  QObject::connect(
      d->page, &QWebEnginePage::loadingChanged, d->view, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
        d->flagLoading = false;
        d->loadTimer.stop();
        if (info.url() == d->page->refused) return;  // told through blocked
        const bool failed = info.status() != QWebEngineLoadingInfo::LoadSucceededStatus ||
                            d->flagTimedOut ||
                            (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
                             info.errorCode() >= 400);
        if (!d->isGivenPage_(info.url())) d->givenBase.clear();
        if (d->hooks.loaded) d->hooks.loaded(!failed, url());
      });
  QObject::connect(d->page, &QWebEnginePage::urlChanged, d->view, [this](const QUrl&) {
    if (d->hooks.historyChanged) d->hooks.historyChanged();
  });
}

WebEngineHtmlView::~WebEngineHtmlView() {
  // The engine's objects go with the hooks they call: the page before its
  // profile, then the view.
  d->loadTimer.stop();
  delete d->page;
  delete d->view;
}

QWidget* WebEngineHtmlView::widget() { return d->view; }

void WebEngineHtmlView::navigate_(const QUrl& url) {
  d->page->refused.clear();
  d->page->load(url);
}

void WebEngineHtmlView::loadBytes_(const QByteArray& bytes, const QString& mimeType,
                                   const QString& charset, const QUrl& base) {
  d->page->refused.clear();
  d->flagHasDocument = true;
  d->givenBase = base;
  QString contentType = mimeType;
  if (!charset.isEmpty()) contentType += QStringLiteral(";charset=") + charset;
  if (bytes.size() <= kDirectLimit) {
    d->givenUrl = base;
    d->page->setContent(bytes, contentType, base);
    return;
  }
  // The scheme's page has no base of its own: a base element at its start
  // goes into its head.
  QByteArray page = bytes;
  if (mimeType == QStringLiteral("text/html") && base.isValid())
    page.prepend("<base href=\"" + base.toEncoded().replace('"', "%22") + "\">");
  d->givenUrl = d->scheme->put_(std::move(page), contentType.toLatin1());
  d->page->load(d->givenUrl);
}

void WebEngineHtmlView::back() { d->page->triggerAction(QWebEnginePage::Back); }
void WebEngineHtmlView::forward() { d->page->triggerAction(QWebEnginePage::Forward); }
bool WebEngineHtmlView::canGoBack() const { return d->page->history()->canGoBack(); }
bool WebEngineHtmlView::canGoForward() const { return d->page->history()->canGoForward(); }
void WebEngineHtmlView::reload() { d->page->triggerAction(QWebEnginePage::Reload); }
void WebEngineHtmlView::stop() { d->page->triggerAction(QWebEnginePage::Stop); }
bool WebEngineHtmlView::isBusy() const { return d->flagLoading; }

QUrl WebEngineHtmlView::url() const {
  if (d->givenBase.isValid() && d->isGivenPage_(d->page->url())) return d->givenBase;
  return d->page->url();
}

bool WebEngineHtmlView::hasDocument() const { return d->flagHasDocument; }

std::optional<QStringList> WebEngineHtmlView::links() {
  // In a world of its own, so that the page's scripts cannot stand in for
  // the document's functions.
  static const QString script = QStringLiteral(
      "Array.prototype.filter.call(document.getElementsByTagName('a'),"
      " function (a) { return a.hasAttribute('href'); })"
      ".map(function (a) { return a.href; })");
  return d->wait_<QStringList>([this](std::function<void(QStringList)> done) {
    d->page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                           [done](const QVariant& value) { done(value.toStringList()); });
  });
}

std::optional<QString> WebEngineHtmlView::html() {
  return d->wait_<QString>([this](std::function<void(QString)> done) {
    d->page->toHtml([done](const QString& text) { done(text); });
  });
}

}  // namespace vrk
