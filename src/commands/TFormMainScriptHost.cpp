// The script host of the window: the main interpreter PP1 with the host's
// routines, the pool of extra runners, the entry points that run scripts
// (a node, the editor's selection or memo, ".ppa" children) and the consent
// asked before a memo file's autoexec script runs.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/TFormMainScript.h"
#include "mail/qt/TFormReciveMail1.h"
#include "model/MemoFile.h"
#include "platform/Path.h"
#include "platform/SJ.h"
#include "platform/qt/QtSjis.h"
#include "script/ScriptHost.h"
#include "shell/CommandFrame.h"
#include "shell/FrameSlots.h"
#include "shell/TFrameMemoNode.h"
#include "text/CharEX.h"
#include "text/FileIO.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// Limit on the UIMN_ lookup cache: once an eleventh distinct holder and node pair is added at the
// front, the entry at the back (the least recently used) is dropped.
constexpr std::size_t kUIMNCacheSize = 10;
// PlayScript compares a node's name with this through sameText_, and only a node with this name
// needs the user's consent before it runs.
constexpr std::string_view kAutoexecName = "*Autoexec.ppa";

// Window events while a script runs, and waits that sleep in the event loop.
class WindowScriptHost final : public ScriptHost {
 public:
  // Starting the timer here means a processMessages call in the first 10 ms does nothing. The
  // prompter is held by reference, so it must outlive this host.
  explicit WindowScriptHost(Prompter& prompter) : aPrompter(prompter) { aSince.start(); }

  // Cheap when called often: events are looked at every few milliseconds.
  void processMessages() override {
    // With calls at 3 ms and 7 ms both skipped, a call at 12 ms pumps the events and restarts the
    // count from zero.
    if (aSince.elapsed() < 10) return;
    QCoreApplication::processEvents();
    aSince.restart();
  }
  // Each wait runs its own nested event loop and pushes it on aLoops, so wake can quit every loop
  // that is waiting, including outer ones under a nested wait. With kForever no timer is started,
  // so only wake or an outside quit ends the wait.
  bool waitEvents(int milliseconds) override {
    QEventLoop loop;
    aLoops.push_back(&loop);
    QTimer timer;
    if (milliseconds != kForever) {
      timer.setSingleShot(true);
      QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
      // A negative wait is clamped to 0, so the timer fires on the loop's first pass and the wait
      // ends almost at once.
      timer.start(std::max(0, milliseconds));
    }
    // When flagWoken is already set, the loop is not entered at all. The flag is cleared after
    // every wait, so one wake does not cut short a later wait.
    if (!flagWoken) loop.exec();
    flagWoken = false;
    aLoops.pop_back();
    return true;  // the window always has events: the user can press Break
  }
  // With no loop waiting, the call does nothing and sets no flag, so a wait that starts later
  // still sleeps.
  void wake() override {
    if (aLoops.empty()) return;
    flagWoken = true;
    for (QEventLoop* loop : aLoops) loop->quit();
  }
  std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& initial) override {
    return aPrompter.inputText(caption, prompt, initial);
  }
  // The caption is ignored. The flags are mapped to a question for the prompter, and the button
  // the user picks is mapped back to the script's answer value.
  int messageBox(const std::string& text, const std::string&, std::uint32_t flags) override {
    const MessageBoxQuestion q = messageBoxQuestion_(flags);
    return messageBoxAnswer_(flags, aPrompter.ask(q.box, text, q.buttons));
  }

 private:
  Prompter& aPrompter;
  QElapsedTimer aSince;
  // Stack of the loops now in waitEvents, innermost last. The pointers are to locals of those
  // frames, so each is popped before its frame returns.
  std::vector<QEventLoop*> aLoops;
  bool flagWoken = false;
};

// Splits on '\n' and drops one trailing '\r' from each line, so "a\r\nb" gives {"a","b"}. Empty
// text gives no lines, but "a\n" gives {"a",""}, because the empty line after the last break is
// kept.
StringList splitLines(const std::string& text) {
  StringList lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The widget's text goes through qStringToSjis, so it matches the byte strings the model and the
// interpreter use.
std::string boxText(const QPlainTextEdit* box) { return qStringToSjis(box->toPlainText()); }

// An empty list also counts as blank, since all_of holds on no elements.
bool isBlankScript(const StringList& lines) {
  return std::all_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return trim_(line).empty(); });
}

// The field line's key matches as the model's fields do.
int indexOfKey(const StringList& fields, const std::string& key) {
  // Only the text before the first '=' is the key, with no trimming, so "Key =x" does not match
  // "Key". A line with no '=' has no position equal to a key length, so it never matches. The
  // first matching line wins.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t eq = fields[i].find('=');
    if (eq == key.size() && sameText_(std::string_view(fields[i]).substr(0, eq), key))
      return static_cast<int>(i);
  }
  return -1;
}

void markChanged(const MemoNode& node) {
  // Only a holder that is a MemoHolder gets the flag; a null or other holder is skipped.
  if (auto* holder = dynamic_cast<MemoHolder*>(node.getHolder())) holder->flagChanged = true;
}

// A missing argument reads as an empty string, so handlers need no count check.
std::string argStr(const ScriptArguments& a, std::size_t i) {
  return i < a.size() ? a[i].strValue : std::string();
}
int argInt(const ScriptArguments& a, std::size_t i) {
  // A missing argument reads as 0. Only the low 32 bits are kept and read as signed, so 4294967295
  // becomes -1 and 4294967301 becomes 5.
  return i < a.size() ? static_cast<std::int32_t>(static_cast<std::uint32_t>(a[i].intValue)) : 0;
}

}  // namespace

TFormMainScript::TFormMainScript(const Services& services, FormKey key)
    : TFormMainBaseVRK(services, key) {}

// The receive window may hold a task of this window: it goes while the
// window is still whole enough to end it.
TFormMainScript::~TFormMainScript() { delete aFormReciveMail1; }

// The base setup runs first, then the interpreter is built, then the printer strings are read from
// the program directory.
void TFormMainScript::formCreate() {
  TFormMainBaseVRK::formCreate();
  buildPP1_();
  loadStringsPrinter_(aSettings.programDir, aStringsPrinter);
}

void TFormMainScript::buildPP1_() {
  // The host is made before the interpreter so its pointer can be handed to setPorts below; aPPACo
  // is made last, from the finished aPP1.
  aScriptHost = std::make_unique<WindowScriptHost>(*services.prompter);
  aPP1 = std::make_unique<DErevAzozev>();
  aPP1->DeclarePrototype = hostPrototypes_();
  aPP1->Define = {""};
  // Each callback first sets err to 0, so only the handler can report a fault; procParam_ sets -1
  // for an index it does not know.
  aPP1->ProcParam = [this](const std::string&, int index, const ScriptArguments& a, int& err) {
    err = 0;
    procParam_(index, a, err);
  };
  aPP1->IntFuncParam = [this](const std::string&, int index, const ScriptArguments& a, int& err,
                              std::int64_t& result) {
    err = 0;
    result = intFuncParam_(index, a);
  };
  aPP1->RealFuncParam = [](const std::string&, int index, const ScriptArguments& a, int& err,
                           double& result) {
    err = 0;
    // Only index 2001 with at least one argument has a result: the square root of the first
    // argument's real value (NaN for a negative one). Every other call gives 0.0.
    result = index == 2001 && !a.empty() ? std::sqrt(a[0].realValue) : 0.0;
  };
  aPP1->StrFuncParam = [this](const std::string&, int index, const ScriptArguments& a, int& err,
                              std::string& result) {
    err = 0;
    result = strFuncParam_(index, a);
  };
  aPP1->ErrorProc = [](int code, std::string& message) {
    // Code -1 gets a fixed message; any other code gets an empty message.
    message = code == -1 ? SJ(u8"ユーザー定義手続き/関数の内部エラーです。") : std::string();
  };
  // No host-bound Integer variables; PPAID reads as registered.
  aPP1->IntObjParam = [](const std::string&, int, std::uint8_t, int& err, std::int64_t&) {
    err = 0;
  };
  aPP1->StrObjParam = [](const std::string&, int, std::uint8_t, int& err, std::string&) {
    err = 0;
  };
  aPP1->setPorts({aScriptHost.get(), services.processes, services.desktop});
  aPPACo = std::make_unique<PPACo>(*aPP1);
}

bool TFormMainScript::isScriptRunning() const {
  // The main interpreter is checked first, then each PPACo runner, so a script running in any
  // runner counts.
  if (aPP1 && aPP1->IsRunning()) return true;
  if (!aPPACo) return false;
  for (std::size_t i = 0; i < aPPACo->countOfRunners(); ++i)
    if (aPPACo->at(i).interpreter().IsRunning()) return true;
  return false;
}

void TFormMainScript::stopScripts_() {
  // With no aPP1 there is nothing to stop. aPPACo is built together with it in buildPP1_, so it is
  // not touched here either.
  if (!aPP1) return;
  try {
    aPP1->Stop();  // throws to us; the runs end at their next step
  } catch (const ScriptError&) {
  }
  // The runners are stopped after the main interpreter, whether or not Stop threw.
  aPPACo->stopAll();
}

void TFormMainScript::closeEvent(QCloseEvent* event) {
  // The flag set here is read by the AfterRun guard in runOnPP1_ and by UINewChildExecutedPPA.
  // Whichever of them sees that no script is running any more schedules the real close.
  if (isScriptRunning()) {
    // The script's frames are on the stack below this event: it unwinds
    // first, and the window closes after.
    flagCloseAfterScript = true;
    stopScripts_();
    event->ignore();
    return;
  }
  TFormMainBaseVRK::closeEvent(event);
}

// Returns the ScriptError text, or nothing on success. Any other exception passes to the caller;
// PlayScript catches those as std::exception.
std::optional<std::string> TFormMainScript::runOnPP1_(const StringList& lines) {
  std::optional<std::string> error;
  struct AfterRun {
    TFormMainScript& form;
    // Runs on every way out of this method. Inside a nested run the outer run is still going, so
    // only the outermost exit closes the window. The zero-delay timer lets the close happen after
    // the stack has returned to the event loop.
    ~AfterRun() {
      if (form.flagCloseAfterScript && !form.isScriptRunning()) {
        form.flagCloseAfterScript = false;
        QTimer::singleShot(0, &form, [f = &form] { f->close(); });
      }
    }
  } after{*this};
  // A run from within a running script has a context of its own; the outer
  // Source is put back for the outer run's messages.
  const StringList outer = aPP1->Source;
  aPP1->Source = lines;
  try {
    aPP1->Execute();
  } catch (const ScriptError& e) {
    error = e.what();
  }
  aPP1->Source = outer;
  return error;
}

// --- running scripts

int TFormMainScript::PlayScript(MemoNode* node) {
  // Returns -9 for a null node, -8 when PP1 is already running, -1 when a non-script exception
  // escapes, and 0 otherwise. That includes a declined autoexec and a script error, which is
  // reported, logged and then followed by the "Execute" log line.
  if (!node) return -9;
  const std::string nodeName = node->getName();
  // A node with no holder, or a holder with an empty name, is logged as "(no name)".
  std::string holderName = node->getHolder() ? node->getHolderName() : std::string();
  if (holderName.empty()) holderName = "(no name)";
  // Unlike runOnPP1_, which allows nesting, this entry point refuses to start while PP1 is busy.
  if (aPP1->IsRunning()) return -8;
  if (sameText_(nodeName, kAutoexecName) && !consentAutoexec_()) {
    addLog_("Autoexec not run in " + holderName + " # " + nodeName);
    return 0;
  }
  const std::string where = " in " + holderName + " # " + nodeName;
  try {
    if (const auto error = runOnPP1_(node->aMemo)) {
      const std::string text = "ERROR: PlayScript " + *error + where;
      endDoing_(text);
      addLog_(text);
    }
  } catch (const std::exception&) {
    const std::string text = "ERROR: PlayScript" + where;
    endDoing_(text);
    addLog_(text);
    return -1;
  }
  addLog_("Execute" + where);
  return 0;
}

std::string TFormMainScript::trustedScriptsPath() const {
  // A path set on the form takes precedence. Otherwise the file name is appended directly to
  // programDir, so that string is expected to end with a separator.
  if (!aTrustedScriptsPath.empty()) return aTrustedScriptsPath;
  return aSettings.programDir + "vrk-autoexec-trusted.txt";
}

bool TFormMainScript::consentAutoexec_() {
  // Answers are looked for in this order: a session-wide answer, the answer already given for this
  // memo file in this session, the trusted list on disk, and then the user.
  if (aAutoexecAnswer) return *aAutoexecAnswer;
  const std::string file = aFile->getFilePathMXA();
  if (const auto it = aAutoexecAnswers.find(file); it != aAutoexecAnswers.end()) return it->second;
  const std::string trustedPath = trustedScriptsPath();
  std::string trusted;
  // The result of the read is not checked. Each line of the list is compared byte for byte with
  // the whole file path, after any '\r' is stripped.
  readFileBytes_(trustedPath, trusted);
  StringList lines = splitLines(trusted);
  if (std::find(lines.begin(), lines.end(), file) != lines.end())
    return aAutoexecAnswers[file] = true;
  // Scripts can start programs: one from a file the user got from elsewhere
  // must not run unasked.
  const std::optional<int> choice = services.prompter->choose(
      "Autoexec",
      "The memo file " + file + " has a script " + std::string(kAutoexecName) +
          " that runs when its holder is read. Run it?",
      {"Run", "Don't run", "Always for this file"}, 1);
  const bool run = choice && (*choice == 0 || *choice == 2);
  // "Always for this file" rewrites the whole list with the path appended. Blank lines are dropped
  // and each line ends in '\n'. If the save fails, the answer is still cached for this session.
  if (choice && *choice == 2) {
    lines.push_back(file);
    std::string text;
    for (const std::string& line : lines)
      if (!line.empty()) text += line + "\n";
    std::string why;
    if (writeFileAtomic_(trustedPath, text, &why) != 0)
      addLogDT_("ERROR: Autoexec trust not saved " + trustedPath + " " + why);
  }
  return aAutoexecAnswers[file] = run;
}

// Runs the selected text of the active editor on PP1 and always returns -1, whether the run
// succeeded or not. The error text itself is not shown, only "ERROR: Eval".
int TFormMainScript::UIEval() {
  return runCommand_(*this, {"UIEval", kCheckHolder}, [this] {
    auto* holder = static_cast<MemoHolderUI*>(getCurHolder());
    if (!holder->getView()) return -1;
    showFormLog();
    auto* editor = dynamic_cast<TFrameMemoNode*>(&getFrameMemoHolder()->nodeEditor());
    if (!editor) return -1;
    QString selected = editor->activeEditor()->textCursor().selectedText();
    // QTextCursor::selectedText marks line breaks with U+2029, so they are turned back into '\n'
    // before splitLines.
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const std::string text = trim_(qStringToSjis(selected));
    if (text.empty()) return -1;
    const bool failed = runOnPP1_(splitLines(text)).has_value();
    messageDoing_(failed ? "ERROR: Eval" : "Done: Eval");
    return -1;
  });
}

// Runs the whole memo box, trimmed, rather than a selection. An empty box only shows a message,
// and both paths return 0.
int TFormMainScript::UIEvalMemo() {
  return runCommand_(*this, {"UIEvalMemo"}, [this] {
    auto* holder = static_cast<MemoHolderUI*>(getCurHolder());
    if (!holder || !holder->getView()) return -1;
    showFormLog();
    const std::string text = trim_(boxText(getFrameMemoHolder()->nodeEditor().memoEditor()));
    if (text.empty()) {
      messageDoing_("No script ");
      return 0;
    }
    if (runOnPP1_(splitLines(text))) endDoing_("ERROR: Eval");
    return 0;
  });
}

// Runs the current node's memo in a free PPACo runner and puts the runner's printed lines into a
// new text child of that node. kCommitBefore commits the editor first, so aMemo holds what the
// user sees.
int TFormMainScript::UINewChildExecutedPPA() {
  return runCommand_(
      *this, {"UINewChildExecuted", kCheckUIReadOnly | kCheckHolderReadOnly | kCommitBefore},
      [this] {
        MemoNode* current = getCurMemoNode();
        if (!current) {
          messageDoing_("ERROR: Current MemoNode = nil");
          return -9;
        }
        // The field value is compared with its quotes, exactly as stored.
        if (current->getField_("Content-Transfer-Encoding") == "\"binary\"") {
          messageDoing_("Stop: Current MemoNode is binary.");
          return -2;
        }
        messageDoing_("New Child Executed PPA");
        // A copy is taken because the script may change or delete the node while it runs.
        const StringList script = current->aMemo;
        if (isBlankScript(script)) {
          messageDoing_("Abort: No script ");
          return -2;
        }
        // A running main script is stopped first. The exception this throws ends the command here,
        // so the runner starts only when PP1 was idle.
        if (aPP1->IsRunning()) aPP1->Stop();  // its exception ends this command
        // Held weakly: if the script deletes the source node, get() returns null and the child is
        // not given a parent.
        const WeakRef<MemoNode> source(current);
        StringList text;
        int result = 0;
        // Without a free runner, the child is still made, holding one error line, and -102 is
        // returned.
        if (PPACoRunner* runner = aPPACo->getFree_()) {
          result = runner->Play(script);
          text = runner->aBuffer;
          if (result != 0) text.push_back("Trap ERROR UINewChildExecuted");
          // The buffer is cleared so that the runner's next Play starts with no output from this
          // one.
          runner->aBuffer.clear();
        } else {
          text = {"SYSTEM ERROR: PPACo is not Found."};
          result = -102;
        }
        // A close asked for during the run wins: no child is made and the output is dropped.
        if (flagCloseAfterScript && !isScriptRunning()) {
          flagCloseAfterScript = false;
          QTimer::singleShot(0, this, [this] { close(); });
          return result;
        }
        TaskScope task(*this, "New Child Executed");
        // A busy window refuses the task, and the output is dropped with kRefusedBusy.
        if (!task.began()) return kRefusedBusy;
        MemoNode* child = newMemoNodeKind_("", NodeKind::Text);
        if (!child) {
          task.end_("Failure: New Child Executed");
          return -1;
        }
        if (MemoNode* parent = source.get(); parent && parent != child)
          child->setParentNode_(parent);
        child->aMemo = text;
        Model2UI();
        task.end_("Done: New Child Executed : " + child->getName());
        return result;
      });
}

// --- the handlers

void TFormMainScript::printBuf_(const std::string* runnerName, const std::string& line) {
  // An unknown or absent runner name falls back to the first runner. With no runners at all, the
  // line goes to the log.
  PPACoRunner* runner = runnerName ? aPPACo->find_(*runnerName) : nullptr;
  if (!runner) runner = aPPACo->first();
  if (runner)
    runner->aBuffer.push_back(line);
  else
    addLog_(line);
}

void TFormMainScript::procParam_(int index, const ScriptArguments& a, int& err) {
  // Index 1 and 4 write to the log, 2 to the first runner's buffer, and 3 to the runner named by
  // the first argument, with the second argument as the text. Any other index sets err to -1.
  switch (index) {
    case 1:
    case 4:
      addLog_(argStr(a, 0));
      break;
    case 2:
      printBuf_(nullptr, argStr(a, 0));
      break;
    case 3: {
      const std::string name = argStr(a, 0);
      printBuf_(&name, argStr(a, 1));
      break;
    }
    default:
      err = -1;
  }
}

// Selects the node in the view and returns its index in the current holder, or -1 for a null node
// or when there is no holder.
int TFormMainScript::selectNode_(MemoNode* node) {
  MemoHolder* holder = getCurHolder();
  if (!node || !holder) return -1;
  gotoMemoNode(node);
  return holder->indexOfNode_(node);
}

int TFormMainScript::renameCurrent_(int result, MemoNode* before, const std::string& name) {
  // A refused or failed command made no node: nothing may be renamed.
  MemoNode* made = getCurMemoNode();
  // Compares the current node before and after the command. Only a 0 result with a different
  // current node leads to a rename, so a refused command cannot rename the node that was current
  // before it.
  if (result != 0 || !made || made == before) return result;
  if (auto* editor = dynamic_cast<TFrameMemoNode*>(&getFrameMemoHolder()->nodeEditor()))
    editor->renameNode_(name);
  return result;
}

std::int64_t TFormMainScript::intFuncParam_(int index, const ScriptArguments& a) {
  // The editor, holder and current node are read once before the switch. For 1102 and 1104,
  // current is therefore the node from before the creation, which renameCurrent_ needs.
  auto* editor = dynamic_cast<TFrameMemoNode*>(&getFrameMemoHolder()->nodeEditor());
  MemoHolder* holder = getCurHolder();
  MemoNode* current = getCurMemoNode();
  switch (index) {
    case 1012:
      UIHardCopy();
      messageDoing_("Done: UIHardCopy. Check Printer.");
      return 0;
    case 1013:
      UIOpenCurrentDir();
      return 0;
    case 1014:
      UIOpenExeFileDir();
      return 0;
    case 1015: {
      const std::string command = trim_(argStr(a, 0));
      if (command.empty()) {
        messageDoing_("Warrning: Command is empty in UIShellExecute_.");
        return -1;
      }
      const int result = ShellExecuteOpen_(command);
      messageDoing_(command);
      return result;
    }
    case 1016:
      resize(argInt(a, 0), argInt(a, 1));
      return 0;
    case 1017:
      move(argInt(a, 0), argInt(a, 1));
      return 0;
    case 1018: {
      QFont f = font();
      // The size changes only for a positive value, but the requested value is returned even when
      // it is 0 or less and nothing changed.
      if (argInt(a, 0) > 0) f.setPointSize(argInt(a, 0));
      setFont(f);
      return argInt(a, 0);
    }
    case 1019:
      addLog_(argStr(a, 0));
      return 0;
    case 1020:
      addLogDT_(argStr(a, 0));
      return 0;
    case 1101:
      return newMemoNode_();
    case 1102:
      return renameCurrent_(newMemoNode_(), current, argStr(a, 0));
    case 1103:
      return UINewChild();
    case 1104:
      return renameCurrent_(UINewChild(), current, argStr(a, 0));
    case 1111:
      // Without a node editor, the text is dropped and 0 is still returned.
      if (editor) editor->memoEditor()->appendPlainText(sjisToQString(argStr(a, 0)));
      return 0;
    case 1112:
      if (editor) editor->commentEditor()->appendPlainText(sjisToQString(argStr(a, 0)));
      return 0;
    case 1113:
      return UI2Model();
    case 1114:
      return holder ? selectNode_(holder->firstNode()) : -1;
    case 1115:
    case 1116: {
      // 1115 moves to the next node, 1116 to the previous one. Both return -1 and leave the
      // selection as it is when there is no such node.
      const bool next = index == 1115;
      MemoNode* to = holder && current
                         ? (next ? holder->nextNode_(current) : holder->prevNode_(current))
                         : nullptr;
      if (!to) {
        messageDoing_(next ? "Not Change CurrentNode Next." : "Not Change CurrentNode Pre.");
        return -1;
      }
      const int at = selectNode_(to);
      messageDoing_((next ? "Done: Change CurrentNode Next: " : "Done: Change CurrentNode Pre: ") +
                    to->getName());
      return at;
    }
    case 1117:
      return holder ? selectNode_(holder->lastNode()) : -1;
    case 1118: {
      if (!holder) return -1;
      const std::string name = argStr(a, 0);
      // Names are compared exactly, with ==, and the first node with that name is selected.
      for (int i = 0; i < holder->countOfNodes(); ++i)
        if (holder->nodeAt_(i)->getName() == name) return selectNode_(holder->nodeAt_(i));
      return -1;
    }
    case 1130:
      return UIPPADefine2SEL();
    case 1131:
      return UIVersion2SEL();
    case 1132:
      return UIFileMXA2SEL();
    case 1133:
      return UIFieldsList2SEL();
    case 1134:
      return UIHolderList2SEL();
    case 1135:
      return UIMarkList2SEL();
    case 1136:
      return UINodesList2SEL();
    case 1140:
      return UIPutName_(argStr(a, 0));
    case 1141:
      return UIPutField__(argStr(a, 0), argStr(a, 1));
    case 1142:
      return UIDeleteMemoNode();
    case 1150:
      UIChangeView_(NodesMode::CheckListBox);
      return 0;
    case 1151:
      UIChangeView_(NodesMode::TreeView);
      return 0;
    case 1152:
      UIChangeView_(NodesMode::ListView);
      return 0;
    case 1200:
    case 1201:
    case 1202: {
      MemoNode* node = UIMN_(argStr(a, 0), argStr(a, 1));
      if (!node) return -1;
      // The index picks the part: 1200 the memo, 1201 the comment, 1202 the fields. The number of
      // lines is returned, and 0 when the node has no comment part.
      const auto lines = partOf_(*node, index - 1200);
      return lines ? static_cast<std::int64_t>(lines->size()) : 0;
    }
    case 1203:
    case 1204: {
      MemoNode* node = UIMN_(argStr(a, 0), argStr(a, 1));
      // The same write checks as the other script writes apply. 1203 appends to the memo and 1204
      // to the comment.
      if (!node || refuseScriptWrite_(*node)) return -1;
      return appendPart_(*node, index - 1203, argStr(a, 2));
    }
    case 1205: {
      MemoNode* node = UIMN_(argStr(a, 0), argStr(a, 1));
      if (!node || refuseScriptWrite_(*node)) return -1;
      // The value is written as given, with no quotes added, unlike UIPutField__.
      return putFieldExact_(*node, argStr(a, 2), argStr(a, 3));
    }
    default:
      return 0;
  }
}

std::string TFormMainScript::strFuncParam_(int index, const ScriptArguments& a) {
  switch (index) {
    case 3001: {
      const std::string s = argStr(a, 0);
      // Returns the text up to the first space or tab, or the whole string when there is none:
      // "open a.txt" gives "open", and a leading space gives "".
      return s.substr(0, s.find_first_of(" \t"));
    }
    case 3002: {
      const std::string s = argStr(a, 0);
      const std::size_t at = s.find_first_of(" \t");
      // Returns what follows the first space or tab, trimmed: "open a.txt" gives "a.txt", and a
      // string with no space gives "".
      return at == std::string::npos ? std::string() : trim_(std::string_view(s).substr(at));
    }
    case 3003:
      return unquote_(argStr(a, 0));
    case 3101:
      return getCurMemoNode() ? getCurMemoNode()->getName() : std::string();
    case 3102:
      return UIGetField_(argStr(a, 0));
    case 3103:
      return UIRemoveField_(argStr(a, 0));
    case 3104:
      return getCurHolder() ? getCurHolder()->getName() : std::string();
    case 3201:
    case 3202:
    case 3203: {
      MemoNode* node = UIMN_(argStr(a, 0), argStr(a, 1));
      if (!node) return {};
      const auto lines = partOf_(*node, index - 3201);
      const int i = argInt(a, 2);
      // An index out of range, or a node with no comment part, gives an empty string.
      if (!lines || i < 0 || i >= static_cast<int>(lines->size())) return {};
      return (*lines)[static_cast<std::size_t>(i)];
    }
    case 3204: {
      MemoNode* node = UIMN_(argStr(a, 0), argStr(a, 1));
      return node ? node->getField_(argStr(a, 2)) : std::string();
    }
    default:
      return {};
  }
}

// --- the current node through the editor

int TFormMainScript::UIPutName_(const std::string& name) {
  // A blank name is refused first. Then the UI read-only state is checked, and then the node's own
  // read-only flag.
  if (trim_(name).empty()) return -1;
  if (isUIReadOnly()) {
    messageDoing_("UIReadOnly=\"true\"");
    return -1;
  }
  MemoNode* node = getCurMemoNode();
  auto* editor = dynamic_cast<TFrameMemoNode*>(&getFrameMemoHolder()->nodeEditor());
  if (!node || !editor) return -1;
  if (node->isReadOnly()) {
    messageDoing_("flagReadOnly=\"true\"");
    return -1;
  }
  // The name line is written into the editor and then committed, so the model and the view agree.
  editor->putNameLine_(name);
  editor->UI2Model();
  return 0;
}

int TFormMainScript::UIPutField__(const std::string& key, const std::string& value) {
  MemoNode* node = getCurMemoNode();
  // Only the node shown in the editor can be changed here; any other node gives -1.
  if (!node || !isEditorNode_(*node)) return -1;
  std::string quoted = value;
  // Quotes are added only where missing: abc and "abc both become "abc". An empty value becomes ""
  // as well: the first step gives a single quote, which is shorter than 2, so a second is added.
  if (quoted.empty() || quoted.front() != '"') quoted.insert(quoted.begin(), '"');
  if (quoted.size() < 2 || quoted.back() != '"') quoted.push_back('"');
  return putFieldExact_(*node, key, quoted);
}

std::string TFormMainScript::UIGetField_(const std::string& key) {
  MemoNode* node = getCurMemoNode();
  if (!node) return {};
  // Part 2 always has a value, so it can be dereferenced. For the node in the editor it is read
  // from the fields box, including edits not yet committed.
  const auto fields = partOf_(*node, 2);
  const int at = indexOfKey(*fields, key);
  if (at < 0) return {};
  // Skips the key and its '=', then unquotes the rest.
  return unquote_(std::string_view((*fields)[static_cast<std::size_t>(at)]).substr(key.size() + 1));
}

std::string TFormMainScript::UIRemoveField_(const std::string& key) {
  MemoNode* node = getCurMemoNode();
  if (!node || refuseScriptWrite_(*node)) return {};
  // Committing first keeps the editor's other edits, which would otherwise be lost when the node
  // is shown again below.
  UI2Model();  // the editor's other edits are kept
  std::string line = node->removeField_(key);
  // An empty line means the key was not found, so nothing is marked as changed.
  if (line.empty()) return line;
  markChanged(*node);
  // The editor shows the field no more, so its next commit cannot restore it.
  if (isEditorNode_(*node)) getFrameMemoHolder()->nodeEditor().showNode_(node);
  return line;
}

bool TFormMainScript::isEditorNode_(const MemoNode& node) {
  auto* editor = dynamic_cast<TFrameMemoNode*>(&getFrameMemoHolder()->nodeEditor());
  return editor && editor->getNode() == &node;
}

bool TFormMainScript::refuseScriptWrite_(MemoNode& node) {
  // Refused under UI read-only, an inherited read-only node, or a read-only holder; a holder that
  // is not a MemoHolder adds no check.
  if (isUIReadOnly() || node.isReadOnlyInherited()) return true;
  const auto* holder = dynamic_cast<const MemoHolder*>(node.getHolder());
  return holder && holder->isReadOnlyHolder();
}

MemoNode* TFormMainScript::UIMN_(const std::string& holderName, const std::string& nodeName) {
  MemoHolder* current = getCurHolder();
  // The cache is most-recently-used first. A hit is taken out; it is put back at the front only if
  // it is still valid. A stale hit stays removed and a fresh lookup follows.
  for (auto it = aUIMNCache.begin(); it != aUIMNCache.end(); ++it) {
    if (it->holderName != holderName || it->nodeName != nodeName) continue;
    MemoNode* node = it->node.get();
    // Used only while the node lives and still has those names.
    const bool valid =
        node && node->getName() == nodeName &&
        (holderName.empty() ? current && node->getHolder() == current
                            : node->getHolder() && node->getHolderName() == holderName);
    const UIMNEntry entry = *it;
    aUIMNCache.erase(it);
    if (!valid) break;
    aUIMNCache.push_front(entry);
    return node;
  }
  MemoHolder* holder = nullptr;
  if (holderName.empty()) {
    holder = current;
  } else {
    // Holders are matched by exact name; the first match is used.
    for (int i = 0; i < aFile->countOfHolders(); ++i)
      if (aFile->holderAt_(i)->getName() == holderName) {
        holder = aFile->holderAt_(i);
        break;
      }
  }
  // A holder that is not loaded yet is loaded here; if it cannot be, null is returned.
  if (!holder || (!holder->flagLoaded && !loadTargetHolder_(*holder))) return nullptr;
  for (int i = 0; i < holder->countOfNodes(); ++i) {
    MemoNode* node = holder->nodeAt_(i);
    if (node->getName() != nodeName) continue;
    // The key keeps the holder name as given, so the same node looked up through "" and through
    // its holder's name takes two entries.
    aUIMNCache.push_front({holderName, nodeName, WeakRef<MemoNode>(node)});
    if (aUIMNCache.size() > kUIMNCacheSize) aUIMNCache.pop_back();
    return node;
  }
  return nullptr;
}

std::optional<StringList> TFormMainScript::partOf_(MemoNode& node, int part) {
  // For the node shown in the editor, the widgets are read, since they may hold uncommitted edits.
  // A memo that is hidden or borrowed falls through to the model.
  if (isEditorNode_(node)) {
    auto* editor = static_cast<TFrameMemoNode*>(&getFrameMemoHolder()->nodeEditor());
    if (part == 0 && editor->isMemoShown() && !editor->isMemoBorrowed())
      return splitLines(boxText(editor->memoEditor()));
    if (part == 1) {
      const std::string text = boxText(editor->commentEditor());
      // An empty comment box on a node with no comment part gives nullopt, so callers can tell it
      // apart from an empty comment.
      if (text.empty() && !node.aComment) return std::nullopt;
      return splitLines(text);
    }
    if (part == 2) return splitLines(boxText(editor->fieldsEditor()));
  }
  if (part == 0) return node.aMemo;
  if (part == 1) return node.aComment;
  return node.aFields;
}

int TFormMainScript::appendPart_(MemoNode& node, int part, const std::string& line) {
  // The holder is marked changed before the write.
  markChanged(node);
  if (isEditorNode_(node)) {
    auto* editor = static_cast<TFrameMemoNode*>(&getFrameMemoHolder()->nodeEditor());
    QPlainTextEdit* box = part == 0 ? editor->memoEditor() : editor->commentEditor();
    // The comment box always takes the line. The memo box takes it only when shown and not
    // borrowed; otherwise the model's memo does.
    if (part != 0 || (editor->isMemoShown() && !editor->isMemoBorrowed())) {
      box->appendPlainText(sjisToQString(line));
      // The result is the new line count: the box's block count or the list's size.
      return box->blockCount();
    }
  }
  if (part == 0) {
    node.aMemo.push_back(line);
    return static_cast<int>(node.aMemo.size());
  }
  // A missing comment part is created on demand.
  if (!node.aComment) node.aComment.emplace();
  node.aComment->push_back(line);
  return static_cast<int>(node.aComment->size());
}

int TFormMainScript::putFieldExact_(MemoNode& node, const std::string& key,
                                    const std::string& value) {
  markChanged(node);
  // A node not in the editor is changed in the model.
  if (!isEditorNode_(node)) return node.putField_(key, value);
  QPlainTextEdit* box =
      static_cast<TFrameMemoNode*>(&getFrameMemoHolder()->nodeEditor())->fieldsEditor();
  // For the node in the editor, the fields box is rewritten instead, so its next commit keeps the
  // change. The line is replaced in place when the key exists, else appended, and its index is
  // returned.
  StringList fields = splitLines(boxText(box));
  int at = indexOfKey(fields, key);
  if (at < 0) {
    fields.push_back(key + "=" + value);
    at = static_cast<int>(fields.size()) - 1;
  } else {
    fields[static_cast<std::size_t>(at)] = key + "=" + value;
  }
  std::string text;
  // Lines are joined with '\n' and no line break is put after the last one.
  for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "\n" : "") + fields[i];
  box->setPlainText(sjisToQString(text));
  return at;
}

// --- lists into the node editor

int TFormMainScript::UIPPADefine2SEL() {
  // Inserts the Define lines followed by the prototypes, and returns the total count.
  return runCommand_(
      *this, {"UIPPADefine2SEL", kCheckBusy | kCheckUIReadOnly | kCheckHolderReadOnly}, [this] {
        TaskScope task(*this, "UIFunctionList2Sel");
        StringList lines = aPP1->Define;
        lines.insert(lines.end(), aPP1->DeclarePrototype.begin(), aPP1->DeclarePrototype.end());
        insertAtSelection_(lines);
        return static_cast<int>(lines.size());
      });
}

int TFormMainScript::UIVersion2SEL() {
  // Always returns -1, after inserting the version lines and showing the program path and version.
  return runCommand_(*this, {"UIVersion2SEL", kCheckUIReadOnly | kCheckHolderReadOnly}, [this] {
    StringList lines;
    writeVersionTS_(lines);
    insertAtSelection_(lines);
    messageDoing_(programPath_() + " Ver " + getVersionText());
    return -1;
  });
}

int TFormMainScript::UIFileMXA2SEL() {
  return runCommand_(
      *this,
      {"UIFileMXA2SEL", kCheckBusy | kCheckUIReadOnly | kCheckHolderReadOnly, kRefusedBusy, -1},
      [this] {
        TaskScope task(*this, "UIFileMXA2Sel");
        StringList lines;
        aFile->writeFileXML_(lines);
        insertAtSelection_(lines);
        return 0;
      });
}

// Collects the keys of every node in the current holder. A key is the trimmed text before the
// first '=', or the whole trimmed line when there is none. The first-seen order is kept, and exact
// duplicates are dropped.
int TFormMainScript::UIFieldsList2SEL() {
  return runCommand_(
      *this, {"UIFieldsList2SEL", kCheckBusy | kCheckUIReadOnly | kCheckHolderReadOnly}, [this] {
        TaskScope task(*this, "UIFieldsList2Sel");
        MemoHolder* holder = getCurHolder();
        StringList keys;
        for (int i = 0; i < holder->countOfNodes(); ++i)
          for (const std::string& line : holder->nodeAt_(i)->aFields) {
            const std::string key = trim_(line.substr(0, line.find('=')));
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
          }
        insertAtSelection_(keys);
        return static_cast<int>(keys.size());
      });
}

int TFormMainScript::UIMarkList2SEL() {
  // Returns -8 with no holder and -7 when it has no view. The names are the first member of each
  // marked entry.
  return runCommand_(*this, {"UIMarkList2SEL"}, [this] {
    auto* holder = static_cast<MemoHolderUI*>(getCurHolder());
    if (!holder) return -8;
    if (!holder->getView()) return -7;
    TaskScope task(*this, "UIMarkList2Sel " + holder->getName());
    NodeList marked;
    holder->listMarked_(marked);
    StringList names;
    for (const auto& entry : marked) names.push_back(entry.first);
    insertAtSelection_(names);
    return 0;
  });
}

int TFormMainScript::UINodesList2SEL() {
  // Inserts the names of all nodes in holder order; -9 when there is no holder or no view.
  return runCommand_(*this, {"UINodesList2SEL"}, [this] {
    auto* holder = static_cast<MemoHolderUI*>(getCurHolder());
    if (!holder || !holder->getView()) return -9;
    StringList names;
    for (int i = 0; i < holder->countOfNodes(); ++i) names.push_back(holder->nodeAt_(i)->getName());
    insertAtSelection_(names);
    return 0;
  });
}

}  // namespace vrk
