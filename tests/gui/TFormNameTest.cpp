// The rename dialog: filling it for a node, the calendar, "Set" with the
// holder's date pattern, the buttons over the name box, and the history.
#include <QCalendarWidget>
#include <QComboBox>
#include <QPushButton>

#include "MainWindowTestSupport.h"
#include "dialogs/TFormName.h"
#include "platform/SJ.h"

namespace vrk::windowtest {
namespace {

// Each test starts from one fixed moment, 2024-05-15 09:00, so names that give only a day, or a
// month and day, and the "Today" button all resolve into May 2024; the dialog is the window's
// single instance.
class TFormNameTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // The clock's year and month fill in what a name leaves out: "3 shopping" becomes 2024-05-03
    // below, and "Today" lands on 2024-05-15.
    ports.clock.set({2024, 5, 15, 9, 0, 0, 0});
    dialog = &TFormName::instanceFor_(form.get());
    // Without an owner, "Set" has no holder to read the date pattern from and leaves the text as
    // it was, as the end of the Set test shows.
    dialog->setOwner_(form.get());
  }
  MemoNode& node(const std::string& name) {
    // Made in the current holder, whose FormatDate field the Set test changes.
    MemoNode* made = form->getCurHolder()->newNode();
    made->putName_(name);
    return *made;
  }
  // The box text after pressing the button on text.
  std::string press(std::string_view group, std::string_view caption, std::string_view text) {
    // The buttons act on the box's text, so the text is put in first. EXPECT is used instead of
    // ASSERT because gtest's ASSERT can only return from a void function; if the button is
    // missing, the text comes back unchanged and the failure names the caption.
    dialog->putNameText_(text);
    QPushButton* button = dialog->button_(group, caption);
    EXPECT_NE(button, nullptr) << caption;
    if (button) button->click();
    return dialog->getNameText();
  }
  TFormName* dialog = nullptr;
};

// "3" is a day of the clock's month, "0105" is a month and day in the clock's year, and "240105"
// gives year, month and day; "45" is no day, so the calendar shows the clock's date, 2024-05-15.
TEST_F(TFormNameTest, FillingReadsTheCalendarDateFromTheName) {
  EXPECT_EQ(&TFormName::instanceFor_(form.get()), dialog);  // one per window
  const struct {
    const char* name;
    LocalTime date;
  } cases[] = {
      {"3 shopping", {2024, 5, 3}},
      {"45 shopping", {2024, 5, 15}},
      {"0105 plan", {2024, 1, 5}},
      {"240105", {2024, 1, 5}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dialog->putObject_(&node(c.name)), 0) << c.name;
    EXPECT_EQ(dialog->calendarDate(), (LocalTime{c.date.year, c.date.month, c.date.day})) << c.name;
    // Filling puts the name back with one space after it.
    EXPECT_EQ(dialog->getNameText(), std::string(c.name) + " ");
  }
  openMemoFile({{"Diary", {{"x"}}}});
  EXPECT_EQ(dialog->putObject_(form->getCurMemoNode()), 0);
  // The title ends with the holder's name.
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Change MemoNode's Name : work : Diary"));
  // With no node there is nothing to fill, so the result is -1.
  EXPECT_EQ(dialog->putObject_(nullptr), -1);
}

// "Set" replaces the date found in the name, or else the first word, with the calendar date in the
// holder's FormatDate; an empty pattern gives the same YYYYMMDD as having no pattern at all.
TEST_F(TFormNameTest, SetWritesTheCalendarDateInTheHoldersPattern) {
  dialog->putObject_(&node("20240105 meeting"));
  ASSERT_TRUE(dialog->setCalendarDate_({2024, 1, 7}));
  EXPECT_EQ(press("Calendar", "Set", "20240105 meeting"), "20240107 meeting");
  // "Meeting" holds no date, so its only word is replaced and a space follows the date.
  EXPECT_EQ(press("Calendar", "Set", "Meeting"), "20240107 ");
  form->getCurHolder()->putField_("FormatDate", "\"YYYY/MM/DD ddd\"");
  // The date found in the middle is rewritten in place, so "Memo" stays before it and " x" after;
  // "ddd" adds the weekday of 2024-01-07, spelled here through SJ.
  EXPECT_EQ(press("Calendar", "Set", "Memo 20240105 x"), "Memo 2024/01/07 " + SJ("日") + " x");
  form->getCurHolder()->putField_("FormatDate", "\"\"");
  // The first word, "Meeting", is replaced and " notes" is kept.
  EXPECT_EQ(press("Calendar", "Set", "Meeting notes"), "20240107 notes");

  dialog->setOwner_(nullptr);
  EXPECT_EQ(press("Calendar", "Set", "20240105 meeting"), "20240105 meeting");
}

// A year step keeps the month and takes the nearest day that exists: 2024-02-29 minus a year
// becomes 2023-02-28, and the two later steps go on from the 28th.
TEST_F(TFormNameTest, CalendarButtonsStepWholeYears) {
  dialog->setCalendarDate_({2024, 2, 29});
  dialog->button_("Calendar", "<<")->click();
  EXPECT_EQ(dialog->calendarDate(), (LocalTime{2023, 2, 28}));
  dialog->button_("Calendar", ">>")->click();
  dialog->button_("Calendar", ">>")->click();
  EXPECT_EQ(dialog->calendarDate(), (LocalTime{2025, 2, 28}));
  dialog->button_("Calendar", "Today")->click();
  EXPECT_EQ(dialog->calendarDate(), (LocalTime{2024, 5, 15}));
  // A date that does not exist is refused with false.
  EXPECT_FALSE(dialog->setCalendarDate_({2024, 2, 30}));  // refused: the date stays
  EXPECT_EQ(dialog->calendarDate(), (LocalTime{2024, 5, 15}));
}

// "$1", "$2" and "$3" act on the first, second and third word: a star or caption is inserted
// before that word, "cutN" removes it, and Inc or Dec steps the number in it. When the word is
// missing ("abc " has no second word) or is not a plain number ("9a"), the text stays as it was.
TEST_F(TFormNameTest, TheButtonsEditTheNameBox) {
  const std::string star = SJ("★");
  const struct {
    const char* group;
    std::string caption;
    std::string text;
    std::string result;
  } cases[] = {
      {"$1", star, "abc ", star + " abc "},
      {"$1", "URL", "abc", "URL abc"},
      {"$1", "Inc", "memo09 a", "memo10 a"},
      {"$1", "Dec", "9", "8"},
      {"$2", SJ("月"), "0105 plan", "0105 " + SJ("月") + " plan"},
      {"$2", "cut2", "abc ", "abc "},
      {"$2", "Inc", "Page 09 x", "Page 10 x"},
      {"$2", "Dec", "Page 9a", "Page 9a"},
      {"$3", star, "a b c", "a b " + star + " c"},
      {"$3", "cut3", "a b c d", "a b d"},
      {"Tools", "Inc10", "scan05.jpg", "scan15.jpg"},
      {"Tools", "Dec10", "scan05.jpg", "scan95.jpg"},
      {"Tools", "Inc10", "9.txt", "9.txt"},
      {"Tools", "CH2", "C:\\data\\memo.txt", "\\data\\memo.txt"},
      {"Tools", "Cut Head", "C:\\data\\memo.txt", ":\\data\\memo.txt"},
      {"Tools", "Cut Tail", "memo.txt", "memo."},
      {"Tools", "ChangeFileExt,''", "memo.txt", "memo"},
      {"Tools", "CH1", SJ("日本"), SJ("本")},
      {"Tools", "CT1", SJ("日本"), SJ("日")},
      {"Tools", "ExtractFilename", SJ("C:\\ソフト\\表.txt"), SJ("表.txt")},
      {"Tools", "ExtractFilename", SJ("ソフト"), SJ("ソフト")},
      {"Tools", "*", "abc", "*"},
      {"Tools", "Clear", "abc", ""},
  };
  // Each number step keeps its digit count, and every case agrees with counting modulo 10 to that
  // many digits: 09+1=10, 05+10=15, 05−10 wraps to 95, and 9+10=19 keeps one digit, 9. The "CH"
  // and "CT" cuts remove whole double-byte characters, and ExtractFilename keeps what follows the
  // last backslash.
  for (const auto& c : cases)
    EXPECT_EQ(press(c.group, c.caption, c.text), c.result) << c.group << " " << c.caption;

  // Reset puts back the node's name without the space that filling added.
  dialog->putObject_(&node("orig"));
  EXPECT_EQ(press("Tools", "Reset", "changed"), "orig");
}

// ok() puts the box text at the front of the history and drops an earlier entry that matches it
// apart from letter case, so "first" gives way to "FIRST"; the box's list follows the history and
// keeps the accepted text.
TEST_F(TFormNameTest, OkMovesTheNameToTheFrontOfTheHistory) {
  for (const char* name : {"first", "second", "FIRST"}) {
    dialog->putNameText_(name);
    dialog->ok();
  }
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->history(), (StringList{"FIRST", "second"}));
  QComboBox* box = dialog->nameBox();
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(0), QStringLiteral("FIRST"));
  EXPECT_EQ(dialog->getNameText(), "FIRST");

  dialog->putNameText_("dropped");
  // Cancel leaves the history as it was, so "dropped" never enters it.
  dialog->cancel();
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(dialog->history().size(), 2u);
}

}  // namespace
}  // namespace vrk::windowtest
