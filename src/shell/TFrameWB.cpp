/*
 * Builds a row of navigation buttons and a caption label above an embedded HtmlView, and sends
 * every hook the view raises (load end, progress, history, blocked address) back into this frame's
 * state. Two flags, flagLoaded and flagOffline, together with aPendingCaption, carry a request
 * across the view's asynchronous load until onLoaded_ settles the caption and message. The owner
 * is either a node editor or the web window. mainForm, services, message_ and internetAllowed
 * resolve through whichever is set, with the window checked first. Files dropped over the page of
 * an editor-owned frame go to the main form, as they do anywhere else on it.
 */
#include "shell/TFrameWB.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "model/AgentAPLAbs.h"
#include "model/MemoHolderBase.h"
#include "model/MemoNode.h"
#include "platform/DesktopActions.h"
#include "platform/Path.h"
#include "platform/qt/QtSjis.h"
#include "shell/NodeDrops.h"
#include "shell/ProgramFiles.h"
#include "shell/Services.h"
#include "shell/TFormMainBaseVRK.h"
#include "shell/TFormWB.h"
#include "shell/TFrameMemoNode.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/FileIO.h"
#include "web/PageSave.h"
#include "web/qt/HtmlView.h"

namespace vrk {
namespace {

// "http:", "file:", "about:": a scheme of two letters or more (one letter
// and a colon is a drive).
bool hasScheme(std::string_view address) {
  std::size_t i = 0;
  while (i < address.size() && (std::isalnum(static_cast<unsigned char>(address[i])) ||
                                address[i] == '+' || address[i] == '-' || address[i] == '.'))
    ++i;
  return i >= 2 && i < address.size() && address[i] == ':';
}

QUrl fileUrlOf(std::string_view path) {
  // When toOsPath_ gives nothing, the path is used unchanged.
  const std::optional<std::string> os = toOsPath_(path);
  return QUrl::fromLocalFile(QString::fromStdString(os.value_or(std::string(path))));
}

// The object name equals the caption. NoFocus keeps a click from taking keyboard focus from the
// page or the editor.
QPushButton* button(QWidget* parent, const char* caption, QHBoxLayout* layout) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(caption));
  b->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(b);
  return b;
}

}  // namespace

TFrameWB::TFrameWB(TFrameMemoNode* editor, TFormWB* window, QWidget* parent)
    : QWidget(parent), aEditor(editor), aWindow(window) {
  setObjectName(QStringLiteral("TFrameWB"));
  aTopPanel = new QWidget(this);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(2, 2, 2, 0);
  aBack = button(aTopPanel, "<<", buttons);
  aForward = button(aTopPanel, ">>", buttons);
  QPushButton* reloadButton = button(aTopPanel, "Reload", buttons);
  aStop = button(aTopPanel, "Stop", buttons);
  QPushButton* home = button(aTopPanel, "Home", buttons);
  aNewNode = button(aTopPanel, "NewNode", buttons);
  // The NewNode button exists for editor-owned frames only; newNode also refuses a window owner.
  aNewNode->setVisible(!window);
  QPushButton* browser = button(aTopPanel, "WebBrowser", buttons);
  QPushButton* ieButton = button(aTopPanel, "IE", buttons);
  buttons->addStretch(1);
  StaticText1 = new QLabel(aTopPanel);
  StaticText1->setObjectName(QStringLiteral("StaticText1"));
  StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  StaticText1->setTextFormat(Qt::PlainText);
  // The Copy menu for this label is built in the customContextMenuRequested handler below.
  StaticText1->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* top = new QVBoxLayout(aTopPanel);
  top->setContentsMargins(0, 0, 0, 2);
  top->setSpacing(2);
  top->addLayout(buttons);
  top->addWidget(StaticText1);
  aTopPanel->setContextMenuPolicy(Qt::CustomContextMenu);

  HtmlViewHooks hooks;
  hooks.internetAllowed = [this] { return internetAllowed(); };
  hooks.loaded = [this](bool ok, const QUrl& url) {
    // A local file is reported as its path and anything else as a fully encoded URL, the same form
    // currentAddress gives.
    onLoaded_(ok, url.isLocalFile() ? qStringToSjis(url.toLocalFile())
                                    : qStringToSjis(url.toString(QUrl::FullyEncoded)));
  };
  hooks.progress = [this](int percent) {
    if (percent < 100) flagLoaded = false;  // a load the page began itself (a link, a redirect)
    // At 100% the caption is left alone: onLoaded_ sets it when the load ends.
    if (percent < 100)
      StaticText1->setText(QStringLiteral("Loading %1% ").arg(percent) +
                           sjisToQString(currentAddress()));
    updateButtons();
  };
  hooks.historyChanged = [this] { updateButtons(); };
  // A remote address refused while the switch is off shows the off-line page, and the message
  // names it.
  hooks.blocked = [this](const QUrl& url) { showOffline_(qStringToSjis(url.toString())); };
  const Services* ports = services();
  // Without a main form there are no services, and the view gets no downloader.
  aView = makeHtmlView_(this, std::move(hooks), ports ? ports->downloader : nullptr);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(aTopPanel);
  layout->addWidget(aView->widget(), 1);
  // The engine takes every drag over the page itself: files dropped there
  // are the window's to open, as anywhere else on it, and a drag without
  // data must never reach the engine.
  TDropGuard::watch_(*this,
                     [this](QWidget& over, QDropEvent& event) { return takeDrop_(over, event); });

  connect(aBack, &QPushButton::clicked, this, [this] { goBack(); });
  connect(aForward, &QPushButton::clicked, this, [this] { goForward(); });
  connect(reloadButton, &QPushButton::clicked, this, [this] { reloadPage(); });
  connect(aStop, &QPushButton::clicked, this, [this] { stopPage(); });
  connect(home, &QPushButton::clicked, this, [this] { goHome(); });
  connect(aNewNode, &QPushButton::clicked, this, [this] { newNode(); });
  connect(browser, &QPushButton::clicked, this, [this] { webBrowser(); });
  connect(ieButton, &QPushButton::clicked, this, [this] { ie(); });
  connect(StaticText1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu;
    menu.addAction(QStringLiteral("Copy"), this, [this] { copyCaption(); });
    menu.exec(StaticText1->mapToGlobal(at));
  });
  connect(aTopPanel, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu;
    menu.addAction(QStringLiteral("SaveAs"), this, [this] { saveAs(); });
    menu.exec(aTopPanel->mapToGlobal(at));
  });
  // Sets Back, Forward and Stop from the view's state before any load.
  updateButtons();
}

TFrameWB::~TFrameWB() = default;

// --- owner

bool TFrameWB::takeDrop_(QWidget& over, QDropEvent& event) {
  // Only over the page of a node's body: the web window's page keeps the
  // engine's own drops.
  QWidget* page = aView->widget();
  // A frame owned by the web window gets a null form here, so its page keeps the engine's own
  // drops.
  TFormMainBaseVRK* form = aEditor ? mainForm() : nullptr;
  // The drag may be over a child widget of the page, so descendants count as well.
  if (!form || (&over != page && !page->isAncestorOf(&over))) return false;
  // Local files only; text and web addresses stay the page's.
  const StringList paths = form->droppedFiles_(*event.mimeData());
  // Returning false hands text, links and other non-file drops back to the engine.
  if (paths.empty()) return false;
  // The drop is accepted on the enter and move events too, so the cursor shows it is allowed. Only
  // the Drop event itself opens the files.
  event.acceptProposedAction();
  if (event.type() == QEvent::Drop) form->guard_("dropEvent", [&] { form->dropFiles_(paths); });
  return true;
}

TFormMainBaseVRK* TFrameWB::mainForm() const {
  // The window owner takes precedence. An editor without an owner gives null.
  TFormMainBase0007* form = nullptr;
  if (aWindow)
    form = aWindow->mainForm();
  else if (aEditor && aEditor->getOwner())
    form = aEditor->getOwner()->mainForm();
  // Null when the form is not a TFormMainBaseVRK, which then also leaves services() null.
  return dynamic_cast<TFormMainBaseVRK*>(form);
}

const Services* TFrameWB::services() const {
  const TFormMainBaseVRK* form = mainForm();
  return form ? &form->services : nullptr;
}

bool TFrameWB::internetAllowed() const {
  // The web window asks the main form's switch. A node editor asks its agent, and only the exact
  // reply "true" allows access, so a missing agent means no access.
  if (aWindow) return mainForm() && mainForm()->isUIInternet();
  AgentAPLAbs* agent = aEditor && aEditor->getOwner() ? aEditor->getOwner()->agent() : nullptr;
  return agent && agent->query_("getUIInternet") == "true";
}

// Messages go to the window's status bar, else to the editor, else to the prompter. A frame with
// no owner has no services, so nothing is shown.
void TFrameWB::message_(std::string_view text) {
  if (aWindow) {
    aWindow->showStatus_(text);
  } else if (aEditor) {
    aEditor->message_(text);
  } else if (const Services* ports = services()) {
    ports->prompter->inform(std::string(text));
  }
}

std::string TFrameWB::baseDirectory() const {
  const MemoNode* node = aEditor ? aEditor->getNode() : nullptr;
  MemoHolderBase* holder = node ? node->getHolderBase() : nullptr;
  // Empty when there is no editor, node or holder. Callers then fall back to the process's current
  // directory or to about:blank.
  if (!holder) return {};
  // The folder of the holder's file, taken from its normalised path.
  return extractFilePath_(normalizePath_(holder->getFileName()));
}

std::string TFrameWB::offlinePagePath() const {
  const TFormMainBaseVRK* form = mainForm();
  // Without a main form the program data directory is searched instead.
  return programFile_(form ? form->aSettings.programDir : programDataDir(), "Offinternet.html");
}

// --- operations

void TFrameWB::show_(const BodyRequest& request) {
  // Cleared before every branch, so loadedPage reports loading until this request's load ends.
  flagLoaded = false;
  flagOffline = false;
  aShownNode = request.node;
  // Raw content with its own type; the address and html fields are not looked at.
  if (request.data) {  // a GIF picture
    loadContent_(*request.data, request.contentType);
    return;
  }
  if (!request.address.empty()) {
    // The node editor put the off-line page for a remote address, and said so.
    if (extractFileName_(request.address) == "Offinternet.html")
      showOffline_(request.node ? request.node->getFilePath() : request.address, false);
    else
      navigate_(request.address);
    return;
  }
  // Neither data nor an address: the request's html text, with its caption held until the load
  // ends.
  loadHTMLText_(request.html, {}, request.caption);
}

void TFrameWB::navigate_(std::string_view address) {
  if (!aEditor && !aWindow) return;
  const std::string base = baseDirectory();
  std::string target(address);
  // An empty address opens the base folder itself. "./a.html" with the base "D:\memo\" is expanded
  // against that folder; with no base, the current directory is used.
  if (target.empty())
    target = base.empty() ? currentDirectory_() : base;
  else if (target.front() == '.')
    target = expandFileName_(target, base.empty() ? currentDirectory_() : base);
  // A load still running is stopped before the new one begins.
  if (aView->isBusy()) aView->stop();
  flagLoaded = false;
  flagOffline = false;
  // Cleared so that the address, and not an earlier page's caption, is shown when this load ends.
  aPendingCaption.clear();
  // Only a scheme of two letters or more is parsed as a URL. "C:\x.html" becomes a file URL.
  const QUrl url = hasScheme(target) ? QUrl(sjisToQString(target), QUrl::TolerantMode)
                                     : fileUrlOf(normalizePath_(target));
  // The typed target is shown at once and replaced by the engine's address in onLoaded_.
  putCaption_(target);
  aView->navigate_(url);
}

int TFrameWB::loadHTMLText_(std::string_view text, std::string_view baseDir,
                            std::string_view caption) {
  StringList lines;
  // Rejoining with CRLF puts a line end after every line, the last one included.
  bytesToLines_(text, lines);
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return loadHTMLStream_(bytes, baseDir, caption);
}

int TFrameWB::loadHTMLStream_(std::string_view bytes, std::string_view baseDir,
                              std::string_view caption) {
  return loadContent_(bytes, "text/html", baseDir, caption);
}

int TFrameWB::loadContent_(std::string_view bytes, std::string_view contentType,
                           std::string_view baseDir, std::string_view caption) {
  // An explicit baseDir wins. With both empty, relative addresses resolve against about:blank.
  const std::string base = baseDir.empty() ? baseDirectory() : std::string(baseDir);
  // Text types are declared Shift_JIS. Other types, such as a GIF picture, are given no charset.
  const bool text = contentType.substr(0, 5) == "text/";
  flagLoaded = false;
  // A non-empty caption is shown now and kept for onLoaded_. An empty one leaves the caption line
  // as it is and lets the address replace it.
  putPageCaption_(caption);
  aView->loadBytes_(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                    QString::fromStdString(std::string(contentType)),
                    text ? QStringLiteral("Shift_JIS") : QString(),
                    base.empty() ? QUrl(QStringLiteral("about:blank")) : fileUrlOf(base));
  return 0;
}

int TFrameWB::saveDocument_(std::string& stream) {
  // -1 both without a document and when the view returns no html.
  const std::optional<QString> page = aView->hasDocument() ? aView->html() : std::nullopt;
  if (!page) return -1;
  stream = pageForShiftJis_(page->toStdString());
  return static_cast<int>(stream.size());
}

int TFrameWB::listLinks_(StringList& list) {
  // The links are appended, so entries already in list stay in front of them.
  const std::optional<QStringList> links = aView->hasDocument() ? aView->links() : std::nullopt;
  if (!links) return -1;
  for (const QString& link : *links) list.push_back(qStringToSjis(link));
  return static_cast<int>(links->size());
}

void TFrameWB::openIE_(std::string_view address) {
  const Services* ports = services();
  if (!ports) return;
  const std::string target = address.empty() ? "about:blank" : std::string(address);
  // Only an address that has a scheme, is remote and would need the switch on is refused.
  if (isRemoteUrl_(QUrl(sjisToQString(target))) && hasScheme(target) && !internetAllowed()) {
    message_("Disable Access Internet. " + target);
    return;
  }
  // The desktop opens the address in the current directory's context.
  ports->desktop->openDocument(target, currentDirectory_());
}

void TFrameWB::setCursor_(const QCursor& cursor) {
  // Both widgets get the cursor so it shows over the bar and the page alike.
  aTopPanel->setCursor(cursor);
  aView->widget()->setCursor(cursor);
}

std::string TFrameWB::currentAddress() const {
  const QUrl url = aView->url();
  if (url.isLocalFile()) return qStringToSjis(url.toLocalFile());
  return qStringToSjis(url.toString(QUrl::FullyEncoded));
}

bool TFrameWB::isLoaded() const { return flagLoaded; }

LoadedPage TFrameWB::loadedPage() {
  LoadedPage page;
  page.node = aShownNode.get();
  page.address = currentAddress();
  // Loading until onLoaded_ sets flagLoaded, and also while the engine is still busy with
  // sub-loads.
  page.loading = !flagLoaded || isBusy();
  page.offline = flagOffline;
  // Html and links are filled only for a node's finished real page. Their -1 results are ignored,
  // so a missing document leaves both empty.
  if (page.node && !page.loading && !page.offline) {
    saveDocument_(page.html);
    listLinks_(page.links);
  }
  return page;
}
bool TFrameWB::isBusy() const { return aView->isBusy(); }

void TFrameWB::putCaption_(std::string_view text) {
  // aCaption keeps the Shift_JIS bytes. copyCaption copies the label, which may be showing
  // progress text at that moment.
  aCaption = std::string(text);
  StaticText1->setText(sjisToQString(text));
}

void TFrameWB::putPageCaption_(std::string_view text) {
  // Setting pending even when empty clears a caption left from an earlier request.
  if (!text.empty()) putCaption_(text);
  aPendingCaption = std::string(text);
}

std::string TFrameWB::caption() const { return aCaption; }

void TFrameWB::onLoaded_(bool ok, const std::string& address) {
  // Set on failure as well, so isLoaded means only that the load is over.
  flagLoaded = true;
  updateButtons();
  if (!ok) {
    putCaption_("Failure: " + address);
    message_("Failure: " + address);
    return;
  }
  // Used once: later loads in the same frame, such as clicked links, show their own addresses.
  if (!aPendingCaption.empty()) {  // for the page given, not for pages after it
    putCaption_(aPendingCaption);
    aPendingCaption.clear();
    return;
  }
  putCaption_(address);
  message_(address);
}

void TFrameWB::updateButtons() {
  aBack->setEnabled(aView->canGoBack());
  aForward->setEnabled(aView->canGoForward());
  // Stop is usable only while a load runs. The progress and history hooks keep these three buttons
  // current.
  aStop->setEnabled(aView->isBusy());
}

void TFrameWB::showOffline_(std::string_view address, bool tell) {
  if (tell) message_("Disable Access Internet. " + std::string(address));
  const std::string page = offlinePagePath();
  flagLoaded = false;
  // loadedPage sees this flag and gives no html or links for the address standing behind it.
  flagOffline = true;
  putPageCaption_("Disable Access Internet. " + std::string(address));
  // The Offinternet.html file beside the program is preferred when it exists. Otherwise the
  // built-in page is loaded as UTF-8 against about:blank.
  if (isFile_(page))
    aView->navigate_(fileUrlOf(page));
  else
    aView->loadBytes_(QByteArray(builtInOfflinePage()), QStringLiteral("text/html"),
                      QStringLiteral("UTF-8"), QUrl(QStringLiteral("about:blank")));
}

// A string literal, so the pointer stays valid for the whole run.
const char* TFrameWB::builtInOfflinePage() {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Internet access is off"
         "</title></head>\n<body><h1>Internet access is off</h1>\n<p>vrk does not open web "
         "addresses while internet access is switched off. Tick the &quot;Internet&quot; box "
         "on the tool bar to open them.</p></body></html>\n";
}

// --- buttons

void TFrameWB::goBack() {
  if (!aView->canGoBack()) {
    message_("Can not Go Back.");
    return;
  }
  // Cleared before the engine starts moving back, so the page counts as loading until its load
  // ends.
  flagLoaded = false;
  aView->back();
  message_("GoBack");
}

void TFrameWB::goForward() {
  if (!aView->canGoForward()) {
    message_("Can not Go Forward.");
    return;
  }
  flagLoaded = false;
  aView->forward();
  message_("GoForward");
}

void TFrameWB::reloadPage() {
  // Stopping first makes the reload start over rather than join a running load.
  if (aView->isBusy()) aView->stop();
  flagLoaded = false;
  aView->reload();
}

void TFrameWB::stopPage() { aView->stop(); }

void TFrameWB::goHome() {
  // An editor-owned frame's Home re-reads the node through the editor, writing the UI to the model
  // and back, instead of navigating. The web window goes to about:blank.
  if (aEditor && !aWindow) {
    aEditor->UI2Model();
    aEditor->Model2UI();
    return;
  }
  aView->navigate_(QUrl(QStringLiteral("about:blank")));
}

void TFrameWB::newNode() {
  if (aWindow || !aEditor) return;
  // Creates a URL node for the page currently shown.
  if (TFormMainBaseVRK* form = mainForm()) form->newMemoNodeKind_(currentAddress(), NodeKind::Url);
}

void TFrameWB::webBrowser() {
  const Services* ports = services();
  if (!ports) return;
  const std::string address = currentAddress();
  // The same rule as in openIE_: only a remote address with a scheme is refused while the switch
  // is off.
  if (isRemoteUrl_(QUrl(sjisToQString(address))) && hasScheme(address) && !internetAllowed()) {
    message_("Disable Access Internet. " + address);
    return;
  }
  openDocument_(address, *ports->desktop, *ports->prompter);
}

void TFrameWB::ie() { openIE_(currentAddress()); }

void TFrameWB::copyCaption() { QApplication::clipboard()->setText(StaticText1->text()); }

void TFrameWB::saveAs() {
  // Checked before the dialog so the user is not asked for a name that cannot be used.
  if (!aView->hasDocument()) {
    message_("Cancel:Document is empty.");
    return;
  }
  const Services* ports = services();
  if (!ports) return;
  const std::optional<std::string> path =
      ports->prompter->saveFileName("SaveAs", "", "HTML (*.html *.htm);;All (*)");
  // No name means the dialog was cancelled, and nothing is reported.
  if (!path) return;
  std::string bytes;
  // The document may have gone while the dialog was open, so the result is checked again.
  if (saveDocument_(bytes) < 0) {
    message_("Failure: SaveAs " + *path + " Document is not ready.");
    return;
  }
  std::string error;
  const std::optional<std::string> os = toOsPath_(*path);
  if (!os || writeFileAtomic_(*os, bytes, &error) != 0) {
    // A path with no OS form is reported as a bad file name. A failed write shows the writer's
    // error text.
    message_("Failure: SaveAs " + *path + " " + (os ? error : std::string("bad file name")));
    return;
  }
  message_("Done: SaveAs " + *path);
}

// Accepting the wheel event keeps it from reaching the parent widgets.
void TFrameWB::wheelEvent(QWheelEvent* event) { event->accept(); }

}  // namespace vrk
