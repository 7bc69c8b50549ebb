// The component and its host: routines declared by prototype, events, bound
// variables, Stop, Pause, Sleep, nested runs and the ports of the built-ins.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "script/DErevAzozev.h"
#include "support/RecordingDesktopShell.h"

namespace vrk {
namespace {

using scripttest::RecordingProcessRunner;
using scripttest::ScriptRig;

// A ScriptError message is converted from Shift-JIS to UTF-8 so it can be compared with the UTF-8
// literals. Any other exception type propagates out of the test.
std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ScriptError& e) {
    return sjisToUtf8(e.what());
  }
  return "no error";
}

TEST(DErevAzozevHost, ProceduresGetUpperCaseNamesAndWholeArguments) {
  ScriptRig rig;
  // An empty prototype line is skipped without an error.
  rig.script.DeclarePrototype.push_back("");
  rig.script.DeclarePrototype.push_back(
      "procedure Put(sKey : String; n, m: integer; r: Real);Index 7;");
  ScriptArguments seen;
  std::string name;
  int index = 0;
  rig.script.ProcParam = [&](const std::string& n, int i, const ScriptArguments& a, int&) {
    name = n;
    index = i;
    seen = a;
  };
  // 'a'#0'b' carries a NUL byte and 2 + 3 is evaluated before the call. The text '12' passed to an
  // Integer parameter arrives as the integer 12.
  EXPECT_EQ(rig.run("put('a'#0'b', 2 + 3, '12', 1.5)"), "");
  // Routine and parameter names reach the host upper-cased, whatever case the declaration used.
  EXPECT_EQ(name, "PUT");
  EXPECT_EQ(index, 7);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].name, "SKEY");
  EXPECT_EQ(seen[0].type, ScriptType::String);
  EXPECT_EQ(seen[0].strValue, std::string("a\0b", 3));  // NUL bytes reach the host
  EXPECT_EQ(seen[1].name, "N");
  EXPECT_EQ(seen[1].intValue, 5);
  EXPECT_EQ(seen[2].name, "M");
  EXPECT_EQ(seen[2].intValue, 12);  // an Integer parameter takes the type of its text
  EXPECT_EQ(seen[3].type, ScriptType::Real);
  EXPECT_EQ(seen[3].realValue, 1.5);
}

TEST(DErevAzozevHost, FunctionsAndHostErrors) {
  ScriptRig rig;
  rig.script.DeclarePrototype = {
      "procedure Print(S:String);Index 1;", "function UIGetName : string; Index 3101;",
      "function Twice(i: integer): Integer; Index 5;", "function Half(r: real): Real; Index 6;",
      "procedure Fails;Index 9;"};
  rig.script.StrFuncParam = [](const std::string&, int index, const ScriptArguments&, int&,
                               std::string& result) { result = "node" + std::to_string(index); };
  rig.script.IntFuncParam = [](const std::string&, int, const ScriptArguments& a, int&,
                               std::int64_t& result) { result = a.at(0).intValue * 2; };
  rig.script.RealFuncParam = [](const std::string&, int, const ScriptArguments& a, int&,
                                double& result) { result = a.at(0).realValue / 2; };
  rig.script.ErrorProc = [](int code, std::string& message) {
    message = code == -1 ? utf8ToSjis("ユーザー定義手続き/関数の内部エラーです。") : "";
  };
  // UIGetName returns "node" plus its index, 3101. Twice(21) gives 42 and Half(3) gives 1.5, so
  // the pieces concatenate to "node3101421.5".
  EXPECT_EQ(rig.run("Print(UIGetName + IntToStr(Twice(21)) + FloatToStr(Half(3)))"),
            "node310142"
            "1.5");
  // A parameterless function leaves "()" over, ignored like other trailing tokens.
  EXPECT_EQ(rig.run("var s: string; begin s := UIGetName(); Print(s) end."), "node3101");
  // The rig makes Fails report error -1, and ErrorProc turns that code into the message. The run
  // ends at Fails, which rig.calls records once with index 9.
  rig.procedureError = -1;
  EXPECT_EQ(rig.run("Print('a'); Fails; Print('b')"),
            "ERROR: ユーザー定義手続き/関数の内部エラーです。");
  EXPECT_EQ(rig.calls, StringList{"FAILS#9"});
  rig.procedureError = 3;
  // For code 3, ErrorProc leaves the message empty, so only the prefix remains.
  EXPECT_EQ(rig.run("Fails"), "ERROR: ");
}

TEST(DErevAzozevHost, HostRoutinesAreReadAfreshEachRun) {
  ScriptRig rig;
  rig.script.DeclarePrototype.push_back("procedure Extra;Index 2;");
  // Prototypes are read again at the start of each run, so removing the line makes Extra a grammar
  // error on the next run.
  EXPECT_EQ(rig.run("Extra"), "");
  rig.script.DeclarePrototype.pop_back();
  EXPECT_EQ(rig.run("Extra"), "ERROR: 文法エラーです[Extra]");
  // A broken prototype line fails the run.
  rig.script.DeclarePrototype.push_back("procedure Broken");
  // A prototype that cannot be parsed fails the run before any statement executes. The component
  // is not left marked as running.
  EXPECT_EQ(rig.run("Print('a')"), "ERROR: 定義エラーです");
  EXPECT_FALSE(rig.script.IsRunning());
}

TEST(DErevAzozevHost, DeclareChecksPrototypeLines) {
  struct Row {
    const char* line;
    const char* error;  // "no error" when accepted
  };
  // "$10" is read as hexadecimal 16. Parameter names clash regardless of case. Names of built-ins
  // such as Copy and Sleep cannot be declared again.
  const Row rows[] = {
      {"function F1(a, b: integer; c: string): real; Index $10;", "no error"},
      {"  procedure P1 ;  ", "no error"},
      {"function F2: integer: Index 5;", "no error"},  // ":" before Index: index 0
      {"proc P2;", "定義エラーです"},
      {"procedure P3", "定義エラーです"},
      {"procedure 3P;", "定義エラーです"},
      {"procedure P4(a: integer;", "定義エラーです"},
      {"function F3(a: integer);", "定義エラーです"},
      {"function F4: byte;", "定義エラーです"},
      {"procedure P5(a, A: integer);", "仮引数名の重複定義[A]"},
      {"procedure P6(a integer);", "文法エラーです[INTEGER]"},
      {"procedure P7(a: word);", "文法エラーです[WORD]"},
      {"function Copy: integer;", "手続き/関数の重複宣言[COPY]"},
      {"procedure sleep;", "手続き/関数の重複宣言[SLEEP]"},
  };
  for (const Row& row : rows) {
    DErevAzozev script;
    EXPECT_EQ(errorOf([&] { script.Declare(row.line, false); }), row.error) << row.line;
  }
  // Indices reach the host as declared.
  DErevAzozev script;
  script.Declare("function F1(a, b: integer; c: string): real; Index $10;", false);
  script.Declare("function F2: integer: Index 5;", false);
  // Lookup uses the upper-cased name.
  const auto* f1 = script.findRoutine_("F1", true);
  ASSERT_TRUE(f1);
  EXPECT_EQ((*f1)->index, 16);
  EXPECT_EQ((*f1)->resultType, ScriptType::Real);
  ASSERT_EQ((*f1)->parameters.size(), 3u);
  EXPECT_EQ((*f1)->parameters[2].type, ScriptType::String);
  EXPECT_EQ((*script.findRoutine_("F2", true))->index, 0);
}

TEST(DErevAzozevHost, BuiltInIndicesWithoutImplementation) {
  ScriptRig rig;
  // A true second argument declares a built-in. Index $7777 has no implementation, so each call
  // fails with the routine's name as it was written in the script.
  rig.script.Declare("function Foo: integer; Index $7777;", true);
  rig.script.Declare("procedure Bar; Index $7777;", true);
  EXPECT_EQ(rig.run("Print(IntToStr(Foo))"), "ERROR: 未宣言の組み込み関数です[Foo]");
  EXPECT_EQ(rig.run("bar"), "ERROR: 未宣言の組み込み手続きです[bar]");
  // Built-in declarations survive the next run; host ones do not.
  EXPECT_EQ(rig.run("Print(IntToStr(Foo))"), "ERROR: 未宣言の組み込み関数です[Foo]");
}

TEST(DErevAzozevHost, PredefinedAndBoundVariables) {
  ScriptRig rig;
  // Count and Title have no host index, so they raise no events. Label, PPAID and Width are bound
  // to indices 42, 5000 and 7.
  rig.script.AddIntVar("Count", false, 5);
  rig.script.AddStrVar("Title", "memo", true);
  rig.script.AddStrObj("PPAID", "PPA00", 5000, true);
  rig.script.AddStrObj("Label", "", 42, false);
  rig.script.AddIntVar("Width", false, 0, 7);
  std::vector<std::string> events;
  rig.script.StrObjParam = [&](const std::string& name, int index, std::uint8_t mode, int&,
                               std::string& value) {
    events.push_back(name + " " + std::to_string(index) + " " + std::to_string(mode) + " " + value);
    if (mode == 0 && name == "LABEL") value = "from host";
  };
  rig.script.IntObjParam = [&](const std::string& name, int index, std::uint8_t mode, int& err,
                               std::int64_t& value) {
    events.push_back(name + " " + std::to_string(index) + " " + std::to_string(mode) + " " +
                     std::to_string(value));
    if (mode == 1) err = 99;  // not looked at for writes
    if (mode == 0) value = 640;
  };
  EXPECT_EQ(rig.run("Count := Count + 1; Label := 'x'; Width := 3; "
                    "Print(IntToStr(Count) + Title + PPAID + Label + IntToStr(Width))"),
            "6memoPPA00from host640");
  // Writes (mode 1) are reported as each assignment runs. Reads (mode 0) follow in the order of
  // the Print expression. Reads return the host's values, so Label gives "from host" and Width
  // gives 640.
  EXPECT_EQ(events, (std::vector<std::string>{"LABEL 42 1 x", "WIDTH 7 1 3", "PPAID 5000 0 PPA00",
                                              "LABEL 42 0 x", "WIDTH 7 0 3"}));
  EXPECT_EQ(rig.run("Title := 'y'"), "ERROR: 読取専用オブジェクトには代入できません[Title]");
  // Count keeps the 6 written by the earlier run.
  EXPECT_EQ(rig.run("Print(IntToStr(Count))"), "6");  // predefined values last
  // Names clash regardless of case, and this includes the predefined TRUE.
  EXPECT_EQ(errorOf([&] { rig.script.AddIntVar("count", false, 1); }),
            "変数/定数名の重複定義[count]");
  EXPECT_EQ(errorOf([&] { rig.script.AddStrVar("TRUE", "", false); }),
            "変数/定数名の重複定義[TRUE]");
  // A script's variables are gone at the next run: declaring them again is no error.
  EXPECT_EQ(rig.run("var x: integer; begin x := 1 end."), "");
  EXPECT_EQ(rig.run("var x: integer; begin Print(IntToStr(x)) end."), "0");
  // A failing read is the host's error.
  rig.script.ErrorProc = [](int code, std::string& message) {
    message = "read " + std::to_string(code);
  };
  // A nonzero err from a read is passed to ErrorProc, which builds the message "read 4".
  rig.script.IntObjParam = [](const std::string&, int, std::uint8_t, int& err, std::int64_t&) {
    err = 4;
  };
  EXPECT_EQ(rig.run("Print(IntToStr(Width))"), "ERROR: read 4");
}

TEST(DErevAzozevHost, DefineAndIsRunning) {
  ScriptRig rig;
  // The empty Define entry is harmless. IsDefine ignores case and gives -1 for a defined name and
  // 0 otherwise, so the output is "-10".
  rig.script.Define = {"", "Linux", "Debug"};
  bool running = false;
  rig.onPrint = [&](const std::string&) { running = rig.script.IsRunning(); };
  EXPECT_EQ(rig.run("Print(IntToStr(IsDefine('LINUX')) + IntToStr(IsDefine('Win')))"), "-10");
  EXPECT_TRUE(running);
  EXPECT_FALSE(rig.script.IsRunning());
  // A run that fails also clears IsRunning.
  EXPECT_EQ(rig.run("Print('x'); Foo"), "ERROR: 文法エラーです[Foo]");
  EXPECT_FALSE(rig.script.IsRunning());
}

TEST(DErevAzozevHost, StopEndsTheRunAndThrowsInItsCaller) {
  ScriptRig rig;
  std::string caught;
  // Stop, called inside a host event, throws back into that event's caller, and the run ends
  // there. rig.run joins what was printed with "|".
  rig.onPrint = [&](const std::string& s) {
    if (s == "stop") caught = errorOf([&] { rig.script.Stop(); });
  };
  EXPECT_EQ(rig.run("var i: integer; begin for i := 1 to 5 do begin Print(IntToStr(i)); "
                    "if i = 2 then Print('stop') end; Print('after') end."),
            "1|2|stop");
  EXPECT_EQ(caught, "実行を中断しました");
  // Idle: nothing happens.
  EXPECT_EQ(errorOf([&] { rig.script.Stop(); }), "no error");
  // The next run starts afresh.
  EXPECT_EQ(rig.run("Print('again')"), "again");
}

// The event runs while Sleep waits on the host. The recorded wait is the remaining time in
// milliseconds, no more than 60000.
TEST(DErevAzozevHost, SleepWaitsForEventsAndEndsOnStop) {
  ScriptRig rig;
  std::string caught;
  rig.host.events.push_back([&] { caught = errorOf([&] { rig.script.Stop(); }); });
  EXPECT_EQ(rig.run("Print('a'); Sleep(60000); Print('b')"), "a");
  EXPECT_EQ(caught, "実行を中断しました");
  ASSERT_EQ(rig.host.waits.size(), 1u);
  EXPECT_GT(rig.host.waits[0], 59000);
  EXPECT_LE(rig.host.waits[0], 60000);
  // Below zero (-1 would be 49 days in 32 bits) and zero wait nothing.
  rig.host.waits.clear();
  // -1, 0 and $FFFFFFFF all return without asking the host to wait.
  EXPECT_EQ(rig.run("Sleep(-1); Sleep(0); Sleep($FFFFFFFF); Print('c')"), "c");
  EXPECT_TRUE(rig.host.waits.empty());
}

TEST(DErevAzozevHost, PauseWaitsUntilStopped) {
  ScriptRig rig;
  int paused = 0;
  rig.script.PauseProc = [&] { ++paused; };
  // Pause waits with -1, meaning no time limit, once per event. The unrelated event leaves it
  // paused and the second one stops the run, after one PauseProc call.
  rig.host.events.push_back([] {});  // an unrelated event: still paused
  rig.host.events.push_back([&] { errorOf([&] { rig.script.Stop(); }); });
  EXPECT_EQ(rig.run("Print('a'); Pause; Print('b')"), "a");
  EXPECT_EQ(paused, 1);
  EXPECT_EQ(rig.host.waits, (std::vector<int>{-1, -1}));
  EXPECT_FALSE(rig.script.IsPaused());
  // A host without events cannot resume a pause: it ends at once.
  EXPECT_EQ(rig.run("Pause; Print('c')"), "c");
}

// Another run on the same component from an event of a running one (the
// window's Eval does not ask IsRunning) has its own variables and flags.
TEST(DErevAzozevHost, ARunInsideARunLeavesTheOuterOneWhole) {
  ScriptRig rig;
  std::string inner;
  // The inner run swaps in its own Source and restores it afterwards. Its break ends only the
  // inner run, and the outer n and s are untouched.
  rig.host.events.push_back([&] {
    ScriptRig* r = &rig;
    const StringList outerSource = r->script.Source;
    r->script.Source = {"var n: integer; s: string;", "begin n := 7; s := 'inner';",
                        "Print(s + IntToStr(n)); break end."};
    r->script.Execute();
    r->script.Source = outerSource;
  });
  EXPECT_EQ(rig.run("var n: integer; s: string; begin n := 5; s := 'outer'; "
                    "while n < 100 do begin Sleep(10); Print(s + IntToStr(n)); n := n + 100 end; "
                    "Print('end') end."),
            "inner7|outer5|end");
  EXPECT_FALSE(rig.script.IsRunning());

  // A new run resumes a paused one.
  ScriptRig paused;
  // Calling Execute from an event during a pause runs the new source, and then the paused run
  // continues and prints "b".
  paused.host.events.push_back([&] {
    paused.script.Source = {"Print('inner')"};
    paused.script.Execute();
  });
  EXPECT_EQ(paused.run("Print('a'); Pause; Print('b')"), "a|inner|b");
  EXPECT_GE(paused.host.countOfWakes, 1);
}

TEST(DErevAzozevHost, BoxesGoThroughTheHost) {
  ScriptRig rig;
  // The host is asked with flags 36, the low 32 bits of $100000024, and its answer 6 is printed.
  rig.host.messageAnswer = 6;  // IDYES
  EXPECT_EQ(rig.run("Print(IntToStr(MessageBox('Save?', 'vrk', $100000024)))"), "6");
  // A cancelled InputBox returns the default text.
  rig.host.inputAnswer = std::nullopt;  // cancelled: the default
  EXPECT_EQ(rig.run("Print(InputBox('Title', 'Name', 'default'))"), "default");
  rig.host.inputAnswer = "typed";
  EXPECT_EQ(rig.run("Print(InputBox('Title', 'Name', 'default'))"), "typed");
  EXPECT_EQ(rig.host.asked,
            (StringList{"Save?|vrk|36", "Title|Name|default", "Title|Name|default"}));
  // Without a host: OK and the default.
  DErevAzozev bare;
  bare.DeclarePrototype = {"procedure Print(S:String);Index 1;"};
  std::string printed;
  bare.ProcParam = [&](const std::string&, int, const ScriptArguments& a, int&) {
    printed += a[0].strValue + ";";
  };
  // With no host, MessageBox gives 1, InputBox gives its default and Pause returns at once.
  bare.Source = {"Print(IntToStr(MessageBox('a', 'b', 4))); Print(InputBox('a', 'b', 'c')); Pause"};
  bare.Execute();
  EXPECT_EQ(printed, "1;c;");
}

TEST(DErevAzozevHost, MessageBoxFlagsForAPrompter) {
  struct Row {
    std::uint32_t flags;
    BoxKind box;
    Buttons buttons;
    Answer answer;
    int code;
  };
  // As the rows show, the low four bits choose the buttons and 0x10 to 0x40 choose the box kind. A
  // Cancel that the buttons cannot express maps to another code: kIdOk with only Ok, and kIdNo
  // with Yes and No. Under 0x02 Cancel gives kIdIgnore, and under 0x05 Ok gives kIdRetry.
  const Row rows[] = {
      {0x00, BoxKind::Information, Buttons(Answer::Ok), Answer::Ok, kIdOk},
      {0x00, BoxKind::Information, Buttons(Answer::Ok), Answer::Cancel, kIdOk},
      {0x01, BoxKind::Information, Answer::Ok | Answer::Cancel, Answer::Cancel, kIdCancel},
      {0x21, BoxKind::Confirmation, Answer::Ok | Answer::Cancel, Answer::Ok, kIdOk},
      {0x03, BoxKind::Information, Answer::Yes | Answer::No | Answer::Cancel, Answer::No, kIdNo},
      {0x34, BoxKind::Warning, Answer::Yes | Answer::No, Answer::Yes, kIdYes},
      {0x14, BoxKind::Error, Answer::Yes | Answer::No, Answer::Cancel, kIdNo},
      {0x42, BoxKind::Information, Answer::Yes | Answer::No | Answer::Cancel, Answer::Cancel,
       kIdIgnore},
      {0x05, BoxKind::Information, Answer::Ok | Answer::Cancel, Answer::Ok, kIdRetry},
  };
  for (const Row& row : rows) {
    const MessageBoxQuestion q = messageBoxQuestion_(row.flags);
    EXPECT_EQ(q.box, row.box) << row.flags;
    EXPECT_EQ(q.buttons, row.buttons) << row.flags;
    EXPECT_EQ(messageBoxAnswer_(row.flags, row.answer), row.code) << row.flags;
  }
}

TEST(DErevAzozevHost, ExecAndShellGoThroughThePorts) {
  ScriptRig rig;
  RecordingProcessRunner processes;
  RecordingDesktopShell shell;
  // From here on Exec and Shell go to the recording process runner and desktop shell, not the
  // system.
  rig.script.setPorts(ScriptPorts{&rig.host, &processes, &shell});
  processes.result = 3;
  // The parameters are split into arguments with quotes respected and no shell involved. The
  // runner's result 3 is printed, and a failed start (-1) prints 0.
  EXPECT_EQ(rig.run("Print(IntToStr(Exec('/usr/bin/prog', 'a \"b c\" d', True)))"), "3");
  EXPECT_EQ(processes.calls, StringList{"/usr/bin/prog|a|b c|d"});  // split without a shell
  processes.result = -1;                                            // could not start
  EXPECT_EQ(rig.run("Print(IntToStr(Exec('nothing', '', -1)))"), "0");
  // Not waiting: started detached, -1 at once.
  EXPECT_EQ(rig.run("Print(IntToStr(Exec('/usr/bin/prog', 'x;rm', 1)))"), "-1");
  EXPECT_EQ(shell.calls.size(), 1u);
  // A detached start goes through the shell with the text unsplit, and Exec returns -1 at once. A
  // shell failure then makes Exec give 0.
  EXPECT_EQ(shell.calls.back().find("start /usr/bin/prog x;rm"), 0u) << shell.calls.back();
  shell.result = -1;
  EXPECT_EQ(rig.run("Print(IntToStr(Exec('/usr/bin/prog', '', 0)))"), "0");
  // Shell: a document is opened, a program started with its parameters.
  shell.result = 0;
  shell.calls.clear();
  // A successful open of a document and a successful start of a program both print 42. A shell
  // failure makes Shell print 2.
  EXPECT_EQ(
      rig.run(
          "Print(IntToStr(Shell('/tmp/a.txt', '')) + ' ' + IntToStr(Shell('/bin/prog', '-v')))"),
      "42 42");
  ASSERT_EQ(shell.calls.size(), 2u);
  EXPECT_EQ(shell.calls[0].find("open /tmp/a.txt"), 0u) << shell.calls[0];
  EXPECT_EQ(shell.calls[1].find("start /bin/prog -v"), 0u) << shell.calls[1];
  shell.result = -1;
  EXPECT_EQ(rig.run("Print(IntToStr(Shell('/tmp/a.txt', '')))"), "2");
}

}  // namespace
}  // namespace vrk
