// The [MarkWord] menu on the selected lines of the node editor's memo: each
// item changes only the selection, leaves it selected, and reaches the node
// with the next commit.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "MainWindowTestSupport.h"
#include "shell/TFrameMemoNode.h"

namespace vrk::windowtest {
namespace {

// Each test starts from a file with one holder, H, holding one node named note; that name is what
// the Add Name, Add Name+ and Replace Name items write.
class TFormMainScriptMarkWord : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    openMemoFile({{"H", {{"note"}}}});
  }
  // The node editor is reached through the frame holder and cast to TFrameMemoNode by reference,
  // so the cast throws std::bad_cast if the frame shows any other kind of editor.
  QPlainTextEdit* memo() {
    return dynamic_cast<TFrameMemoNode&>(form->getFrameMemoHolder()->nodeEditor()).memoEditor();
  }
  // The memo "head\n" + text + "\ntail" with text selected.
  void selectBetween(const QString& text) {
    memo()->setPlainText("head\n" + text + "\ntail");
    QTextCursor cursor(memo()->document());
    // Position 5 is just past "head\n" (four letters and the newline), so the anchor sits on the
    // first character of text; for "a\nb" the selection runs from 5 to 8 and ends just before
    // "\ntail".
    cursor.setPosition(5);
    cursor.setPosition(5 + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
    memo()->setTextCursor(cursor);
  }
  QString selection() {
    // Qt's selectedText() gives each line break as U+2029, so it is turned back into '\n' before
    // the text is compared with the plain strings of the cases.
    return memo()->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
  }
};

TEST_F(TFormMainScriptMarkWord, EachItemChangesTheSelectedLinesOnly) {
  struct Case {
    const char* submenu;
    const char* caption;
    const char* selected;
    const char* result;
  };
  // An empty submenu means the item sits directly under [MarkWord]. result is both what stays
  // selected and what replaces the selection between head and tail. Some traced rows: DEL Head 2
  // drops two characters from each line, so "あいう" keeps "う" (it counts characters, not bytes).
  // Sort puts "A" before "a" and "b". Set Number %.3d pads each number to three digits ("001a").
  // Auto numbers from 1.
  const Case cases[] = {
      {"", "trim", "  a \n b", "a\nb"},
      {"Add Head", ">", "a\nb", ">a\n>b"},
      {"Add Head", "(SPACE)", "a", " a"},
      {"Add Head", "●", "a\nb", "●a\n●b"},
      {"Add Tail", "<BR>", "a\nb", "a<BR>\nb<BR>"},
      {"DEL Head", "2", "あいう\nabc", "う\nc"},
      {"", ",LF", "a,b\nc", "a\nb\nc"},
      {"", "OneLine", "a\nb\nc", "a,b,c"},
      {"", "Sort", "b\nA\na", "A\na\nb"},
      {"", "Reverse", "1\n2\n3", "3\n2\n1"},
      {"Set Number", "%.3d", "a\nb", "001a\n002b"},
      {"Set Number", "Auto", "a\nb", "1a\n2b"},
      {"", "Remove Empty Line", "a\n \nb", "a\nb"},
      {"", "Add Name", "x", "xnote"},
      {"", "Add Name+", "x", "x note"},
      {"", "Replace Name", "x\ny", "note"},
  };
  // Each case writes the memo afresh, so the cases never build on one another's output.
  for (const Case& c : cases) {
    selectBetween(QString::fromUtf8(c.selected));
    QAction* item = form->menuItem_("[MarkWord]", c.submenu, c.caption);
    ASSERT_NE(item, nullptr) << c.caption;
    // A disabled item would make trigger() do nothing, so the check here keeps a silent no-op from
    // passing as a wrong result.
    ASSERT_TRUE(item->isEnabled()) << c.caption;
    item->trigger();
    EXPECT_EQ(selection(), QString::fromUtf8(c.result)) << c.caption;
    // The whole memo is checked as well, so an item that touched head or tail, or dropped the
    // selection, fails here.
    EXPECT_EQ(memo()->toPlainText(), "head\n" + QString::fromUtf8(c.result) + "\ntail")
        << c.caption;
  }
  // Only the message of the last case, Replace Name, is checked. It names the node whose name was
  // used.
  EXPECT_EQ(message(), "Done: Name note");

  // The edit reaches the node with the commit.
  selectBetween("b\na");
  form->menuItem_("[MarkWord]", "", "Sort")->trigger();
  form->UI2Model();
  // The four memo lines reach the node's line list only at UI2Model. The sorted middle sits
  // between the untouched head and tail.
  EXPECT_EQ(form->getCurMemoNode()->aMemo, (StringList{"head", "a", "b", "tail"}));
}

TEST_F(TFormMainScriptMarkWord, AnswersAreCheckedAndNothingSelectedChangesNothing) {
  selectBetween("abcdefgh");
  ports.prompter.answerText("3");
  // An answer of 3 cuts three characters from the one selected line, so "abcdefgh" becomes
  // "defgh". The prompt had offered 7 for that eight-character line.
  EXPECT_EQ(form->UIDelHeadAny(), 0);
  EXPECT_EQ(selection(), "defgh");
  EXPECT_EQ(ports.prompter.asked.back().initial, "7");

  // An empty answer, a non-number and a negative count each return -1 and leave the selection as
  // it was. Only the last refusal's message is checked.
  for (const char* bad : {"", "x2", "-1"}) {
    ports.prompter.answerText(bad);
    EXPECT_EQ(form->UIDelHeadAny(), -1) << bad;
    EXPECT_EQ(selection(), "defgh");
  }
  EXPECT_EQ(message(), "Cancel: DEL Head Any: not a number of characters: \"-1\"");
  // The prompter has no queued answer, so the prompt counts as cancelled and the command returns
  // -6.
  EXPECT_EQ(form->UIAddHeadAny(), -6);  // nothing queued: cancelled
  EXPECT_EQ(message(), "Cancel: Add Head Any");
  ports.prompter.answerText("- ");
  // Add Tail Any appends the answer "- " to the line, and the selection grows to cover it.
  EXPECT_EQ(form->UIAddTailAny(), 0);
  EXPECT_EQ(message(), "UIAddTailAny - ");
  EXPECT_EQ(selection(), "defgh- ");

  // A format the checked formatter refuses changes nothing.
  EXPECT_EQ(form->UISetNumberSEL_("%s"), -1);
  EXPECT_EQ(selection(), "defgh- ");

  QTextCursor cursor = memo()->textCursor();
  cursor.clearSelection();
  memo()->setTextCursor(cursor);
  const QString before = memo()->toPlainText();
  // With no selection, Sort returns -1 and the memo keeps every character.
  EXPECT_EQ(form->UISortSEL(), -1);
  EXPECT_EQ(memo()->toPlainText(), before);

  // Under the UI read-only switch nothing runs.
  selectBetween("b\na");
  // The read-only box is checked only after the memo is filled, because filling it under the
  // switch would be refused too.
  form->CheckBoxReadOnly->setChecked(true);
  EXPECT_LT(form->UISortSEL(), 0);
  EXPECT_EQ(selection(), "b\na");
}

}  // namespace
}  // namespace vrk::windowtest
