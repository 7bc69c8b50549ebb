// Characters code page 932 cannot hold (é, €, 한, 😀...) typed into any box of
// any window reach the model whole: one row per window that reads a box, and
// the whole road from typing through Exit(All Yes) to the file read again.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <fstream>
#include <functional>
#include <string_view>

#include "PropatyTestSupport.h"
#include "dialogs/TFormHolder2.h"
#include "dialogs/TFormMXA2.h"
#include "dialogs/TFormName.h"
#include "dialogs/TFormPropatyApl.h"
#include "dialogs/TFormPropatyNode2.h"
#include "html/qt/TFormFileList.h"
#include "print/qt/StringsPrinting.h"
#include "print/qt/TFormStringsPrint.h"
#include "script/DErevAzozev.h"
#include "search/TFormEditSelNode.h"
#include "search/TFormField.h"
#include "search/TFormGrep.h"
#include "search/TFormScanHolder.h"
#include "search/TFormScanHolders.h"
#include "search/TFormScanNode.h"
#include "shell/NodeViews.h"
#include "shell/TFormMemoNode.h"
#include "shell/TFrameMemoHolder.h"
#include "shell/TFrameMemoNode.h"
#include "text/StringEX.h"

namespace vrk::windowtest {
namespace {

// The model's bytes of a text made of ASCII and characters code page 932
// cannot hold, worked out here and not by the bridge: each such character is
// 0x86 0x85 0x85, each byte followed by 0x80 plus one base-125 digit of the
// code point, the highest first.
std::string kept(std::u32string_view text) {
  std::string bytes;
  for (const char32_t c : text) {
    // ASCII code points pass through as one byte each.
    if (c < 0x80) {
      bytes += static_cast<char>(c);
      continue;
    }
    // Example: € is 8364, giving digits 0, 66 and 114 and so the bytes 86 80 85 C2 85 F2; 😀
    // (128512) gives 8, 28 and 12.
    const char32_t digits[] = {c / 15625, c / 125 % 125, c % 125};
    const char leads[] = {'\x86', '\x85', '\x85'};
    for (int i = 0; i < 3; ++i) {
      bytes += leads[i];
      // Each digit is below 125, so every digit byte lies from 0x80 to 0xFC.
      bytes += static_cast<char>(0x80 + digits[i]);
    }
  }
  return bytes;
}

QString typed(std::u32string_view text) {
  // Code points above the basic plane become surrogate pairs in the QString.
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

// Field values are held in double quotes in the model, as the field cases expect.
std::string quotedKept(std::u32string_view text) { return "\"" + kept(text) + "\""; }

std::string joined(const StringList& lines) {
  std::string text;
  // Joined by "\n", with no break after the last line.
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}

// A main window on memo file work.mxa with holder H: nodes "Shopping" (the
// current one) and "b", each with the memo "memo of " + its name.
class KeptCharacters : public MainWindowFixture {
 public:
  using MainWindowFixture::run;
  void SetUp() override {
    MainWindowFixture::SetUp();
    openMemoFile({{"H", {{"Shopping"}, {"b"}}}});
  }

  TestForm& window() { return *form; }
  TestPorts& io() { return ports; }
  const ScratchDir& scratch() const { return dir; }
  MemoHolder& h() { return holder(0); }
  // findNode_ is dereferenced, so the name must be one of the nodes present.
  MemoNode& node(std::string_view name) { return *holder(0).findNode_(name); }
  TFrameMemoNode& editor() {
    // A reference dynamic_cast throws std::bad_cast if the node editor is of another type.
    return dynamic_cast<TFrameMemoNode&>(form->getFrameMemoHolder()->nodeEditor());
  }
  // The last line of the log window.
  std::string lastLog() {
    const StringList lines = logLines();
    // "?" stands for an empty log, so that comparisons fail visibly instead of reading past the
    // end.
    return lines.empty() ? "?" : lines.back();
  }
};

// One window that reads a box: run sets the boxes, acts and answers what the
// model (or the box) holds afterwards.
struct Site {
  const char* name;
  std::function<std::string(KeptCharacters&)> run;
  std::string expected;
};

// Lets gtest show a failing site by its name instead of its bytes.
void PrintTo(const Site& site, std::ostream* out) { *out << site.name; }

std::vector<Site> sites() {
  return {
      {"ScanHolderReplaceWord",
       [](KeptCharacters& t) {
         // Replace swaps the keyword in both the node's name and its memo "memo of Shopping", so
         // both results carry 한글.
         MemoNode& shopping = t.node("Shopping");
         EXPECT_EQ(t.window().UIShowScanMemoHolder(), 0);
         TFormScanHolder& scan = *t.window().getFormScanHolder();
         scan.keywordBox()->setCurrentText("Shopping");
         scan.replaceBox()->setText(typed(U"한글"));
         scan.button_("Replace")->click();
         return shopping.getName() + "|" + joined(shopping.aMemo);
       },
       kept(U"한글|memo of 한글")},

      {"ScanHolderKeyword",
       [](KeptCharacters& t) {
         // The memo is put straight into the model in its bytes, so only the keyword box goes
         // through typing.
         t.node("b").aMemo = {kept(U"price 100€")};
         EXPECT_EQ(t.window().UIShowScanMemoHolder(), 0);
         TFormScanHolder& scan = *t.window().getFormScanHolder();
         scan.keywordBox()->setCurrentText(typed(U"€"));
         scan.button_("Scan")->click();
         // The status names the keyword in model bytes with a count of 1, and the first list entry
         // is " b".
         return scan.statusText() + "|" + scan.listEntries().at(0).text;
       },
       "*Done Scan* " + kept(U"€") + " 1| b"},

      {"ScanHoldersKeywordAndReplacement",
       [](KeptCharacters& t) {
         t.node("b").aMemo = {kept(U"café au lait")};
         EXPECT_EQ(t.window().UIShowScanMemoHolders(), 0);
         TFormScanHolders& scan = *t.window().getFormScanHolders();
         scan.button_("ALL")->click();
         scan.keywordBox()->setCurrentText(typed(U"café"));
         scan.replaceBox()->setText(typed(U"😀"));
         scan.button_("Replace")->click();
         return scan.statusText() + "|" + joined(t.node("b").aMemo);
       },
       "*Done Replace* count=1 KeyWord=" + kept(U"café|😀 au lait")},

      // The node window's find and replace dialog takes its words from the
      // window's boxes; Set writes the page back.
      {"ScanNodeFindReplaceDialog",
       [](KeptCharacters& t) {
         MemoNode& b = t.node("b");
         b.aMemo = {kept(U"Budget 100€")};
         TFormScanNode& scan = *t.window().getFormScanNode();
         // update_ points the form at b before its boxes are read.
         scan.update_(&b);
         scan.keywordBox()->setCurrentText(typed(U"€"));
         scan.replaceWordBox_(TFormScanNode::Memo)->setCurrentText(typed(U"한"));
         scan.openFind_(TFormScanNode::Memo, true);
         // Replace All is found among the dialog's buttons by its text.
         for (QPushButton* button : scan.findDialog()->findChildren<QPushButton*>())
           if (button->text() == "Replace All") button->click();
         scan.findDialog()->hide();
         // set() writes the replaced page back into b and returns 1.
         EXPECT_EQ(scan.set(), 1);
         // The word is not in the memo, so the prompter's last message names it.
         scan.replaceOne_(TFormScanNode::Memo, typed(U"😀"), "x");  // not there: named
         return joined(b.aMemo) + "|" + t.io().prompter.asked.back().text;
       },
       kept(U"Budget 100한|Could not find \"😀\" in Memo1.")},

      {"GrepDialogKeyword",
       [](KeptCharacters& t) {
         MemoNode& b = t.node("b");
         b.aMemo = {"a", kept(U"€ 5"), "b"};
         t.window().gotoMemoNode(&b);
         TFormGrep& grep = *t.window().getFormGrep();
         // Queued with zero delay so it runs only after the command below has opened the grep
         // dialog.
         QTimer::singleShot(0, &grep, [&grep] {
           grep.keywordBox()->setCurrentText(typed(U"€"));
           grep.button_("OK")->click();
         });
         EXPECT_EQ(t.window().runCommandNamed_("UINewChildGrepAny"), 0);
         // The new child becomes the current node; its memo holds the matching line.
         const MemoNode& child = *t.window().getCurMemoNode();
         const std::string tail = kept(U" Grep €");
         // Returns the tail itself only when the name ends with it, so the rest of the name stays
         // out of the comparison.
         return joined(child.aMemo) + "|" + (endsWith_(child.getName(), tail) ? tail : "?");
       },
       kept(U"€ 5| Grep €")},

      {"EditSelNodeNamePage",
       [](KeptCharacters& t) {
         MemoNode &a = t.node("Shopping"), &b = t.node("b");
         TFormEditSelNode& edit = *t.window().getFormEditSelNode();
         edit.putNodes_({{"", &a}, {"", &b}}, true);
         edit.nameBox()->setCurrentText(typed(U"café"));
         // AddTailPlus adds " café" to both names and returns the 2 nodes edited.
         EXPECT_EQ(edit.editName_(TFormEditSelNode::NameEdit::AddTailPlus), 2);
         return a.getName() + "|" + b.getName();
       },
       kept(U"Shopping café|b café")},

      {"EditSelNodeMemoPage",
       [](KeptCharacters& t) {
         MemoNode& b = t.node("b");
         TFormEditSelNode& edit = *t.window().getFormEditSelNode();
         edit.putNodes_({{"", &b}}, true);
         edit.memoBox()->setPlainText(typed(U"한\n😀"));
         // The two typed lines go after b's existing memo line.
         EXPECT_EQ(edit.editLines_(TFormEditSelNode::LinesEdit::AddTail, false), 1);
         return joined(b.aMemo);
       },
       kept(U"memo of b\n한\n😀")},

      {"EditSelNodeCommentPage",
       [](KeptCharacters& t) {
         MemoNode& b = t.node("b");
         TFormEditSelNode& edit = *t.window().getFormEditSelNode();
         edit.putNodes_({{"", &b}}, true);
         edit.commentBox()->setPlainText(typed(U"€ 5"));
         EXPECT_EQ(edit.editLines_(TFormEditSelNode::LinesEdit::Replace, true), 1);
         // The result is read from b's comment, which is dereferenced.
         return joined(*b.aComment);
       },
       kept(U"€ 5")},

      {"EditSelNodeFieldPage",
       [](KeptCharacters& t) {
         MemoNode &a = t.node("Shopping"), &b = t.node("b");
         TFormEditSelNode& edit = *t.window().getFormEditSelNode();
         edit.putNodes_({{"", &a}, {"", &b}}, true);
         edit.fieldBox()->setCurrentText("Note");
         edit.valueBox()->setCurrentText(typed(U"한"));
         // Both nodes get the field, and each stored value is quoted.
         EXPECT_EQ(edit.setField(), 2);
         return a.getField_("Note") + "|" + b.getField_("Note");
       },
       quotedKept(U"한") + "|" + quotedKept(U"한")},

      // Key and value: the key is found, set and then replaced in.
      {"FieldWindowSetAndReplace",
       [](KeptCharacters& t) {
         MemoNode& b = t.node("b");
         const std::string key = kept(U"Prix€");
         // The key is stored in model bytes, so finding it needs the typed key converted the same
         // way.
         b.putField_(key, "\"old\"");
         EXPECT_EQ(t.window().UIShowScanField(), 0);
         TFormField& field = *t.window().getFormField();
         field.button_("ALL")->click();
         field.fieldBox()->setCurrentText(typed(U"Prix€"));
         field.replaceBox()->setCurrentText(typed(U"€ café"));
         EXPECT_EQ(field.set(), 1);
         const std::string set = b.getField_(key);
         field.valueBox()->setCurrentText(typed(U"€"));
         field.replaceBox()->setCurrentText(typed(U"한"));
         // replace() swaps "€" for "한" inside the value: "€ café" becomes "한 café".
         EXPECT_EQ(field.replace(), 1);
         return set + "|" + b.getField_(key);
       },
       quotedKept(U"€ café") + "|" + quotedKept(U"한 café")},

      // Make Nodes from the typed line, then Sort, Num and Add Head on it.
      {"FileListButtons",
       [](KeptCharacters& t) {
         EXPECT_EQ(t.window().runCommandNamed_("UIShowFileList"), 0);
         TFormFileList& list = *t.window().getFormFileList();
         QPlainTextEdit* box = nullptr;
         // The text box is whichever QPlainTextEdit is not aFields; with several, the last one
         // found wins.
         for (QPlainTextEdit* edit : list.findChildren<QPlainTextEdit*>())
           if (edit != list.aFields) box = edit;
         box->setPlainText(typed(U"~/Documents/café.txt"));
         list.aTarget->setCurrentText("Current Holder");
         list.button_("Make Nodes")->click();
         // The node is named by the file name alone, while its filename holds the whole path.
         MemoNode* made = t.h().findNode_(kept(U"café.txt"));
         const std::string node = made ? made->getFilename() : "no node";
         box->setPlainText(typed(U"~/Documents/café.txt\nb.txt"));
         // Sort puts "b.txt" first since 'b' (0x62) precedes '~' (0x7E); Num then numbers the
         // lines from 00001, and Add Head prefixes the prompter's answer "> ".
         list.button_("Sort")->click();
         list.button_("Num")->click();
         t.io().prompter.answerText("> ");
         list.button_("Add Head")->click();
         EXPECT_EQ(box->toPlainText(), typed(U"> 00001 b.txt\n> 00002 ~/Documents/café.txt"));
         return node + "|" + joined(list.getLines());
       },
       kept(U"~/Documents/café.txt|> 00001 b.txt\n> 00002 ~/Documents/café.txt")},

      {"FileListDrop",
       [](KeptCharacters& t) {
         // The path is given as UTF-8 bytes, as the file system takes it.
         const std::string path = t.scratch().path() + "/caf\xC3\xA9 \xED\x95\x9C.txt";
         // The file is made so the drop names a file that exists.
         std::ofstream(path) << "x";
         EXPECT_EQ(t.window().runCommandNamed_("UIShowFileList"), 0);
         TFormFileList& list = *t.window().getFormFileList();
         QMimeData data;
         data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
         // As the window system does: the drag enters, then drops.
         QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&list, &enter);
         QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&list, &drop);
         const std::string line = joined(list.getLines());
         const std::string folder = t.scratch().path();  // ASCII
         // rfind(folder, 0) == 0 is a starts-with test; the ASCII folder is cut so only the name
         // part is compared.
         return line.rfind(folder, 0) == 0 ? line.substr(folder.size()) : line;
       },
       "/" + kept(U"café 한.txt")},

      {"NodeWindowMemo",
       [](KeptCharacters& t) {
         MemoNode& b = t.node("b");
         // The QPointer becomes null once the window is deleted.
         QPointer<TFormMemoNode> shown = TFormMemoNode::openFor_(&t.window(), b, false);
         shown->frame().memoEditor()->setPlainText(typed(U"Budget 100€\n한글 😀"));
         shown->close();
         // close() only schedules deletion; sending the posted DeferredDelete events runs it now,
         // and the memo has reached the model by then, as the result shows.
         QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         EXPECT_TRUE(shown.isNull());
         return joined(b.aMemo);
       },
       kept(U"Budget 100€\n한글 😀")},

      {"HolderFramePasteName",
       [](KeptCharacters& t) {
         MemoNode& b = t.node("b");
         t.window().gotoMemoNode(&b);
         QGuiApplication::clipboard()->setText(typed(U"Café 😀"));
         auto& frame = dynamic_cast<TFrameMemoHolder&>(*t.window().getFrameMemoHolder());
         // Paste sets both the node's name and the editor's name line from the clipboard.
         frame.nameCommand_(TFrameMemoHolder::NameCommand::Paste);
         return b.getName() + "|" + t.editor().getNameLine();
       },
       kept(U"Café 😀|Café 😀")},

      {"EditorPasteIntoMemo",
       [](KeptCharacters& t) {
         MemoNode& b = t.node("b");
         t.window().gotoMemoNode(&b);
         // With the cursor at the end, the paste joins the last line "memo of b" with no line
         // break.
         t.editor().memoEditor()->moveCursor(QTextCursor::End);
         QGuiApplication::clipboard()->setText(typed(U"한 €"));
         t.editor().pasteClipboard();
         // UI2Model commits the editor into the model; aPasteWords then holds the pasted text
         // first.
         t.window().UI2Model();
         return joined(b.aMemo) + "|" + t.window().aPasteWords.front();
       },
       kept(U"memo of b한 €|한 €")},

      {"ScriptInputBox",
       [](KeptCharacters& t) {
         // The answer is given in model bytes; Length(S) of 3 shows the script counts characters
         // (한, space, 😀), not bytes.
         t.io().prompter.answerText(kept(U"한 😀"));
         const std::string error =
             t.run({"var S: String;", "begin", "S := InputBox('c', 'p', '" + kept(U"€") + "');",
                    "Print(S + '|' + IntToStr(Length(S)))", "end."});
         if (!error.empty()) return error;
         return t.io().prompter.asked.back().initial + "|" + t.lastLog();
       },
       kept(U"€|한 😀|3")},

      // The routines read the current node from the editor's boxes, not yet
      // committed.
      {"ScriptReadsTheEditorsMemo",
       [](KeptCharacters& t) {
         t.editor().memoEditor()->setPlainText(typed(U"한글 😀"));
         // The memo is read from the editor box before any commit.
         const std::string error = t.run({"Print(UIMNMemoStrings3('', 'Shopping', 0));"});
         return error.empty() ? t.lastLog() : error;
       },
       kept(U"한글 😀")},

      {"ScriptEvalOfTheSelection",
       [](KeptCharacters& t) {
         QPlainTextEdit* memo = t.editor().memoEditor();
         memo->setPlainText(typed(U"Print('€ café');"));
         memo->selectAll();
         // UIEval runs the selected text as a script.
         t.window().UIEval();
         return t.lastLog();
       },
       kept(U"€ café")},

      // The proposed word is the selection; one over two lines keeps its line
      // break as one.
      {"CountWordOfTheSelection",
       [](KeptCharacters& t) {
         t.node("Shopping").aMemo = {kept(U"a € b €"), kept(U"€ c")};
         // Model2UI loads the memo into the editor so it can be searched.
         t.window().Model2UI();
         QPlainTextEdit* memo = t.editor().memoEditor();
         memo->setFocus();
         // Selects the first €, which becomes the proposed word.
         memo->setTextCursor(memo->document()->find(typed(U"€")));
         t.io().prompter.answerText(kept(U"€"));
         // Two € in the first line and one in the second give 3.
         const int count = t.window().UICountWord();
         std::string proposed = t.io().prompter.asked.back().initial;
         QTextCursor across(memo->document());
         // Positions: 6 is the last € of the first line, 7 the block break, 8 the € of the second
         // line and 9 just after it.
         across.setPosition(6);  // the last € of the first line to the first of the second
         across.setPosition(9, QTextCursor::KeepAnchor);
         memo->setTextCursor(across);
         // Only the proposal of this second prompt matters, so it is cancelled.
         t.io().prompter.answer(Answer::Cancel);
         t.window().UICountWord();
         return proposed + "|" + std::to_string(count) + "|" + t.io().prompter.asked.back().initial;
       },
       kept(U"€|3|€\n€")},

      // What the dialog gives is what the settings file keeps.
      {"PrintSettingsHeaderAndFooter",
       [](KeptCharacters& t) {
         TFormStringsPrint dialog(t.io().printers, nullptr);
         dialog.aHeader->setText(typed(U"€ %p 한"));
         dialog.aFooter->setText(typed(U"café 😀"));
         const TStringsPrinter chosen = dialog.settings();
         std::string error;
         const std::string programDir = t.scratch().path() + "/";
         // Saved and loaded through the same folder; 0 is success for both.
         EXPECT_EQ(saveStringsPrinter_(programDir, chosen, &error), 0) << error;
         TStringsPrinter back;
         EXPECT_EQ(loadStringsPrinter_(programDir, back), 0);
         return chosen.header() + "|" + chosen.footer() + "|" + back.header() + "|" + back.footer();
       },
       kept(U"€ %p 한|café 😀|€ %p 한|café 😀")},

      {"NodeFieldDialogFilenameAndValue",
       [](KeptCharacters& t) {
         MemoNode& b = t.node("b");
         t.window().setCurMemoNode(&b);
         EXPECT_EQ(t.window().UIShowPropatyNode2(), 0);
         TFormPropatyNode2& dialog = *t.window().getFormPropatyNode2();
         dialog.RadioGroupTarget->item_(TFormPropatyNode2::CurrentNode)->click();
         dialog.EditFilename->setText(typed(U"~/Documents/café.txt"));
         // pressOK sets the Filename field, unquoted as the expected result shows; pressBasicPut
         // then adds Note with a quoted value.
         EXPECT_EQ(dialog.pressOK(), 1);
         dialog.ComboBoxKey->setEditText("Note");
         dialog.ComboBoxValue->setEditText(typed(U"한"));
         EXPECT_EQ(dialog.pressBasicPut(), 1);
         return b.getField_("Filename") + "|" + b.getField_("Note");
       },
       kept(U"~/Documents/café.txt|") + quotedKept(U"한")},

      {"HolderDialogFieldsAndMemo",
       [](KeptCharacters& t) {
         // withModal runs the first call, which shows the holder dialog, and hands that dialog to
         // the second, which fills and accepts it.
         withModal<TFormHolder2>([&t] { return t.window().UIShowPropatyHolder(); },
                                 [](TFormHolder2& dialog) {
                                   dialog.EditSelectNodeName->setText(typed(U"café"));
                                   dialog.aMailEdits.at("To")->setText(typed(U"한 <a@b.org>"));
                                   dialog.Memo1->setPlainText(typed(U"Budget 100€\n😀"));
                                   dialog.buttonOK()->click();
                                 });
         // The holder's fields come back quoted and its memo plain.
         return t.h().getField_("SelectNodeName") + "|" + t.h().getField_("To") + "|" +
                joined(t.h().aMemo);
       },
       quotedKept(U"café") + "|" + quotedKept(U"한 <a@b.org>") + "|" + kept(U"Budget 100€\n😀")},

      {"MemoFileDialogMemo",
       [](KeptCharacters& t) {
         withModal<TFormMXA2>([&t] { return t.window().UIShowPropatyMXA2(); },
                              [](TFormMXA2& dialog) {
                                dialog.Memo1->setPlainText(typed(U"한글 😀\nok"));
                                dialog.buttonOK()->click();
                              });
         // The memo here is the file's own, not a holder's or node's.
         return joined(t.window().getFile()->aMemo);
       },
       kept(U"한글 😀\nok")},

      // The name dialog's one-character cuts take a whole character.
      {"NameDialog",
       [](KeptCharacters& t) {
         MemoNode& b = t.node("b");
         t.window().gotoMemoNode(&b);
         // Queued so it runs after the click below opens the name dialog.
         QTimer::singleShot(0, [&t] {
           auto* dialog = t.window().findChild<TFormName*>();
           ASSERT_NE(dialog, nullptr);
           dialog->nameBox()->setCurrentText(typed(U"€Café 简😀"));
           // CH1 and CT1 each cut one character from the head and tail: "€Café 简😀" becomes "Café
           // 简", the surrogate pair of 😀 going as one.
           dialog->button_("Tools", "CH1")->click();
           dialog->button_("Tools", "CT1")->click();
           dialog->ok();
         });
         QTest::mouseClick(t.editor().nameLine(), Qt::LeftButton);
         // The name just accepted leads the dialog's history.
         return b.getName() + "|" + t.window().findChild<TFormName*>()->history().front();
       },
       kept(U"Café 简|Café 简")},

      // A refused entry names what was typed.
      {"ApplicationDialogRefusal",
       [](KeptCharacters& t) {
         TFormPropatyApl& dialog = *t.window().getFormPropatyApl();
         dialog.EditAutoSaveTime->setText(typed(U"60€"));
         // Accepting runs the check of the typed time, and "60€" is refused with a message naming
         // it.
         dialog.done(QDialog::Accepted);
         return t.io().prompter.asked.back().text;
       },
       kept(U"AutoSaveTime: \"60€\" is no number of seconds")},
  };
}

class EveryBox : public KeptCharacters, public ::testing::WithParamInterface<Site> {};

TEST_P(EveryBox, KeepsWhatWasTyped) {
  const Site& site = GetParam();
  const std::string held = site.run(*this);
  EXPECT_EQ(held, site.expected);
  // No log message may carry "ERROR", even when the result matches.
  EXPECT_EQ(message().find("ERROR"), std::string::npos) << message();
}

// Each instance is named after its site.
INSTANTIATE_TEST_SUITE_P(KeptCharacters, EveryBox, ::testing::ValuesIn(sites()),
                         [](const auto& info) { return std::string(info.param.name); });

// Typed into the node editor, renamed through the name dialog, committed by a
// switch to another node, saved by Exit(All Yes), read again by a fresh
// window: every text as it was typed, and the holder file holds references.
TEST_F(KeptCharacters, TheWholeRoadFromTheEditorToTheFileAndBack) {
  MemoNode& shopping = node("Shopping");
  // The road starts from Shopping as the current node.
  ASSERT_EQ(form->getCurMemoNode(), &shopping);
  const QString memo = typed(U"Budget 100€\n한글 😀");
  const QString comment = typed(U"Résumé due");
  const QString note = typed(U"Note=\"ü–™\"");
  editor().memoEditor()->setPlainText(memo);
  editor().commentEditor()->setPlainText(comment);
  // Appended, so the field line joins the fields already there.
  editor().fieldsEditor()->appendPlainText(note);
  QTimer::singleShot(0, [this] {
    auto* dialog = form->findChild<TFormName*>();
    ASSERT_NE(dialog, nullptr);
    dialog->nameBox()->setCurrentText(typed(U"Café 简"));
    dialog->ok();
  });
  QTest::mouseClick(editor().nameLine(), Qt::LeftButton);
  TCheckListBoxUI& list = *static_cast<MemoHolderUI&>(h()).aUILB;
  // Clicking the second row switches to node b, and the switch commits the editor's texts into
  // Shopping.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualRect(list.rows().index(1, 0)).center());
  ASSERT_EQ(form->getCurMemoNode(), &node("b"));
  EXPECT_EQ(shopping.aMemo, (StringList{kept(U"Budget 100€"), kept(U"한글 😀")}));
  const std::string holderFile = dir.file("H.mxh");
  // € would appear as &#8364; once saved; it must not be there before the exit.
  EXPECT_EQ(readFile(holderFile).find("&#8364;"), std::string::npos);  // nothing saved yet

  // Exit(All Yes) saves everything without asking, so the prompter stays empty.
  form->menuItem_("&File", "", "Exit(All Yes)")->trigger();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(ports.prompter.asked.empty()) << askedTexts(ports.prompter);
  const std::string saved = readFile(holderFile);
  // The file holds decimal character references for every character outside ASCII, for example
  // &#8364; for € (8364).
  for (const char* reference :
       {"name=\"Caf&#233; &#31616;\"", "Budget 100&#8364;", "&#54620;&#44544; &#128512;",
        "R&#233;sum&#233; due", "Note=\"&#252;&#8211;&#8482;\""})
    EXPECT_NE(saved.find(reference), std::string::npos) << reference << "\n" << saved;
  // The model's lead byte 0x86 must never reach the file.
  EXPECT_EQ(saved.find('\x86'), std::string::npos) << "raw model bytes in the file";

  // The old window is destroyed and a new one reads the same memo file.
  form.reset();
  form = TFormMainBase0007::create<TestForm>(ports.services());
  form->show();
  ASSERT_EQ(form->_loadMemoFile_(dir.file("work.mxa")), 0);
  // The node is found under the name given in the name dialog.
  MemoNode* again = holder(0).findNode_(kept(U"Café 简"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->aMemo, (StringList{kept(U"Budget 100€"), kept(U"한글 😀")}));
  EXPECT_EQ(again->aComment, StringList{kept(U"Résumé due")});
  EXPECT_EQ(again->getField_("Note"), quotedKept(U"ü–™"));
  form->gotoMemoNode(again);
  EXPECT_EQ(editor().nameLine()->text(), typed(U"Café 简"));
  EXPECT_EQ(editor().memoEditor()->toPlainText(), memo);
  EXPECT_EQ(editor().commentEditor()->toPlainText(), comment);
  // contains(), since the fields box holds other lines besides the appended one.
  EXPECT_TRUE(editor().fieldsEditor()->toPlainText().contains(note));
}

}  // namespace
}  // namespace vrk::windowtest
