/*
 * Shows a modal dialog over one node held through the weak handle aNode. The dialog has Memo,
 * Comment, Field and Name editor pages, a grep of the node into ListGrep, and a separate Find /
 * Replace dialog. update_ loads the pages from the node, and fillPages_ records each page's shown
 * text in aShown. set compares each editor with that record and writes back only the pages that
 * differ, then refills. The find dialog acts on the editor of aFindPage, which openFind_ sets from
 * the page whose Scan or Replace button was pressed. Keyword history is shared through aHistory,
 * and each page has its own replace-word history.
 */
#include "search/TFormScanNode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "model/MemoHolder.h"
#include "model/NameEdits.h"
#include "platform/qt/QtColour.h"
#include "platform/qt/QtSjis.h"
#include "search/ScanSupport.h"
#include "shell/TFormMainBaseVRK.h"
#include "text/Basic.h"
#include "text/CharEX.h"

namespace vrk {
namespace {

// The field must equal exactly "binary" including the quote characters, so an unquoted value does
// not count as binary.
bool isBinaryMemo(const MemoNode& node) {
  return node.getField_("Content-Transfer-Encoding") == "\"binary\"";
}

}  // namespace

TFormScanNode::TFormScanNode(TFormMainBaseVRK& form, QWidget* parent)
    : QDialog(parent),
      aForm(form),
      PanelTop(new QWidget(this)),
      LabelName(new QLabel(PanelTop)),
      ComboBoxKeyWord(new QComboBox(PanelTop)),
      CheckBoxIgnore(new QCheckBox(QStringLiteral("Ignore"), PanelTop)),
      ListGrep(new QListWidget(this)),
      StatusBar(new ClickClearLabel(this)),
      aFind(new QDialog(this)),
      EditFind(new QLineEdit(aFind)),
      EditReplace(new QLineEdit(aFind)) {
  setObjectName(QStringLiteral("FormScanNode"));
  setModal(true);
  ComboBoxKeyWord->setEditable(true);
  ComboBoxKeyWord->setInsertPolicy(QComboBox::NoInsert);
  // A button's action runs inside aForm.guard_ tagged "TFormScanNode". The action is copied into
  // the slot because the slot outlives the constructor.
  const auto button = [this](QBoxLayout* row, const QString& caption, auto action) {
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this,
            [this, action] { aForm.guard_("TFormScanNode", [&] { action(); }); });
    row->addWidget(b);
  };
  auto* pages = new QTabWidget(this);
  const QString names[] = {QStringLiteral("Memo"), QStringLiteral("Comment"),
                           QStringLiteral("Field"), QStringLiteral("Name")};
  // Editors and replace combos are pushed in enum order, so aEditors[page] and aReplaceWords[page]
  // index by Page.
  for (int page = Memo; page < kPages; ++page) {
    auto* widget = new QWidget(this);
    auto* editor = new QPlainTextEdit(widget);
    if (page == Name) editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* words = new QComboBox(widget);
    words->setEditable(true);
    words->setInsertPolicy(QComboBox::NoInsert);
    aEditors.push_back(editor);
    aReplaceWords.push_back(words);
    auto* row = new QHBoxLayout;
    const Page p = static_cast<Page>(page);
    button(row, QStringLiteral("Scan"), [this, p] { openFind_(p, false); });
    button(row, QStringLiteral("Replace"), [this, p] { openFind_(p, true); });
    row->addWidget(new QLabel(QStringLiteral("ReplaceWord"), widget));
    row->addWidget(words, 1);
    auto* layout = new QVBoxLayout(widget);
    layout->addLayout(row);
    layout->addWidget(editor, 1);
    // The name page comes first, as in the other node windows.
    pages->insertTab(page == Name ? 0 : page + 1, widget, names[page]);
  }
  // Memo + 1 is the Memo tab once Name sits in front of it.
  pages->setCurrentIndex(Memo + 1);
  pages->addTab(ListGrep, QStringLiteral("Grep"));
  auto* top = new QHBoxLayout(PanelTop);
  top->addWidget(LabelName);
  top->addWidget(ComboBoxKeyWord, 1);
  top->addWidget(CheckBoxIgnore);
  // The grep page is brought forward even when grep refused an empty keyword.
  button(top, QStringLiteral("Grep"), [this, pages] {
    grep();
    pages->setCurrentWidget(ListGrep);
  });
  // When the node has been freed, update_ receives null and clears only the grep list, leaving the
  // pages as they were.
  button(top, QStringLiteral("Update"), [this] { update_(aNode.get()); });
  button(top, QStringLiteral("Set"), [this] { set(); });
  button(top, QStringLiteral("New Node"), [this] { newNode(); });
  button(top, QStringLiteral("Clear"), [this] {
    aGrep.clear();
    ListGrep->clear();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PanelTop);
  layout->addWidget(pages, 1);
  layout->addWidget(StatusBar);

  aFind->setObjectName(QStringLiteral("FindReplace"));
  aFind->setWindowTitle(QStringLiteral("Find / Replace"));
  auto* findLayout = new QVBoxLayout(aFind);
  findLayout->addWidget(EditFind);
  findLayout->addWidget(EditReplace);
  auto* findRow = new QHBoxLayout;
  // These buttons belong to aFind. All three act on aFindPage, so openFind_ must run first to
  // choose the page.
  const auto findButton = [this, findRow](const QString& caption, auto action) {
    auto* b = new QPushButton(caption, aFind);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, aFind,
            [this, action] { aForm.guard_("TFormScanNode", [&] { action(); }); });
    findRow->addWidget(b);
  };
  findButton(QStringLiteral("Find Next"), [this] { findNext_(aFindPage, EditFind->text()); });
  findButton(QStringLiteral("Replace"),
             [this] { replaceOne_(aFindPage, EditFind->text(), EditReplace->text()); });
  findButton(QStringLiteral("Replace All"),
             [this] { replaceAll_(aFindPage, EditFind->text(), EditReplace->text()); });
  findButton(QStringLiteral("Close"), [this] { aFind->hide(); });
  findLayout->addLayout(findRow);
  resize(640, 480);
}

std::string TFormScanNode::statusText() const { return qStringToSjis(StatusBar->text()); }

void TFormScanNode::status_(std::string_view text) { StatusBar->setText(sjisToQString(text)); }

// The grep results belong to the previous node and are cleared even when the new node is null.
void TFormScanNode::update_(MemoNode* node) {
  aNode = node;
  aGrep.clear();
  ListGrep->clear();
  if (node) fillPages_(*node);
}

void TFormScanNode::fillPages_(MemoNode& node) {
  LabelName->setText(sjisToQString(node.getName()));
  paintPanel_(*PanelTop, node.getColor());
  const auto fill = [this](Page page, const StringList& lines) {
    aEditors[page]->setPlainText(QString::fromStdString(boxText_(lines)));
    // The text is read back from the editor after setPlainText, so set compares against what the
    // editor actually holds.
    aShown[page].fill_(lines, aEditors[page]->toPlainText().toStdString());
  };
  // A binary memo is shown as empty, and a node without a comment shows an empty comment page.
  fill(Memo, isBinaryMemo(node) ? StringList{} : node.aMemo);
  fill(Comment, node.aComment ? *node.aComment : StringList{});
  fill(Field, node.aFields);
  fill(Name, {node.getName()});
}

int TFormScanNode::set() {
  MemoNode* node = aNode.get();
  if (!node) {
    status_("ERROR: Current MemoNode = nil");
    return -1;
  }
  if (aForm.checkUIReadOnly()) {
    status_("UI ReadOnly");
    return -1;
  }
  if (!isEditable_(*node)) {
    status_("ReadOnly: " + node->getName());
    return -1;
  }
  // The refusals come in order: no node, UI read-only, node not editable.
  std::array<std::optional<StringList>, kPages> pages;  // only the pages touched
  for (int page = Memo; page < kPages; ++page) {
    const std::string text = aEditors[page]->toPlainText().toStdString();
    if (text != aShown[page].text) pages[page] = aShown[page].commit_(text);
  }
  // A name is one line: line breaks typed into it are dropped.
  std::string name;
  // For example, "ab" and "cd" on two lines become "abcd", which is then trimmed.
  if (pages[Name])
    for (const std::string& line : *pages[Name]) name += line;
  name = trim_(name);
  // A blanked name refuses the whole set, and no other page is written either.
  if (pages[Name] && name.empty()) {
    status_("Do not rename Empty characters.");
    return -1;
  }
  int changed = 0;
  // A page counts as changed only when its committed lines differ from the node's lines.
  const auto put = [&changed](StringList& to, std::optional<StringList>& from) {
    if (!from || *from == to) return;
    to = std::move(*from);
    ++changed;
  };
  // A binary node's memo was never shown: it is not written back either.
  if (!isBinaryMemo(*node)) put(node->aMemo, pages[Memo]);
  if (pages[Comment]) {
    // A comment page that is all blank removes the comment, and this counts only if the node had
    // one.
    if (isBlank_(linesToBytes_(*pages[Comment]))) {
      if (node->aComment) ++changed;
      node->aComment.reset();
    } else {
      // A missing comment is created empty first, so any non-blank text then differs and counts.
      if (!node->aComment) node->aComment.emplace();
      put(*node->aComment, pages[Comment]);
    }
  }
  put(node->aFields, pages[Field]);
  if (pages[Name] && name != node->getName()) {
    node->putName_(name);
    ++changed;
  }
  if (changed > 0) {
    if (auto* holder = dynamic_cast<MemoHolder*>(node->getHolder())) holder->flagChanged = true;
    aForm.Model2UI();
  }
  // The pages are refilled even when nothing changed, so aShown matches the editors again.
  fillPages_(*node);
  status_("*Done Set* count=" + std::to_string(changed) + " " + node->getName());
  return changed;
}

int TFormScanNode::grep() {
  const std::string keyword = qStringToSjis(ComboBoxKeyWord->currentText());
  if (keyword.empty()) {
    status_("KeyWord is Empty.");
    aForm.services.prompter->ask(BoxKind::Warning, "KeyWord is Empty.", Buttons(Answer::Ok));
    return -1;
  }
  aGrep.clear();
  status_("*Grep* " + keyword);
  pushFrontUnique_(aHistory, keyword, true);
  fillHistory_(*ComboBoxKeyWord, aHistory, keyword);
  if (MemoNode* node = aNode.get()) {
    StringList lines;
    // All four parts are always searched. Only the Ignore flag comes from the dialog.
    node->grepKeyword_(keyword, CheckBoxIgnore->isChecked(), lines, true, true, true, true);
    for (const std::string& line : lines)
      aGrep.push_back({":" + node->getName() + ":" + line, node});
  }
  // A freed node leaves aGrep empty, so a freed node is reported as no match.
  fillEntries_(*ListGrep, aGrep);
  const int count = static_cast<int>(aGrep.size());
  if (count == 0) {
    const std::string text = "*Done Grep* No match KeyWord=" + keyword;
    status_(text);
    aForm.services.prompter->ask(BoxKind::Confirmation, text, Buttons(Answer::Ok));
  } else {
    status_("*Done Grep* count=" + std::to_string(count) + " KeyWord=" + keyword);
  }
  return count;
}

int TFormScanNode::newNode() {
  StringList lines;
  for (const ScanEntry& entry : aGrep) lines.push_back(entry.text);
  return putIntoNewNode_(aForm, lines);
}

void TFormScanNode::openFind_(Page page, bool replacing) {
  const std::string keyword = qStringToSjis(ComboBoxKeyWord->currentText());
  // An empty keyword is not added to the history, but the find dialog still opens.
  if (!keyword.empty()) {
    pushFrontUnique_(aHistory, keyword, true);
    fillHistory_(*ComboBoxKeyWord, aHistory, keyword);
  }
  aFindPage = page;
  EditFind->setText(ComboBoxKeyWord->currentText());
  const QString word = aReplaceWords[page]->currentText();
  // The replace word is remembered only for Replace. Scan hides the replace field but still fills
  // it.
  if (replacing) {
    const std::string typed = qStringToSjis(word);
    pushFrontUnique_(aReplaceHistories[page], typed, true);
    fillHistory_(*aReplaceWords[page], aReplaceHistories[page], typed);
  }
  EditReplace->setText(word);
  EditReplace->setVisible(replacing);
  aFind->show();
}

bool TFormScanNode::findNext_(Page page, const QString& find) {
  QPlainTextEdit* editor = aEditors[page];
  if (find.isEmpty()) return false;
  const QTextCursor cursor = editor->textCursor();
  // The search continues from the end of the selection, or from the start when nothing is
  // selected, and it does not wrap around. In "abab" with find "ab", successive calls select 0–2,
  // then 2–4, then return false.
  const int from = cursor.hasSelection() ? cursor.selectionEnd() : 0;
  const int at = editor->toPlainText().indexOf(find, from, Qt::CaseSensitive);
  if (at < 0) return false;
  QTextCursor found(editor->document());
  found.setPosition(at);
  found.setPosition(at + static_cast<int>(find.size()), QTextCursor::KeepAnchor);
  editor->setTextCursor(found);
  editor->setFocus();
  return true;
}

bool TFormScanNode::replaceOne_(Page page, const QString& find, const QString& replacement) {
  QPlainTextEdit* editor = aEditors[page];
  // The search always starts at the first occurrence in the page, regardless of the cursor. An
  // empty find string counts as not found.
  const int at = find.isEmpty() ? -1 : editor->toPlainText().indexOf(find, 0, Qt::CaseSensitive);
  if (at < 0) {
    aForm.services.prompter->error("Could not find \"" + qStringToSjis(find) + "\" in Memo1.");
    return false;
  }
  QTextCursor cursor(editor->document());
  cursor.setPosition(at);
  cursor.setPosition(at + static_cast<int>(find.size()), QTextCursor::KeepAnchor);
  cursor.insertText(replacement);
  editor->setTextCursor(cursor);
  return true;
}

int TFormScanNode::replaceAll_(Page page, const QString& find, const QString& replacement) {
  QPlainTextEdit* editor = aEditors[page];
  // An empty find string returns 0 with no message. Otherwise the count is taken before the
  // replacement, so it is the number of occurrences replaced.
  if (find.isEmpty()) return 0;
  const QString text = editor->toPlainText();
  const int count = static_cast<int>(text.count(find, Qt::CaseSensitive));
  if (count == 0) {
    aForm.services.prompter->error("Could not find \"" + qStringToSjis(find) + "\" in Memo1.");
    return 0;
  }
  // One edit block, so that one undo takes back the whole replacement.
  QTextCursor cursor(editor->document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(QString(text).replace(find, replacement, Qt::CaseSensitive));
  cursor.endEditBlock();
  return count;
}

}  // namespace vrk
