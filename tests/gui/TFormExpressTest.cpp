// The DTP hand-over in the real window: T3 "Edit Block" waits with events
// running and reads the block back into the editor, Break stops the wait,
// and the Express window's six buttons, with a shell script as the program.
#include "tools/qt/TFormExpress.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "gui/MainWindowTestSupport.h"
#include "shell/CommandFrame.h"
#include "shell/Startup.h"

namespace vrk {
namespace {

using windowtest::MainWindowFixture;
using windowtest::readFile;

// Drives the Express hand-over through the real main window, with an executable shell script as
// the program it starts. The fixture writes maker.ini under a private app-data tree, a program ini
// naming the script and a plug-in folder, and a memo whose current holder has a block node and a
// "*Kalvera" node whose fields name the directories, plug-in and program. Each test runs
// T_EditBlock or clicks the Express window's buttons, then checks the block's memo, the editor,
// the message line, the calls recorded on the test ports, and that maker.ini ends exactly as
// kMakerIni with no ".bak" beside it.
constexpr const char* kMakerIni =
    "[Directories]\r\nStructureDir=/old/struct\r\n\r\n[APIClients]\r\nOther=x\r\n";

class ExpressTest : public MainWindowFixture {
 protected:
  // The order matters: the base fixture makes the window and temp dir first, and VRK_APPDATA
  // points into that dir before maker.ini is written there, so the window finds maker.ini in the
  // temp dir, as the Set Maker.ini message in TheSixButtons shows.
  void SetUp() override {
    MainWindowFixture::SetUp();
    ::setenv("VRK_APPDATA", (dir.path() + "/appdata").c_str(), 1);
    std::filesystem::create_directories(dir.path() + "/appdata/Adobe/FrameMaker/7.1");
    std::filesystem::create_directories(dir.path() + "/xml");
    std::filesystem::create_directories(dir.path() + "/plugins");
    makerIni = dir.write("appdata/Adobe/FrameMaker/7.1/maker.ini", kMakerIni);
    // The script exits 11 unless maker.ini, at the moment it runs, holds the KalvBlock line built
    // from the "/k.so" field below, so a zero result also proves the line was added before the
    // program started; it then writes the new block text with a CRLF to the file named by its
    // first argument.
    program = stub("fm.sh", "grep -q '^KalvBlock=Standard, , /k.so, all' \"" + makerIni +
                                "\" || exit 11\nprintf '<b>new text</b>\\r\\n' > \"$1\"\n");
    form->aSettings.programDir = dir.path() + "/";
    dir.write(std::filesystem::path(iniFilePath_(form->aSettings.programDir)).filename().string(),
              "FMProgram=" + program + "\r\nPluginDir=" + dir.path() + "/plugins\r\n");
    MemoHolder& h = holder(0);
    block = h.getCurNode();
    block->putName_("Block 1");
    block->aMemo = {"<b>old text</b>"};
    block->putField_("Class", "\"Block\"");
    // newMemoNode_ returns 0 on success and leaves the new node current, which is what lets the
    // next line fetch it as the "*Kalvera" node.
    ASSERT_EQ(form->newMemoNode_(), 0);
    MemoNode* kalvera = h.getCurNode();
    kalvera->putName_("*Kalvera");
    // Each value is stored in double quotes; "/k.so" is what the script greps for, and "/fdk" is
    // what the KalvBook line in TheSixButtons is built from.
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"StructureDir", dir.path() + "/struct"},
                                                          {"BlockXMLDir", dir.path() + "/xml"},
                                                          {"TemplateDir", dir.path()},
                                                          {"TemplateFilename", "t.fm"},
                                                          {"KalvBlockFDKDLL", "/k.so"},
                                                          {"FDKDLLPath", "/fdk"},
                                                          {"FrameMakerEXE", program}})
      kalvera->putField_(key, "\"" + value + "\"");
    // The block is made current again for T_EditBlock, and the flag is cleared after the set-up
    // edits, so a true flagChanged later can only come from the command under test.
    form->gotoMemoNode(block);
    h.flagChanged = false;
  }
  void TearDown() override { ::unsetenv("VRK_APPDATA"); }

  // Writing the same name again replaces the script at the same path, which is how the Break and
  // close tests swap in a long-running body while the program fields still point at it.
  std::string stub(const std::string& name, const std::string& body) {
    const std::string path = dir.write(name, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
    return path;
  }
  // maker.ini must come back byte for byte, CRLFs included, and the backup made while the block
  // was out must be gone.
  void expectMakerIniRestored() {
    EXPECT_EQ(readFile(makerIni), kMakerIni);
    EXPECT_FALSE(std::filesystem::exists(makerIni + ".bak"));
  }
  std::string editorText() { return qStringToSjis(form->getMemoEditor()->toPlainText()); }

  MemoNode* block = nullptr;
  std::string makerIni;
  std::string program;
};

TEST_F(ExpressTest, EditBlockReadsTheBlockBackIntoTheEditorAndMarksTheHolder) {
  EXPECT_EQ(form->runCommandNamed_("T_EditBlock"), 0) << message();
  EXPECT_EQ(message(), "Done: Edit Block");
  EXPECT_TRUE(logHas("Execute FrameMaker.exe"));
  // The script wrote "<b>new text</b>\r\n"; it comes back as one line, without the CRLF, in place
  // of the old text.
  EXPECT_EQ(block->aMemo, StringList{"<b>new text</b>"});
  EXPECT_EQ(editorText(), "<b>new text</b>");
  EXPECT_TRUE(holder(0).flagChanged);
  expectMakerIniRestored();
}

TEST_F(ExpressTest, TheWaitRunsEventsAndBreakStopsIt) {
  const std::string pidFile = dir.file("pid");
  // The script records its pid, then exec replaces it with a 60-second sleep under the same pid,
  // so the wait can only end early through Break.
  stub("fm.sh", "echo $$ > \"" + pidFile + "\"\nexec sleep 60\n");
  std::string whileWaiting;
  QTimer poll;
  // The timer can fire only if events run during the wait; the handler acts once, on the first
  // tick after the pid file exists, because it returns as soon as whileWaiting is non-empty.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!std::filesystem::exists(pidFile) || !whileWaiting.empty()) return;
    whileWaiting = message();
    EXPECT_FALSE(form->centralWidget()->isEnabled());  // no typing into the node that is out
    EXPECT_EQ(form->runCommandNamed_("T_EditBlock"), kRefusedBusy);  // no second hand-over
    form->panelButton_("Break")->click();
  });
  poll.start(20);
  EXPECT_EQ(form->runCommandNamed_("T_EditBlock"), -1);
  EXPECT_EQ(whileWaiting, "*Doing* Edit Block");
  EXPECT_EQ(message(),
            "Break: Edit Block stopped waiting; the block stays in " + dir.path() + "/xml/TMP.xml");
  EXPECT_EQ(block->aMemo, StringList{"<b>old text</b>"});
  EXPECT_FALSE(holder(0).flagChanged);
  EXPECT_FALSE(form->isBusy());
  EXPECT_TRUE(form->centralWidget()->isEnabled());
  expectMakerIniRestored();
  // Break stops only the wait, so the sleep is still running; the test ends it with SIGTERM, and
  // skips that if the pid file came out empty.
  const std::string pid = readFile(pidFile);
  if (!pid.empty()) ::kill(std::stoi(pid), SIGTERM);
}

// Closing the window while the block is out stops the wait as Break does,
// and the window stays open for the next close to ask as usual.
TEST_F(ExpressTest, ClosingTheWindowStopsTheWait) {
  const std::string pidFile = dir.file("pid");
  stub("fm.sh", "echo $$ > \"" + pidFile + "\"\nexec sleep 60\n");
  // Starting at true lets the handler try close once: the first close after the pid file appears
  // returns false, and that value stops further tries.
  bool closed = true;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (std::filesystem::exists(pidFile) && closed) closed = form->close();
  });
  poll.start(20);
  EXPECT_EQ(form->runCommandNamed_("T_EditBlock"), -1);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(form->isVisible());
  // rfind at position 0 returning 0 checks that the message starts with the Break text.
  EXPECT_EQ(message().rfind("Break: Edit Block stopped waiting", 0), 0u) << message();
  EXPECT_EQ(block->aMemo, StringList{"<b>old text</b>"});
  expectMakerIniRestored();
  const std::string pid = readFile(pidFile);
  if (!pid.empty()) ::kill(std::stoi(pid), SIGTERM);
}

TEST_F(ExpressTest, ReadOnlyIsRefusedBeforeTheBlockLeaves) {
  block->putReadOnly_(true);
  EXPECT_LT(form->runCommandNamed_("T_EditBlock"), 0);
  EXPECT_EQ(message(), "CANCEL: Current MemoNode is ReadOnly.");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/xml/TMP.xml"));
  expectMakerIniRestored();
}

// Start-up hides "Express"; our ini file naming the program shows it again
// when the menu opens, and without that it stays hidden.
TEST_F(ExpressTest, TheMenuItemShowsWhenTheProgramIsSetUp) {
  // The action is hidden by hand, as start-up does, and updateMenu_ for the "Window" menu decides
  // again from the program ini.
  QAction* express = form->menuItem_("Window", "", "Express");
  ASSERT_NE(express, nullptr);
  express->setVisible(false);
  form->updateMenu_(form->topMenu_("Window"));
  EXPECT_TRUE(express->isVisible());
  EXPECT_TRUE(express->isEnabled());

  // Rewritten with only FontSize, the ini names no program, so the next update leaves the item
  // hidden.
  dir.write(std::filesystem::path(iniFilePath_(form->aSettings.programDir)).filename().string(),
            "FontSize=12\r\n");
  express->setVisible(false);
  form->updateMenu_(form->topMenu_("Window"));
  EXPECT_FALSE(express->isVisible());
}

TEST_F(ExpressTest, TheSixButtons) {
  EXPECT_EQ(form->runCommandNamed_("UIShowExpress"), 0);
  TFormExpress& express = TFormExpress::of_(*form);
  EXPECT_TRUE(express.isVisible());
  EXPECT_EQ(express.windowTitle(), QStringLiteral("Form Express noname.mxa"));
  // The helper clicks the captioned button and returns the window's status text; a null button is
  // reported with its caption and the click skipped, so the remaining steps still run.
  const auto click = [&](const char* caption) {
    QPushButton* button = express.button_(caption);
    EXPECT_NE(button, nullptr) << caption;
    if (button) button->click();
    return qStringToSjis(express.statusText());
  };

  EXPECT_EQ(click("Set Maker.ini"), "Done: Set Maker.ini " + makerIni);
  // Set Maker.ini adds a KalvBook line built from FDKDLLPath "/fdk" plus "/KalvBook_fdk.dll";
  // Unset then restores the original text exactly.
  EXPECT_NE(readFile(makerIni).find("KalvBook=Standard, , /fdk/KalvBook_fdk.dll, structured"),
            std::string::npos);
  EXPECT_EQ(click("Unset Maker.ini"), "Done: Unset Maker.ini " + makerIni);
  EXPECT_EQ(readFile(makerIni), kMakerIni);

  EXPECT_EQ(click("Edit Maker.ini"), "Edit " + makerIni);
  EXPECT_EQ(ports.desktop.calls.back().rfind("open " + makerIni, 0), 0u)
      << ports.desktop.calls.back();
  EXPECT_EQ(click("Exec FrameMaker"), "Exec " + program);
  EXPECT_EQ(ports.desktop.calls.back().rfind("start " + program, 0), 0u);

  // Edit Block: the plug-in's files come from beside the memo file.
  const std::string cwd = std::filesystem::current_path().string();
  // The expected Edit Block paths are all under the temp dir, so the working directory is moved
  // there and put back at the end.
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(click("Edit Block"), "Not Found " + dir.path() + "/KalvBlock_fdk.ini");
  ASSERT_FALSE(ports.prompter.asked.empty());
  EXPECT_EQ(ports.prompter.asked.back().text, "Not Found " + dir.path() + "/KalvBlock_fdk.ini");
  dir.write("KalvBlock_fdk.ini", "ini");
  dir.write("KalvBlock_fdk.act", "act");
  // With both files present the program is started on Parameter.xml and run in that directory;
  // only the .ini is copied into PluginDir, the .act is not.
  EXPECT_EQ(click("Edit Block"), "Done: Edit Block " + dir.path() + "/Parameter.xml");
  EXPECT_EQ(ports.desktop.calls.back(),
            "start " + program + " " + dir.path() + "/Parameter.xml in " + dir.path() + "/");
  EXPECT_EQ(readFile(dir.path() + "/plugins/KalvBlock_fdk.ini"), "ini");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/plugins/KalvBlock_fdk.act"));

  EXPECT_EQ(click("Make Book"), "CANCEL: This is not BOOK.");
  block->putName_("BOOK manual");
  EXPECT_EQ(click("Make Book"), "CANCEL: Current MemoNode did not have a TreeNode.");
  std::filesystem::current_path(cwd);
}

}  // namespace
}  // namespace vrk
