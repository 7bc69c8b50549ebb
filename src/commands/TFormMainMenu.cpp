/*
 * Builds the main window's tool bar, menus, tab pop-up and status bar from the tables of
 * MenuMap.h, and runs their items by command name. formCreate first fills aCommands, a map from
 * each table's command name to a lambda returning an int result, and only then builds the widgets,
 * because each item looks up its name while it is built: an unknown name or a kLater flag leaves
 * it disabled for good. A click goes through guard_ to runItem_, which refuses while the window is
 * busy unless the item carries kNoBusyCheck. Each time a menu opens, updateMenu_ enables its items
 * by the busy state and syncs the check items with the current holder and node. The rest are small
 * commands and the accessors for what the status bar and tool bar show.
 */
#include "commands/TFormMainMenu.h"
#include "commands/TFormMainScriptDTP.h"
#include "tools/qt/TFormExpress.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

#include "commands/MenuMap.h"
#include "commands/WebCommands.h"
#include "model/MemoHolder.h"
#include "platform/SjisBridge.h"
#include "platform/qt/QtColour.h"
#include "platform/qt/QtSjis.h"
#include "shell/CommandFrame.h"
#include "shell/FrameSlots.h"
#include "shell/MemoHolderUI.h"
#include "shell/TFormAbout.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// Set on an action that must stay disabled; updateMenu_ reads it so that opening the menu never
// enables the item again.
const char* const kLaterProperty = "vrkLater";
// Lets itemOf find such an item by caption even though it carries a sub-menu.
const char* const kListProperty = "vrkList";  // an item whose sub-items are a node list

// Table captions are UTF-8 literals; the "&" marks are kept, so the result is compared with the
// action text just as Qt holds it.
QString captionOf(std::string_view caption) {
  return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

// Returns the sub-menu with this caption, or adds one at the end; consecutive table rows naming
// the same sub-menu thus fill one menu.
QMenu* submenuOf(QMenu* menu, std::string_view title) {
  const QString caption = captionOf(title);
  for (QAction* action : menu->actions())
    if (action->menu() && action->text() == caption) return action->menu();
  QMenu* sub = menu->addMenu(caption);
  sub->setToolTipsVisible(true);
  return sub;
}

// Looks only at plain items and node-list items, never at separators or ordinary sub-menus;
// returns nullptr when no caption matches.
QAction* itemOf(const QMenu* menu, std::string_view caption) {
  const QString text = captionOf(caption);
  for (QAction* action : menu->actions())
    if ((!action->menu() || action->property(kListProperty).toBool()) && !action->isSeparator() &&
        action->text() == text)
      return action;
  return nullptr;
}

}  // namespace

// The order matters: commands are bound before any widget is built, because building looks each
// command name up to decide whether its item is enabled.
void TFormMainMenu::formCreate() {
  TFormMainScript::formCreate();
  bindCommands_();
  buildTopPanel_();
  buildMenus_();
  buildStatusBar_();
}

// --- the command names of the tables

void TFormMainMenu::bindCommands_() {
  // Every table command name must be bound here under exactly the same text, with its arguments
  // written into the name, or its item is shown disabled.
  const auto bind = [this](std::string name, std::function<int()> action) {
    aCommands.emplace(std::move(name), std::move(action));
  };
  // Wraps an operation that returns nothing so that it gives 0, the result of a command that ran.
  const auto done = [](auto action) {
    return [action] {
      action();
      return 0;
    };
  };
  // The memo file
  bind("UIOpenMemoFile", [this] { return UIOpenMemoFile(); });
  bind("UIOpenURL", [this] { return UIOpenURL(); });
  bind("UINewMemoFile", [this] { return UINewMemoFile(); });
  bind("UISaveFileWithMSG", [this] { return UISaveFileWithMSG(); });
  bind("UISaveFileWithoutMSG", [this] { return UISaveFileWithoutMSG(); });
  bind("saveAsMemoFile_(.mxa)", [this] { return saveAsMemoFile_(".mxa"); });
  bind("saveAsMemoFile_(.maz)", [this] { return saveAsMemoFile_(".maz"); });
  // Writes the holders first and the memo file only when that gave a result of 0 or more; the
  // holders' result is what the command returns.
  bind("UISaveAllHolders(after UISaveFileWithoutMSG)", [this] {
    // The memo file names its holders: it is written once they all are.
    const int saved = UISaveAllHolders();
    if (saved >= 0) UISaveFileWithoutMSG();
    return saved;
  });
  bind("recoverUnsavedWork", done([this] { recoverUnsavedWork(); }));
  bind("UIExplorer_", [this] { return UIExplorer_(); });
  bind("UIHardcopy", [this] { return UIHardCopy(); });
  bind("closeNormal", done([this] { closeNormal(); }));
  bind("closeAllYes", done([this] { closeAllYes(); }));
  // Holders
  bind("UIOpenMemoHolder", [this] { return UIOpenMemoHolder(); });
  bind("UIOpenCSV", [this] { return UIOpenCSV(); });
  bind("UINewMemoHolder", [this] { return UINewMemoHolder(); });
  bind("UINewHolderLeft", [this] { return UINewHolderLeft(); });
  bind("UINewHolderRight", [this] { return UINewHolderRight(); });
  bind("UISaveHolderWithMSG", [this] { return UISaveHolderWithMSG(); });
  bind("UISaveHolderNoMSG", [this] { return UISaveHolderNoMSG(); });
  bind("UISaveAsHolder_(.mxh)", [this] { return UISaveAsHolder_(".mxh"); });
  bind("UISaveAsHolder_(.mhz)", [this] { return UISaveAsHolder_(".mhz"); });
  bind("UIExplorerMemoHolder", [this] { return UIExplorerMemoHolder(); });
  bind("UIReloadMemoHolder", [this] { return UIReloadMemoHolder(); });
  bind("UIReLoadEach", [this] { return UIReLoadEach(); });
  bind("UISetRelativePathEach", [this] { return UISetRelativePathEach(); });
  bind("UIExtractFilenameEach", [this] { return UIExtractFilenameEach(); });
  bind("UISetUpdateEach", [this] { return UISetUpdateEach(); });
  bind("UIRenameMemoHolder", [this] { return UIRenameMemoHolder(); });
  bind("UIRenameMemoHolderOther", [this] { return UIRenameMemoHolderOther(); });
  bind("UIDeleteMemoHolder", [this] { return UIDeleteMemoHolder(); });
  bind("UICloneMemoHolder", [this] { return UICloneMemoHolder(); });
  bind("UIMoveHolderRight", [this] { return UIMoveHolderRight(); });
  bind("UIMoveHolderLeft", [this] { return UIMoveHolderLeft(); });
  bind("UIChangeView_(CheckListBox)", [this] { return UIChangeView_(NodesMode::CheckListBox); });
  bind("UIChangeView_(TreeView)", [this] { return UIChangeView_(NodesMode::TreeView); });
  bind("UIChangeView_(ListView)", [this] { return UIChangeView_(NodesMode::ListView); });
  // Runs through runCommand_ like a real command, so the read-only and busy checks still apply
  // before the message appears.
  const auto notYet = [this] {
    return runCommand_(*this, {"notYet", kCheckUIReadOnly | kCheckHolderReadOnly, kRefusedBusy, -1},
                       [this] {
                         messageDoing_("Still not implemented. ");
                         return 0;
                       });
  };
  bind("UISortField", notYet);
  bind("UIGroupTree", notYet);
  bind("UICSV2Holder", [this] { return UICSV2Holder(); });
  bind("UICSV2SEL", [this] { return UICSV2SEL(); });
  bind("UINameValue2SEL(false)", [this] { return UINameValue2SEL(false); });
  bind("UINameValue2SEL(true)", [this] { return UINameValue2SEL(true); });
  bind("UIHolderList2SEL", [this] { return UIHolderList2SEL(); });
  // The script host
  bind("UIEval", [this] { return UIEval(); });
  bind("UIEvalMemo", [this] { return UIEvalMemo(); });
  bind("UIMemoNode2WB", [this] { return UIMemoNode2WB(*this); });
  bind("UISEL2WB", [this] { return UISEL2WB(*this); });
  bind("UIShowFormWB", [this] { return UIShowFormWB(*this); });
  bind("T_ContentView", [this] { return T_ContentView(*this); });
  bind("UIPPADefine2SEL", [this] { return UIPPADefine2SEL(); });
  bind("UIVersion2SEL", [this] { return UIVersion2SEL(); });
  bind("UIFileMXA2SEL", [this] { return UIFileMXA2SEL(); });
  bind("UIFieldsList2SEL", [this] { return UIFieldsList2SEL(); });
  bind("UIMarkList2SEL", [this] { return UIMarkList2SEL(); });
  bind("UINodesList2SEL", [this] { return UINodesList2SEL(); });
  // Nodes: the window's own operations
  bind("UINewNode", [this] { return newMemoNode_(); });
  bind("UICloneMemoNode(1)", [this] { return cloneMemoNode_(1) > 0 ? 0 : -1; });
  bind("UIDeleteMemoNode", [this] { return UIDeleteMemoNode(); });
  bind("UINewNodeFile", [this] { return UINewNodeFile(); });
  bind("UINewNodeImage", [this] { return UINewNodeImage(); });
  bind("UINewNodeImageScreen", [this] { return UINewNodeImageScreen(); });
  bind("UINewNodeImageIcon", [this] { return UINewNodeImageIcon(); });
  bind("UINewNodeURL", [this] { return UINewNodeURL(); });
  bind("UINewNodeURLDir", [this] { return UINewNodeURLDir(); });
  bind("UINewNodeURLFile", [this] { return UINewNodeURLFile(); });
  bind("UINewNodePoser", [this] { return UINewNodePoser(); });
  bind("UINewNodePoserLike", [this] { return UINewNodePoserLike(); });
  bind("UIMemoNode2NewNodes", [this] { return UIMemoNode2NewNodes(); });
  bind("UIMemoNode2Holder", [this] { return UIMemoNode2Holder(); });
  bind("UINumbersPlus10", [this] { return UINumbersPlus10(); });
  bind("UINumbers10", [this] { return UINumbers10(); });
  bind("UINumbers100", [this] { return UINumbers100(); });
  bind("UINumbers", [this] { return UINumbers(); });
  bind("UIDaysOfWeek(0)", [this] { return UIDaysOfWeek(0); });
  bind("UIDaysOfWeek(1)", [this] { return UIDaysOfWeek(1); });
  bind("UIDaysOfWeek(-1)", [this] { return UIDaysOfWeek(-1); });
  bind("UIDaysOfMonth(0)", [this] { return UIDaysOfMonth(0); });
  bind("UIDaysOfMonth(1)", [this] { return UIDaysOfMonth(1); });
  bind("UIDaysOfMonth(any)", [this] { return UIDaysOfMonthAny(); });
  bind("UIDaysOfYear(0)", [this] { return UIDaysOfYearAny(); });  // asks, this year proposed
  bind("UIDaysOfYear(1)", [this] { return UIDaysOfYearNext(); });
  bind("UIDaysOfYear(any)", [this] { return UIDaysOfYearAny(); });
  bind("UICopy1To", [this] { return UICopy1To(); });
  bind("UIMove1To", [this] { return UIMove1To(); });
  bind("UISaveAsMemoNode", [this] { return UISaveAsMemoNode(); });
  bind("UISaveAsMemoNodeExplorer", [this] { return UISaveAsMemoNodeExplorer(); });
  bind("UIShowHolderFields", [this] { return UIShowHolderFields(); });
  bind("UIShowPropatyHolder", [this] { return UIShowPropatyHolder(); });
  bind("UIShowPropatyMXA2", [this] { return UIShowPropatyMXA2(); });
  bind("UIShowPropatyHolders", [this] { return UIShowPropatyHolders(); });
  bind("UIShowPropatyNode2", [this] { return UIShowPropatyNode2(); });
  bind("UIShowPropatyAPL", [this] { return UIShowPropatyAPL(); });
  bind("UIFont", [this] { return UIFont(); });
  // [MarkWord]: the selected lines of the node editor
  bind("UITrimSEL", [this] { return UITrimSEL(); });
  // Binds six names, such as "UIAddHeadSEL(>)" and "UIAddHeadSEL( )"; each head is converted once,
  // here, and every lambda keeps its own copy of the converted text.
  for (const char* head : {">", " ", "*", "●", "◎", "○"}) {
    const std::string caption =
        *head == ' ' ? "UIAddHeadSEL( )" : "UIAddHeadSEL(" + std::string(head) + ")";
    const std::string sjis = utf8LiteralToSjis(head);
    bind(caption, [this, sjis] { return UIAddHeadSEL_(sjis); });
  }
  bind("UIAddHeadAny", [this] { return UIAddHeadAny(); });
  bind("UIAddTailSEL(<BR>)", [this] { return UIAddTailSEL_("<BR>"); });
  bind("UIAddTailAny", [this] { return UIAddTailAny(); });
  // Binds UIDelHeadSEL(1) to UIDelHeadSEL(6), each passing its own count.
  for (int count = 1; count <= 6; ++count)
    bind("UIDelHeadSEL(" + std::to_string(count) + ")",
         [this, count] { return UIDelHeadSEL_(count); });
  bind("UIDelHeadAny", [this] { return UIDelHeadAny(); });
  bind("UICommaLF", [this] { return UICommaLF(); });
  bind("UIOneLine", [this] { return UIOneLine(); });
  bind("UISortSEL", [this] { return UISortSEL(); });
  bind("UIReverseSEL", [this] { return UIReverseSEL(); });
  // The captured pointers refer to string literals, which live for the whole run, so the lambdas
  // can hold them; "auto" is passed as a format like the others.
  for (const char* format : {"auto", "%2d", "%.2d", "%3d", "%.3d"})
    bind("UISetNumberSEL_(" + std::string(format) + ")",
         [this, format] { return UISetNumberSEL_(format); });
  bind("UIRemoveEmptyLine", [this] { return UIRemoveEmptyLine(); });
  bind("UIAddNameSEL", [this] { return UINameSEL_(NameIntoSelection::Add); });
  bind("UIAddNameSELPlus", [this] { return UINameSEL_(NameIntoSelection::AddAfterBlank); });
  bind("UIReplaceNameSEL", [this] { return UINameSEL_(NameIntoSelection::Replace); });
  // Reads the message panel when the command runs; the panels themselves are only made later, by
  // buildStatusBar_.
  bind("UIStatusBar2SEL", [this] {
    return textIntoSelection_("UIStatusBar2SEL", qStringToSjis(StatusPanels[2]->text()));
  });
  // The views' pop-up menus: the node's place, the tree's levels and children
  bind("UIMoveNodeTop", [this] { return UIMoveNode_(NodeMove::Top); });
  bind("UIMoveNodeUp", [this] { return UIMoveNode_(NodeMove::Up); });
  bind("UIMoveNodeDown", [this] { return UIMoveNode_(NodeMove::Down); });
  bind("UIMoveNodeBottom", [this] { return UIMoveNode_(NodeMove::Bottom); });
  bind("UIMoveNodeIn", [this] { return UIMoveNodeLevel_(true); });
  bind("UIMoveNodeOut", [this] { return UIMoveNodeLevel_(false); });
  bind("UINewShadow", [this] { return UINewShadow(); });
  bind("UINewRootNode", [this] { return UINewRootNode(); });
  bind("UIMakeRootNode", [this] { return UIMakeRootNode(); });
  bind("UINewChilds", [this] { return UINewChilds(); });
  bind("UIListLevel0", [this] { return UIListNodes_(NodeListing::TopLevel); });
  bind("UIListLevel0Plus", [this] { return UIListNodes_(NodeListing::All); });
  bind("UIListChild1", [this] { return UIListNodes_(NodeListing::Children); });
  bind("UIListChild", [this] { return UIListNodes_(NodeListing::Descendants); });
  bind("UIUpdateLevel", [this] { return UIUpdateLevel(); });
  bind("UIExpandAll", [this] { return UIExpand_(true, false); });
  bind("UIUnexpandAll", [this] { return UIExpand_(false, false); });
  bind("UIExpandChild1", [this] { return UIExpand_(true, true); });
  bind("UIUnexpandChild1", [this] { return UIExpand_(false, true); });
  // The text argument names the operation and the flag picks reverse order over sorting, so both
  // items share one operation.
  bind("UISortChild1", [this] { return reorderChildren_("Sort Child", false); });
  bind("UIReverseChild1", [this] { return reorderChildren_("Reverse Child", true); });
  bind("UISetParentVariable", [this] { return UISetParentVariable_(false); });
  bind("UIChildSetParentVariable", [this] { return UISetParentVariable_(true); });
  bind("UIChildSetRelativePath", [this] { return UIChildSetRelativePath(); });
  bind("UIChildExtractFilename", [this] { return UIChildExtractFilename(); });
  bind("UISetQuery", [this] { return UISetQuery(); });
  bind("UIJumpQuery", [this] { return UIJumpQuery(); });
  // [Holder] and [MemoNode] Extra, the memo of the node shown, [MarkWord] lists
  bind("UISortMemoHolder", [this] { return UISortMemoHolder(); });
  bind("UIReverseMemoHolder", [this] { return UIReverseMemoHolder(); });
  bind("UIField2Name", [this] { return UIField2Name(); });
  bind("UISaveEachOver", [this] { return UISaveEachOver(); });
  bind("UIRenameMemoNode", [this] { return UIRenameMemoNode(); });
  bind("UIExplorerFilename", [this] { return UIExplorerFilename(); });
  bind("UIExplorerLink", [this] { return UIExplorerLink(); });
  bind("UIOpenFilename", [this] { return UIOpenFilename(); });
  bind("UIOpenLink", [this] { return UIOpenLink(); });
  bind("UISetRelativePath", [this] { return UISetRelativePath(); });
  bind("UIExistsFilename", [this] { return UIExistsFilename(); });
  bind("UIReLoadMemoNode", [this] { return UIReLoadMemoNode(); });
  bind("UIExecuteMemoNode", [this] { return UIExecuteMemoNode(); });
  bind("UIReadOnlyMemoNode", [this] { return UIReadOnlyMemoNode(); });
  bind("UIClearMemo", [this] { return UIClearMemo(); });
  bind("UICountWord", [this] { return UICountWord(); });
  bind("UISortMemo", [this] { return UISortMemo(); });
  bind("UINumberMemo", [this] { return UINumberMemo(); });
  bind("UINoDupMemo", [this] { return UINoDupMemo(); });
  bind("UIMarkDupMemo", [this] { return UIMarkDupMemo(); });
  bind("UICheckHolder2SEL", [this] { return UICheckHolder2SEL(); });
  bind("UITAGWordList", [this] { return UITAGWordList(); });
  bind("UITBLUID2SEL", [this] { return UITBLUID2SEL(); });
  bind("UIShowFormMemoNode", [this] { return UIShowFormMemoNode_(false); });
  bind("UIShowFormMemoNodeReadOnly", [this] { return UIShowFormMemoNode_(true); });
  // Marked nodes
  bind("UIMarkAll", [this] { return UIMarkAll(); });
  // Search
  bind("UIShowScanMemoHolders", [this] { return UIShowScanMemoHolders(); });
  bind("UIShowScanMemoHolder", [this] { return UIShowScanMemoHolder(); });
  bind("UIEditAllMemoNode", [this] { return UIEditAllMemoNode(); });
  bind("UIShowFormField", [this] { return UIShowScanField(); });
  bind("UIShowScanMemoNode", [this] { return UIShowScanMemoNode(); });
  bind("T_GroupTree", [this] { return T_GroupTree(); });
  bind("T_SelField", [this] { return T_SelField(); });
  bind("T_EditBlock", [this] { return T_EditBlock_(*this); });
  bind("T_GenXML", [this] { return T_GenXML_(*this); });
  bind("T_GenBook", [this] { return T_GenBook_(*this); });
  bind("UIShowExpress", [this] { return UIShowExpress_(*this); });
  bind("UINewChildGrepAny", [this] { return UINewChildGrepAny(); });
  bind("UINewChildGrep(<a href)", [this] { return UINewChildGrepCaption_("<a href"); });
  bind("UINewChildGrep(<img)", [this] { return UINewChildGrepCaption_("<img"); });
  bind("UIUnMarkAll", [this] { return UIUnMarkAll(); });
  bind("UIReverseMarks", [this] { return UIReverseMarks(); });
  bind("UIDeleteMarkNodes", [this] { return UIDeleteMarkNodes(); });
  bind("UICopyMarksTo", [this] { return UICopyMarksTo(); });
  bind("UIMoveMarksTo", [this] { return UIMoveMarksTo(); });
  bind("UIMoveMarksSelf", [this] { return UIMoveMarksSelf(); });
  // New children and clones of the tree's pop-up
  bind("UINewChild", [this] { return UINewChild(); });
  bind("UINewChildURL", [this] { return UINewChildURL(); });
  bind("UINewChildImage", [this] { return UINewChildImage(); });
  bind("UINewChildImageScreen", [this] { return UINewChildImageScreen(); });
  bind("UINewChildBinText", [this] { return UINewChildBinText(); });
  bind("UINewChildSource", [this] { return UINewChildSource(); });
  bind("UINewChildLinks", [this] { return UINewChildLinks(); });
  bind("UINewChildExecuted", [this] { return UINewChildExecuted(); });
  bind("UICloneMemoNodeAndChild", [this] { return UICloneMemoNodeAndChild(); });
  bind("UIPrintMemoNode", [this] { return UIPrintMemoNode(); });
  bind("UIPrintsHolder", [this] { return UIPrintsHolder(); });
  bind("UIPrintsMarkNode", [this] { return UIPrintsMarkNode(); });
  bind("UIPrintFormat", [this] { return UIPrintFormat(); });
  bind("UIPrinterSetup", [this] { return UIPrinterSetup(); });
  bind("UIShowSendMail", [this] { return UISendMail(); });
  bind("UIShowReciveMail", [this] { return UIReciveMail(); });
  // Each converter's name is passed on as it stands; the bound name is, for example,
  // "UINewChildConvert(EUC2SJIS)".
  for (const char* name : {"EUC2SJIS", "JIS2SJIS", "SJIS2JIS"})
    bind("UINewChildConvert(" + std::string(name) + ")",
         [this, name] { return UINewChildConvert(name); });
  // HTML pages and the file tools
  bind("UIHolderHTML", [this] { return UISaveHolderHTML(); });
  bind("UIHolderHTMLList", [this] { return UISaveHolderListHTML(); });
  bind("UIHolderHTMLCalendar", [this] { return UISaveHolderHTMLCalendar(); });
  bind("UIShowFormSaveEach_(false)", [this] { return UIShowFormSaveEach_(false); });
  bind("UIShowFormSaveEach_(true)", [this] { return UIShowFormSaveEach_(true); });
  bind("UIMakeLinkHTML", [this] { return UISaveMemoNodeHTML(); });
  bind("UIShowFileList", [this] { return UIShowFileList(); });
  bind("T_ExportHTML", [this] { return UIExportHTML(); });
  // Bound rather than left unbound, so the item stays enabled and the user gets a message instead
  // of a disabled entry.
  bind("T_ExportCalenderGXP", [this] { return UIStillNotImplemented_("Still Not Implimented."); });
  bind("T_MakeHTML", [this] { return UIShowMakeHTML(); });
  bind("T_HTMLHolders", [this] { return UISaveHolderListHTML(); });
  bind("UINewChildHTML", [this] { return UINewChildHTML(); });
  bind("UINewChildHTML2", [this] { return UINewChildHTML2(); });
  bind("UINewChildCSVHTML", [this] { return UINewChildCSVHTML(); });
  bind("UIHolderHTMLNotYet", [this] { return UIStillNotImplemented_("Still not implemented. "); });
  bind("UIUpNode", [this] { return UIUpNode(); });
  bind("UIDownNode", [this] { return UIDownNode(); });
  bind("UIReturn", [this] { return UIReturn(); });
  bind("UIForward", [this] { return UIForward(); });
  // The tool bar's own
  bind("breakDoing", done([this] {
         breakDoing();
         stopScripts_();  // an endless script ends too
       }));
  bind("endDoing_", done([this] { endDoing_(); }));
  bind("terminateAsk_", done([this] { terminateAsk_(); }));
  // Windows, the desktop, help
  bind("showFormLog", [this] { return showFormLog(); });
  bind("UIAssociate", [this] { return UIAssociate(); });
  bind("UIUnassociate", [this] { return UIUnassociate(); });
  bind("UIMakeShortCutLink", [this] { return UIMakeShortCutLink(); });
  bind("UIOpenIniFile", [this] { return UIOpenIniFile(); });
  bind("showVersion", done([this] { showVersion(); }));
  // The About form is shown for 5000 ms and then closes, as the message tells the user.
  bind("UIShowAbout", [this] {
    getFormAbout()->showPeriod_(5000);
    messageDoing_("Done: Show FormAbout. Close After 5 seconds.");
    return 0;
  });
  bind("UIOpenCurrentDir", [this] { return UIOpenCurrentDir(); });
  bind("UIOpenExeFileDir", [this] { return UIOpenExeFileDir(); });
  // Jump, [Form], Window, Help and T1 to T3 (TFormMainScriptWindow.cpp)
  bind("UIJumpHistory", [this] { return UIJumpHistory(); });
  bind("UICopyHistory", [this] { return UICopyHistory(); });
  bind("UIResetHistory", [this] { return UIResetHistory(); });
  bind("UIPushNode", [this] { return UIPushNode(); });
  bind("UIJumpList", [this] { return UIJumpList(); });
  bind("UIPopNode", [this] { return UIPopNode(); });
  bind("UICopyJumpList", [this] { return UICopyJumpList(); });
  // Binds, for example, "UISizePos(1024x768)" to UISizePos_(1024, 768); the width and height are
  // captured by value for each size.
  const int sizes[][2] = {{1600, 1200}, {1280, 1024}, {1024, 768}, {800, 600}, {640, 480}};
  for (const auto& size : sizes) {
    const int width = size[0], height = size[1];
    bind("UISizePos(" + std::to_string(width) + "x" + std::to_string(height) + ")",
         [this, width, height] { return UISizePos_(width, height); });
  }
  bind("UIMaxHeight", [this] { return UIMaxHeight(); });
  bind("UIMovePos", [this] { return UIMovePos(); });
  bind("UIFontSizeInc", [this] { return UIFontSize_(1); });
  bind("UIFontSizeDec", [this] { return UIFontSize_(-1); });
  // After UIShowPane_ switches the pane, showPaneItem_ sets the matching check item in [Form] to
  // match; the command then returns 0 whatever the pane did.
  bind("UIShowComment", [this] { return showPaneItem_("Comment", UIShowPane_(true)); });
  bind("UIShowField", [this] { return showPaneItem_("Field", UIShowPane_(false)); });
  bind("UIStartCalc", [this] { return UIStartCalc(); });
  bind("UIStartCmd", [this] { return UIStartCmd(); });
  bind("UIShowMarkWord", [this] { return UIShowMarkWord(); });
  bind("UIShowManual", [this] { return UIShowManual(); });
  bind("T_Debug", [this] { return T_Debug(); });
  // Each name becomes, for example, "T_Log(Report)", and the captured literal is handed to T_Log_.
  for (const char* item :
       {"CurMemo", "Report", "UI2Model", "Model2UI", "Holders.count", "FrameMemoNode", "NodesList",
        "NodesList+", "PrintTest", "ModeHoldersMngr", "messageDo_", "DevelopNote", "Uninstall",
        "SDI", "RepareUID"})
    bind("T_Log(" + std::string(item) + ")", [this, item] { return T_Log_(item); });
}

// Gives an empty function for a name never bound; callers test it to disable items or to return
// -1.
std::function<int()> TFormMainMenu::commandOf_(std::string_view name) const {
  const auto found = aCommands.find(name);
  return found == aCommands.end() ? std::function<int()>() : found->second;
}

// Passes no flags, so a command run by name is refused while a task runs, the same as a plain menu
// item.
int TFormMainMenu::runCommandNamed_(std::string_view name) { return runItem_(name, 0); }

// Results: kRefusedBusy when busy, -1 for an unbound name, otherwise whatever the command returns.
int TFormMainMenu::runItem_(std::string_view command, unsigned flags) {
  // Menus and buttons refuse while a task runs, before the command is asked.
  if (!(flags & kNoBusyCheck) && isBusy()) return kRefusedBusy;
  const std::function<int()> action = commandOf_(command);
  return action ? action() : -1;
}

// Either disables the action permanently or connects it; a disabled one gets no triggered handler
// at all.
void TFormMainMenu::addCommandAction_(QAction* action, std::string_view command, unsigned flags,
                                      std::string_view hint) {
  if ((flags & kLater) || !commandOf_(command)) {
    action->setProperty(kLaterProperty, true);
    action->setEnabled(false);
    action->setToolTip(QStringLiteral("not yet available"));
    return;
  }
  // The caption stays as it always was; the hint says what runs.
  action->setToolTip(hint.empty() ? "Runs " + captionOf(command) : captionOf(hint));
  // The lambda owns a std::string copy of the name rather than holding the view, and keeps the
  // item's flags so runItem_ can decide the busy check.
  const std::string name(command);
  connect(action, &QAction::triggered, this,
          [this, name, flags] { guard_(name, [&] { runItem_(name, flags); }); });
}

// --- the top panel

void TFormMainMenu::buildTopPanel_() {
  // The tool bar stays fixed; auto-fill lets the Window colour set by applyFileColor show behind
  // the buttons.
  TopPanel = addToolBar(QStringLiteral("PanelTop"));
  TopPanel->setObjectName(QStringLiteral("PanelTop"));
  TopPanel->setMovable(false);
  TopPanel->setAutoFillBackground(true);
  for (const PanelEntry& entry : topPanelTable()) {
    if (entry.flags & kCheckable) {
      // Check boxes are not connected to commands; their toggles are wired after the loop.
      auto* box = new QCheckBox(captionOf(entry.caption), TopPanel);
      TopPanel->addWidget(box);
      (entry.caption == "ReadOnly" ? CheckBoxReadOnly : CheckBoxInternet) = box;
      continue;
    }
    auto* button = new QPushButton(captionOf(entry.caption), TopPanel);
    button->setToolTip(captionOf(entry.hint));
    TopPanel->addWidget(button);
    // Same rule as addCommandAction_; a disabled button is never enabled again, since updateMenu_
    // only looks at menus.
    if ((entry.flags & kLater) || !commandOf_(entry.command)) {
      button->setEnabled(false);
      continue;
    }
    const std::string name(entry.command);
    const unsigned flags = entry.flags;
    connect(button, &QPushButton::clicked, this,
            [this, name, flags] { guard_(name, [&] { runItem_(name, flags); }); });
  }
  CheckBoxInternet->setChecked(true);  // on at start; a switch for working offline
  // Switches read-only on the node editor only; the node's own read-only state is left as it is.
  connect(CheckBoxReadOnly, &QCheckBox::toggled, this, [this](bool readOnly) {
    guard_("ReadOnly", [&] { getFrameMemoHolder()->nodeEditor().setReadOnly_(readOnly); });
  });
  connect(CheckBoxInternet, &QCheckBox::toggled, this, [this](bool on) {
    guard_("Internet", [&] {
      messageDoing_(on ? "turn on internet access" : "turn off internet access");
      // Turning it off, or turning it on while a task runs, only shows the message.
      if (!on || isDoing()) return;
      // A web address shown offline is loaded now.
      MemoNode* node = getCurMemoNode();
      // Field values are compared with their quotes kept, so the value must be exactly "\"URL\"";
      // storing the editor to the model and showing the model again reloads the node.
      if (node && node->getField_("Content-Transfer-Encoding") == "\"URL\"") {
        UI2Model();
        Model2UI();
      }
    });
  });
}

// --- the menus

void TFormMainMenu::buildMenus_() {
  // Every top-level menu is made first, in caption order, so the tables may fill them in any order
  // and menus without items still appear.
  for (std::string_view caption : mainMenuCaptions()) {
    QMenu* menu = menuBar()->addMenu(captionOf(caption));
    menu->setToolTipsVisible(true);
    aTopMenus.emplace(std::string(caption), menu);
    // Each menu re-checks its items on every opening; the connection captures the QMenu pointer
    // for that.
    connect(menu, &QMenu::aboutToShow, this,
            [this, menu] { guard_("menu", [&] { updateMenu_(menu); }); });
  }
  // Captions are looked up exactly as written, "&" included.
  MenuFile = topMenu_("&File");
  for (const MenuEntry& entry : mainMenuTable()) {
    // entry.menu must be one of mainMenuCaptions, since topMenu_ gives nullptr for any other
    // caption.
    QMenu* menu = topMenu_(entry.menu);
    if (!entry.submenu.empty()) menu = submenuOf(menu, entry.submenu);
    if (entry.flags & kSeparator) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(captionOf(entry.caption));
    if (entry.flags & kCheckable) {
      action->setCheckable(true);
      // kChecked counts only together with kCheckable; otherwise it is ignored.
      action->setChecked(entry.flags & kChecked);
    }
    addCommandAction_(action, entry.command, entry.flags, entry.hint);
    // Done after addCommandAction_, so a node-list item the program lacks stays disabled yet still
    // has its list sub-menu.
    if (entry.flags & kListMenu) attachNodeList_(action, entry.command);
  }
  // The view items of [Holder] show the current holder's view.
  auto* views = new QActionGroup(this);
  for (const char* caption : {"CheckListBox", "TreeView", "ListView"})
    views->addAction(menuItem_("[Holder]", "", caption));

  // The tab pop-up has no sub-menus or separators; its entries pass no hint, so each tool tip
  // names the command.
  PopupMenuTab = new QMenu(this);
  PopupMenuTab->setToolTipsVisible(true);
  for (const MenuEntry& entry : tabMenuTable())
    addCommandAction_(PopupMenuTab->addAction(captionOf(entry.caption)), entry.command,
                      entry.flags);
  connect(PopupMenuTab, &QMenu::aboutToShow, this,
          [this] { guard_("menu", [&] { updateMenu_(PopupMenuTab); }); });
}

// Only the name "UIJumpHistory" picks the history; every other command name picks the list of
// pushed nodes.
void TFormMainMenu::attachNodeList_(QAction* action, std::string_view command) {
  const JumpList list = command == "UIJumpHistory" ? JumpList::History : JumpList::Pushed;
  auto* menu = new QMenu(this);
  action->setMenu(menu);
  action->setProperty(kListProperty, true);
  // The list is rebuilt on each opening, because the targets change as the user moves between
  // nodes.
  connect(menu, &QMenu::aboutToShow, this, [this, menu, list] {
    guard_("menu", [&] {
      menu->clear();
      const std::vector<MemoNode*> nodes = jumpTargets_(list);
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        QString caption = sjisToQString(nodes[i]->getHolderName() + ": " + nodes[i]->getName());
        // A literal "&" in a node name is doubled so it is shown rather than taken as an
        // accelerator mark.
        QAction* item = menu->addAction(caption.replace('&', QStringLiteral("&&")));
        // Items are disabled while a task runs, even though the menu itself opens.
        item->setEnabled(!isDoing());
        // The index i is taken from the order of jumpTargets_ at the moment the menu opened;
        // UIJumpTo_ gets that index.
        connect(item, &QAction::triggered, this,
                [this, list, i] { guard_("Jump", [&] { UIJumpTo_(list, i); }); });
      }
    });
  });
}

// Does nothing when [Form] has no item with this caption; it always returns 0.
int TFormMainMenu::showPaneItem_(std::string_view caption, bool shown) {
  if (QAction* item = menuItem_("[Form]", "", caption)) item->setChecked(shown);
  return 0;
}

// Keys are the full captions as given in mainMenuCaptions.
QMenu* TFormMainMenu::topMenu_(std::string_view caption) const {
  const auto found = aTopMenus.find(caption);
  return found == aTopMenus.end() ? nullptr : found->second;
}

// An empty menu caption means the tab pop-up; with a sub-menu caption, the item is looked up
// inside that sub-menu.
QAction* TFormMainMenu::menuItem_(std::string_view menu, std::string_view submenu,
                                  std::string_view caption) const {
  QMenu* at = menu.empty() ? PopupMenuTab : topMenu_(menu);
  if (!at) return nullptr;
  if (!submenu.empty()) {
    QMenu* sub = nullptr;
    for (QAction* action : at->actions())
      if (action->menu() && action->text() == captionOf(submenu)) sub = action->menu();
    if (!sub) return nullptr;
    at = sub;
  }
  return itemOf(at, caption);
}

// Looks only among the menu's own items, never inside its sub-menus.
void TFormMainMenu::showMenuItem_(std::string_view menu, std::string_view caption, bool shown) {
  if (QAction* item = menuItem_(menu, "", caption)) item->setVisible(shown);
}

// Finds push buttons only; the two check boxes are QCheckBox and are never returned, and an
// unknown caption gives nullptr.
QPushButton* TFormMainMenu::panelButton_(std::string_view caption) const {
  for (QPushButton* button : TopPanel->findChildren<QPushButton*>())
    if (button->text() == captionOf(caption)) return button;
  return nullptr;
}

// Recurses into sub-menus: a sub-menu's own entry follows only the busy state, while its items
// also keep their kLater marking.
void TFormMainMenu::updateMenu_(QMenu* menu) {
  const bool enabled = !isDoing();
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    if (QMenu* sub = action->menu()) {
      action->setEnabled(enabled);
      updateMenu_(sub);
      continue;
    }
    action->setEnabled(enabled && !action->property(kLaterProperty).toBool());
  }
  // Only the top-level menus get these extra updates; the same function also handles the tab
  // pop-up and the sub-menus.
  if (menu == topMenu_("[Holder]")) checkViewItems_();
  // "Express" is hidden unless our ini file names the DTP program; set up
  // later, it shows from the next opening of the menu.
  if (menu == topMenu_("Window")) {
    QAction* express = menuItem_("Window", "", "Express");
    if (express && !express->isVisible() && TFormExpress::isConfigured_(*this))
      express->setVisible(true);
  }
  if (menu == topMenu_("[MemoNode]")) {
    // The node's own switch; a read-only holder leaves nothing to switch.
    QAction* readOnly = menuItem_("[MemoNode]", "", "ReadOnly");
    MemoNode* node = getCurMemoNode();
    MemoHolder* holder = getCurHolder();
    readOnly->setChecked(node && node->isReadOnly());
    readOnly->setVisible(!(holder && holder->isReadOnlyHolder()));
  }
}

// Without a current holder, the view items keep their last check.
void TFormMainMenu::checkViewItems_() {
  auto* holder = static_cast<MemoHolderUI*>(getCurHolder());
  if (!holder) return;
  // The Nodes mode has no item of its own, so it is shown as CheckListBox.
  const NodesMode mode =
      holder->getMode() == NodesMode::Nodes ? NodesMode::CheckListBox : holder->getMode();
  menuItem_("[Holder]", "", nodesModeName_(mode))->setChecked(true);
}

// --- the status bar

void TFormMainMenu::buildStatusBar_() {
  // Panel 0 shows the read-only mark, panel 1 the number of holders and panel 2 the message; the
  // tool tip lists them in that order.
  statusBar()->setToolTip(QStringLiteral("ReadOnly :  Count of Holders : Message"));
  for (QLabel*& panel : StatusPanels) panel = new QLabel(statusBar());
  StatusPanels[0]->setMinimumWidth(30);
  StatusPanels[1]->setMinimumWidth(40);
  // Plain text, so a message is shown as written and never read as markup.
  StatusPanels[2]->setTextFormat(Qt::PlainText);
  statusBar()->addWidget(StatusPanels[0]);
  statusBar()->addWidget(StatusPanels[1]);
  // The stretch factor of 1 gives the message panel all the width the other two leave.
  statusBar()->addWidget(StatusPanels[2], 1);
  // The filter watches the bar and all three labels, so a press on any of them reaches
  // eventFilter.
  statusBar()->installEventFilter(this);
  for (QLabel* panel : StatusPanels) panel->installEventFilter(this);

  PopupMenuStatusBar = new QMenu(this);
  // Copies the message panel only, never the other two panels.
  connect(PopupMenuStatusBar->addAction(QStringLiteral("Copy(&C)")), &QAction::triggered, this,
          [this] { QApplication::clipboard()->setText(StatusPanels[2]->text()); });
  statusBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(statusBar(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenuStatusBar->popup(statusBar()->mapToGlobal(at)); });
}

// The event is never consumed here: after the message is cleared, it still goes on to the base
// class's filter.
bool TFormMainMenu::eventFilter(QObject* watched, QEvent* event) {
  // A click on the status bar clears the message.
  if (event->type() == QEvent::MouseButtonPress &&
      (watched == statusBar() || watched == StatusPanels[0] || watched == StatusPanels[1] ||
       watched == StatusPanels[2])) {
    const auto* press = static_cast<QMouseEvent*>(event);
    // Only a left press clears; a right press opens the Copy pop-up, so the message can still be
    // copied.
    if (press->button() == Qt::LeftButton) StatusPanels[2]->clear();
  }
  return TFormMainScript::eventFilter(watched, event);
}

// --- the small commands

int TFormMainMenu::UIUpNode() {
  // Returns -9 without moving when there is no current holder or no node before the current one.
  return runCommand_(*this, {"UIUpNode", kCheckBusy}, [this] {
    MemoHolder* holder = getCurHolder();
    MemoNode* node = holder ? holder->prevNode_(getCurMemoNode()) : nullptr;
    if (!node) return -9;
    gotoMemoNode(node);
    return 0;
  });
}

int TFormMainMenu::UIDownNode() {
  // Same as UIUpNode, with the next node; -9 at the end of the holder.
  return runCommand_(*this, {"UIDownNode", kCheckBusy}, [this] {
    MemoHolder* holder = getCurHolder();
    MemoNode* node = holder ? holder->nextNode_(getCurMemoNode()) : nullptr;
    if (!node) return -9;
    gotoMemoNode(node);
    return 0;
  });
}

namespace {

// Shows a node of the history without adding to it: its holder first.
int jumpTo(TFormMainBase0007& form, MemoNode* node) {
  // An empty history step gives -9 and leaves the view as it was.
  if (!node) return -9;
  auto* holder = dynamic_cast<MemoHolder*>(node->getHolder());
  // The holder is switched only when it differs from the current one; a failed switch gives -9 and
  // leaves the current node unchanged.
  if (holder && holder != form.getCurHolder() && !form._changeCurrentHolder_(holder, false))
    return -9;
  form.setCurMemoNode(node);
  return 0;
}

}  // namespace

// Both directions go through jumpTo, so stepping through the history never records a new step.
int TFormMainMenu::UIReturn() {
  return runCommand_(*this, {"UIReturn", kCheckBusy},
                     [this] { return jumpTo(*this, aHistory.back()); });
}

int TFormMainMenu::UIForward() {
  return runCommand_(*this, {"UIForward", kCheckBusy},
                     [this] { return jumpTo(*this, aHistory.forward()); });
}

// --- what the window shows

Qt::CursorShape TFormMainMenu::cursorShape_(int cursor) {
  // Only -11 gives the wait cursor; every other value gives the arrow.
  return cursor == -11 ? Qt::WaitCursor : Qt::ArrowCursor;
}

void TFormMainMenu::mouseCursor(int cursor) {
  // The cursor is set on the window, the tool bar and the status bar, so it looks the same over
  // all three.
  const QCursor shape(cursorShape_(cursor));
  setCursor(shape);
  TopPanel->setCursor(shape);
  statusBar()->setCursor(shape);
}

// The text is converted from Shift-JIS; repaint draws it at once, so the message shows even before
// the running command returns to the event loop.
void TFormMainMenu::messageDoing_(std::string_view text) {
  StatusPanels[2]->setText(sjisToQString(text));
  StatusPanels[2]->repaint();
}

void TFormMainMenu::applyFileColor() {
  // The file's Color field is read with its quotes removed; an empty value leaves the tool bar
  // colour as it was.
  const std::string colour = unquote_(aFile->getField_("Color"));
  if (colour.empty()) return;
  QPalette palette = TopPanel->palette();
  palette.setColor(QPalette::Window, toQColor_(textToColour_(colour)));
  TopPanel->setPalette(palette);
}

// Reads back the Window colour that applyFileColor last set, or the default colour otherwise.
Colour TFormMainMenu::getTopPanelColour() const {
  return fromQColor_(TopPanel->palette().color(QPalette::Window));
}

void TFormMainMenu::showReadOnlyMark() {
  MemoNode* node = getCurMemoNode();
  // Shows "RO" when the current node is read-only by itself or through inheritance; with no node
  // the panel is cleared.
  StatusPanels[0]->setText(node && node->isReadOnlyInherited() ? QStringLiteral("RO") : QString());
}

QPlainTextEdit* TFormMainMenu::getMemoEditor() {
  return getFrameMemoHolder()->nodeEditor().memoEditor();
}

// The tool bar check box is the read-only state the commands consult.
bool TFormMainMenu::isUIReadOnly() { return CheckBoxReadOnly->isChecked(); }

bool TFormMainMenu::isUIInternet() { return CheckBoxInternet->isChecked(); }

// Counts the holders of the memo file; it is not updated on its own, so it has to be called again
// after holders are added or removed.
void TFormMainMenu::showHolderCount() {
  StatusPanels[1]->setText(QString::number(aFile->countOfHolders()));
}

}  // namespace vrk
