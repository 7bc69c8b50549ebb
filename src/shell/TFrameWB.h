#pragma once
// The web frame: a small navigation bar, the caption line and the embedded
// browser (HtmlView). It is the body of URL nodes, memo pages and GIF
// pictures in the node editor, and the whole of the web window (TFormWB).
// Its owner decides where messages go, what "Home" and "NewNode" do and
// whether the "Internet" switch lets pages off this machine be reached.
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>

#include "model/WeakRef.h"
#include "shell/NodeBodies.h"
#include "shell/PageSource.h"
#include "text/StringList.h"

class QCursor;
class QDropEvent;
class QLabel;
class QPushButton;

namespace vrk {

class HtmlView;
class TFormMainBaseVRK;
class TFormWB;
class TFrameMemoNode;
struct Services;

class TFrameWB final : public QWidget, public TNodeBody, public TPageSource {
  Q_OBJECT

 public:
  // The owner: the node editor whose body this is, or the web window (its
  // messages go to the window's status bar, and "NewNode" is hidden).
  TFrameWB(TFrameMemoNode* editor, TFormWB* window, QWidget* parent);
  ~TFrameWB() override;

  // --- TNodeBody
  QWidget* widget() override { return this; }
  void show_(const BodyRequest& request) override;
  // --- TPageSource: the page of the node shown, for its children
  LoadedPage loadedPage() override;

  // --- operations (texts and addresses are Shift_JIS)
  // An address or a local path; an empty one is the base directory, one
  // beginning with "." is taken from it. The process's current directory is
  // never changed.
  void navigate_(std::string_view address);
  // The text's lines as a page in Shift_JIS, relative addresses taken from
  // baseDir (the node's holder folder when empty). 0, or -1.
  // caption: shown on the caption line in place of the page's address.
  int loadHTMLText_(std::string_view text, std::string_view baseDir = {},
                    std::string_view caption = {});
  int loadHTMLStream_(std::string_view bytes, std::string_view baseDir = {},
                      std::string_view caption = {});
  // A node's content (a picture, a page) of the type (unquoted), as the
  // engine shows that type. 0, or -1.
  int loadContent_(std::string_view bytes, std::string_view contentType,
                   std::string_view baseDir = {}, std::string_view caption = {});
  // The document as Shift_JIS bytes (characters Shift_JIS lacks as numeric
  // references, the charset declaration saying so): the size, or -1
  // without a document.
  int saveDocument_(std::string& stream);
  // The resolved targets of the document's "a" links, in document order,
  // appended: their count, or -1 without a document.
  int listLinks_(StringList& list);
  void openIE_(std::string_view address);
  void message_(std::string_view text);
  void setCursor_(const QCursor& cursor);

  // --- state for other frames and commands
  // The address of the page shown (a local file as its path).
  std::string currentAddress() const;
  // A document was given and its load is over (failed or not).
  bool isLoaded() const;
  bool isBusy() const;
  void putCaption_(std::string_view text);
  std::string caption() const;
  HtmlView& view() { return *aView; }

  // --- the buttons and menus
  void goBack();
  void goForward();
  void reloadPage();
  void stopPage();
  void goHome();
  void newNode();
  void webBrowser();
  void ie();
  void copyCaption();
  void saveAs();

  // The page shown instead of a remote one while the switch is off: the
  // Offinternet.html beside the program, else the one built in. The
  // message names the address unless the caller told the user already.
  void showOffline_(std::string_view address, bool tell = true);
  static const char* builtInOfflinePage();

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  // A file dragged over the page: the main window's drop (true), as
  // anywhere else on it.
  bool takeDrop_(QWidget& over, QDropEvent& event);
  bool internetAllowed() const;
  TFormMainBaseVRK* mainForm() const;
  const Services* services() const;
  std::string baseDirectory() const;
  std::string offlinePagePath() const;
  void onLoaded_(bool ok, const std::string& address);
  // The caption of the page about to be given: shown now, and kept when its
  // load ends in place of its address (none: the address).
  void putPageCaption_(std::string_view text);
  void updateButtons();

  TFrameMemoNode* aEditor;
  TFormWB* aWindow;
  std::unique_ptr<HtmlView> aView;
  QWidget* aTopPanel;
  QPushButton* aBack;
  QPushButton* aForward;
  QPushButton* aStop;
  QPushButton* aNewNode;
  QLabel* StaticText1;
  std::string aCaption;         // the caption line's bytes
  std::string aPendingCaption;  // shown instead of the address when the page given ends
  bool flagLoaded = false;
  bool flagOffline = false;      // the off-line page stands in for the address
  WeakRef<MemoNode> aShownNode;  // whose address or page was shown
};

}  // namespace vrk
