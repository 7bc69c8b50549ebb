// The holder property dialog through its command: what it shows of a holder
// and what "OK" leaves in the saved holder file and the memo file.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "PropatyTestSupport.h"
#include "dialogs/TFormHolder2.h"
#include "platform/Path.h"
#include "text/StringEX.h"

namespace vrk::windowtest {
namespace {

// Opens TFormHolder2 through UIShowPropatyHolder inside withModal, lets a callback read and change
// its controls, and then checks what OK or Cancel left in the holder, in the memo file's changed
// flag and in the holder file written by saveHolder_. kIdeasFields are the extra fields the first
// holder is opened with; the mail servers and the address are filled so the test can see that
// emptied boxes leave no field behind.
const char* const kIdeasFields =
    "  <Field Color=\"clRed\"/>\r\n"
    "  <Field NewNodeOption=\"select\"/>\r\n"
    "  <Field SelectNodeName=\"tmpl\"/>\r\n"
    "  <Field FileExt=\".txt\"/>\r\n"
    "  <Field FlagSameName=\"true\"/>\r\n"
    "  <Field SMTPServer=\"smtp.example.org\"/>\r\n"
    "  <Field POPServer=\"pop.example.org\"/>\r\n"
    "  <Field To=\"a@example.org\"/>\r\n";

class HolderDialog : public MainWindowFixture {
 protected:
  int openDialog(const std::function<void(TFormHolder2&)>& act) {
    return withModal<TFormHolder2>([this] { return form->UIShowPropatyHolder(); }, act);
  }
  // Saves with saveHolder_, failing the test with its reason on a non-zero result, and returns the
  // fields read back from the file just written.
  StringList saveAndReadBack(MemoHolder& saved) {
    std::string why;
    EXPECT_EQ(form->saveHolder_(saved, &why), 0) << why;
    return savedHolderFields(saved.getFileName());
  }
};

TEST_F(HolderDialog, ShowsTheHolderAndOKKeepsWhatItShowedInTheSavedFile) {
  openMemoFile({{"Ideas", {{"a"}, {"tmpl"}}, kIdeasFields}, {"Plain", {{"p"}}}});
  MemoHolder& ideas = holder(0);
  ASSERT_EQ(form->getCurHolder(), &ideas);
  file().flagChanged = false;

  EXPECT_EQ(openDialog([](TFormHolder2& dialog) {
              EXPECT_EQ(dialog.RadioGroupNewNodeOP->itemIndex(), 3);  // "select" shows "Select"
              EXPECT_EQ(dialog.RadioGroupFileExt->itemIndex(), 1);    // ".txt" shows ".mhz"
              EXPECT_TRUE(dialog.CheckBoxFlagSameName->isChecked());
              // The "clRed" field is shown as the value 0x0000FF, and the Color field written back
              // must convert to that same value.
              EXPECT_EQ(dialog.StaticTextColor->colour(), std::optional<std::uint32_t>(0x0000FF));
              // With no FormatNumber field the box shows "%.5d", and keeping it writes no field.
              EXPECT_EQ(dialog.ComboBoxFormatNumber->currentText(), "%.5d");
              EXPECT_EQ(dialog.aMailEdits.at("POPServer")->text(), "pop.example.org");
              EXPECT_EQ(dialog.EditSelectNodeName->text(), "tmpl");
              // Emptying every mail box and unticking FlagSameName must leave none of those keys
              // in the saved file.
              for (auto& [caption, edit] : dialog.aMailEdits) edit->clear();
              dialog.CheckBoxFlagSameName->setChecked(false);
              dialog.CheckBoxReadOnly->setChecked(true);
              dialog.buttonOK()->click();
            }),
            0);
  EXPECT_TRUE(ideas.isReadOnly());
  EXPECT_TRUE(ideas.flagChanged);
  EXPECT_TRUE(file().flagChanged);  // it lists FileExt and the read-only flag

  StringList saved = saveAndReadBack(ideas);
  // The ".mhz" choice renames the holder's file when it is saved.
  EXPECT_EQ(extractFileExt_(ideas.getFileName()), ".mhz");
  EXPECT_EQ(fieldOf(saved, "NewNodeOption"), "\"Select\"");
  EXPECT_EQ(fieldOf(saved, "FileExt"), "\".mhz\"");
  EXPECT_EQ(fieldOf(saved, "FlagReadOnly"), "\"true\"");
  EXPECT_EQ(fieldOf(saved, "FlagSameName"), "");
  EXPECT_EQ(textToColour_(unquote_(fieldOf(saved, "Color"))), 0x0000FFu);
  EXPECT_EQ(fieldOf(saved, "FormatNumber"), "");  // the default, as before
  // POP3Server is checked too because the POPServer box writes that key, as the second round
  // shows.
  for (const char* key : {"SMTPServer", "POP3Server", "POPServer", "To"})
    EXPECT_EQ(fieldOf(saved, key), "") << key;

  // Read-only off again, and a mail box filled: POPServer edits POP3Server.
  openDialog([](TFormHolder2& dialog) {
    EXPECT_TRUE(dialog.CheckBoxReadOnly->isChecked());
    EXPECT_EQ(dialog.aMailEdits.at("POPServer")->text(), "");
    dialog.CheckBoxReadOnly->setChecked(false);
    // The surrounding spaces are trimmed on OK; the saved POP3Server value has none.
    dialog.aMailEdits.at("POPServer")->setText(" pop3.example.org ");
    dialog.buttonOK()->click();
  });
  EXPECT_FALSE(ideas.isReadOnly());
  saved = saveAndReadBack(ideas);
  // Only "not true" is asserted, so the field may be absent or hold another value.
  EXPECT_NE(fieldOf(saved, "FlagReadOnly"), "\"true\"");
  EXPECT_EQ(fieldOf(saved, "POP3Server"), "\"pop3.example.org\"");

  // A holder without a colour after one with it: the face colour, and no
  // Color field after OK.
  form->_changeCurrentHolder_(&holder(1), false);
  openDialog([](TFormHolder2& dialog) {
    // A holder with no Color field shows no colour, and OK must not add one.
    EXPECT_EQ(dialog.StaticTextColor->colour(), std::nullopt);
    EXPECT_EQ(dialog.RadioGroupNewNodeOP->itemIndex(), 0);
    EXPECT_EQ(dialog.RadioGroupFileExt->itemIndex(), 0);
    EXPECT_FALSE(dialog.CheckBoxFlagSameName->isChecked());
    EXPECT_EQ(dialog.aMailEdits.at("POPServer")->text(), "");
    dialog.buttonOK()->click();
  });
  EXPECT_EQ(holder(1).getField_("Color"), "");
  EXPECT_EQ(fieldOf(saveAndReadBack(holder(1)), "Color"), "");
}

TEST_F(HolderDialog, AMhzSwitchIsSavedWithTheMemoFileAndReopens) {
  const std::string path = openMemoFile({{"Ideas", {{"a"}, {"b"}}}});
  file().flagChanged = false;
  openDialog([](TFormHolder2& dialog) {
    // Item 1 of the FileExt group is ".mhz".
    dialog.RadioGroupFileExt->item_(1)->click();
    dialog.buttonOK()->click();
  });
  EXPECT_TRUE(file().flagChanged);
  // What the user saves: the memo file (changed) and the changed holder.
  ASSERT_GT(form->UISaveFileWithoutMSG(), 0);
  ASSERT_EQ(form->UISaveHolderNoMSG(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("Ideas.mhz")));

  // Reloading the saved memo file finds the holder under its new extension, with both records.
  ASSERT_EQ(form->_loadMemoFile_(path), 0);
  MemoHolder& reopened = holder(0);
  EXPECT_EQ(reopened.getFileExt(), "\".mhz\"");
  ASSERT_EQ(form->getCurHolder(), &reopened);
  EXPECT_NE(reopened.findNode_("a"), nullptr);
  EXPECT_NE(reopened.findNode_("b"), nullptr);
}

TEST_F(HolderDialog, AFormatTheFormattersRefuseKeepsTheDialogOpenAndNamesTheField) {
  struct Case {
    const char* box;
    const char* text;
  };
  for (const Case& c : {Case{"FormatNumber", "%s"}, Case{"FormatNumber", "%d %d"},
                        Case{"FormatDate", "abc"}, Case{"FormatDate", "yyyy\tmm"}}) {
    // Each case starts from a fresh memo file so no earlier case's fields remain.
    openMemoFile({{"Ideas", {{"a"}}}});
    const std::size_t askedBefore = ports.prompter.asked.size();
    openDialog([&](TFormHolder2& dialog) {
      QComboBox* box = std::string(c.box) == "FormatNumber" ? dialog.ComboBoxFormatNumber
                                                            : dialog.ComboBoxFormatDate;
      box->setEditText(QString::fromUtf8(c.text));
      // Another option is changed as well, to show that a refused OK takes nothing from the
      // dialog.
      dialog.RadioGroupNewNodeName->item_(2)->click();
      dialog.buttonOK()->click();
      // OK was refused, so the dialog is still open and Cancel closes it.
      EXPECT_TRUE(dialog.isVisible()) << c.text;
      dialog.buttonCancel()->click();
    });
    // One prompt per refusal, and its text starts with the box name and ": ".
    ASSERT_EQ(ports.prompter.asked.size(), askedBefore + 1) << c.text;
    EXPECT_EQ(ports.prompter.asked.back().text.rfind(std::string(c.box) + ": ", 0), 0u)
        << ports.prompter.asked.back().text;
    EXPECT_EQ(holder(0).getField_(c.box), "") << c.text;
    EXPECT_EQ(holder(0).getField_("NewNodeName"), "") << "nothing was taken";
  }
}

TEST_F(HolderDialog, ExplorerOpensTheHolderFilesFolderOrNamesTheMissingFile) {
  openMemoFile({{"Ideas", {{"a"}}}});
  openDialog([](TFormHolder2& dialog) {
    // The holder's file is in the temp dir, so this click opens its folder through the desktop
    // port.
    dialog.ButtonExplorer->click();
    dialog.StaticTextFileName->setText("/no/such/dir/x.mxh");
    // This path does not exist, so no desktop call is made and the path is shown through the
    // prompter instead.
    dialog.ButtonExplorer->click();
    dialog.buttonCancel()->click();
  });
  ASSERT_EQ(ports.desktop.calls.size(), 1u);
  EXPECT_EQ(ports.desktop.calls[0].rfind("explore " + dir.path(), 0), 0u) << ports.desktop.calls[0];
  ASSERT_FALSE(ports.prompter.asked.empty());
  EXPECT_EQ(ports.prompter.asked.back().text, "/no/such/dir/x.mxh");
}

}  // namespace
}  // namespace vrk::windowtest
