// The memo file property dialog: OK keeps the colour and memo in the memo
// file and marks it changed, so that they reach the saved ".mxa".
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "PropatyTestSupport.h"
#include "dialogs/TFormMXA2.h"

namespace vrk::windowtest {
namespace {

// Opens TFormMXA2 through UIShowPropatyMXA2 under withModal, picks a colour through the prompter's
// queued answer, replaces the memo and presses OK, then checks that the memo file is marked
// changed, that the text is split into lines and that a save writes both colour and memo into the
// ".mxa"; a second round with Cancel must change neither.
class FileDialog : public MainWindowFixture {};

TEST_F(FileDialog, OKMarksTheMemoFileChangedAndTheSaveKeepsColourAndMemo) {
  const std::string path = openMemoFile({{"Ideas", {{"a"}}}});
  file().flagChanged = false;
  // choose() takes its colour from this queued answer, and the save writes it as "clRed".
  ports.prompter.answerColour(0x0000FF);
  EXPECT_EQ(withModal<TFormMXA2>([this] { return form->UIShowPropatyMXA2(); },
                                 [&](TFormMXA2& dialog) {
                                   EXPECT_EQ(dialog.StaticTextFileName->text().toStdString(), path);
                                   EXPECT_EQ(dialog.StaticTextName->text(), "work");
                                   EXPECT_EQ(dialog.StaticTextColor->colour(), std::nullopt);
                                   dialog.StaticTextColor->choose();
                                   dialog.Memo1->setPlainText("first\nsecond");
                                   dialog.buttonOK()->click();
                                 }),
            0);
  EXPECT_TRUE(file().flagChanged);
  // "first\nsecond" is stored as two lines.
  EXPECT_EQ(file().aMemo, (StringList{"first", "second"}));
  ASSERT_GT(form->UISaveFileWithoutMSG(), 0);
  const std::string saved = readFile(path);
  EXPECT_NE(saved.find("Color=\"clRed\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("first"), std::string::npos) << saved;

  // CANCEL changes nothing.
  file().flagChanged = false;
  withModal<TFormMXA2>([this] { return form->UIShowPropatyMXA2(); },
                       [](TFormMXA2& dialog) {
                         dialog.Memo1->setPlainText("other");
                         dialog.buttonCancel()->click();
                       });
  EXPECT_FALSE(file().flagChanged);
  EXPECT_EQ(file().aMemo, (StringList{"first", "second"}));
}

}  // namespace
}  // namespace vrk::windowtest
