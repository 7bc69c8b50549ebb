#pragma once
// Level 3 of the main window: the bridge between the window and the node
// editor (UI2Model, Model2UI), the caption, the temporary directory, the
// place of the script host, and the user commands on the memo file and its
// holders (TFormMainScriptFiles.cpp, TFormMainScriptHolders.cpp). Each command runs in the
// command frame (CommandFrame.h) and answers 0 or a count for done, a
// negative code for refused or cancelled.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/WeakRef.h"
#include "print/TStringsPrinter.h"
#include "print/qt/StringsPrinting.h"
#include "script/DErevAzozev.h"
#include "script/PPACo.h"
#include "shell/MemoHolderUI.h"
#include "shell/TFormMainBaseVRK.h"
#include "text/LocalTime.h"

namespace vrk {

class TFormReciveMail1;
class TFormSendMail2;
class TFormFileList;
class TFormHTMLCalendar;
class TFormMakeFileHTML;
class TFormSaveEach;
class TFormEditSelNode;
class TFormField;
class TFormGrep;
class TFormGroupTree;
class TFormSelField;
class TFormScanHolder;
class TFormScanHolders;
class TFormScanNode;
class TFrameMemoNode;
class TFormHolder2;
class TFormHolders;
class TFormMXA2;
class TFormPropatyApl;
class TFormPropatyHost;
class TFormPropatyNode2;

class TFormMainScript : public TFormMainBaseVRK {
  Q_OBJECT

 public:
  // The shared dialogs start with this filter; a command that sets none
  // shows the one set last.
  static constexpr std::string_view kDefaultFilter =
      "All(*.*)|*.*|Text(*.txt)|*.txt|JPEG(*.jpg)|*.jpg;*.jpe;*.jpeg|MemoHolder(*.mxh)|*.mxh|"
      "MemoFile(*.mxa)|*.mxa|HTML(*.html)|*.html;*.htm|XML(*.xml)|*.xml;*.xsl";

  TFormMainScript(const Services& services, FormKey key);
  ~TFormMainScript() override;
  // Builds the script host and reads the print settings.
  void formCreate() override;

  int UI2Model() override;
  // The frame whose selection the commands edit: the current node's own
  // window, else the main editor.
  TFrameMemoNode* selectionFrame_();
  void updateCaption() override;
  int showCurMemoNodeInList() override;
  void Model2UI() override;
  QPlainTextEdit* getLogMemo() override;
  // Runs the node's memo on PP1: 0, -9 without node, -8 while PP1 runs. The
  // "*Autoexec.ppa" node of a memo file runs only once the user agreed.
  int PlayScript(MemoNode* node) override;
  std::string getTempDir() const override;
  void putTempDir_(std::string_view dir) override;

  // --- the memo file (TFormMainScriptFiles.cpp)
  int UIOpenMemoFile();  // -2 busy or declined
  int UIOpenURL();
  int UINewMemoFile();
  int UISaveFileWithMSG();  // the size written
  int UISaveFileWithoutMSG();
  int _UISaveMemoFile();
  int saveAsMemoFile_(std::string_view ext);  // ".mxa" or ".maz"
  int UISaveAllHolders();                     // the number of holders saved
  int UIExplorer_();
  int UIOpenCurrentDir();
  int UIOpenExeFileDir();
  // --- desktop integration
  int UIAssociate();
  int UIUnassociate();
  int UIMakeShortCutLink();
  int UIOpenIniFile();

  // --- holders (TFormMainScriptHolders.cpp)
  int UIOpenMemoHolder();
  int UIOpenCSV();
  int UINewMemoHolder();
  int UINewHolderLeft();
  int UINewHolderRight();
  int UISaveHolderWithMSG();
  int UISaveHolderNoMSG();
  int UISaveAsHolder_(std::string_view ext);  // ".mxh" or ".mhz"
  // Saves the current holder: 0, -1 cancelled or failed.
  int _UISaveHolder();
  int UIExplorerMemoHolder();
  int UIReloadMemoHolder();
  int UIReLoadEach();  // the number of nodes reloaded
  int UISetRelativePathEach();
  int UIExtractFilenameEach();
  int UISetUpdateEach();
  int UIRenameMemoHolder();
  // The holder's field lines edited in a text box; -6 cancelled.
  int UIShowHolderFields();
  int UIRenameMemoHolderOther();
  int UIDeleteMemoHolder();
  int UICloneMemoHolder();
  int UIMoveHolderRight();
  int UIMoveHolderLeft();
  // The view switch of the holder menu.
  int UIChangeView_(NodesMode mode);
  int UICSV2Holder();
  int UICSV2SEL();  // the number of lines
  int UINameValue2SEL(bool valueFirst);
  int UIHolderList2SEL();

  // --- nodes (TFormMainScriptNodes.cpp)
  int UINewChild();  // -9 without a current node
  // A child holding the current node's memo converted: "EUC2SJIS", "JIS2SJIS"
  // or "SJIS2JIS". -9 without a current node, -2 for a binary node.
  int UINewChildConvert(std::string_view name);
  int UINewNodeFile();
  int UINewNodeImage();
  int UINewNodeImageScreen();  // -6 when no picture was made
  int UINewNodeImageIcon();
  int UINewNodeURL();  // -6 cancelled
  int UINewNodeURLDir();
  int UINewNodeURLFile();
  int UINewNodePoser();
  int UINewNodePoserLike();
  int UINewChildImage();
  int UINewChildImageScreen();
  int UINewChildURL();
  int UICloneMemoNodeAndChild();  // 1 done, 0 otherwise
  int UIDeleteMarkNodes();        // the number deleted
  int UIMove1To();
  int UICopy1To();
  int UICopyMarksTo();
  int UIMoveMarksTo();
  int UIMoveMarksSelf();
  int UIMarkAll();
  int UIUnMarkAll();
  int UIReverseMarks();
  int UIMemoNode2NewNodes();  // the number of nodes made
  int UIMemoNode2Holder();
  int UINumbers();
  int UINumbers10();
  int UINumbers100();
  int UINumbersPlus10();
  // Nodes named by FormatNumber for from..to; the number made.
  int numbers_(std::int64_t from, std::int64_t to);
  // The week of today + 7 * weeks.
  int UIDaysOfWeek(int weeks);
  // This month (0) or the next one (1); UIDaysOfMonthAny asks "YYYYMM".
  int UIDaysOfMonth(int months);
  int UIDaysOfMonthAny();
  int UIDaysOfYear(int year);  // the number of days
  int UIDaysOfYearNext();
  int UIDaysOfYearAny();   // asks, the current year proposed
  int UISaveAsMemoNode();  // -9 without a node
  // The current node in a window of its own (read-only with readOnly); the
  // main editor then lets go of it until the window closes. -9 without a node.
  int UIShowFormMemoNode_(bool readOnly);
  // UISaveAsMemoNode, then the node's file opened or its folder explored.
  int UISaveAsMemoNodeExplorer();

  // --- the selected lines of the node editor (TFormMainScriptMarkWord.cpp)
  // Each answers 0, -1 when nothing was selected or changed, -6 cancelled.
  int UITrimSEL();
  int UIAddHeadSEL_(std::string_view head);
  int UIAddHeadAny();
  int UIAddTailSEL_(std::string_view tail);
  int UIAddTailAny();
  int UIDelHeadSEL_(int count);  // that many characters off each line
  int UIDelHeadAny();
  int UICommaLF();  // each comma-separated item on a line of its own
  int UIOneLine();  // the lines joined by commas
  int UISortSEL();  // letter case ignored
  int UIReverseSEL();
  // "auto": as many digits as the count of lines has.
  int UISetNumberSEL_(std::string_view format);
  int UIRemoveEmptyLine();
  enum class NameIntoSelection { Add, AddAfterBlank, Replace };
  int UINameSEL_(NameIntoSelection how);
  // One line per markup tag and per text run of the selection.
  int UITAGWordList();
  // The holders' files (existing or not), then the ".mxh" files of the memo
  // file's folder (included or not), at the selection.
  int UICheckHolder2SEL();
  // The current holder's UIDs with their nodes' names, at the selection.
  int UITBLUID2SEL();
  // The text replaces the selection.
  int textIntoSelection_(std::string_view command, const std::string& text);

  // --- the [Holder] and [MemoNode] Extra items (TFormMainScriptExtra.cpp)
  int UISortMemoHolder();     // by name, letter case ignored; the node count
  int UIReverseMemoHolder();  // the node count
  // Every node renamed to a field's value ("_" when empty, made unique),
  // its old name kept in "OldName"; read-only nodes skipped. The count renamed.
  int UIField2Name();
  int UIExplorerFilename();
  int UIExplorerLink();
  int UIOpenFilename();
  int UIOpenLink();
  int UISetRelativePath();
  int UIExistsFilename();
  int UIReLoadMemoNode();
  // Opens a memo file, else runs or opens the node's file once the user agreed.
  int UIExecuteMemoNode();
  // The checked nodes' contents over the files their FileName names, after
  // one question; the number written.
  int UISaveEachOver();

  // --- the node's place in the views (TFormMainScriptTree.cpp)
  // Among its siblings in the tree, else among all nodes.
  enum class NodeMove { Top, Up, Down, Bottom };
  int UIMoveNode_(NodeMove move);
  // In: a child of the sibling before it; out: a sibling after its parent.
  int UIMoveNodeLevel_(bool in);
  int UINewShadow();     // a Shadow node of the current one, by its UID
  int UINewRootNode();   // a new node at the tree's top level
  int UIMakeRootNode();  // the current node moved to the top level
  int UINewChilds();     // a child of the current node per memo line
  // Node names at the selection: top-level ones, all (indented by level),
  // the current node's children, or all below it (indented).
  enum class NodeListing { TopLevel, All, Children, Descendants };
  int UIListNodes_(NodeListing listing);
  int UIUpdateLevel();  // field Level = the depth in the tree
  // The current node's children sorted by name, or reversed.
  int reorderChildren_(std::string_view task, bool reverse);
  int UIExpand_(bool expand, bool childOnly);
  int UISetParentVariable_(bool children);  // Filename in "$Parent" form
  int UIChildSetRelativePath();
  int UIChildExtractFilename();
  int UISetQuery();   // the holder's QueryNode: the current node
  int UIJumpQuery();  // to the QueryNode

  // --- the memo of the node shown (TFormMainScriptMemo.cpp)
  int UIRenameMemoNode();
  int UIReadOnlyMemoNode();
  int UIClearMemo();
  int UISortMemo();
  int UINumberMemo();
  int UINoDupMemo();
  int UIMarkDupMemo();
  int UICountWord();  // the count

  // --- the script host (TFormMainScriptHost.cpp)
  DErevAzozev& getPP1() { return *aPP1; }
  PPACo& getPPACo() { return *aPPACo; }
  int UIEval();      // the selection of the editor's active memo; -1
  int UIEvalMemo();  // the node editor's whole memo; 0
  int UIPPADefine2SEL();
  int UIVersion2SEL();
  int UIFileMXA2SEL();
  int UIFieldsList2SEL();
  int UIMarkList2SEL();
  int UINodesList2SEL();
  // The script branch of New Child Executed: the current ".ppa" node plays on
  // a free runner and what it printed with PrintBuf becomes a new child.
  // 0, -1 when the script failed, -102 without a runner; -9 without a node,
  // -2 for an empty script or one stopped.
  int UINewChildExecutedPPA();

  // --- new children of the current node (TFormMainScriptNewChild.cpp)
  // Its binary content as a hexadecimal dump: the dump's length; -9 without
  // a node, -2 without binary content.
  int UINewChildBinText();
  // The source, or the links, of the page the node editor shows for the
  // current URL node (a binary node's content, a file node's file): the
  // length of the child's memo; -9 without a node, -3 when the page cannot
  // serve (none shown, another node's, the off-line page, still loading).
  int UINewChildSource();
  int UINewChildLinks();
  // Runs the current node: ".ppa" nodes as scripts, others through /bin/sh
  // (its CommandLine, else the node's file), its output becoming the child.
  // The exit code (128 + the signal after Break); -9 without a node, -2 for a
  // binary node, -1 when it could not be saved or its command line names a
  // field that is not there.
  int UINewChildExecuted();
  // Stops every script that runs (Break, closing the window).
  void stopScripts_();
  bool isScriptRunning() const;
  // Autoexec consent: the file of memo files whose autoexec always runs.
  std::string trustedScriptsPath() const;
  std::string aTrustedScriptsPath;  // set by tests; empty: beside the settings
  // When set, the answer for every autoexec, asked of nobody (the tool's --trust).
  std::optional<bool> aAutoexecAnswer;
  // Runs the lines on PP1 (within a running script: in a context of its own):
  // the error message, nullopt when it ran through.
  std::optional<std::string> runOnPP1_(const StringList& lines);
  // --- search (TFormMainScriptSearch.cpp)
  int UIShowScanMemoHolders();
  int UIShowScanMemoHolder();  // -9 without a current holder
  // The node (under the current one) of its memo lines that match, named
  // after the keyword. mode: text/LineLists.h.
  int UINewChildGrep(std::string_view keyword, int mode, bool ignore, bool numbered, bool negate);
  // Asks the options (-6 cancelled); with caption, the keyword is the
  // caption and the options are those asked last.
  int UINewChildGrepAny();
  int UINewChildGrepCaption_(std::string_view caption);
  TFormScanHolders* getFormScanHolders();  // created on first use
  TFormScanHolder* getFormScanHolder();
  TFormGrep* getFormGrep();
  TFormEditSelNode* getFormEditSelNode();
  TFormField* getFormField();
  TFormScanNode* getFormScanNode();
  // The modal scan window of the current node; -9 without one.
  int UIShowScanMemoNode();
  // The windows of "GroupTree" and "SelField", shown (they have no work yet).
  int T_GroupTree();
  int T_SelField();
  int UIShowScanField();
  // Every node of the current holder into the selected-node editor.
  int UIEditAllMemoNode();
  // The keywords of every scan window, newest first, each once (letter case
  // ignored); no limit.
  void addKeywordHistory_(std::string_view keyword);
  StringList aKeywordHistory;

  // The holder as the CSV import makes it from text lines (the title line,
  // the column names, one record per line): appended, or null when the text
  // has no columns. The columns become fields only.
  // The status text of _UISaveHolder's size: bytes up to 1024, else KBytes.
  static std::string savedSizeText_(long long size);

  // The filter of the shared dialogs, kept between commands.
  std::string aOpenFilter{kDefaultFilter};
  std::string aSaveFilter{kDefaultFilter};
  // The scratch lists of the commands.
  StringList aNodesList;
  StringList aTextList;

  // --- printing (the settings are loaded from "vrkprint.ini" at creation)
  int UIPrintMemoNode();   // 0, -1 failed, -6 cancelled
  int UIPrintsHolder();    // the nodes printed
  int UIPrintsMarkNode();  // the marked nodes printed
  int UIPrintFormat();     // the settings dialog on the current node's memo
  int UIPrinterSetup();
  TStringsPrinter aStringsPrinter;

  // --- HTML pages and file tools (TFormMainScriptHTML.cpp). A page that
  // cannot be written ends its task with "Failure: " and the cause, and is
  // not opened.
  int UIExportHTML();      // no task; -9 without a holder
  int UISaveHolderHTML();  // -9 without a holder
  int UINewChildHTML();
  // The holder's page saved beside its file and opened, as the command named.
  int saveHolderHTML_(const char* command);
  int UISaveHolderHTMLCalendar();  // -8 cancelled
  int UISaveMemoNodeHTML();        // -9 without a node, -6 cancelled
  int UISaveHolderListHTML();      // -9 without holders
  int UINewChildHTML2();           // -9 no holder, -8 not a tree, -6 no Filename
  int UINewChildCSVHTML();         // -9 without a node, -2 binary
  int UIShowMakeHTML();
  int UIShowFormSaveEach_(bool markOnly);
  int UIShowFileList();
  // The message of the HTML menu items that have no page yet.
  int UIStillNotImplemented_(std::string_view text);
  TFormHTMLCalendar* getFormHTMLCalendar();
  TFormMakeFileHTML* getFormMakeFileHTML();
  TFormSaveEach* getFormSaveEach();
  TFormFileList* getFormFileList();
  StringList aHTMLLines;  // the page the commands build and save

  // --- property dialogs (TFormMainScriptPropaty.cpp), made on first use and kept
  int UIShowPropatyHolder();   // the current holder's; -9 without one
  int UIShowPropatyMXA2();     // the memo file's; -9 without one
  int UIShowPropatyHolders();  // the holders order
  int UIShowPropatyNode2();    // the node field dialog, modeless; -9 it cannot be made
  // The application dialog; afterwards the changed settings are written
  // into their lines of the ini file. -7 it cannot be made, -1 the ini file
  // could not be written (the cause on the status line and in the log).
  int UIShowPropatyAPL();
  int UIFont();  // the font dialog for the window: 0, -1 cancelled
  TFormHolder2* getFormHolder2();
  TFormMXA2* getFormMXA2();
  TFormHolders* getFormHolders();
  TFormPropatyNode2* getFormPropatyNode2();
  TFormPropatyApl* getFormPropatyApl();

  // --- mail: the send window, made on first use and kept
  int UISendMail();  // -1 busy, -8 no current node
  TFormSendMail2* getFormSendMail2() const { return aFormSendMail2; }
  // The receive window on the current holder: -1 busy, -9 it cannot be made.
  int UIReciveMail();
  TFormReciveMail1* getFormReciveMail1() const { return aFormReciveMail1; }

  // --- window-level commands (TFormMainScriptWindow.cpp): the Jump, [Form],
  // Window and Help menus and the developer menus T1 to T3.
  // The node history (aHistory) and the jump list of Push and Pop, as their
  // menus list them: the live nodes, newest history entry first.
  enum class JumpList { History, Pushed };
  std::vector<MemoNode*> jumpTargets_(JumpList list) const;
  // Jumps to the entry (an index of jumpTargets_); the closing message says
  // where, or why not. 0, -9 when it is gone, -2 when it is the current node.
  int UIJumpTo_(JumpList list, std::size_t index);
  int UIJumpHistory();  // the entry chosen from a list; -6 cancelled
  int UIJumpList();
  int UICopyHistory();  // the names, one a line, to the clipboard
  int UICopyJumpList();
  int UIResetHistory();
  int UIPushNode();  // -9 without a current node
  int UIPopNode();   // the newest pushed entry, jumped to; -9 when there is none
  // The window at left 3, top 3 with that size; sizes and moves keep the
  // window on its screen.
  int UISizePos_(int width, int height);
  int UIMaxHeight();
  int UIMovePos();
  // One point larger (+1) or smaller (-1), within kMinFontSize..kMaxFontSize.
  int UIFontSize_(int step);
  static constexpr int kMinFontSize = 5;
  static constexpr int kMaxFontSize = 72;
  // Shows or hides the node editor's comment (or fields) pane, and answers
  // whether it is shown now.
  bool UIShowPane_(bool comment);
  // The ini file's program, else the first fallback found on PATH, started
  // in the current directory. "Failure: " with what was tried when none is.
  int UIStartCalc();
  int UIStartCmd();
  int UIShowMarkWord();
  // The manual page made at build (manual.html) beside the program, else in
  // the data folder, opened with the desktop.
  int UIShowManual();
  // A developer item of T1 to T3: its report goes to the log.
  int T_Log_(std::string_view item);
  int T_Debug();  // the tag tree window
  // The ini file's value of key, unquoted; empty when not set.
  std::string iniSetting_(std::string_view key) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Runs change on every node of the current holder as one command (refused
  // when busy or read-only; -9 without nodes), then marks the holder changed.
  int changeEachNode_(std::string_view command, std::string_view task,
                      const std::function<void(MemoHolder&, MemoNode&)>& change);
  // Shows the current holder in the view of mode; the frame's. 0, or -1.
  virtual int switchHolderView_(NodesMode mode);
  // The text replaces the selection of the node editor's active memo and is
  // left selected. 0, or -1 when there is no editor.
  int insertAtSelection_(const StringList& lines);
  // Makes the folder of a file that is about to be written, after asking.
  // true when it exists (or was made).
  bool ensureFolder_(const std::string& dir);
  // The program's file as a stored path.
  static std::string programPath_();

 private:
  // The status text of a selection edit; nullopt refuses it (nothing changes).
  using SelectionEdit = std::function<std::optional<std::string>(StringList&)>;
  int editSEL_(std::string_view command, const SelectionEdit& edit);
  // The same edit on the whole memo of the node shown.
  int editMemo_(std::string_view command, const SelectionEdit& edit);
  // change on the current node, or on its children, when not read-only.
  int changeNodes_(std::string_view task, bool childrenOnly,
                   const std::function<void(MemoHolder&, MemoNode&)>& change);
  int reorderHolder_(std::string_view task,
                     const std::function<void(std::vector<MemoNode*>&)>& reorder);
  int exploreNodeFile_(std::initializer_list<std::string_view> keys, std::string_view emptyMessage);
  int openNodeFile_(std::string_view key, std::string_view emptyMessage,
                    std::string_view missingMessage);
  // A creation command: its task, a node of the kind (under the current node
  // when asChild), the closing message with suffix, or failure.
  int newNodeCommand_(std::string_view command, std::string_view task, std::string_view name,
                      NodeKind kind, bool asChild, std::string_view done, std::string_view failure);
  int newImageScreen_(bool asChild);
  // The common creation step of the new-child commands: a node of the kind
  // named name, under source, holding lines (when any), shown.
  MemoNode* newChildOf_(MemoNode& source, std::string_view name, NodeKind kind, StringList lines);
  // New Child Source (or Links).
  int newChildOfPage_(bool links);
  // The holder nodes go into: the dialog over every holder (the current one
  // left out when excludeCurrent), a new one appended when none is chosen.
  // Null when cancelled; *created tells whether it is new.
  MemoHolder* chooseTarget_(bool excludeCurrent, bool* created);
  int moveOrCopy1To_(bool move);
  // Nodes made one per name, each renamed (with Filename the name when
  // withFilename); stops at a refusal or Break. The number made.
  int generateNodes_(std::int64_t count,
                     const std::function<std::optional<std::string>(std::int64_t)>& nameOf,
                     bool withFilename);
  int days_(std::string_view task, const std::vector<LocalTime>& days);
  int changeMarks_(std::string_view command, int how);
  // One node on the printer as its kind prints (text, fields, picture or a
  // page naming it).
  PrintOutcome printNode_(MemoNode& node);
  // Every node in a task of its own, Break honoured: how many were printed.
  int printNodes_(std::string_view task, std::string_view what,
                  const std::vector<MemoNode*>& nodes);

  int startProgram_(std::string_view command, std::string_view iniKey,
                    const std::vector<std::string>& fallbacks);
  std::vector<WeakRef<MemoNode>> aJumpList;  // pushed nodes, oldest first
  TFormPropatyHost& propatyHost_();
  std::shared_ptr<TFormPropatyHost> aPropatyHost;  // the window, as the dialogs see it
  TFormHolder2* aFormHolder2 = nullptr;            // child windows
  TFormMXA2* aFormMXA2 = nullptr;
  TFormHolders* aFormHolders = nullptr;
  TFormPropatyNode2* aFormPropatyNode2 = nullptr;
  TFormPropatyApl* aFormPropatyApl = nullptr;

  TFormSendMail2* aFormSendMail2 = nullptr;      // a child window
  TFormReciveMail1* aFormReciveMail1 = nullptr;  // a child window, deleted first

  // --- the script host
  void buildPP1_();
  void procParam_(int index, const ScriptArguments& a, int& err);
  std::int64_t intFuncParam_(int index, const ScriptArguments& a);
  std::string strFuncParam_(int index, const ScriptArguments& a);
  void printBuf_(const std::string* runnerName, const std::string& line);
  int selectNode_(MemoNode* node);
  int renameCurrent_(int result, MemoNode* before, const std::string& name);
  int UIPutName_(const std::string& name);
  int UIPutField__(const std::string& key, const std::string& value);
  std::string UIGetField_(const std::string& key);
  std::string UIRemoveField_(const std::string& key);
  // The node of the UIMN routines: holder by name (empty: the current one),
  // its first node of that name, both exact; null when not found.
  MemoNode* UIMN_(const std::string& holderName, const std::string& nodeName);
  // Memo (0), comment (1) or fields (2) of the node, from the editor when it
  // is the current node. nullopt for a comment that is absent.
  std::optional<StringList> partOf_(MemoNode& node, int part);
  int appendPart_(MemoNode& node, int part, const std::string& line);
  int putFieldExact_(MemoNode& node, const std::string& key, const std::string& value);
  bool refuseScriptWrite_(MemoNode& node);
  bool isEditorNode_(const MemoNode& node);
  bool consentAutoexec_();

  struct UIMNEntry {
    std::string holderName;
    std::string nodeName;
    WeakRef<MemoNode> node;
  };
  std::unique_ptr<DErevAzozev> aPP1;
  std::unique_ptr<PPACo> aPPACo;
  std::unique_ptr<ScriptHost> aScriptHost;
  std::deque<UIMNEntry> aUIMNCache;              // most recent first, at most 10
  std::map<std::string, bool> aAutoexecAnswers;  // memo file path -> run
  bool flagCloseAfterScript = false;

  TFormScanHolders* aFormScanHolders = nullptr;  // owned by the window (Qt parent)
  TFormScanHolder* aFormScanHolder = nullptr;
  TFormGrep* aFormGrep = nullptr;
  TFormEditSelNode* aFormEditSelNode = nullptr;
  TFormField* aFormField = nullptr;
  TFormScanNode* aFormScanNode = nullptr;
  TFormGroupTree* aFormGroupTree = nullptr;
  TFormSelField* aFormSelField = nullptr;
  TFormHTMLCalendar* aFormHTMLCalendar = nullptr;
  TFormMakeFileHTML* aFormMakeFileHTML = nullptr;
  TFormSaveEach* aFormSaveEach = nullptr;
  TFormFileList* aFormFileList = nullptr;
  // Saves aHTMLLines to path and opens it (working directory: the current
  // one), within task: "Saving ", "Opening ", then doneText; a failed write
  // ends the task with "Failure: " and opens nothing. 0, or -1.
  int savePageAndOpen_(TaskScope& task, const std::string& path, std::string_view doneText);
};

}  // namespace vrk
