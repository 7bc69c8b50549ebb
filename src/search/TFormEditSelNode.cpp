/*
 * A window that applies one bulk edit to the nodes handed in by a search window. The edit can add
 * text before or after the nodes' names or replace them, insert or replace lines of memo or
 * comment, or set or delete one field. putNodes_ stores the entries with weak handles. Each button
 * then runs through begin_, which refuses on an empty list or a read-only UI, writes the UI into
 * the model and collects the distinct live editable nodes. The edit changes those nodes, and end_
 * flags their holders as changed and refreshes the UI. Name, field and value texts are remembered
 * as drop-down histories.
 */
#include "search/TFormEditSelNode.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>

#include "model/MemoHolder.h"
#include "model/NameEdits.h"
#include "platform/qt/QtSjis.h"
#include "search/ScanSupport.h"
#include "shell/TFormMainBaseVRK.h"
#include "text/CharEX.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// Both overloads give the box text through qStringToSjis, the form in which node names, lines and
// fields are compared and stored.
std::string textOf(const QComboBox& box) { return qStringToSjis(box.currentText()); }
std::string textOf(const QPlainTextEdit& box) { return qStringToSjis(box.toPlainText()); }

// Splits at '\n' and drops the separators. A trailing newline adds no empty last line, but empty
// lines inside are kept: "a\n\nb\n" gives {"a", "", "b"}. An empty text gives an empty list.
StringList linesOf(const std::string& text) {
  StringList lines;
  std::size_t start = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

TFormEditSelNode::TFormEditSelNode(TFormMainBaseVRK& form, QWidget* parent)
    : QWidget(parent, Qt::Window),
      aForm(form),
      ListBoxNodes(new QListWidget(this)),
      ComboBoxName(new QComboBox(this)),
      MemoMemo(new QPlainTextEdit(this)),
      MemoComment(new QPlainTextEdit(this)),
      ComboBoxField(new QComboBox(this)),
      ComboBoxValue(new QComboBox(this)),
      StatusBar(new ClickClearLabel(this)) {
  setObjectName(QStringLiteral("FormEditSelNode"));
  setWindowTitle(QStringLiteral("FormEditSelNode"));
  // Typed text is never added to the drop-down by Qt; the histories are filled only through
  // fillHistory_.
  for (QComboBox* box : {ComboBoxName, ComboBoxField, ComboBoxValue}) {
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
  }
  // action is copied into each slot, so every button keeps its own lambda after the constructor
  // returns. Every click runs under aForm.guard_ with this window's name.
  const auto button = [this](QBoxLayout* row, const char* caption, auto action) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this,
            [this, action] { aForm.guard_("TFormEditSelNode", [&] { action(); }); });
    row->addWidget(b);
  };
  auto* pages = new QTabWidget(this);
  auto* namePage = new QWidget(this);
  auto* nameRow = new QHBoxLayout;
  button(nameRow, "Insert Head", [this] { editName_(NameEdit::InsertHead); });
  button(nameRow, "Insert Head+", [this] { editName_(NameEdit::InsertHeadPlus); });
  button(nameRow, "Replace", [this] { editName_(NameEdit::Replace); });
  button(nameRow, "Add Tail", [this] { editName_(NameEdit::AddTail); });
  button(nameRow, "Add Tail+", [this] { editName_(NameEdit::AddTailPlus); });
  auto* nameLayout = new QVBoxLayout(namePage);
  nameLayout->addWidget(ComboBoxName);
  nameLayout->addLayout(nameRow);
  nameLayout->addStretch();
  pages->addTab(namePage, QStringLiteral("Name"));
  // One loop builds both the Memo and Comment pages. comment is captured by value, so each page's
  // buttons edit their own kind of lines.
  for (const bool comment : {false, true}) {
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout;
    button(row, "Insert Head", [this, comment] { editLines_(LinesEdit::InsertHead, comment); });
    button(row, "Replace", [this, comment] { editLines_(LinesEdit::Replace, comment); });
    button(row, "Add Tail", [this, comment] { editLines_(LinesEdit::AddTail, comment); });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(comment ? MemoComment : MemoMemo);
    layout->addLayout(row);
    pages->addTab(page, comment ? QStringLiteral("Comment") : QStringLiteral("Memo"));
  }
  auto* fieldPage = new QWidget(this);
  auto* fieldRow = new QHBoxLayout;
  button(fieldRow, "Update Field", [this] { updateFieldNames(); });
  button(fieldRow, "Set", [this] { setField(); });
  button(fieldRow, "Delete", [this] { deleteField(); });
  auto* fieldLayout = new QVBoxLayout(fieldPage);
  fieldLayout->addWidget(new QLabel(QStringLiteral("Field"), this));
  fieldLayout->addWidget(ComboBoxField);
  fieldLayout->addWidget(new QLabel(QStringLiteral("Value"), this));
  fieldLayout->addWidget(ComboBoxValue);
  fieldLayout->addLayout(fieldRow);
  fieldLayout->addStretch();
  pages->addTab(fieldPage, QStringLiteral("Field"));
  // The node list takes one share of the width and the tab pages two.
  auto* split = new QHBoxLayout;
  split->addWidget(ListBoxNodes, 1);
  split->addWidget(pages, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(split, 1);
  layout->addWidget(StatusBar);
  resize(640, 400);
}

// Replaces any earlier set with copies of the entries, so this window holds its own weak handles.
// With byPosition the list shows each entry's index ("0", "1", …) instead of its text.
void TFormEditSelNode::putNodes_(const ScanEntries& entries, bool byPosition) {
  aNodes.clear();
  for (std::size_t i = 0; i < entries.size(); ++i)
    aNodes.push_back({byPosition ? std::to_string(i) : entries[i].text, entries[i].node});
  fillEntries_(*ListBoxNodes, aNodes);
}

std::string TFormEditSelNode::statusText() const { return qStringToSjis(StatusBar->text()); }

void TFormEditSelNode::status_(std::string_view text) { StatusBar->setText(sjisToQString(text)); }

// This is the common start of every edit. It returns true even when no listed node is editable, so
// the edit then runs over nothing and reports a count of 0. nodes is only appended to, so callers
// pass an empty vector.
bool TFormEditSelNode::begin_(std::vector<MemoNode*>& nodes) {
  if (aNodes.empty()) {
    status_("No MemoNode selected.");
    return false;
  }
  if (aForm.checkUIReadOnly()) {
    status_("UI ReadOnly");
    return false;
  }
  // The model is updated from the main form before nodes are gathered, so the edit and the later
  // Model2UI in end_ work from what the form showed.
  aForm.UI2Model();
  for (MemoNode* node : distinctNodes_(aNodes))
    if (isEditable_(*node)) nodes.push_back(node);
  return true;
}

// Only holders that getHolder returns as MemoHolder objects are flagged. The UI refresh happens
// even for an empty list.
void TFormEditSelNode::end_(const std::vector<MemoNode*>& changed) {
  for (MemoNode* node : changed)
    if (auto* holder = dynamic_cast<MemoHolder*>(node->getHolder())) holder->flagChanged = true;
  aForm.Model2UI();
}

// Returns the number of nodes renamed, or -1. A text of blanks only is refused, but otherwise the
// text is used as typed, since trim_ serves only as a test. For name "abc" and text "x":
// InsertHead gives "xabc", InsertHeadPlus "x abc", Replace "x", AddTail "abcx", AddTailPlus "abc
// x".
int TFormEditSelNode::editName_(NameEdit how) {
  const std::string text = textOf(*ComboBoxName);
  if (aNodes.empty()) {
    status_("No MemoNode selected.");
    return -1;
  }
  if (trim_(text).empty()) {
    status_("Empty KeyWord");
    return -1;
  }
  std::vector<MemoNode*> nodes;
  if (!begin_(nodes)) return -1;
  // The history is saved only after begin_ has allowed the edit.
  pushFrontUnique_(aNameHistory, text, true);
  fillHistory_(*ComboBoxName, aNameHistory, text);
  for (MemoNode* node : nodes) {
    const std::string name = node->getName();
    switch (how) {
      case NameEdit::InsertHead:
        node->putName_(text + name);
        break;
      case NameEdit::InsertHeadPlus:
        node->putName_(text + " " + name);
        break;
      case NameEdit::Replace:
        node->putName_(text);
        break;
      case NameEdit::AddTail:
        node->putName_(name + text);
        break;
      case NameEdit::AddTailPlus:
        node->putName_(name + " " + text);
        break;
    }
  }
  end_(nodes);
  const std::string count = std::to_string(nodes.size());
  // Indexed by static_cast<int>(how), so its order must follow NameEdit's values in the order the
  // switch lists them.
  static constexpr const char* kDone[] = {"Done: Insert Head Name ", "Done: Insert Head Name+ ",
                                          "Done: Replace Name ", "Done: Add Tail Name ",
                                          "Done: Add Tail Name+"};
  status_(kDone[static_cast<int>(how)] + count);
  return static_cast<int>(nodes.size());
}

// Returns the number of nodes changed, or -1. Memo edits skip nodes whose
// Content-Transfer-Encoding field is exactly "binary" with its quotes, so the count can be lower
// than the number of editable nodes. Comment edits skip none.
int TFormEditSelNode::editLines_(LinesEdit how, bool comment) {
  const std::string text = textOf(comment ? *MemoComment : *MemoMemo);
  if (aNodes.empty()) {
    status_("No MemoNode selected.");
    return -1;
  }
  if (trim_(text).empty()) {
    status_("Empty!");
    return -1;
  }
  std::vector<MemoNode*> nodes;
  if (!begin_(nodes)) return -1;
  const StringList lines = linesOf(text);
  std::vector<MemoNode*> changed;
  for (MemoNode* node : nodes) {
    // A binary node's memo is no text.
    if (!comment && node->getField_("Content-Transfer-Encoding") == "\"binary\"") continue;
    // aComment is optional. A node without one gets an empty list first, so Insert Head and Add
    // Tail have a list to add to.
    if (comment && !node->aComment) node->aComment.emplace();
    StringList& target = comment ? *node->aComment : node->aMemo;
    if (how == LinesEdit::InsertHead)
      target.insert(target.begin(), lines.begin(), lines.end());
    else if (how == LinesEdit::Replace)
      target = lines;
    else
      target.insert(target.end(), lines.begin(), lines.end());
    // Only nodes that were actually edited go to end_, so a skipped binary node does not flag its
    // holder.
    changed.push_back(node);
  }
  end_(changed);
  // Indexed like LinesEdit, in the order InsertHead, Replace, AddTail.
  static constexpr const char* kDone[] = {"Done: Insert Head ", "Done: Replace ",
                                          "Done: Insert add Tail "};
  status_(std::string(kDone[static_cast<int>(how)]) + (comment ? "Comment " : "Memo ") +
          std::to_string(changed.size()));
  return static_cast<int>(changed.size());
}

// Returns the number of nodes set, or -1. An empty field name brings up a warning box as well as
// the status text; an empty value is allowed.
int TFormEditSelNode::setField() {
  const std::string field = textOf(*ComboBoxField);
  const std::string value = textOf(*ComboBoxValue);
  if (aNodes.empty()) {
    status_("No MemoNode selected.");
    return -1;
  }
  if (field.empty()) {
    status_("Field is Empty.");
    aForm.services.prompter->ask(BoxKind::Warning, "Field is Empty.", Buttons(Answer::Ok));
    return -1;
  }
  std::vector<MemoNode*> nodes;
  if (!begin_(nodes)) return -1;
  // The stored value is always in double quotes. An empty value becomes "" with nothing between
  // the quotes, and typed text is passed through unquote_ before being wrapped, so both "abc" and
  // abc are stored as "abc".
  const std::string stored = value.empty() ? "\"\"" : "\"" + unquote_(value) + "\"";
  pushFrontUnique_(aFieldHistory, field, true);
  pushFrontUnique_(aValueHistory, value, true);
  fillHistory_(*ComboBoxField, aFieldHistory, field);
  fillHistory_(*ComboBoxValue, aValueHistory, value);
  for (MemoNode* node : nodes) node->putField_(field, stored);
  end_(nodes);
  status_("*Done Set Field count=" + std::to_string(nodes.size()) + " Field=" + field +
          " Value=" + stored);
  return static_cast<int>(nodes.size());
}

// The value box plays no part in the deletion, but its text is still saved to the value history,
// as setField does.
int TFormEditSelNode::deleteField() {
  const std::string field = textOf(*ComboBoxField);
  const std::string value = textOf(*ComboBoxValue);
  if (aNodes.empty()) {
    status_("No MemoNode selected.");
    return -1;
  }
  if (field.empty()) {
    status_("Field is Empty.");
    aForm.services.prompter->ask(BoxKind::Warning, "Field is Empty.", Buttons(Answer::Ok));
    return -1;
  }
  std::vector<MemoNode*> nodes;
  if (!begin_(nodes)) return -1;
  pushFrontUnique_(aFieldHistory, field, true);
  pushFrontUnique_(aValueHistory, value, true);
  fillHistory_(*ComboBoxField, aFieldHistory, field);
  fillHistory_(*ComboBoxValue, aValueHistory, value);
  for (MemoNode* node : nodes) node->removeField_(field);
  end_(nodes);
  status_("*Done: Delete Field count=" + std::to_string(nodes.size()) + " KeyWord=" + field);
  return static_cast<int>(nodes.size());
}

// Shows the current holder's field names, sorted, as the field box's drop-down, and keeps the text
// already typed. Without a current holder nothing changes.
void TFormEditSelNode::updateFieldNames() {
  MemoHolder* holder = aForm.getCurHolder();
  if (!holder) return;
  StringList names;
  holder->getFieldNames_(names);
  std::sort(names.begin(), names.end());
  fillHistory_(*ComboBoxField, names, textOf(*ComboBoxField));
}

}  // namespace vrk
