/*
 * Chooses and builds the HtmlView implementation, sorts addresses into local and remote for the
 * internet switch, and sets process-wide engine settings that must come before the QApplication.
 */
#include "web/qt/HtmlView.h"

#include <unistd.h>
#include <QCoreApplication>

#include "web/qt/MemoPageScheme.h"
#include "web/qt/TextBrowserHtmlView.h"
#ifdef VRK_WEBENGINE
#include <QWebEngineUrlScheme>

#include "web/qt/WebEngineHtmlView.h"
#endif

namespace vrk {

QString htmlViewKind() {
#ifdef VRK_WEBENGINE
  // Any value but "textbrowser", unset included, keeps the engine.
  if (qgetenv("VRK_HTMLVIEW") != "textbrowser") return QStringLiteral("webengine");
#endif
  return QStringLiteral("textbrowser");
}

std::unique_ptr<HtmlView> makeHtmlView_(QWidget* parent, HtmlViewHooks hooks,
                                        Downloader* downloader) {
  return makeHtmlView_(htmlViewKind(), parent, std::move(hooks), downloader);
}

std::unique_ptr<HtmlView> makeHtmlView_(const QString& kind, QWidget* parent, HtmlViewHooks hooks,
                                        Downloader* downloader) {
#ifdef VRK_WEBENGINE
  // Any other kind, and "webengine" in a build without the engine, gets the text browser.
  if (kind == QStringLiteral("webengine"))
    return std::make_unique<WebEngineHtmlView>(parent, std::move(hooks));
#endif
  return std::make_unique<TextBrowserHtmlView>(parent, std::move(hooks), downloader);
}

bool isRemoteUrl_(const QUrl& url) {
  // The scheme is compared lower-cased, so "FILE:" is local; any scheme not listed, the empty one
  // of a relative address included, counts as remote.
  static const QStringList local = {QStringLiteral("file"),  QStringLiteral("data"),
                                    QStringLiteral("about"), QStringLiteral("blob"),
                                    QStringLiteral("qrc"),   QString::fromLatin1(kMemoPageScheme)};
  return !local.contains(url.scheme().toLower());
}

void prepareHtmlViewsBeforeApplication() {
#ifdef VRK_WEBENGINE
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QWebEngineUrlScheme scheme(kMemoPageScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  // Like a local file: its relative pictures and links may be file
  // addresses beside the holder.
  scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
  QWebEngineUrlScheme::registerScheme(scheme);
  // Each variable is set only when the environment does not already give it, so a value the user
  // sets is kept.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // Without a display (tests, vrk-tool) there is no GPU to draw with.
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen" &&
      qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
#endif
}

}  // namespace vrk
