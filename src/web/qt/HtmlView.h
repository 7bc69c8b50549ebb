#pragma once
// The embedded browser of the web frames, behind one interface: Chromium
// through QtWebEngine, or QTextBrowser in a build without it (or with
// VRK_HTMLVIEW=textbrowser in the environment). Loading is asynchronous; the
// view reports through the callbacks it is given. The two readers of the
// page (links, source) wait for the engine with events running and a time
// limit, so they answer at once to their caller.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vrk {

class Downloader;

// What the view needs from its frame.
struct HtmlViewHooks {
  // Whether addresses off this machine may be reached now (the "Internet"
  // switch). Asked for every request: off, no remote request leaves.
  std::function<bool()> internetAllowed;
  // A page finished loading: ok false for a refused, missing (HTTP error)
  // or timed-out page.
  std::function<void(bool ok, const QUrl& url)> loaded;
  // 0..100 while a page loads.
  std::function<void(int percent)> progress;
  // Back or forward became possible or impossible.
  std::function<void()> historyChanged;
  // A navigation to a remote address was refused while off.
  std::function<void(const QUrl& url)> blocked;
};

class HtmlView {
 public:
  virtual ~HtmlView() = default;
  virtual QWidget* widget() = 0;

  virtual void navigate_(const QUrl& url) = 0;
  // A page given as bytes in its own charset ("Shift_JIS" for memo pages);
  // relative addresses in it are taken from base.
  virtual void loadBytes_(const QByteArray& bytes, const QString& mimeType, const QString& charset,
                          const QUrl& base) = 0;
  virtual void back() = 0;
  virtual void forward() = 0;
  virtual bool canGoBack() const = 0;
  virtual bool canGoForward() const = 0;
  virtual void reload() = 0;
  virtual void stop() = 0;
  virtual bool isBusy() const = 0;
  // The address of the page shown (a page given as bytes: its base).
  virtual QUrl url() const = 0;
  // Whether a page was loaded or given at all.
  virtual bool hasDocument() const = 0;
  // The target addresses of the page's "a" elements, in document order,
  // resolved; nullopt without a document or when the engine does not answer.
  virtual std::optional<QStringList> links() = 0;
  // The document as it stands, Unicode; nullopt as for links().
  virtual std::optional<QString> html() = 0;
};

// Which view the program makes: "webengine" when built with it, unless
// VRK_HTMLVIEW says "textbrowser".
QString htmlViewKind();
// The view of that kind. downloader fetches remote pages and pictures for the
// text browser (the engine fetches its own).
std::unique_ptr<HtmlView> makeHtmlView_(QWidget* parent, HtmlViewHooks hooks,
                                        Downloader* downloader);
std::unique_ptr<HtmlView> makeHtmlView_(const QString& kind, QWidget* parent, HtmlViewHooks hooks,
                                        Downloader* downloader);

// Whether an address reaches off this machine (anything but local schemes).
bool isRemoteUrl_(const QUrl& url);

// What must happen before the QApplication is made: the shared OpenGL
// contexts the engine asks for, the memo page scheme, and the sandbox off
// when run as root (Chromium refuses its sandbox to root). Both programs and
// the test mains call it.
void prepareHtmlViewsBeforeApplication();

}  // namespace vrk
