/*
 * Runs keyword scan, replace and grep over either the current holder or the holders checked in a
 * side list, chosen by flagAll at construction. Each run reads the keyword and part checkboxes,
 * walks the holders from targets_ node by node and appends text/node entries to aList (scan,
 * replace) or aGrep (grep). fillEntries_ then shows these on the "List" or "Grep" tab. Clicking a
 * row maps it back to its entry by index. Mark, edit-select, new-node and clear act on those
 * stored entries, so the widgets and the vectors must stay row-aligned. Every button action runs
 * inside aForm.guard_ tagged with the class name.
 */
#include "search/TFormScanHolders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <unordered_set>

#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/NameEdits.h"
#include "platform/Path.h"
#include "platform/qt/QtColour.h"
#include "platform/qt/QtSjis.h"
#include "search/ScanSupport.h"
#include "shell/TFormMainBaseVRK.h"

namespace vrk {

// The public form is always the all-holders window.
TFormScanHolders::TFormScanHolders(TFormMainBaseVRK& form, StringList& history, QWidget* parent)
    : TFormScanHolders(form, history, parent, true) {}

// The object name tells the two window kinds apart: "FormScanHolders" with the holder list,
// "FormScanHolder" without.
TFormScanHolders::TFormScanHolders(TFormMainBaseVRK& form, StringList& history, QWidget* parent,
                                   bool allHolders)
    : QWidget(parent, Qt::Window), aForm(form), aHistory(history), flagAll(allHolders) {
  setObjectName(flagAll ? QStringLiteral("FormScanHolders") : QStringLiteral("FormScanHolder"));
  build_();
}

void TFormScanHolders::build_() {
  ComboBoxKeyWord = new QComboBox(this);
  ComboBoxKeyWord->setEditable(true);
  ComboBoxKeyWord->setInsertPolicy(QComboBox::NoInsert);
  EditReplace = new QLineEdit(this);
  PageControl = new QTabWidget(this);
  ListBoxResult = new QListWidget(this);
  ListGrep = new QListWidget(this);
  PageControl->addTab(ListBoxResult, QStringLiteral("List"));
  PageControl->addTab(ListGrep, QStringLiteral("Grep"));
  StatusBar = new ClickClearLabel(this);

  auto* words = new QGridLayout;
  words->addWidget(new QLabel(QStringLiteral("KeyWord"), this), 0, 0);
  words->addWidget(ComboBoxKeyWord, 0, 1);
  words->addWidget(new QLabel(QStringLiteral("ReplaceWord"), this), 1, 0);
  words->addWidget(EditReplace, 1, 1);

  auto* parts = new QHBoxLayout;
  // All five checkboxes start checked, and "Ignore" is one of them. allParts_ leaves it alone,
  // because it is a matching option rather than a part.
  for (const char* caption : {"Name", "Memo", "Comment", "Field", "Ignore"}) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), this);
    box->setChecked(true);
    aChecks.push_back(box);
    parts->addWidget(box);
  }
  // Each button is kept in aButtons for button_. Its click runs the action inside aForm.guard_.
  // The action is captured by value because the slot outlives build_.
  const auto addButton = [this](QBoxLayout* row, const char* caption, auto action) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this,
            [this, action] { aForm.guard_("TFormScanHolders", [this, action] { action(); }); });
    aButtons.push_back(button);
    row->addWidget(button);
  };
  auto* runs = new QHBoxLayout;
  addButton(runs, "Scan", [this] { scan(); });
  addButton(runs, "Replace", [this] { replace(); });
  addButton(runs, "Grep", [this] { grep(); });
  addButton(runs, "ALL ON", [this] { allParts_(true); });
  addButton(runs, "ALL OFF", [this] { allParts_(false); });
  auto* actions = new QHBoxLayout;
  addButton(actions, "Mark", [this] { mark_(true); });
  addButton(actions, "Unmark", [this] { mark_(false); });
  addButton(actions, "Edit Select", [this] { editSelect(); });
  addButton(actions, "New Node", [this] { newNode(); });
  addButton(actions, "Clear", [this] { clearPage(); });
  const std::string copyText = flagAll ? "Still  Not Impliment" : "Still Not Impliment";
  addButton(actions, "Copy Holder",
            [this, copyText] { aForm.services.prompter->inform(copyText); });
  addButton(actions, "Move Holder",
            [this] { aForm.services.prompter->inform("Still Not Impliment"); });

  PanelTop = new QWidget(this);
  auto* top = new QVBoxLayout(PanelTop);
  top->addLayout(words);
  top->addLayout(parts);
  top->addLayout(runs);
  top->addLayout(actions);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PanelTop);
  // Only the all-holders window creates CheckListHolders. The holder-list methods check it for
  // null, and in the one-holder window they do nothing.
  if (flagAll) {
    CheckListHolders = new QListWidget(this);
    auto* holders = new QHBoxLayout;
    addButton(holders, "Update", [this] { updateHolders(); });
    addButton(holders, "Current", [this] { checkCurrent(); });
    addButton(holders, "ALL", [this] { checkAll_(true); });
    addButton(holders, "UnSelect", [this] { checkAll_(false); });
    // "Front" is appended after the five part boxes, so check_("Front") finds it only in the
    // all-holders window.
    auto* front = new QCheckBox(QStringLiteral("Front"), this);
    aChecks.push_back(front);
    holders->addWidget(front);
    // Changing window flags hides a shown top-level widget in Qt, so the window is shown again
    // only if it was visible before.
    connect(front, &QCheckBox::toggled, this, [this](bool on) {
      const bool shown = isVisible();
      setWindowFlag(Qt::WindowStaysOnTopHint, on);
      if (shown) show();
    });
    auto* split = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(holders);
    left->addWidget(CheckListHolders);
    split->addLayout(left, 1);
    split->addWidget(PageControl, 2);
    layout->addLayout(split, 1);
  } else {
    layout->addWidget(PageControl, 1);
  }
  layout->addWidget(StatusBar);
  // The clicked item becomes its row index. clickEntry_ checks that index against the entry
  // vector, not the widget.
  connect(ListBoxResult, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    aForm.guard_("TFormScanHolders", [&] { clickEntry_(ListBoxResult->row(item), false); });
  });
  connect(ListGrep, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    aForm.guard_("TFormScanHolders", [&] { clickEntry_(ListGrep->row(item), true); });
  });
  resize(640, 480);
}

// --- small parts

std::string TFormScanHolders::statusText() const { return qStringToSjis(StatusBar->text()); }

void TFormScanHolders::status_(std::string_view text) {
  StatusBar->setText(sjisToQString(text));
  // repaint paints at once rather than queueing, because a run does not return to the event loop
  // between holders.
  StatusBar->repaint();  // progress over many holders stays visible
}

QPushButton* TFormScanHolders::button_(std::string_view caption) const {
  return findCaption_(aButtons, caption);
}

QCheckBox* TFormScanHolders::check_(std::string_view caption) const {
  return findCaption_(aChecks, caption);
}

bool TFormScanHolders::part_(std::string_view caption) const {
  return check_(caption)->isChecked();
}

void TFormScanHolders::allParts_(bool flag) {
  for (const char* caption : {"Name", "Memo", "Comment", "Field"})
    check_(caption)->setChecked(flag);
}

// On an empty keyword, both the status line and a warning box report it, and the out-parameter is
// left empty.
bool TFormScanHolders::keywordOrWarn_(std::string& keyword) {
  keyword = qStringToSjis(ComboBoxKeyWord->currentText());
  if (!keyword.empty()) return true;
  status_("KeyWord is Empty.");
  aForm.services.prompter->ask(BoxKind::Warning, "KeyWord is Empty.", Buttons(Answer::Ok));
  return false;
}

void TFormScanHolders::rememberKeyword_(const std::string& keyword) {
  pushFrontUnique_(aHistory, keyword, true);
  fillHistory_(*ComboBoxKeyWord, aHistory, keyword);
}

// The one-holder window yields just the current holder, or nothing when there is none. The
// all-holders window yields the checked rows as mapped through aHolderRows.
std::vector<MemoHolder*> TFormScanHolders::targets_() {
  std::vector<MemoHolder*> holders;
  if (!flagAll) {
    if (MemoHolder* holder = aForm.getCurHolder()) holders.push_back(holder);
    return holders;
  }
  return checkedHolders_(*CheckListHolders, aHolderRows);
}

void TFormScanHolders::showList_() {
  fillEntries_(*ListBoxResult, aList);
  PageControl->setCurrentIndex(0);
}

void TFormScanHolders::showGrep_() {
  fillEntries_(*ListGrep, aGrep);
  PageControl->setCurrentIndex(1);
}

// Each non-empty list becomes one line of text, and the lines are joined by a newline. For unread
// {X} and readOnly {A, B}, the text is "Skipped, its file did not read whole: X" then "Skipped,
// ReadOnly: A, B". When both lists are empty, nothing is logged or shown.
void TFormScanHolders::reportSkipped_(const StringList& unread, const StringList& readOnly) {
  std::string text;
  const auto list = [&text](std::string_view why, const StringList& names) {
    if (names.empty()) return;
    if (!text.empty()) text += "\n";
    text += why;
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
  };
  list("Skipped, its file did not read whole: ", unread);
  list("Skipped, ReadOnly: ", readOnly);
  if (text.empty()) return;
  aForm.addLog_(text);
  aForm.services.prompter->ask(BoxKind::Warning, text, Buttons(Answer::Ok));
}

// --- runs

int TFormScanHolders::scan() {
  // A busy form refuses the run before any result is cleared. The previous list stays as it was.
  if (aForm.isBusy()) return -1;
  std::string keyword;
  if (!keywordOrWarn_(keyword)) return -1;
  aList.clear();
  status_("*Scanning* " + keyword);
  rememberKeyword_(keyword);
  // The part flags are read once, so toggling a box during a long run does not affect it.
  const bool ignore = part_("Ignore"), fields = part_("Field"), comment = part_("Comment"),
             memo = part_("Memo"), name = part_("Name");
  StringList skipped;
  for (MemoHolder* holder : targets_()) {
    if (flagAll) status_("*Scanning* " + keyword + " " + holder->getName());
    // A holder that loadTargetHolder_ refuses is named in the report and its nodes are not
    // searched.
    if (!aForm.loadTargetHolder_(*holder)) {
      skipped.push_back(holder->getName());
      continue;
    }
    // The entry text is the holder name and a space in the all-holders window, and only a space
    // otherwise. Holder "H" with node "N" gives "H N" or " N".
    const std::string head = flagAll ? holder->getName() + " " : " ";
    for (int i = 0; i < holder->countOfNodes(); ++i) {
      MemoNode* node = holder->nodeAt_(i);
      if (node->findKeyword_(keyword, ignore, fields, comment, memo, name))
        aList.push_back({head + node->getName(), node});
    }
  }
  showList_();
  // A scan writes nothing, so no holder is reported as read-only.
  reportSkipped_(skipped, {});
  const int count = static_cast<int>(aList.size());
  // No match shows a confirmation box in the all-holders window and a warning in the one-holder
  // window. The status format also differs between them.
  if (count == 0) {
    const std::string text =
        flagAll ? "*Done Scan* No match KeyWord=" + keyword : "*Done Scan* No match";
    status_(text);
    aForm.services.prompter->ask(flagAll ? BoxKind::Confirmation : BoxKind::Warning, text,
                                 Buttons(Answer::Ok));
  } else {
    status_(flagAll ? "*Done Scan* count=" + std::to_string(count) + " keyWord=" + keyword
                    : "*Done Scan* " + keyword + " " + std::to_string(count));
  }
  return count;
}

int TFormScanHolders::replace() {
  if (aForm.isBusy()) return -1;
  // Replace alone refuses on a read-only UI, and it does so before the keyword is even checked.
  if (aForm.checkUIReadOnly()) {
    status_("UI ReadOnly");
    return -1;
  }
  std::string keyword;
  if (!keywordOrWarn_(keyword)) return -1;
  const std::string replacement = qStringToSjis(EditReplace->text());
  // UI2Model runs before any node is read. Model2UI runs afterwards only when at least one line
  // was replaced.
  aForm.UI2Model();
  aList.clear();
  status_("*Replacing* " + keyword + " " + replacement);
  rememberKeyword_(keyword);
  const bool ignore = part_("Ignore"), fields = part_("Field"), comment = part_("Comment"),
             memo = part_("Memo"), name = part_("Name");
  StringList skipped, readOnly;
  // Unlike scan, the holder is also checked for read-only after it loads, and such holders are
  // reported separately.
  for (MemoHolder* holder : targets_()) {
    if (flagAll) status_("*Scanning* " + keyword + " " + holder->getName());
    // A read-only holder, or one whose file did not read whole, is left as it is.
    if (!aForm.loadTargetHolder_(*holder)) {
      skipped.push_back(holder->getName());
      continue;
    }
    if (holder->isReadOnlyHolder()) {
      readOnly.push_back(holder->getName());
      continue;
    }
    bool changed = false;
    for (int i = 0; i < holder->countOfNodes(); ++i) {
      MemoNode* node = holder->nodeAt_(i);
      // Read-only nodes are passed over silently and do not appear in the report.
      if (node->isReadOnly()) continue;
      StringList log;
      node->replaceKeyword_(keyword, replacement, log, fields, comment, memo, name, ignore);
      // The prefix is "H:N:" in the all-holders window and ":N:" in the one-holder window. Each
      // logged line becomes its own entry, so the count is in lines, not nodes.
      const std::string head =
          (flagAll ? holder->getName() : std::string()) + ":" + node->getName() + ":";
      for (const std::string& line : log) aList.push_back({head + line, node});
      changed = changed || !log.empty();
    }
    // The holder is flagged only when some node logged a replacement.
    if (changed) holder->flagChanged = true;
  }
  showList_();
  reportSkipped_(skipped, readOnly);
  const int count = static_cast<int>(aList.size());
  if (count == 0) {
    const std::string text = "*Done Replace* No match KeyWord=" + keyword;
    status_(text);
    aForm.services.prompter->ask(BoxKind::Confirmation, text, Buttons(Answer::Ok));
  } else {
    status_("*Done Replace* count=" + std::to_string(count) + " KeyWord=" + keyword);
    aForm.Model2UI();
  }
  return count;
}

int TFormScanHolders::grep() {
  if (aForm.isBusy()) return -1;
  std::string keyword;
  if (!keywordOrWarn_(keyword)) return -1;
  aGrep.clear();
  // The Grep tab is brought forward before the walk, so progress shows on that page.
  PageControl->setCurrentIndex(1);
  status_("*Grep* " + keyword);
  rememberKeyword_(keyword);
  const bool ignore = part_("Ignore"), fields = part_("Field"), comment = part_("Comment"),
             memo = part_("Memo"), name = part_("Name");
  StringList lines;
  for (MemoHolder* holder : targets_()) {
    if (flagAll) status_("*Grep* " + keyword + " " + holder->getName());
    // Grep does not use loadTargetHolder_. An unloaded holder is read through readHolderForGrep_,
    // and no holder is reported as skipped.
    if (!holder->flagLoaded) readHolderForGrep_(aForm, *holder);
    for (int i = 0; i < holder->countOfNodes(); ++i) {
      MemoNode* node = holder->nodeAt_(i);
      lines.clear();
      node->grepKeyword_(keyword, ignore, lines, fields, comment, memo, name);
      // Unlike scan, the grep prefix always includes the holder name.
      const std::string head = holder->getName() + ":" + node->getName() + ":";
      for (const std::string& line : lines) aGrep.push_back({head + line, node});
    }
  }
  showGrep_();
  const int count = static_cast<int>(aGrep.size());
  // In the all-holders window a hit count leaves the last per-holder "*Grep*" text in the status
  // line, and no match shows just "No match".
  if (count == 0) {
    const std::string text = flagAll ? "No match" : "*Done Grep* No match KeyWord=" + keyword;
    status_(text);
    aForm.services.prompter->ask(BoxKind::Confirmation, text, Buttons(Answer::Ok));
  } else if (!flagAll) {
    status_("*Done Grep* count=" + std::to_string(count) + " KeyWord=" + keyword);
  }
  return count;
}

// --- actions on the results

int TFormScanHolders::mark_(bool flag) {
  // There is no busy check here, only the UI read-only check. Only scan and replace results in
  // aList are marked, never grep lines.
  if (aForm.checkUIReadOnly()) {
    status_("UI ReadOnly");
    return -1;
  }
  const int count = markEntries_(aList, flag);
  status_((flag ? "Done: Mark count=" : "Done: Unmark count=") + std::to_string(count));
  return count;
}

int TFormScanHolders::editSelect() {
  if (aList.empty()) {
    status_("No MemoNode selected.");
    return -1;
  }
  // A missing handler and a handler returning false are reported the same way.
  if (!aEditSelect || !aEditSelect(aList)) {
    aForm.messageDoing_("ERROR FormEditSelNode");
    status_(flagAll ? "ERROR: FormEditSelNode = nil in TFormScanHolders."
                    : "ERROR: FormEditSelNode = nil.");
    return -1;
  }
  return static_cast<int>(aList.size());
}

int TFormScanHolders::newNode() {
  // Tab 1 is "Grep" and tab 0 is "List", matching the order in build_.
  const ScanEntries& entries = PageControl->currentIndex() == 1 ? aGrep : aList;
  StringList lines;
  for (const ScanEntry& entry : entries) lines.push_back(entry.text);
  return putIntoNewNode_(aForm, lines);
}

void TFormScanHolders::clearPage() {
  // Both the entry vector and its widget are cleared together, to keep rows aligned for
  // clickEntry_.
  if (PageControl->currentIndex() == 1) {
    aGrep.clear();
    ListGrep->clear();
  } else {
    aList.clear();
    ListBoxResult->clear();
  }
}

void TFormScanHolders::clickEntry_(int row, bool grepPage) {
  const ScanEntries& entries = grepPage ? aGrep : aList;
  if (row < 0 || row >= static_cast<int>(entries.size())) return;
  gotoEntry_(aForm, entries[static_cast<std::size_t>(row)]);
}

// --- the holder list

void TFormScanHolders::updateHolders() {
  // Checked rows are gathered by index into aHolderRows. A row whose holder has since been freed
  // gives null, which is removed before the list is rebuilt with the remaining holders kept
  // checked.
  if (!CheckListHolders) return;
  std::unordered_set<const MemoHolder*> checked;
  for (int row = 0; row < CheckListHolders->count(); ++row) {
    if (CheckListHolders->item(row)->checkState() == Qt::Checked)
      checked.insert(aHolderRows[static_cast<std::size_t>(row)].get());
  }
  checked.erase(nullptr);
  fillHolderList_(*CheckListHolders, aHolderRows, *aForm.getFile(), checked);
}

// The current holder's row is passed to checkHolderRow_. Other rows keep their check state.
void TFormScanHolders::checkCurrent() {
  if (CheckListHolders) checkHolderRow_(*CheckListHolders, aHolderRows, aForm.getCurHolder());
}

void TFormScanHolders::checkAll_(bool flag) {
  if (!CheckListHolders) return;
  for (int row = 0; row < CheckListHolders->count(); ++row)
    CheckListHolders->item(row)->setCheckState(flag ? Qt::Checked : Qt::Unchecked);
}

// The caption names the file, plus the current holder in the one-holder window. The panel takes
// its colour from the file in the all-holders window and from the holder otherwise, and is left
// unpainted when that is null.
void TFormScanHolders::showFor_() {
  std::string caption = "FormScanHolder " + aForm.getFile()->getName();
  if (!flagAll && aForm.getCurHolder()) caption += " : " + aForm.getCurHolder()->getName();
  setWindowTitle(sjisToQString(caption));
  const MemoBasic* owner = flagAll ? static_cast<const MemoBasic*>(aForm.getFile())
                                   : static_cast<const MemoBasic*>(aForm.getCurHolder());
  if (owner) paintPanel_(*PanelTop, owner->getColor());
  // The holder list is rebuilt before checking the current holder, so that the current holder has
  // a row to check.
  if (flagAll) {
    updateHolders();
    checkCurrent();
  }
  show();
  raise();
  activateWindow();
}

}  // namespace vrk
