// The application property dialog and the ini lines it leaves behind.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "PropatyTestSupport.h"
#include "dialogs/TFormPropatyApl.h"
#include "dialogs/TFormPropatyParts.h"
#include "shell/AppSettings.h"
#include "shell/Startup.h"

namespace vrk::windowtest {
namespace {

// iniPath() is built from programDir, so each test's ini file goes into its own scratch folder,
// named with its trailing slash.
class AppDialog : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    form->aSettings.programDir = beside.path() + "/";
  }
  int openDialog(const std::function<void(TFormPropatyApl&)>& act) {
    // Runs `act` while the modal dialog opened by UIShowPropatyAPL is showing; the return value is
    // whatever withModal passes back, which is 0 in the font test.
    return withModal<TFormPropatyApl>([this] { return form->UIShowPropatyAPL(); }, act);
  }
  std::string iniPath() { return iniFilePath_(form->aSettings.programDir); }

  // Holds the ini file, while `dir` holds the folders the tests pick.
  ScratchDir beside;
};

// The prompter answers in queue order: first the folder without a slash, then with one. Both are
// stored with exactly one trailing slash, so the second click leaves the setting as the first
// click made it.
TEST_F(AppDialog, SetTempDirStoresTheFolderWithOneSlash) {
  std::filesystem::create_directory(dir.file("tmp"));
  ports.prompter.answerText(dir.file("tmp"));
  ports.prompter.answerText(dir.file("tmp") + "/");
  openDialog([&](TFormPropatyApl& dialog) {
    dialog.ButtonSetTempDir->click();
    EXPECT_EQ(form->aSettings.tempDir, dir.file("tmp") + "/");
    EXPECT_EQ(dialog.EditTempDir->text().toStdString(), dir.file("tmp") + "/");
    dialog.ButtonSetTempDir->click();
    EXPECT_EQ(form->aSettings.tempDir, dir.file("tmp") + "/");
    dialog.ButtonClose->click();
  });
  // The question asked was a folder choice.
  ASSERT_GE(ports.prompter.asked.size(), 1u);
  EXPECT_EQ(ports.prompter.asked[0].kind, Prompt::Kind::Directory);
  EXPECT_EQ(form->getTempDir(), dir.file("tmp") + "/");
}

// A temp folder that does not exist is named in quotes in a confirmation box and nothing is
// explored (-1); an existing folder given without a slash is explored with one added (0).
TEST_F(AppDialog, ExplorerShowsAMissingFolderInQuotesAndExploresAnExistingOne) {
  form->putTempDir_("/no/such/folder/");
  TFormPropatyApl* dialog = form->getFormPropatyApl();
  EXPECT_EQ(dialog->explorer(), -1);
  ASSERT_EQ(ports.prompter.asked.size(), 1u);
  EXPECT_EQ(ports.prompter.asked[0].text, "\"/no/such/folder/\" not exists.");
  EXPECT_EQ(ports.prompter.asked[0].box, BoxKind::Confirmation);
  EXPECT_TRUE(ports.desktop.calls.empty());

  form->putTempDir_(dir.path());
  EXPECT_EQ(dialog->explorer(), 0);
  EXPECT_EQ(ports.desktop.calls, (StringList{"explore " + dir.path() + "/"}));
}

// The font picked in the dialog stays on the main window after the dialog closes, and closing
// writes the FontName and FontSize lines, with CR LF ends, into the ini file.
TEST_F(AppDialog, TheFontChosenWithFontSurvivesClosingTheDialog) {
  ports.prompter.answerFont("DejaVu Serif", 17);
  EXPECT_EQ(openDialog([](TFormPropatyApl& dialog) {
              dialog.ButtonFont->click();
              dialog.ButtonClose->click();
            }),
            0);
  EXPECT_EQ(form->font().family(), "DejaVu Serif");
  EXPECT_EQ(form->font().pointSize(), 17);
  // Closing posts a message stamped with the fixture clock's time.
  EXPECT_EQ(message(), "Close FormPropatyAPL 2024/12/08 10:10:10:123");
  const std::string ini = readFile(iniPath());
  EXPECT_NE(ini.find("FontName=DejaVu Serif\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("FontSize=17\r\n"), std::string::npos) << ini;
}

// A value that is not a number is refused on Close: the dialog stays up and the prompt starts with
// "AutoSaveTime: ". The accepted value counts seconds: 100 s after the last save nothing is due,
// and at 121 s the changed holder is saved, which clears flagChanged.
TEST_F(AppDialog, AutoSaveTimeIsCheckedOnCloseAndUsedByAutoSave) {
  openMemoFile({{"Ideas", {{"a"}}}});
  openDialog([&](TFormPropatyApl& dialog) {
    dialog.EditAutoSaveTime->setText("two minutes");
    dialog.ButtonClose->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ports.prompter.asked.back().text.rfind("AutoSaveTime: ", 0), 0u);
    dialog.EditAutoSaveTime->setText("120");
    // Item 2 of the drag-and-drop group is DropMode::ExtractFileName.
    dialog.RadioGroupDragAndDrop->item_(2)->click();
    dialog.ButtonClose->click();
  });
  EXPECT_EQ(form->getAutoSaveTime(), 120);
  EXPECT_EQ(form->aSettings.dropMode, DropMode::ExtractFileName);

  holder(0).flagChanged = true;
  form->timeAutoSave = ports.clock.now();
  ports.clock.advanceMs(100 * 1000);
  form->onIdle();
  EXPECT_TRUE(holder(0).flagChanged) << "not yet due";
  ports.clock.advanceMs(21 * 1000);
  form->onIdle();
  EXPECT_FALSE(holder(0).flagChanged);
}

// The comment line, FontName and the unknown key X are kept byte for byte. The lower-case
// "autosavetime" line keeps its quotes and takes the new value, and the empty TempDir line is
// filled in.
TEST_F(AppDialog, OnlyTheChangedLinesOfTheIniFileAreRewritten) {
  const std::string before =
      "; settings\r\nFontName=Old Font\r\nautosavetime=\"0\"\r\nX=1\r\nTempDir=\r\n";
  // The file gets iniPath()'s name inside `beside`.
  beside.write(std::filesystem::path(iniPath()).filename().string(), before);
  std::filesystem::create_directory(dir.file("t"));
  ports.prompter.answerText(dir.file("t"));
  openDialog([](TFormPropatyApl& dialog) {
    dialog.ButtonSetTempDir->click();
    dialog.EditAutoSaveTime->setText("300");
    dialog.ButtonClose->click();
  });
  EXPECT_EQ(readFile(iniPath()),
            "; settings\r\nFontName=Old Font\r\nautosavetime=\"300\"\r\nX=1\r\n"
            "TempDir=" +
                dir.file("t") + "/\r\n");
  // Nothing changed: the file is not written at all.
  std::filesystem::remove(iniPath());
  openDialog([](TFormPropatyApl& dialog) { dialog.ButtonClose->click(); });
  EXPECT_FALSE(std::filesystem::exists(iniPath()));
}

// editIniValues_ works on the file's bytes. It finds the first line whose key matches apart from
// letter case and surrounding blanks, keeps what stands before '=' and the value's quotes, and
// adds a missing key at the end with the file's own line end, or CR LF when there is none to copy.
// It returns true when the bytes changed.
TEST(IniValues, EditsTheKeysLineInPlace) {
  struct Case {
    const char* name;
    std::string before;
    IniValues values;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"replaced, letter case ignored",
       "A=1\r\nfontsize=9\r\nB=2\r\n",
       {{"FontSize", "12"}},
       "A=1\r\nfontsize=12\r\nB=2\r\n"},
      {"quotes kept", "TempDir=\"/a/\"\n", {{"TempDir", "/b/"}}, "TempDir=\"/b/\"\n"},
      {"first line wins", "K=1\nK=2\n", {{"K", "3"}}, "K=3\nK=2\n"},
      {"appended with the file's line end", "A=1\n", {{"K", "v"}}, "A=1\nK=v\n"},
      {"after a last line without its end", "A=1", {{"K", "v"}}, "A=1\r\nK=v\r\n"},
      {"a new file ends in CR LF", "", {{"K", "v"}}, "K=v\r\n"},
      {"blanks around the key", " K = 1\r\n", {{"K", "2"}}, " K =2\r\n"},
      {"a line without = is no key", "K\r\n", {{"K", "2"}}, "K\r\nK=2\r\n"},
  };
  for (const Case& c : cases) {
    std::string bytes = c.before;
    EXPECT_TRUE(editIniValues_(bytes, c.values)) << c.name;
    EXPECT_EQ(bytes, c.after) << c.name;
  }
  std::string same = "K=\"v\"\r\n";
  // Once the quotes are set aside, "v" is the value already stored, so nothing changes and the
  // result is false.
  EXPECT_FALSE(editIniValues_(same, {{"K", "v"}}));
  EXPECT_EQ(same, "K=\"v\"\r\n");
}

}  // namespace
}  // namespace vrk::windowtest
