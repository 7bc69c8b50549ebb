/*
 * Keeps the program's menus and top panel as static tables: the main menu's captions, its rows,
 * the tab menu's rows and the top panel's buttons. Each accessor builds its table once, on its
 * first call, and then hands back a reference to that same function-local static. A MenuEntry row
 * gives the top caption, the submenu caption (empty for an item placed directly in the top menu),
 * the item caption, a command string, and optionally flags and a hint. Commands are plain strings,
 * and some carry an argument in parentheses, so one handler can appear in several rows with
 * different arguments.
 */
#include "commands/MenuMap.h"

namespace vrk {
namespace {

// The top captions are shared constants, so that the caption list and the first field of every row
// in mainMenuTable hold exactly the same text; the developer menus T1 to T3 are written as
// literals in both places instead. &File and &Help follow the menu-caption convention in which &
// marks the access key and && stands for a literal &.
constexpr std::string_view kFile = "&File";
constexpr std::string_view kHolder = "[Holder]";
// Bracketed and unbracketed captions sit side by side; the brackets are part of the caption text
// itself.
constexpr std::string_view kMarkNode = "MarkNode";
constexpr std::string_view kMemoNode = "[MemoNode]";
constexpr std::string_view kNewNode = "NewNode";
constexpr std::string_view kMarkWord = "[MarkWord]";
constexpr std::string_view kJump = "Jump";
constexpr std::string_view kScan = "Scan";
constexpr std::string_view kForm = "[Form]";
constexpr std::string_view kWindow = "Window";
constexpr std::string_view kInstall = "[Install]";
// Script is the only caption in the list that has no rows in mainMenuTable.
constexpr std::string_view kScript = "Script";
constexpr std::string_view kHelp = "&Help";

// What the items that stand for Windows programs run here.
constexpr std::string_view kCalcHint =
    "Starts the ini file's CalcProgram, else gnome-calculator, galculator or xcalc";
// A hint goes in a row's sixth field, after kMenuNone in the flags place. Hints are attached only
// to the Window rows Calc and cmd.exe and to the three manual rows.
constexpr std::string_view kTerminalHint =
    "Starts the ini file's TerminalProgram, else x-terminal-emulator or xterm, in the current "
    "directory";
// One hint serves all three rows that run UIShowManual, under &Help and under T2, whatever their
// captions say about Internet or Local.
constexpr std::string_view kManualHint = "Opens the manual page manual.html of this program";

}  // namespace

// Sixteen captions: the thirteen named constants followed by the developer menus T1, T2 and T3.
// The rows of mainMenuTable are grouped in this same order, Script aside.
const std::vector<std::string_view>& mainMenuCaptions() {
  // The views point into constants and string literals, both of which have static storage, so none
  // of them can outlive its text.
  static const std::vector<std::string_view> captions = {
      kFile, kHolder, kMarkNode, kMemoNode, kNewNode, kMarkWord, kJump, kScan,
      kForm, kWindow, kInstall,  kScript,   kHelp,    "T1",      "T2",  "T3"};
  // C++ guarantees that a function-local static is constructed only once, even when the first
  // calls come from two threads at the same time.
  return captions;
}

// Neither an item caption nor a command picks out a single row here. New, Delete, Rename, Clone,
// Reverse and Eval recur across menus, UIPrintMemoNode sits under &File as &Print1 and under
// [MemoNode] as Print, and UIShowScanMemoNode sits under both [MemoNode] and Scan. The top
// caption, submenu and caption taken together are unique for every row except the separators,
// since &File has three identical "-" rows.
const std::vector<MenuEntry>& mainMenuTable() {
  // Within each top menu, the rows of one submenu are kept next to each other: [Holder] gives its
  // two SaveAs Force rows, then its Extra rows, then its Each rows, before its plain rows resume.
  // A separator row has "-" as its caption, an empty command and the kSeparator flag.
  // UIShowFormSaveEach_ runs with false under [Holder] Each and with true under MarkNode.
  static const std::vector<MenuEntry> table = {
      // --- &File
      {kFile, "", "&Open File", "UIOpenMemoFile"},
      {kFile, "", "Open URL", "UIOpenURL"},
      {kFile, "", "New", "UINewMemoFile"},
      {kFile, "", "-", "", kSeparator},
      {kFile, "", "&Save(Message)", "UISaveFileWithMSG"},
      {kFile, "", "Save(No Message)", "UISaveFileWithoutMSG"},
      {kFile, "", "Save &As MXA", "saveAsMemoFile_(.mxa)"},
      {kFile, "", "Save As MAZ", "saveAsMemoFile_(.maz)"},
      {kFile, "", "Save All Holders", "UISaveAllHolders(after UISaveFileWithoutMSG)"},
      {kFile, "", "Recover Unsaved Work", "recoverUnsavedWork", kNoBusyCheck},
      {kFile, "", "-", "", kSeparator},
      {kFile, "", "Propaty", "UIShowPropatyMXA2"},
      {kFile, "", "Holders Propaty", "UIShowPropatyHolders"},
      {kFile, "", "Explorer", "UIExplorer_"},
      {kFile, "", "-", "", kSeparator},
      {kFile, "", "Printer Setup", "UIPrinterSetup"},
      {kFile, "", "Print Format", "UIPrintFormat"},
      {kFile, "", "&Print1", "UIPrintMemoNode"},
      {kFile, "", "Hardcopy", "UIHardcopy"},
      {kFile, "", "-", "", kSeparator},
      {kFile, "", "&Exit", "closeNormal", kNoBusyCheck},
      {kFile, "", "Exit(All Yes)", "closeAllYes", kNoBusyCheck},

      // --- [Holder]
      {kHolder, "", "&Open", "UIOpenMemoHolder"},
      {kHolder, "", "Open CSV", "UIOpenCSV"},
      {kHolder, "", "New", "UINewMemoHolder"},
      {kHolder, "", "&Save(Message)", "UISaveHolderWithMSG"},
      {kHolder, "", "Save(NoMessage)", "UISaveHolderNoMSG"},
      {kHolder, "SaveAs Force", "MXH(.mxh)", "UISaveAsHolder_(.mxh)"},
      {kHolder, "SaveAs Force", "MHZ(.mhz)", "UISaveAsHolder_(.mhz)"},
      {kHolder, "Extra", "Explorer", "UIExplorerMemoHolder"},
      {kHolder, "Extra", "Edit All MemoNode", "UIEditAllMemoNode"},
      {kHolder, "Extra", "Sort Name", "UISortMemoHolder"},
      {kHolder, "Extra", "Sort Field", "UISortField"},
      {kHolder, "Extra", "Group Tree", "UIGroupTree"},
      {kHolder, "Extra", "Reverse", "UIReverseMemoHolder"},
      {kHolder, "Extra", "Field->Name", "UIField2Name"},
      {kHolder, "Extra", "Set Update", "UISetUpdateEach"},
      {kHolder, "Extra", "ReLoad", "UIReloadMemoHolder"},
      {kHolder, "Extra", "HTML", "UIHolderHTML"},
      {kHolder, "Extra", "HTML List", "UIHolderHTMLList"},
      {kHolder, "Extra", "HTML Calendar", "UIHolderHTMLCalendar"},
      {kHolder, "Extra", "Recive Mail", "UIShowReciveMail"},
      {kHolder, "Each", "Set Relative Path", "UISetRelativePathEach"},
      {kHolder, "Each", "ExtractFilename", "UIExtractFilenameEach"},
      {kHolder, "Each", "ReLoad Each", "UIReLoadEach"},
      {kHolder, "Each", "Show FormSaveEach", "UIShowFormSaveEach_(false)"},
      {kHolder, "", "Rename", "UIRenameMemoHolder"},
      {kHolder, "", "Prints", "UIPrintsHolder"},
      {kHolder, "", "&Propaty", "UIShowPropatyHolder"},
      {kHolder, "", "Fields", "UIShowHolderFields"},
      {kHolder, "", "Delete", "UIDeleteMemoHolder"},
      {kHolder, "", "Clone", "UICloneMemoHolder"},
      {kHolder, "", "-", "", kSeparator},
      {kHolder, "", "CheckListBox", "UIChangeView_(CheckListBox)", kCheckable | kChecked},
      {kHolder, "", "TreeView", "UIChangeView_(TreeView)", kCheckable},
      {kHolder, "", "ListView", "UIChangeView_(ListView)", kCheckable},

      // --- MarkNode
      {kMarkNode, "", "Mark ALL", "UIMarkAll"},
      {kMarkNode, "", "UnMark　ALL", "UIUnMarkAll"},
      {kMarkNode, "", "Reverse", "UIReverseMarks"},
      {kMarkNode, "", "Delete", "UIDeleteMarkNodes"},
      {kMarkNode, "", "Copy To", "UICopyMarksTo"},
      {kMarkNode, "", "Move To", "UIMoveMarksTo"},
      {kMarkNode, "", "Move To Self", "UIMoveMarksSelf"},
      {kMarkNode, "", "Prints", "UIPrintsMarkNode"},
      {kMarkNode, "", "Save Each Over", "UISaveEachOver"},
      {kMarkNode, "", "Show FormSaveEach", "UIShowFormSaveEach_(true)"},

      // --- [MemoNode]
      {kMemoNode, "", "New", "UINewNode"},
      {kMemoNode, "", "Rename", "UIRenameMemoNode"},
      {kMemoNode, "", "Clone", "UICloneMemoNode(1)"},
      {kMemoNode, "", "Copy1To", "UICopy1To"},
      {kMemoNode, "", "Move1To", "UIMove1To"},
      {kMemoNode, "", "Delete", "UIDeleteMemoNode"},
      {kMemoNode, "", "Save As", "UISaveAsMemoNode"},
      {kMemoNode, "", "Save As && Explorer", "UISaveAsMemoNodeExplorer"},
      {kMemoNode, "", "Print", "UIPrintMemoNode"},
      {kMemoNode, "Extra", "Explorer Filename", "UIExplorerFilename"},
      {kMemoNode, "Extra", "Explorer Link", "UIExplorerLink"},
      {kMemoNode, "Extra", "Open Filename", "UIOpenFilename"},
      {kMemoNode, "Extra", "Open Link", "UIOpenLink"},
      {kMemoNode, "Extra", "Field2", "UIShowPropatyNode2"},
      {kMemoNode, "Extra", "Make link.html", "UIMakeLinkHTML"},
      {kMemoNode, "Extra", "Send Mail", "UIShowSendMail"},
      {kMemoNode, "Extra", "Set Relative Path", "UISetRelativePath"},
      {kMemoNode, "Extra", "Exists Filename", "UIExistsFilename"},
      {kMemoNode, "Extra", "ReLoad", "UIReLoadMemoNode"},
      {kMemoNode, "Extra", "Execute", "UIExecuteMemoNode"},
      {kMemoNode, "", "Scan", "UIShowScanMemoNode"},
      {kMemoNode, "", "Read Window", "UIShowFormMemoNodeReadOnly"},
      {kMemoNode, "", "Other Window", "UIShowFormMemoNode"},
      {kMemoNode, "", "ReadOnly", "UIReadOnlyMemoNode", kCheckable},
      {kMemoNode, "", "Clear", "UIClearMemo"},
      {kMemoNode, "", "Count Word", "UICountWord"},
      {kMemoNode, "", "Sort", "UISortMemo"},
      {kMemoNode, "", "Number", "UINumberMemo"},
      {kMemoNode, "", "NoDup", "UINoDupMemo"},
      {kMemoNode, "", "Mark Dup", "UIMarkDupMemo"},
      {kMemoNode, "", "->Web Browser", "UIMemoNode2WB"},
      {kMemoNode, "", "Eval", "UIEvalMemo"},

      // --- NewNode
      {kNewNode, "", "File", "UINewNodeFile"},
      {kNewNode, "", "Image", "UINewNodeImage"},
      {kNewNode, "", "Image Screen", "UINewNodeImageScreen"},
      {kNewNode, "", "Image Icon from File", "UINewNodeImageIcon"},
      {kNewNode, "", "URL", "UINewNodeURL"},
      {kNewNode, "", "URL(Directory)", "UINewNodeURLDir"},
      {kNewNode, "", "URL(File)", "UINewNodeURLFile"},
      {kNewNode, "", "Poser", "UINewNodePoser"},
      {kNewNode, "", "PoserLike", "UINewNodePoserLike"},
      {kNewNode, "", "Memo->Current Holder", "UIMemoNode2NewNodes"},
      {kNewNode, "", "Memo->New Holder", "UIMemoNode2Holder"},
      {kNewNode, "Numbers", "+10", "UINumbersPlus10"},
      {kNewNode, "Numbers", "001-010", "UINumbers10"},
      {kNewNode, "Numbers", "001-100", "UINumbers100"},
      {kNewNode, "Numbers", "Numbers", "UINumbers"},
      {kNewNode, "Days of Week", "This Week", "UIDaysOfWeek(0)"},
      {kNewNode, "Days of Week", "Next Week", "UIDaysOfWeek(1)"},
      {kNewNode, "Days of Week", "Prev Week", "UIDaysOfWeek(-1)"},
      {kNewNode, "Days of Month", "This Month", "UIDaysOfMonth(0)"},
      {kNewNode, "Days of Month", "Next Month", "UIDaysOfMonth(1)"},
      {kNewNode, "Days of Month", "Any Month", "UIDaysOfMonth(any)"},
      {kNewNode, "Days of Year", "This Year", "UIDaysOfYear(0)"},
      {kNewNode, "Days of Year", "Next Year", "UIDaysOfYear(1)"},
      {kNewNode, "Days of Year", "Any Year", "UIDaysOfYear(any)"},
      {kNewNode, "", "CSV->Holder", "UICSV2Holder"},

      // --- [MarkWord]
      {kMarkWord, "", "trim", "UITrimSEL"},
      {kMarkWord, "Add Head", ">", "UIAddHeadSEL(>)"},
      {kMarkWord, "Add Head", "(SPACE)", "UIAddHeadSEL( )"},
      {kMarkWord, "Add Head", "*", "UIAddHeadSEL(*)"},
      {kMarkWord, "Add Head", "●", "UIAddHeadSEL(●)"},
      {kMarkWord, "Add Head", "◎", "UIAddHeadSEL(◎)"},
      {kMarkWord, "Add Head", "○", "UIAddHeadSEL(○)"},
      {kMarkWord, "Add Head", "(Anything)", "UIAddHeadAny"},
      {kMarkWord, "Add Tail", "<BR>", "UIAddTailSEL(<BR>)"},
      {kMarkWord, "Add Tail", "(Anything)", "UIAddTailAny"},
      {kMarkWord, "DEL Head", "1", "UIDelHeadSEL(1)"},
      {kMarkWord, "DEL Head", "2", "UIDelHeadSEL(2)"},
      {kMarkWord, "DEL Head", "3", "UIDelHeadSEL(3)"},
      {kMarkWord, "DEL Head", "4", "UIDelHeadSEL(4)"},
      {kMarkWord, "DEL Head", "5", "UIDelHeadSEL(5)"},
      {kMarkWord, "DEL Head", "6", "UIDelHeadSEL(6)"},
      {kMarkWord, "DEL Head", "Any", "UIDelHeadAny"},
      {kMarkWord, "", ",LF", "UICommaLF"},
      {kMarkWord, "", "OneLine", "UIOneLine"},
      {kMarkWord, "", "Sort", "UISortSEL"},
      {kMarkWord, "", "Reverse", "UIReverseSEL"},
      {kMarkWord, "Set Number", "Auto", "UISetNumberSEL_(auto)"},
      {kMarkWord, "Set Number", "%2d", "UISetNumberSEL_(%2d)"},
      {kMarkWord, "Set Number", "%.2d", "UISetNumberSEL_(%.2d)"},
      {kMarkWord, "Set Number", "%3d", "UISetNumberSEL_(%3d)"},
      {kMarkWord, "Set Number", "%.3d", "UISetNumberSEL_(%.3d)"},
      {kMarkWord, "", "Remove Empty Line", "UIRemoveEmptyLine"},
      {kMarkWord, "", "Add Name", "UIAddNameSEL"},
      {kMarkWord, "", "Add Name+", "UIAddNameSELPlus"},
      {kMarkWord, "", "Replace Name", "UIReplaceNameSEL"},
      {kMarkWord, "", "StatusBar", "UIStatusBar2SEL"},
      {kMarkWord, "List", "All Nodes ", "UINodesList2SEL"},
      {kMarkWord, "List", "Mark Nodes", "UIMarkList2SEL"},
      {kMarkWord, "List", "Holders", "UIHolderList2SEL"},
      {kMarkWord, "List", "Fields", "UIFieldsList2SEL"},
      {kMarkWord, "List", "PPADefine", "UIPPADefine2SEL"},
      {kMarkWord, "List", "Name,Value", "UINameValue2SEL(false)"},
      {kMarkWord, "List", "Value,Name", "UINameValue2SEL(true)"},
      {kMarkWord, "", "Version", "UIVersion2SEL"},
      {kMarkWord, "", "File(MXA)", "UIFileMXA2SEL"},
      {kMarkWord, "", "CSV", "UICSV2SEL"},
      {kMarkWord, "", "Check Holder", "UICheckHolder2SEL"},
      {kMarkWord, "", "TAGWordList", "UITAGWordList"},
      {kMarkWord, "", "TBLUID", "UITBLUID2SEL"},
      {kMarkWord, "", "->Web Browser", "UISEL2WB"},
      {kMarkWord, "", "Eval", "UIEval"},

      // --- Jump
      {kJump, "", "Return", "UIReturn"},
      {kJump, "", "Forward", "UIForward"},
      {kJump, "", "History", "UIJumpHistory", kListMenu},
      {kJump, "", "Copy History", "UICopyHistory"},
      {kJump, "", "Reset", "UIResetHistory"},
      {kJump, "", "Push", "UIPushNode"},
      {kJump, "", "Jump", "UIJumpList", kListMenu},
      {kJump, "", "Pop", "UIPopNode"},
      {kJump, "", "Copy List", "UICopyJumpList"},

      // --- Scan
      {kScan, "", "Holders", "UIShowScanMemoHolders"},
      {kScan, "", "Holder", "UIShowScanMemoHolder"},
      {kScan, "", "Node", "UIShowScanMemoNode"},
      {kScan, "", "Field", "UIShowFormField"},

      // --- [Form]
      {kForm, "", "Propaty", "UIShowPropatyAPL"},
      {kForm, "Size&&Pos", "1600x1200", "UISizePos(1600x1200)"},
      {kForm, "Size&&Pos", "1280x1024", "UISizePos(1280x1024)"},
      {kForm, "Size&&Pos", "1024x768", "UISizePos(1024x768)"},
      {kForm, "Size&&Pos", "800x600", "UISizePos(800x600)"},
      {kForm, "Size&&Pos", "640x480", "UISizePos(640x480)"},
      {kForm, "", "Max Height", "UIMaxHeight"},
      {kForm, "", "Move Pos", "UIMovePos"},
      {kForm, "", "Font", "UIFont"},
      {kForm, "", "FontSize+", "UIFontSizeInc"},
      {kForm, "", "FontSize-", "UIFontSizeDec"},
      {kForm, "", "Comment", "UIShowComment", kCheckable | kChecked},
      {kForm, "", "Field", "UIShowField", kCheckable | kChecked},

      // --- Window
      {kWindow, "", "Calc", "UIStartCalc", kMenuNone, kCalcHint},
      {kWindow, "", "cmd.exe", "UIStartCmd", kMenuNone, kTerminalHint},
      {kWindow, "", "Log", "showFormLog"},
      {kWindow, "", "FileList", "UIShowFileList"},
      {kWindow, "", "Web Browser", "UIShowFormWB"},
      {kWindow, "", "Mark Word", "UIShowMarkWord"},
      {kWindow, "", "Express", "UIShowExpress"},

      // --- [Install]
      {kInstall, "", "Associate \"mxa\", \"maz\"", "UIAssociate"},
      {kInstall, "", "Unassociate", "UIUnassociate"},
      {kInstall, "", "Make ShortCutLink", "UIMakeShortCutLink"},
      {kInstall, "", "Open ini file", "UIOpenIniFile"},

      // --- &Help
      {kHelp, "", "Manual(Internet J)", "UIShowManual", kMenuNone, kManualHint},
      {kHelp, "", "Version", "showVersion"},
      {kHelp, "", "About", "UIShowAbout"},
      {kHelp, "", "CurrentDir", "UIOpenCurrentDir"},
      {kHelp, "", "ExeFileDir", "UIOpenExeFileDir"},

      // --- developer items
      {"T1", "", "&CurMemo", "T_Log(CurMemo)"},
      {"T1", "", "Report", "T_Log(Report)"},
      {"T1", "", "UI2Model", "T_Log(UI2Model)"},
      {"T1", "", "Mode2UI", "T_Log(Model2UI)"},
      {"T1", "", "Holders.count", "T_Log(Holders.count)"},
      {"T1", "", "FrameMemoNode", "T_Log(FrameMemoNode)"},
      {"T1", "", "NodesList", "T_Log(NodesList)"},
      {"T1", "", "NodesList+", "T_Log(NodesList+)"},
      {"T1", "", "PrintTest", "T_Log(PrintTest)"},
      {"T1", "", "&Debug", "T_Debug"},
      {"T1", "", "ModeHoldersMngr", "T_Log(ModeHoldersMngr)"},
      {"T1", "", "messageDo_", "T_Log(messageDo_)"},
      {"T2", "", "DevelopNote", "T_Log(DevelopNote)"},
      {"T2", "", "Manaul(Internet E)", "UIShowManual", kMenuNone, kManualHint},
      {"T2", "", "Manual(Local)", "UIShowManual", kMenuNone, kManualHint},
      {"T2", "", "ContentView", "T_ContentView"},
      {"T2", "", "Uninstall", "T_Log(Uninstall)"},
      {"T2", "", "Export HTML", "T_ExportHTML"},
      {"T2", "", "Export Calender GXP", "T_ExportCalenderGXP"},
      {"T2", "", "Make HTML", "T_MakeHTML"},
      {"T2", "", "HTML holders", "T_HTMLHolders"},
      {"T3", "", "SDI", "T_Log(SDI)"},
      {"T3", "", "GroupTree", "T_GroupTree"},
      {"T3", "", "SelField", "T_SelField"},
      {"T3", "", "Edit Block", "T_EditBlock"},
      {"T3", "", "Gen XML", "T_GenXML"},
      {"T3", "", "Gen Book", "T_GenBook"},
      {"T3", "", "RepareUID", "T_Log(RepareUID)"},
  };
  // Flags combine with |. kNoBusyCheck marks Recover Unsaved Work, &Exit and Exit(All Yes), and
  // kListMenu marks the History and Jump rows of Jump. The checkable rows are the three view rows
  // of [Holder], ReadOnly under [MemoNode], and Comment and Field under [Form]; of these,
  // CheckListBox, Comment and Field also carry kChecked. Most developer rows share the single
  // command T_Log and differ only in the argument in parentheses.
  return table;
}

// The tab menu is flat, so every row leaves the top and submenu captions empty. Rename, New, Clone
// and Delete run the same commands as [Holder] rows, while Rename other, New Left, New Right and
// the two arrow moves appear only in this table.
const std::vector<MenuEntry>& tabMenuTable() {
  static const std::vector<MenuEntry> table = {
      {"", "", "Rename", "UIRenameMemoHolder"},
      {"", "", "Rename other", "UIRenameMemoHolderOther"},
      {"", "", "New", "UINewMemoHolder"},
      {"", "", "New Left", "UINewHolderLeft"},
      {"", "", "New Right", "UINewHolderRight"},
      {"", "", "Clone", "UICloneMemoHolder"},
      {"", "", "->", "UIMoveHolderRight"},
      {"", "", "<-", "UIMoveHolderLeft"},
      {"", "", "Delete", "UIDeleteMemoHolder"},
  };
  return table;
}

// A button row gives the caption, a description, the command and optional flags. The description
// is empty for ReadOnly, Holder, Internet, UP, DOWN, Return and Forward.
const std::vector<PanelEntry>& topPanelTable() {
  // ReadOnly and Internet are the only checkable buttons, and both run their command with
  // (switch). Break, ReadOnly, Exit, Done and Internet carry kNoBusyCheck. The panel's Exit runs
  // terminateAsk_, not the closeNormal of &File's &Exit. New, SAVE, URL, Image, Scan, Holder,
  // Return and Forward reuse commands that main-menu rows also run, while UP, DOWN, Break and Done
  // have commands found only here.
  static const std::vector<PanelEntry> table = {
      {"New", "Create New MemoNode. ( text type )", "UINewNode"},
      {"SAVE", "Save Current Holder.", "UISaveHolderNoMSG"},
      {"Break", "Break ", "breakDoing", kNoBusyCheck},
      {"ReadOnly", "", "UIReadOnly(switch)", kCheckable | kNoBusyCheck},
      {"Exit", "Exit force. not save files.", "terminateAsk_", kNoBusyCheck},
      {"Done", "Break force.", "endDoing_", kNoBusyCheck},
      {"URL", "Create New MemoNode. ( URL Type)", "UINewNodeURL"},
      {"Image", "Create New MemoNode. ( Image Type )", "UINewNodeImage"},
      {"Scan", "Make the List of MemoNode matched by keyword. ", "UIShowScanMemoHolders"},
      {"Holder", "", "UINewMemoHolder"},
      {"Internet", "", "UIInternet(switch)", kCheckable | kNoBusyCheck},
      {"UP", "", "UIUpNode"},
      {"DOWN", "", "UIDownNode"},
      {"Return", "", "UIReturn"},
      {"Forward", "", "UIForward"},
  };
  return table;
}

}  // namespace vrk
