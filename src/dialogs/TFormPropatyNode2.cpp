/*
 * Builds the modeless node field dialog and the two actions behind OK and BasicPut. showCurrent
 * fills the controls from the current node and records what was shown, so OK can tell the user's
 * changes from untouched controls. Each press collects target nodes through targets_, which may
 * first read unloaded holders. It then applies one change per node through forEachTarget_, which
 * commits and refreshes the editor around the current node and counts only nodes whose fields
 * really changed. A Run gathers what was skipped, and report_ puts it on the status line, with
 * link refusals in a warning box.
 */
#include "dialogs/TFormPropatyNode2.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "dialogs/TFormPropatyHost.h"
#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "platform/Path.h"
#include "platform/qt/QtSjis.h"
#include "text/CharEX.h"
#include "text/Format.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// Field values are kept with their quotes, so the comparison is against the quoted text.
constexpr const char* kTrue = "\"true\"";

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  // Joins names with ", " between them: {"a","b"} gives "a, b", and an empty list gives an empty
  // string.
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The linked content is still only the file's name: letting go of the link
// would save the node without it.
bool linkNotLoaded(const MemoNode& node) {
  // All four must hold: FlagLink is quoted true, the content is not loaded, a filename is set, and
  // the encoding, unquoted and lower-cased, is not "url"; "\"URL\"" therefore counts as url.
  return node.getField_("FlagLink") == kTrue && !node.flagContentLoaded &&
         !node.getFilename().empty() && lowerCase_(unquote_(node.getContentEncoding())) != "url";
}

}  // namespace

// One press of a button: what was passed over, for the report.
struct TFormPropatyNode2::Run {
  std::vector<std::string> readOnly;     // nodes and holders passed over
  std::vector<std::string> notRead;      // holders whose file did not read
  std::vector<std::string> linkRefused;  // link flags left as they were
  int changedHolders = 0;
};

TFormPropatyNode2::TFormPropatyNode2(TFormPropatyHost& host, QWidget* parent)
    : QDialog(parent), aHost(host) {
  setObjectName(QStringLiteral("FormPropatyNode2"));
  setWindowTitle(QStringLiteral("FormPropatyNode2"));
  setModal(false);

  StaticTextName = new QLabel(this);
  StaticTextName->setObjectName(QStringLiteral("Name"));
  StaticTextHolder = new QLabel(this);
  StaticTextHolder->setObjectName(QStringLiteral("Holder"));
  auto* top = new QFormLayout;
  top->addRow(QStringLiteral("Holder"), StaticTextHolder);
  top->addRow(QStringLiteral("Name"), StaticTextName);

  RadioGroupTarget =
      new TRadioGroup(QStringLiteral("Edit Target"),
                      {QStringLiteral("Current Node"), QStringLiteral("Marked Nodes"),
                       QStringLiteral("Current Holder"), QStringLiteral("All Holders")},
                      this);
  // Each new dialog starts on Current Node.
  RadioGroupTarget->setItemIndex_(CurrentNode);
  CheckBoxCreater = new QCheckBox(QStringLiteral("Creater"), this);
  CheckBoxCreated = new QCheckBox(QStringLiteral("Created"), this);
  CheckBoxModified = new QCheckBox(QStringLiteral("Modified"), this);
  auto* checks = new QVBoxLayout;
  for (QCheckBox* box : {CheckBoxCreater, CheckBoxCreated, CheckBoxModified})
    checks->addWidget(box);
  checks->addStretch();

  auto* filename = new QGroupBox(QStringLiteral("Filename"), this);
  EditFilename = new QLineEdit(filename);
  EditFilename->setObjectName(QStringLiteral("Filename"));
  QAction* browse = EditFilename->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                            QLineEdit::TrailingPosition);
  connect(browse, &QAction::triggered, this, [this] { chooseFile(); });
  (new QVBoxLayout(filename))->addWidget(EditFilename);

  RadioGroupFlagLink = new TRadioGroup(QStringLiteral("flagLink"),
                                       {QStringLiteral("true"), QStringLiteral("false")}, this);
  // Only a user click sets this; setItemIndex_ in showCurrent checks buttons without emitting
  // itemClicked, so a link flag that was merely shown is never written.
  connect(RadioGroupFlagLink, &TRadioGroup::itemClicked, this, [this] { flagLinkTouched = true; });
  StaticTextColor = new TColorText(host.prompter(), this);
  StaticTextColor->setObjectName(QStringLiteral("Color"));

  auto* field = new QGroupBox(QStringLiteral("Field "), this);
  ComboBoxKey = new QComboBox(field);
  ComboBoxKey->setObjectName(QStringLiteral("Key"));
  ComboBoxValue = new QComboBox(field);
  ComboBoxValue->setObjectName(QStringLiteral("Value"));
  for (QComboBox* box : {ComboBoxKey, ComboBoxValue}) {
    box->setEditable(true);
    box->setMinimumWidth(140);
  }
  ButtonBasicPut = new QPushButton(QStringLiteral("BasicPut"), field);
  auto* fieldRow = new QHBoxLayout(field);
  fieldRow->addWidget(ComboBoxKey);
  fieldRow->addWidget(new QLabel(QStringLiteral("="), field));
  fieldRow->addWidget(ComboBoxValue, 1);
  fieldRow->addWidget(ButtonBasicPut);

  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonClose = new QPushButton(QStringLiteral("Close"), this);
  for (QPushButton* button : {ButtonBasicPut, ButtonOK, ButtonClose}) button->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonClose);

  auto* middle = new QHBoxLayout;
  middle->addWidget(RadioGroupTarget);
  middle->addLayout(checks);
  auto* linkAndColour = new QVBoxLayout;
  linkAndColour->addWidget(RadioGroupFlagLink);
  linkAndColour->addWidget(StaticTextColor);
  middle->addLayout(linkAndColour);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle);
  layout->addWidget(filename);
  layout->addWidget(field);
  layout->addLayout(buttons);

  connect(ButtonOK, &QPushButton::clicked, this, [this] { pressOK(); });
  connect(ButtonBasicPut, &QPushButton::clicked, this, [this] { pressBasicPut(); });
  // Close only hides the dialog, so the object stays and showCurrent refills it on the next use.
  connect(ButtonClose, &QPushButton::clicked, this, &QDialog::hide);
}

void TFormPropatyNode2::showCurrent() {
  MemoHolder* holder = aHost.curHolder();
  MemoNode* node = aHost.curNode();
  // Without a current holder and node, the controls keep whatever they showed before.
  if (!holder || !node) return;
  StaticTextHolder->setText(sjisToQString(holder->getName()));
  StaticTextName->setText(sjisToQString(node->getName()));
  StaticTextColor->putColour_(node->getColor());
  const std::string link = node->getField_("FlagLink");
  // An empty field selects no button, the quoted true selects "true", and any other value selects
  // "false".
  RadioGroupFlagLink->setItemIndex_(link.empty() ? -1 : link == kTrue ? 0 : 1);
  flagLinkTouched = false;
  CheckBoxCreater->setChecked(!trim_(node->getField_("Creater")).empty());
  CheckBoxCreated->setChecked(!trim_(node->getField_("Created")).empty());
  CheckBoxModified->setChecked(!trim_(node->getField_("Modified")).empty());
  // This is kept to compare against at OK, so only an edited filename is written.
  aShownFilename = sjisToQString(node->getField_("Filename"));
  EditFilename->setText(aShownFilename);
}

void TFormPropatyNode2::chooseFile() {
  const std::optional<std::string> chosen =
      aHost.prompter().openFileName("Filename", unquote_(qStringToSjis(EditFilename->text())), "");
  if (chosen) EditFilename->setText(sjisToQString(*chosen));
}

bool TFormPropatyNode2::isFieldKey_(std::string_view key) {
  if (key.empty()) return false;
  for (const char c : key) {
    const auto byte = static_cast<unsigned char>(c);
    // This rejects the blank, every control byte and DEL. Bytes from 0x80 up pass, so Shift_JIS
    // characters are allowed, and their second bytes (0x40 and up) never match the punctuation
    // below. For example, "Tag" passes, while "my key" and "a/b" fail.
    if (byte <= 0x20 || byte == 0x7F) return false;
    if (std::string_view("=\"'<>&/").find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::optional<std::vector<MemoNode*>> TFormPropatyNode2::targets_(Run& run) {
  // Both callers return early without a current holder and node, so holder and curNode are not
  // null here.
  MemoHolder* holder = aHost.curHolder();
  NodeList nodes;
  switch (RadioGroupTarget->itemIndex()) {
    case MarkedNodes:
      holder->listMarked_(nodes);
      break;
    case CurrentHolder:
      holder->setNodeList_(nodes);
      break;
    case AllHolders: {
      HolderList holders;
      if (MemoFile* file = aHost.memoFile()) file->listHolders_(holders);
      std::vector<MemoHolder*> unread, failed;
      for (const auto& [name, each] : holders)
        if (!each->flagLoaded) unread.push_back(each);
      // Only unread holders are loaded; Break ends the whole press with nullopt.
      if (!unread.empty() && !aHost.loadHolders_(unread, &failed)) return std::nullopt;
      for (const MemoHolder* each : failed) run.notRead.push_back(each->getName());
      for (const auto& [name, each] : holders)
        if (each->flagLoaded) each->setNodeList_(nodes);
      break;
    }
    default:
      // Current Node, and also no selection (-1), take the current node alone.
      nodes.emplace_back(aHost.curNode()->getName(), aHost.curNode());
  }
  std::vector<MemoNode*> targets;
  for (const auto& [name, node] : nodes) targets.push_back(node);
  return targets;
}

int TFormPropatyNode2::forEachTarget_(Run& run, const std::vector<MemoNode*>& nodes,
                                      const std::function<void(MemoNode&)>& change) {
  int changed = 0;
  std::vector<MemoHolder*> marked;
  for (MemoNode* node : nodes) {
    // A node that is read-only, itself or through what it inherits, is named and left untouched.
    if (node->isReadOnlyInherited()) {
      run.readOnly.push_back(node->getName());
      continue;
    }
    const bool current = node == aHost.curNode();
    // The editor's pending edits go into the node first, so the change starts from them and is not
    // overwritten by them later.
    if (current) aHost.commitEditor();
    const StringList before = node->aFields;
    change(*node);
    // Comparing with the snapshot counts only real changes. Writing a value a node already has
    // neither counts it nor marks its holder.
    if (node->aFields != before) {
      ++changed;
      auto* holder = dynamic_cast<MemoHolder*>(node->getHolder());
      // Each holder is marked once, and changedHolders counts only the holders newly marked during
      // this press.
      if (holder && !holder->flagChanged) {
        holder->flagChanged = true;
        ++run.changedHolders;
      }
    }
    if (current) aHost.showEditor();
  }
  return changed;
}

void TFormPropatyNode2::putLinkFlag_(MemoNode& node, Run& run) {
  // Index 0 is "true".
  const bool link = RadioGroupFlagLink->itemIndex() == 0;
  const std::string before = node.getField_("FlagLink");
  // To turn a link off, its content must be loaded first; if loading gives less than 1, the flag
  // stays as it was.
  if (!link && linkNotLoaded(node) && node.loadLinkedContent() < 1) {
    run.linkRefused.push_back(node.getName() + " (link not loaded)");
    return;
  }
  // A link to a file that is not there would save the node without its data.
  if (link && before != kTrue && !isFile_(node.getFilePath())) {
    run.linkRefused.push_back(node.getName() + " (file not found)");
    return;
  }
  // Reached when the change is allowed, including a "true" written again over "true", which then
  // changes nothing.
  node.putField_("FlagLink", link ? kTrue : "\"false\"");
}

int TFormPropatyNode2::pressOK() {
  MemoHolder* holder = aHost.curHolder();
  // These return codes match the header's: -9 and -8.
  if (!holder || !aHost.curNode()) return -9;
  if (aHost.isUIReadOnly()) {
    aHost.message_("UI ReadOnly");
    return -8;
  }
  const std::string filename = trim_(qStringToSjis(EditFilename->text()));
  // The raw text is compared with what was shown, while the trimmed text is what gets written.
  // Clearing the field writes nothing, so filenames are never erased from here.
  const bool filenameTouched = EditFilename->text() != aShownFilename && !filename.empty();
  const bool colourChosen = StaticTextColor->isChosen();
  const std::optional<std::uint32_t> colour = StaticTextColor->colour();
  const bool creater = CheckBoxCreater->isChecked();
  const bool created = CheckBoxCreated->isChecked();
  const bool modified = CheckBoxModified->isChecked();
  // The time is taken once, so every target node gets the same quoted timestamp.
  const std::string now = quoted_(formatNow_("YYYYMMDD hhmmss", aHost.clock()));
  const std::string user = quoted_(aHost.userName());

  Run run;
  const std::optional<std::vector<MemoNode*>> nodes = targets_(run);
  if (!nodes) {
    aHost.message_("Break: FormPropatyNode2 OK");
    return -1;
  }
  const int changed = forEachTarget_(run, *nodes, [&](MemoNode& node) {
    // Only a colour picked since showCurrent is written; a chosen 0xFFFFFF goes only to nodes that
    // already have a Color field.
    if (colourChosen && colour && (!node.getField_("Color").empty() || *colour != 0xFFFFFF))
      node.putField_("Color", quoted_(colourToText_(*colour)));
    if (flagLinkTouched && RadioGroupFlagLink->itemIndex() >= 0) putLinkFlag_(node, run);
    // Each bookkeeping field is filled only where it is blank, so existing values are kept.
    if (creater && trim_(node.getField_("Creater")).empty()) node.putField_("Creater", user);
    if (created && trim_(node.getField_("Created")).empty()) node.putField_("Created", now);
    if (modified && trim_(node.getField_("Modified")).empty()) node.putField_("Modified", now);
    if (filenameTouched) node.putField_("Filename", filename);
  });
  report_(run, "FormPropatyNode2 OK", changed);
  return changed;
}

int TFormPropatyNode2::pressBasicPut() {
  MemoHolder* holder = aHost.curHolder();
  if (!holder || !aHost.curNode()) return -9;
  Prompter& prompter = aHost.prompter();
  const std::string key = trim_(qStringToSjis(ComboBoxKey->currentText()));
  const std::string valueText = qStringToSjis(ComboBoxValue->currentText());
  // The checks run in this order: an empty key gives -3, a bad key -2, and only then read-only
  // gives -8, so a bad key is refused even under read-only.
  if (key.empty()) return -3;
  if (!isFieldKey_(key)) {
    refuseEntry_(prompter, "Key",
                 "\"" + key +
                     "\" may hold no \"=\", quotes, \"<\", \">\", \"&\", \"/\", blanks or "
                     "control characters");
    return -2;
  }
  if (aHost.isUIReadOnly()) {
    aHost.message_("UI ReadOnly");
    return -8;
  }
  std::string value = trim_(valueText);
  // One pair of surrounding quotes is removed before quoting again, so both "x" and x are stored
  // as quoted x, never quoted twice.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  value = quoted_(value);

  Run run;
  const std::optional<std::vector<MemoNode*>> nodes = targets_(run);
  if (!nodes) {
    aHost.message_("Break: FormPropatyNode2 BasicPut");
    return -1;
  }
  const int target = RadioGroupTarget->itemIndex();
  // An empty All Holders or Current Node target gives no box; the report then shows changed
  // nodes=0.
  if (nodes->empty() && (target == MarkedNodes || target == CurrentHolder)) {
    prompter.ask(BoxKind::Warning, "No Node !", Buttons(Answer::Ok));
    return -4;
  }
  const int changed =
      forEachTarget_(run, *nodes, [&](MemoNode& node) { node.putField_(key, value); });
  report_(run, "FormPropatyNode2 BasicPut " + key, changed);
  return changed;
}

void TFormPropatyNode2::report_(const Run& run, std::string_view what, int changed) {
  std::string text = "Done: " + std::string(what) + " changed nodes=" + std::to_string(changed);
  // For example, "Done: FormPropatyNode2 OK changed nodes=2  ReadOnly, not changed: a, b".
  if (!run.readOnly.empty()) text += "  ReadOnly, not changed: " + joined(run.readOnly);
  if (!run.notRead.empty()) text += "  Holders not read: " + joined(run.notRead);
  aHost.message_(text);
  // Link refusals get their own warning box after the status message.
  if (!run.linkRefused.empty())
    aHost.prompter().ask(BoxKind::Warning, "FlagLink not changed: " + joined(run.linkRefused),
                         Buttons(Answer::Ok));
}

}  // namespace vrk
