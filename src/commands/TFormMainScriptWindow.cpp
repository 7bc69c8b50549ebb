// The window-level commands: the node history and jump list of the Jump
// menu, the window's size, place and font of [Form], the programs, windows
// and manual of Window and Help, and the developer reports of T1 to T3.
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <functional>
#include <map>

#include "commands/TFormMainScript.h"
#include "commands/TFormMarkWord.h"
#include "markup/qt/TFormTAGLParser.h"
#include "model/IniFile.h"
#include "platform/Path.h"
#include "platform/qt/QtPrinters.h"
#include "platform/qt/QtSjis.h"
#include "shell/CommandFrame.h"
#include "shell/FrameSlots.h"
#include "shell/ProgramFiles.h"
#include "shell/Startup.h"
#include "shell/TFrameMemoNode.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/FileIO.h"
#include "text/Format.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// Resolved by programFile_ under the program directory.
constexpr std::string_view kManualName = "manual.html";

std::string quotedName(const MemoNode& node) { return "\"" + node.getName() + "\""; }

// One name per line, each ending in a newline, converted with sjisToQString for the clipboard. An
// empty list puts empty text on the clipboard.
void copyNames(const std::vector<MemoNode*>& nodes) {
  std::string text;
  for (const MemoNode* node : nodes) text += node->getName() + "\n";
  QApplication::clipboard()->setText(sjisToQString(text));
}

// The program on PATH (or the path itself when it names a program).
std::string programOnPath(const std::string& name) {
  // Returns an empty string when the name is not found. A found path is turned back into the
  // program's own path form with fromOsPath_.
  const QString found = QStandardPaths::findExecutable(sjisToQString(name));
  return found.isEmpty() ? std::string() : fromOsPath_(found.toStdString());
}

}  // namespace

// --- Jump

std::vector<MemoNode*> TFormMainScript::jumpTargets_(JumpList list) const {
  // Entries whose node is null are skipped: a null history entry, or an expired weak reference.
  // Indices into this vector can therefore differ from stored positions. Choosers and UIJumpTo_
  // both index this filtered vector.
  std::vector<MemoNode*> nodes;
  if (list == JumpList::History) {
    for (std::size_t i = 0; i < aHistory.count(); ++i)
      if (MemoNode* node = aHistory.at(i)) nodes.push_back(node);
  } else {
    for (const WeakRef<MemoNode>& entry : aJumpList)
      if (MemoNode* node = entry.get()) nodes.push_back(node);
  }
  return nodes;
}

int TFormMainScript::UIJumpTo_(JumpList list, std::size_t index) {
  // Gives -9 when the index is out of range, or when the node's holder is not a MemoHolder still
  // in the file. Gives -2 when the node is already current. The current holder is switched first
  // when needed; a refused switch also gives -9.
  return runCommand_(*this, {"UIJumpTo_", kCheckBusy}, [&] {
    const std::vector<MemoNode*> nodes = jumpTargets_(list);
    MemoNode* node = index < nodes.size() ? nodes[index] : nullptr;
    auto* holder = node ? dynamic_cast<MemoHolder*>(node->getHolder()) : nullptr;
    if (!holder || aFile->indexOfHolder_(holder) < 0) {
      messageDoing_("CANCEL:Jump MemoNode. Because Not found Jump target.");
      return -9;
    }
    if (node == getCurMemoNode()) {
      messageDoing_("CANCEL:Jump MemoNode. Target is Current MemoNode.");
      return -2;
    }
    if (holder != getCurHolder() && !_changeCurrentHolder_(holder, false)) {
      messageDoing_("CANCEL:Jump MemoNode. Because Not found Jump target.");
      return -9;
    }
    gotoMemoNode(node);
    messageDoing_("Done:Jump MenoNode. " + quotedName(*node));
    return 0;
  });
}

namespace {

// The entry the user picks from the list's names; nullopt when cancelled.
std::optional<int> chooseTarget(Prompter& prompter, const char* title,
                                const std::vector<MemoNode*>& nodes) {
  // Each entry is shown as "holder: name", with the first entry selected by default.
  StringList names;
  for (const MemoNode* node : nodes)
    names.push_back(node->getHolderName() + ": " + node->getName());
  return prompter.choose(title, "MemoNode", names, 0);
}

// Jumps to the entry of list the user picks; -6 when cancelled.
int chooseAndJump(TFormMainScript& main, Prompter& prompter, TFormMainScript::JumpList list,
                  const char* title, const char* cancelled) {
  // The targets are listed here and again inside UIJumpTo_. The chosen index matches as long as
  // the list does not change in between.
  const std::optional<int> chosen = chooseTarget(prompter, title, main.jumpTargets_(list));
  if (!chosen) {
    main.messageDoing_(cancelled);
    return -6;
  }
  return main.UIJumpTo_(list, static_cast<std::size_t>(*chosen));
}

}  // namespace

int TFormMainScript::UIJumpHistory() {
  return chooseAndJump(*this, *services.prompter, JumpList::History, "History",
                       "CANCEL: Jump History");
}

int TFormMainScript::UIJumpList() {
  return chooseAndJump(*this, *services.prompter, JumpList::Pushed, "Jump", "CANCEL: Jump List");
}

int TFormMainScript::UICopyHistory() {
  return runCommand_(*this, {"UICopyHistory", kCheckBusy}, [this] {
    const std::vector<MemoNode*> nodes = jumpTargets_(JumpList::History);
    copyNames(nodes);
    messageDoing_("Done: Copy History " + std::to_string(nodes.size()));
    return static_cast<int>(nodes.size());
  });
}

int TFormMainScript::UICopyJumpList() {
  return runCommand_(*this, {"UICopyJumpList", kCheckBusy}, [this] {
    const std::vector<MemoNode*> nodes = jumpTargets_(JumpList::Pushed);
    copyNames(nodes);
    messageDoing_("Done: Copy List " + std::to_string(nodes.size()));
    return static_cast<int>(nodes.size());
  });
}

int TFormMainScript::UIResetHistory() {
  return runCommand_(*this, {"UIResetHistory", kCheckBusy}, [this] {
    // Clearing the history removes all entries, including the current one.
    aHistory.clear();
    // The node on show stays the start of the new history.
    aHistory.add_(getCurMemoNode());
    messageDoing_("Done: Reset History");
    return 0;
  });
}

int TFormMainScript::UIPushNode() {
  return runCommand_(*this, {"UIPushNode", kCheckBusy}, [this] {
    MemoNode* node = getCurMemoNode();
    if (!node) {
      messageDoing_("CANCEL: Push. No current MemoNode.");
      return -9;
    }
    // Pushes a weak reference. The count in the message counts only entries whose node still
    // exists.
    aJumpList.emplace_back(node);
    messageDoing_("Done: Push " + quotedName(*node) +
                  " Count=" + std::to_string(jumpTargets_(JumpList::Pushed).size()));
    return 0;
  });
}

int TFormMainScript::UIPopNode() {
  return runCommand_(*this, {"UIPopNode", kCheckBusy}, [this] {
    // Entries whose node is gone are dropped on the way.
    while (!aJumpList.empty() && !aJumpList.back().get()) aJumpList.pop_back();
    if (aJumpList.empty()) {
      messageDoing_("CANCEL: Pop. The jump list is empty.");
      return -9;
    }
    // After the dead tail is trimmed, aJumpList.back() is live, so it is the last element of the
    // filtered targets. The jump aims at it, and the entry is popped whether the jump succeeded or
    // not.
    const std::size_t last = jumpTargets_(JumpList::Pushed).size() - 1;
    const int result = UIJumpTo_(JumpList::Pushed, last);
    aJumpList.pop_back();
    return result;
  });
}

// --- [Form]

namespace {

// The part of the screen the window may take.
QRect workArea(const QWidget& window) {
  // Falls back to the primary screen, and to a fixed 640x480 area when no screen is known.
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

// Sizes and places count the window's frame, so that all of it stays on the
// screen: the outer size given, the inner one set.
void setOuterSize(QWidget& window, int width, int height) {
  // The frame is the difference between outer and inner size. For an outer 800x600 with a 16x39
  // frame, the window is resized to 784x561.
  const QSize frame = window.frameGeometry().size() - window.geometry().size();
  window.resize(width - frame.width(), height - frame.height());
}

// The left edge that keeps the whole window on the screen.
int keptLeft(const QWidget& window, const QRect& area, int left) {
  // Clamps left to run from area.left up to area.right + 1 - outer width. When the window is wider
  // than the area, the max keeps the bound at area.left. For example, in a 1920-wide area starting
  // at 0, a 2000-wide window gets an upper bound of -80, which the max lifts to 0.
  return std::clamp(left, area.left(),
                    std::max(area.left(), area.right() + 1 - window.frameGeometry().width()));
}

}  // namespace

int TFormMainScript::UISizePos_(int width, int height) {
  return runCommand_(*this, {"UISizePos_", kCheckBusy}, [&] {
    constexpr int kOffset = 3;
    const QRect area = workArea(*this);
    // The requested size is capped to the work area less the offset, and the window is set 3
    // pixels in from the area's top-left. Asking for 2000x900 in a 1920x1040 area gives 1917x900.
    const int w = std::min(width, area.width() - kOffset);
    const int h = std::min(height, area.height() - kOffset);
    move(area.left() + kOffset, area.top() + kOffset);
    setOuterSize(*this, w, h);
    messageDoing_("Done: Size&Pos " + std::to_string(w) + "x" + std::to_string(h));
    return 0;
  });
}

int TFormMainScript::UIMaxHeight() {
  return runCommand_(*this, {"UIMaxHeight", kCheckBusy}, [this] {
    const QRect area = workArea(*this);
    // The outer height becomes the full area height, the width is capped to the area, and the left
    // edge is then clamped so the window stays on the screen.
    setOuterSize(*this, std::min(frameGeometry().width(), area.width()), area.height());
    move(keptLeft(*this, area, x()), area.top());
    messageDoing_("Done: Max Height " + std::to_string(frameGeometry().height()));
    return 0;
  });
}

int TFormMainScript::UIMovePos() {
  return runCommand_(*this, {"UIMovePos", kCheckBusy}, [this] {
    const QRect area = workArea(*this);
    const int outer = frameGeometry().width();
    // The window moves one window width right when it sits less than its own width from the area's
    // left edge, and one width left otherwise. With the area at 0, x = 100 and width 800, it moves
    // to 900. The clamp then limits it to 1120 in a 1920-wide area.
    const int left = keptLeft(*this, area, x() - area.left() < outer ? x() + outer : x() - outer);
    move(left, y());
    messageDoing_("Done: Move Pos " + std::to_string(left));
    return 0;
  });
}

int TFormMainScript::UIFontSize_(int step) {
  const char* what = step > 0 ? "Increment FontSize " : "Decrement FontSize ";
  return runCommand_(*this, {what, kCheckBusy}, [&] {
    QFont changed = font();
    const int size = changed.pointSize() + step;
    // A step that would leave the range kMinFontSize to kMaxFontSize cancels with -1 and keeps the
    // font.
    if (size < kMinFontSize || size > kMaxFontSize) {
      messageDoing_(std::string("CANCEL: ") + what +
                    "FontSize=" + std::to_string(changed.pointSize()) + " (" +
                    std::to_string(kMinFontSize) + " to " + std::to_string(kMaxFontSize) + ")");
      return -1;
    }
    changed.setPointSize(size);
    setFont(changed);
    messageDoing_(std::string("Done: ") + what + "FontSize=" + std::to_string(size));
    return 0;
  });
}

bool TFormMainScript::UIShowPane_(bool comment) {
  // Not run through runCommand_, so there is no busy check. Returns false when the editor is not a
  // TFrameMemoNode; otherwise it toggles the comment or fields pane and returns whether the pane
  // is now shown.
  auto* frame = dynamic_cast<TFrameMemoNode*>(&getFrameMemoHolder()->nodeEditor());
  if (!frame) return false;
  QWidget* pane = comment ? frame->commentEditor() : frame->fieldsEditor();
  const bool shown = pane->isHidden();
  pane->setVisible(shown);
  messageDoing_(std::string("Done: ") + (shown ? "Show " : "Hide ") +
                (comment ? "Comment" : "Field"));
  return shown;
}

// --- Window and Help

std::string TFormMainScript::iniSetting_(std::string_view key) const {
  // Reads the ini file again at each call. It returns an empty string when the path cannot be
  // converted, the file is missing or unreadable, or the key is absent, so empty also stands for
  // "not set".
  const std::string path = iniFilePath_(aSettings.programDir);
  const std::optional<std::string> os = toOsPath_(path);
  std::string bytes;
  if (!os || !isFile_(path) || readFileBytes_(*os, bytes) != 0) return {};
  StringList lines;
  bytesToLines_(bytes, lines);
  const std::optional<std::string> raw = iniRawValue_(lines, key);
  return raw ? iniText_(*raw) : std::string();
}

int TFormMainScript::startProgram_(std::string_view command, std::string_view iniKey,
                                   const std::vector<std::string>& fallbacks) {
  return runCommand_(*this, {command, kCheckBusy}, [&] {
    std::vector<std::string> tried;
    // The ini program, if set, is tried before the fallbacks. The first name found on PATH is
    // started detached in the current directory. If that start fails, -1 comes back without trying
    // the rest. With CalcProgram unset, Calc tries gnome-calculator, galculator, then xcalc.
    const std::string configured = iniSetting_(iniKey);
    if (!configured.empty()) tried.push_back(configured);
    tried.insert(tried.end(), fallbacks.begin(), fallbacks.end());
    for (const std::string& name : tried) {
      const std::string program = programOnPath(name);
      if (program.empty()) continue;
      if (services.desktop->startDetached(program, {}, currentDirectory_()) != 0) {
        messageDoing_("Failure: " + std::string(command) + " Could not start " + program);
        return -1;
      }
      messageDoing_("Done: " + std::string(command) + " " + program);
      return 0;
    }
    std::string names;
    // All names tried are listed, comma-separated, in the failure message.
    for (const std::string& name : tried) names += (names.empty() ? "" : ", ") + name;
    messageDoing_("Failure: " + std::string(command) + " Not found " + names + " (ini " +
                  std::string(iniKey) + ")");
    return -1;
  });
}

int TFormMainScript::UIStartCalc() {
  return startProgram_("Calc", "CalcProgram", {"gnome-calculator", "galculator", "xcalc"});
}

int TFormMainScript::UIStartCmd() {
  return startProgram_("cmd.exe", "TerminalProgram", {"x-terminal-emulator", "xterm"});
}

int TFormMainScript::UIShowMarkWord() {
  // One TFormMarkWord direct child is reused. Its callback runs the named command through guard_.
  auto* window = findChild<TFormMarkWord*>(QString(), Qt::FindDirectChildrenOnly);
  if (!window)
    window = new TFormMarkWord(
        [this](std::string_view command) { guard_(command, [&] { runCommandNamed_(command); }); },
        this);
  window->setFont(font());
  window->show();
  window->raise();
  messageDoing_("Done: Show FormMarkWord ");
  return 0;
}

int TFormMainScript::UIShowManual() {
  return runCommand_(*this, {"UIShowManual", kCheckBusy}, [this] {
    const std::string path = programFile_(aSettings.programDir, kManualName);
    if (!isFile_(path)) {
      // The failure message lists the program-dir path and, when a data dir exists, the data-dir
      // path.
      std::string tried = aSettings.programDir + std::string(kManualName);
      if (!programDataDir().empty()) tried += ", " + programDataDir() + std::string(kManualName);
      messageDoing_("Failure: Manual Not found " + tried);
      return -1;
    }
    if (services.desktop->openDocument(path, currentDirectory_()) != 0) {
      messageDoing_("Failure: Manual Could not open " + path);
      return -1;
    }
    messageDoing_("Done: Manual " + path);
    return 0;
  });
}

// --- T1 to T3: reports to the log

namespace {

using Report = std::function<void(TFormMainScript&, StringList&)>;

// The UID and ParentNodeID field values are written as stored, without unquoting.
void nodeLines(const MemoNode& node, StringList& lines, bool withIds) {
  std::string line = node.getName();
  if (withIds)
    line += " UID=" + node.getField_("UID") + " ParentNodeID=" + node.getField_("ParentNodeID");
  lines.push_back(line);
}

void nodesList(TFormMainScript& form, StringList& lines, bool withIds) {
  MemoHolder* holder = form.getCurHolder();
  if (!holder) return;
  // Walks the current holder with firstNode and nextNode_. Without a holder, nothing is written.
  for (MemoNode* node = holder->firstNode(); node; node = holder->nextNode_(node))
    nodeLines(*node, lines, withIds);
}

const std::map<std::string_view, Report>& reports() {
  // Built once, on the first call. Its keys are string literals, so the string_view keys stay
  // valid.
  static const std::map<std::string_view, Report> table = {
      {"CurMemo",
       [](TFormMainScript& form, StringList& lines) {
         MemoNode* node = form.getCurMemoNode();
         // Returning the void push_back ends the lambda right after writing the line.
         if (!node) return lines.push_back("No current MemoNode");
         lines.push_back("Holder=\"" + node->getHolderName() + "\" Name=" + quotedName(*node));
         for (const std::string& field : node->aFields) lines.push_back(field);
         lines.push_back("aMemo.count = " + std::to_string(node->aMemo.size()));
       }},
      {"Report", [](TFormMainScript& form, StringList& lines) { form.writeVersionTS_(lines); }},
      {"UI2Model",
       [](TFormMainScript& form, StringList& lines) {
         lines.push_back("UI2Model = " + std::to_string(form.UI2Model()));
       }},
      {"Model2UI",
       [](TFormMainScript& form, StringList& lines) {
         form.Model2UI();
         lines.push_back("Model2UI");
       }},
      {"Holders.count",
       [](TFormMainScript& form, StringList& lines) {
         lines.push_back("Holders.count = " + std::to_string(form.getFile()->countOfHolders()));
       }},
      {"FrameMemoNode",
       [](TFormMainScript& form, StringList& lines) {
         auto* frame = dynamic_cast<TFrameMemoNode*>(&form.getFrameMemoHolder()->nodeEditor());
         MemoNode* node = frame ? frame->getNode() : nullptr;
         lines.push_back("FrameMemoNode node=" + (node ? quotedName(*node) : std::string("nil")) +
                         " ReadOnly=" + (frame && frame->isReadOnly() ? "true" : "false"));
       }},
      {"NodesList",
       [](TFormMainScript& form, StringList& lines) { nodesList(form, lines, false); }},
      {"NodesList+",
       [](TFormMainScript& form, StringList& lines) { nodesList(form, lines, true); }},
      {"PrintTest",
       [](TFormMainScript& form, StringList& lines) {
         // No printers service and no printer both end in the "no printer" line.
         std::unique_ptr<QPrinter> printer =
             form.services.printers ? form.services.printers->printer() : nullptr;
         if (!printer) return lines.push_back("PrintTest: no printer");
         lines.push_back("PrintTest: " + qStringToSjis(printer->printerName()) + " " +
                         qStringToSjis(printer->pageLayout().pageSize().name()));
       }},
      {"ModeHoldersMngr",
       [](TFormMainScript& form, StringList& lines) {
         for (int i = 0; i < form.getFile()->countOfHolders(); ++i) {
           MemoHolder* holder = form.getFile()->holderAt_(i);
           lines.push_back("\"" + holder->getName() + "\" " + holder->getModeNodesMngr() +
                           " Loaded=" + (holder->flagLoaded ? "true" : "false") +
                           " Changed=" + (holder->flagChanged ? "true" : "false"));
         }
       }},
      {"messageDo_",
       [](TFormMainScript& form, StringList& lines) {
         const std::string text =
             "messageDo_ " + formatDateTime_("yyyy/mm/dd hh:nn:ss", form.services.clock->now());
         form.messageDoing_(text);
         lines.push_back(text);
       }},
      {"DevelopNote",
       [](TFormMainScript& form, StringList& lines) {
         lines.push_back("ini file " + iniFilePath_(form.aSettings.programDir));
         lines.push_back("data folder " + programDataDir());
         lines.push_back("temporary folder " + form.getTempDir());
       }},
      {"Uninstall",
       [](TFormMainScript&, StringList& lines) {
         lines.push_back(
             "Uninstall: nothing removed. [Install] > Unassociate removes the file types and "
             "the desktop entry; the package manager removes the program.");
       }},
      {"SDI",
       [](TFormMainScript&, StringList& lines) {
         lines.push_back("SDI: one main window; node windows from [MemoNode] > Other Window");
       }},
      {"RepareUID",
       [](TFormMainScript& form, StringList& lines) {
         // Only reported: giving nodes new UIDs would cut their children off.
         MemoHolder* holder = form.getCurHolder();
         // UIDs are counted lowercased, so ids that differ only in case count as taken. The first
         // occurrence is not reported; every later one is. "ab", "AB", "ab" give two doubled.
         std::map<std::string, int> seen;
         int missing = 0, doubled = 0;
         for (MemoNode* node = holder ? holder->firstNode() : nullptr; node;
              node = holder->nextNode_(node)) {
           const std::string uid = unquote_(node->getField_("UID"));
           if (uid.empty()) {
             ++missing;
             lines.push_back("No UID: " + quotedName(*node));
           } else if (seen[lowerCase_(uid)]++ > 0) {
             ++doubled;
             lines.push_back("Same UID: " + quotedName(*node) + " " + uid);
           }
         }
         lines.push_back("RepareUID: " + std::to_string(missing) + " without UID, " +
                         std::to_string(doubled) + " with a UID taken. Nothing changed.");
       }},
  };
  return table;
}

}  // namespace

int TFormMainScript::T_Log_(std::string_view item) {
  // An unknown item returns -1 before runCommand_, with no message.
  const auto found = reports().find(item);
  if (found == reports().end()) return -1;
  return runCommand_(*this, {"T_Log_", kCheckBusy}, [&] {
    StringList lines;
    found->second(*this, lines);
    // A time-stamped header line with the item name comes first, then the report lines, and then
    // the log window is shown.
    addLogDT_(std::string(item));
    for (const std::string& line : lines) addLog_(line);
    showFormLog();
    messageDoing_("Done: " + std::string(item) + " (see FormLog)");
    return 0;
  });
}

int TFormMainScript::T_Debug() {
  // One TFormTAGLParser direct child is reused. Like UIShowMarkWord, this does not go through
  // runCommand_.
  auto* window = findChild<TFormTAGLParser*>(QString(), Qt::FindDirectChildrenOnly);
  if (!window) window = new TFormTAGLParser(*services.prompter, this);
  window->show();
  window->raise();
  messageDoing_("Done: Show FormTAGLParser ");
  return 0;
}

}  // namespace vrk
