// The hand-over to the DTP program, with shell scripts playing the program:
// maker.ini comes back byte for byte and no ".bak" is left on every way out,
// and the node changes only when the program saved an edited block.
#include "tools/TOperaterFM.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "model/ModelTestSupport.h"
#include "platform/PosixProcessRunner.h"
#include "support/RecordingDesktopShell.h"
#include "support/ScriptedPrompter.h"
#include "text/FileIO.h"

namespace vrk {
namespace {

using modeltest::FixedServices;
using modeltest::readFile;

// Hands a block to the DTP program, with shell scripts in a scratch directory playing the program,
// and checks what is left in maker.ini, TMP.xml, parameter.xml and the block node afterwards.
// SetUp builds a holder with a Class=Block node and a *Kalvera settings node whose fields point
// into the scratch directory. It writes kMakerIni there before calling locate_, which then finds
// it. TestHost records every reported line and polls the child process, so a test can break the
// wait or change the model while the program runs. kMakerIni is the original that every path must
// leave byte for byte, CRLF line ends included.
constexpr const char* kMakerIni =
    "; FrameMaker 7.1\r\n[Directories]\r\nStructureDir=C:\\old\\struct\r\n\r\n"
    "[APIClients]\r\nOther=Standard, , other.dll, all\r\n";

// Host handed to editBlock_, genXML_ and genBook_; report_ and log_ both append to lines, so
// last() is the final message of either kind.
struct TestHost final : FMHost {
  StringList lines;
  std::function<bool()> stopWhen;  // Break, as the user would press it
  std::function<void()> whileWaiting;
  void report_(const std::string& line) override { lines.push_back(line); }
  void log_(const std::string& line) override { lines.push_back(line); }
  // Polls every 10 ms for at most 3000 rounds, about 30 s. Returning nullopt acts as Break, either
  // because stopWhen said so or because the program never ended, which also fails the test.
  // whileWaiting runs between polls, so a test can change the model while the child is alive.
  std::optional<int> waitFor_(RunningProcess& process) override {
    for (int i = 0; i < 3000; ++i) {
      if (const std::optional<int> code = process.poll()) return code;
      if (whileWaiting) whileWaiting();
      if (stopWhen && stopWhen()) return std::nullopt;
      ::usleep(10000);
    }
    ADD_FAILURE() << "the program did not end";
    return std::nullopt;
  }
  // Returns at once, so any pause the operator asks for costs the tests nothing.
  void pause_(int) override {}
  // Gives an empty string when nothing was reported, so the prefix checks with rfind still run and
  // simply fail.
  std::string last() const { return lines.empty() ? std::string() : lines.back(); }
};

class HandOver : public ::testing::Test {
 protected:
  // gtest calls this before each test, and RefusalsComeBeforeAnyFileIsTouched calls it again for
  // each case. Every call adds a new holder to list, reassigns block, kalvera and program, and
  // rewrites maker.ini with the original.
  void SetUp() override {
    // holder is taken as a plain pointer before the unique_ptr moves into list, which owns it from
    // then on.
    auto made = std::make_unique<MemoHolder>(&list);
    holder = made.get();
    list.addChild_(std::move(made), "Blocks");
    makerIni = dir.path() + "/appdata/Adobe/FrameMaker/7.1/maker.ini";
    std::filesystem::create_directories(dir.path() + "/appdata/Adobe/FrameMaker/7.1");
    std::filesystem::create_directories(dir.path() + "/xml");
    dir.write("appdata/Adobe/FrameMaker/7.1/maker.ini", kMakerIni);
    block = add("Block 1", {"<block>", "old text", "</block>"});
    block->putField_("Class", "\"Block\"");
    kalvera = add("*Kalvera", {});
    kalvera->putField_("StructureDir", "\"" + dir.path() + "/struct\"");
    // The ampersand and angle brackets let kEdits check that they arrive escaped in parameter.xml
    // (exit 14).
    kalvera->putField_("TemplateDir", "\"" + dir.path() + "/work & <mine>\"");
    kalvera->putField_("BlockXMLDir", "\"" + dir.path() + "/xml\"");
    kalvera->putField_("TemplateFilename", "\"tmpl.fm\"");
    // kEdits looks for this path on the KalvBlock line of maker.ini while it runs (exit 11).
    kalvera->putField_("KalvBlockFDKDLL", "\"/opt/kalv/KalvBlock_fdk.so\"");
    program = stub("fm.sh", kEdits);
    kalvera->putField_("FrameMakerEXE", "\"" + program + "\"");
    fm.locate_({"FMHome71=/opt/fm71", "FMProgram=" + program}, dir.path() + "/appdata");
  }

  // Creates the node through the holder, fills its memo and hands ownership to the holder under
  // name. The returned raw pointer stays usable only while the holder keeps the node.
  MemoNode* add(std::string_view name, StringList memo) {
    std::unique_ptr<MemoNode> node = holder->createNode();
    MemoNode* raw = node.get();
    raw->aMemo = std::move(memo);
    holder->addNode_(std::move(node), name);
    return raw;
  }

  // A script that plays the program; it gets TMP.xml's path as $1.
  std::string stub(const std::string& name, const std::string& body, bool executable = true) {
    // Rewriting the same name keeps the path that FrameMakerEXE and locate_ already hold. Mode
    // 0644 gives the not-executable case.
    const std::string path = dir.write(name, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), executable ? 0755 : 0644);
    return path;
  }

  // Checks the hand-over as the program would see it, then saves an edited block.
  std::string kEdits =
      "ini=\"$(dirname \"$0\")/appdata/Adobe/FrameMaker/7.1/maker.ini\"\n"
      "grep -q '^KalvBlock=Standard, , /opt/kalv/KalvBlock_fdk.so, all' \"$ini\" || exit 11\n"
      "grep -q \"^StructureDir=$(dirname \"$0\")/struct\" \"$ini\" || exit 12\n"
      "xmllint --noout \"$(dirname \"$1\")/parameter.xml\" || exit 13\n"
      "grep -q '<workfile>.*/work &amp; &lt;mine&gt;</workfile>' \"$(dirname "
      "\"$1\")/parameter.xml\""
      " || exit 14\n"
      "grep -q 'old text' \"$1\" || exit 15\n"
      "printf '<block>\\r\\nnew text\\r\\n</block>\\r\\n' > \"$1\"\n";

  // Both checks are needed: equal content alone would pass with a backup left behind, and a
  // missing .bak alone would pass if maker.ini kept the entries.
  void expectMakerIniRestored() {
    EXPECT_EQ(readFile(makerIni), kMakerIni);
    EXPECT_FALSE(std::filesystem::exists(makerIni + ".bak"));
  }

  FixedServices services;
  ScratchDir dir;
  TObjectParent list;
  MemoHolder* holder = nullptr;
  MemoNode* block = nullptr;
  MemoNode* kalvera = nullptr;
  std::string makerIni;
  std::string program;
  ScriptedPrompter prompter;
  RecordingDesktopShell shell;
  PosixProcessRunner processes;
  // fm is built from prompter, processes and shell; they are declared above it, and members are
  // constructed in declaration order, so they exist first.
  TOperaterFM fm{prompter, processes, shell};
  TestHost host;
};

TEST_F(HandOver, ProgramsOfEveryKindLeaveMakerIniAsItWas) {
  const StringList old = {"<block>", "old text", "</block>"};
  const StringList edited = {"<block>", "new text", "</block>"};
  struct Case {
    const char* name;
    std::string body;
    bool executable;
    int result;
    StringList memo;
    bool changed;
    // Matched as a prefix, because failures go on with a path or reason.
    std::string message;  // the last line begins so
  };
  const Case cases[] = {
      {"edits and exits 0", kEdits, true, 0, edited, true, "Done: Edit Block"},
      {"ends without saving", "exit 0\n", true, 0, old, false, "Done: Edit Block (unchanged)"},
      {"exits 3 unsaved", "exit 3\n", true, -1, old, false,
       "Failure: FrameMaker ended with code 3; the memo is kept"},
      {"deletes TMP.xml", "rm \"$1\"\n", true, -1, old, false, "Failure: read "},
      {"is not executable", kEdits, false, -1, old, false, "CANCEL: CreateProcess FrameMakerEXE="},
  };
  // Each case resets the memo, the changed flag and the collected lines, so one case's result
  // cannot carry into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    block->aMemo = old;
    holder->flagChanged = false;
    host.lines.clear();
    // Only the script's body and mode change, not its path.
    stub("fm.sh", c.body, c.executable);
    // 0 means the block came back, possibly unchanged; every failure here returns -1.
    EXPECT_EQ(fm.editBlock_(block, false, host), c.result) << host.last();
    EXPECT_EQ(block->aMemo, c.memo);
    EXPECT_EQ(holder->flagChanged, c.changed);
    // rfind(prefix, 0) == 0 is a starts-with check; for example, "Failure: read /…/TMP.xml"
    // matches "Failure: read ".
    EXPECT_EQ(host.last().rfind(c.message, 0), 0u) << host.last();
    expectMakerIniRestored();
  }
  EXPECT_TRUE(prompter.asked.empty());  // the configured program is not asked about
}

TEST_F(HandOver, BreakStopsWaitingKeepsTheBlockAndRestoresMakerIni) {
  const std::string pidFile = dir.file("pid");
  stub("fm.sh", "echo $$ > \"" + pidFile + "\"\nexec sleep 60\n");
  // The wait is broken as soon as the program has really started.
  host.stopWhen = [&] { return std::filesystem::exists(pidFile); };
  EXPECT_EQ(fm.editBlock_(block, false, host), -1);
  const std::string tmp = dir.path() + "/xml/TMP.xml";
  EXPECT_EQ(host.last(), "Break: Edit Block stopped waiting; the block stays in " + tmp);
  // TMP.xml still holds the block as written out, CRLF-terminated, and the node keeps its old
  // memo.
  EXPECT_EQ(readFile(tmp), "<block>\r\nold text\r\n</block>\r\n");
  EXPECT_FALSE(holder->flagChanged);
  expectMakerIniRestored();
  const std::string pid = readFile(pidFile);
  if (!pid.empty()) ::kill(std::stoi(pid), SIGTERM);  // the program is left running, not stopped
}

TEST_F(HandOver, ANodeDeletedWhileTheProgramRunsIsNotTouched) {
  // The findNode_ guard makes the deletion happen only on the first poll; later polls find no node
  // named Block 1.
  host.whileWaiting = [&] {
    if (holder->findNode_("Block 1")) holder->deleteNode_(block);
  };
  EXPECT_EQ(fm.editBlock_(block, false, host), -1);
  // The kept TMP.xml path follows this prefix.
  EXPECT_EQ(host.last().rfind("Failure: the MemoNode was deleted; the block stays in ", 0), 0u)
      << host.last();
  expectMakerIniRestored();
}

TEST_F(HandOver, RefusalsComeBeforeAnyFileIsTouched) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool uiReadOnly;
    std::string message;
  };
  // Every arrange step makes exactly one check fail, on top of the fresh state from SetUp.
  const Case cases[] = {
      {"no Class", [&] { block->putField_("Class", ""); }, false,
       "CANCEL: Current MemoNode's class is not Block."},
      {"Class in other case", [&] { block->putField_("Class", "\"block\""); }, false,
       "CANCEL: Current MemoNode's class is not Block."},
      {"UI read-only", [] {}, true, "UI ReadOnly"},
      {"node read-only", [&] { block->putReadOnly_(true); }, false,
       "CANCEL: Current MemoNode is ReadOnly."},
      {"holder read-only", [&] { holder->putField_("FlagReadOnly", "\"true\""); }, false,
       "CANCEL: Current holder is ReadOnly."},
      {"no settings node", [&] { kalvera->putName_("Kalvera"); }, false,
       "CANCEL:Not found *Kalvera MemoNode."},
      {"empty BlockXMLDir", [&] { kalvera->putField_("BlockXMLDir", ""); }, false,
       "CANCEL: *Kalvera's BlockXMLDir is empty."},
      {"empty StructureDir", [&] { kalvera->putField_("StructureDir", ""); }, false,
       "CANCEL: *Kalvera's StructureDir is empty."},
      {"no maker.ini", [&] { fm.locate_({"FMProgram=" + program}, dir.path() + "/none"); }, false,
       "CANCE: Not found " + dir.path() + "/none/Adobe/FrameMaker/7.1/maker.ini and " + dir.path() +
           "/none/Adobe/FrameMaker/7.0/maker.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();  // a fresh holder and files
    c.arrange();
    // Refusal codes differ from case to case, so only their sign is checked.
    EXPECT_LT(fm.editBlock_(block, c.uiReadOnly, host), 0);
    EXPECT_EQ(host.last(), c.message);
    // A missing TMP.xml and an untouched maker.ini show that the refusal came before anything was
    // written.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/xml/TMP.xml"));
    expectMakerIniRestored();
  }
}

TEST_F(HandOver, AnotherProgramThanTheConfiguredOneIsConfirmedOnce) {
  const std::string other = stub("other.sh", "exit 0\n");
  kalvera->putField_("FrameMakerEXE", "\"" + other + "\"");
  // The first run names an unconfigured program and is answered No, so it must stop before TMP.xml
  // is written.
  prompter.answer(Answer::No);
  EXPECT_EQ(fm.editBlock_(block, false, host), -1);
  EXPECT_EQ(host.last(), "CANCEL: FrameMakerEXE=" + other + " was not confirmed.");
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_NE(prompter.asked[0].text.find(other), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/xml/TMP.xml"));

  prompter.answer(Answer::Yes);
  // After Yes, the second run is asked and the third is not: the confirmed program is remembered
  // by the same fm.
  EXPECT_EQ(fm.editBlock_(block, false, host), 0);
  EXPECT_EQ(fm.editBlock_(block, false, host), 0);
  EXPECT_EQ(prompter.asked.size(), 2u);  // once more, then never again
  expectMakerIniRestored();
}

TEST_F(HandOver, ALeftOverBackupIsOfferedForRestoring) {
  // An earlier hand-over was cut off: maker.ini holds its entries, the
  // backup is the only original.
  dir.write("appdata/Adobe/FrameMaker/7.1/maker.ini.bak", kMakerIni);
  // The left-over maker.ini holds a KalvBlock line and nothing of the original, so restoring from
  // the backup is the only way back to kMakerIni.
  dir.write("appdata/Adobe/FrameMaker/7.1/maker.ini", "[APIClients]\r\nKalvBlock=left over\r\n");
  // Cancel ends the run with -1 and leaves the backup as it was.
  prompter.answer(Answer::Cancel);
  EXPECT_EQ(fm.editBlock_(block, false, host), -1);
  EXPECT_EQ(readFile(makerIni + ".bak"), kMakerIni);  // untouched
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_NE(prompter.asked[0].text.find(makerIni + ".bak"), std::string::npos);

  // Yes restores from the backup before the hand-over goes ahead.
  prompter.answer(Answer::Yes);
  EXPECT_EQ(fm.editBlock_(block, false, host), 0) << host.last();
  expectMakerIniRestored();  // the original, not the left-over entries
}

TEST_F(HandOver, TheProgramAndMakerIniAreFoundThroughOurIniFile) {
  const std::string appdata = dir.path() + "/appdata";
  std::filesystem::create_directories(appdata + "/Adobe/FrameMaker/7.0");
  dir.write("appdata/Adobe/FrameMaker/7.0/maker.ini", "");
  TOperaterFM both{prompter, processes, shell};
  // Keys are matched without regard to case (fmhome70), quotes around a value are dropped, and
  // with both homes present 7.1 wins. The program is the home plus /FrameMaker.exe.
  both.locate_({"fmhome70=/opt/fm70", "FMHome71=\"/opt/fm71\"", "ParserLibrary=/opt/x.so"},
               appdata);
  EXPECT_EQ(both.version, "7.1");
  EXPECT_EQ(both.program, "/opt/fm71/FrameMaker.exe");
  EXPECT_EQ(both.makerIni, makerIni);
  EXPECT_EQ(both.parserLibrary, "/opt/x.so");
  std::filesystem::remove(makerIni);
  // With only FMHome70 given and the 7.1 maker.ini gone, the 7.0 program and the 7.0 file found
  // below appdata are used.
  both.locate_({"FMHome70=/opt/fm70"}, appdata);
  EXPECT_EQ(both.version, "7.0");
  EXPECT_EQ(both.program, "/opt/fm70/FrameMaker.exe");
  EXPECT_EQ(both.makerIni, appdata + "/Adobe/FrameMaker/7.0/maker.ini");
  // With no entries, version and program are both cleared.
  both.locate_({}, appdata);
  EXPECT_EQ(both.version, "");
  EXPECT_EQ(both.program, "");
}

TEST_F(HandOver, SetAndUnsetMakerIniGiveTheFileBack) {
  // setMakerIni_ builds the library paths from FDKDLLPath, giving _fdk.dll entries marked
  // structured, unlike the KalvBlockFDKDLL entry seen during editBlock_.
  kalvera->putField_("FDKDLLPath", "\"/opt/kalv\"");
  EXPECT_EQ(fm.setMakerIni_(holder), "Done: Set Maker.ini " + makerIni);
  // A second call gives the same file: the entries are not added twice.
  EXPECT_EQ(fm.setMakerIni_(holder), "Done: Set Maker.ini " + makerIni);  // twice
  EXPECT_EQ(readFile(makerIni),
            "; FrameMaker 7.1\r\n[Directories]\r\nStructureDir=" + dir.path() +
                "/struct\r\n\r\n[APIClients]\r\nOther=Standard, , other.dll, all\r\n"
                "KalvBlock=Standard, , /opt/kalv/KalvBlock_fdk.dll, structured\r\n"
                "KalvBook=Standard, , /opt/kalv/KalvBook_fdk.dll, structured\r\n");
  EXPECT_EQ(fm.unsetMakerIni_(), "Done: Unset Maker.ini " + makerIni);
  EXPECT_EQ(readFile(makerIni), kMakerIni);
  // With no node named *Kalvera, setMakerIni_ gives a CANCEL message instead of writing.
  kalvera->putName_("KALVERA");
  EXPECT_EQ(fm.setMakerIni_(holder), "CANCEL: Not found a memo node named as \"*KALVERA\".");
}

TEST_F(HandOver, GenXMLAndGenBookWriteTheirFilesAndStartNothing) {
  program = stub("fm.sh", "touch \"$0.ran\"\n");
  ASSERT_EQ(fm.genXML_(block, host), 0) << host.last();
  EXPECT_EQ(readFile(dir.path() + "/xml/TMP.xml"), "<block>\r\nold text\r\n</block>\r\n");
  const std::string parameter = dir.path() + "/xml/parameter.xml";
  // parameter.xml must parse as XML; a non-zero status from xmllint fails here.
  EXPECT_EQ(std::system(("xmllint --noout '" + parameter + "'").c_str()), 0);

  MemoNode* book = add("BOOK Manual", {});
  MemoNode* chapter = add("Chapter <1>", {});
  MemoNode* section = add("Block 2", {});
  chapter->setParentNode_(book);
  section->setParentNode_(chapter);
  ASSERT_EQ(fm.genBook_(book, host), 0) << host.last();
  // The book run writes Parameter.xml, capitalised, in the same directory.
  const std::string description = readFile(dir.path() + "/xml/Parameter.xml");
  EXPECT_EQ(std::system(("xmllint --noout '" + dir.path() + "/xml/Parameter.xml'").c_str()), 0);
  EXPECT_NE(description.find("<node name=\"BOOK Manual\""), std::string::npos) << description;
  // The node name is escaped, and the chapter comes before its child block in the description.
  EXPECT_NE(description.find("<node name=\"Chapter &lt;1&gt;\""), std::string::npos);
  EXPECT_LT(description.find("Chapter"), description.find("Block 2"));
  // A node whose name does not start with BOOK is refused with -9.
  EXPECT_EQ(fm.genBook_(block, host), -9);
  EXPECT_EQ(host.last(), "CANCEL: This is not BOOK.");
  EXPECT_FALSE(std::filesystem::exists(program + ".ran"));
  expectMakerIniRestored();
}

}  // namespace
}  // namespace vrk
