/*
 * A property dialog for one memo holder, with a General tab and a Mail tab above a memo box.
 * putObject_ copies the holder's fields into the widgets, showing them unquoted, and applyObject
 * writes them back. Holder fields are kept as quoted strings, and flags count as set only when
 * they hold the quoted "true". On apply, readEntries_ first reads and checks every text entry, and
 * only when all pass are the fields written, the holder marked changed and, when the file
 * extension or read-only state moved, the memo file marked changed too. applyObject returns -1
 * until putObject_ has been given a holder.
 */
#include "dialogs/TFormHolder2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/TFormPropatyHost.h"
#include "model/MemoFile.h"
#include "platform/qt/QtSjis.h"
#include "text/CharEX.h"
#include "text/Format.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// The offered choices of the editable FormatDate box. A typed format is allowed as well, and
// readEntries_ checks it with isDateFormat_.
const QStringList kDateFormats = {
    QStringLiteral("YYYYMMDD"),
    QStringLiteral("YYYYMMDD ddd"),
    QStringLiteral("YYYY/MM/DD"),
    QStringLiteral("YYYY/MM/DD ddd"),
    QStringLiteral("YYYY/MM/DD dddd"),
    QStringLiteral("YYYY/MM/DD ddddd"),
    QStringLiteral("YYYY\"年\"MM\"月\"DD\"日(\"ddd\")\" "),
};

// The holder field each mail box edits: the receive settings keep the server
// under "POP3Server".
std::string mailFieldOf(const QString& caption) {
  // For example, the caption "POPServer" edits the field "POP3Server", while "SMTPServer" edits
  // the field "SMTPServer".
  return caption == QStringLiteral("POPServer") ? std::string("POP3Server") : caption.toStdString();
}

// Only the exact quoted "true" counts. "\"false\"", an empty field or an unquoted true all read as
// false.
bool isTrue(const MemoBasic& record, std::string_view key) {
  return record.getField_(key) == "\"true\"";
}

QString unquotedField(const MemoBasic& record, std::string_view key) {
  return sjisToQString(unquote_(record.getField_(key)));
}

// The label can be selected with the mouse, so its text can be copied but not edited.
QLabel* infoText(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

// The checked text entries, gathered before anything is written, so a refused entry leaves the
// holder untouched.
struct TFormHolder2::Entries {
  std::string selectNodeName, formatDate, formatNumber;
  std::map<std::string, std::string> mail;  // field -> trimmed text
  StringList memo;
};

// A single static list, so buildMail_, mailFieldOf and the POPServer special cases all agree on
// the captions.
const QStringList& TFormHolder2::mailCaptions() {
  static const QStringList captions = {QStringLiteral("SMTPServer"), QStringLiteral("POPServer"),
                                       QStringLiteral("To"),         QStringLiteral("CC"),
                                       QStringLiteral("BCC"),        QStringLiteral("From"),
                                       QStringLiteral("ReplyTo"),    QStringLiteral("UserID")};
  return captions;
}

TFormHolder2::TFormHolder2(TFormPropatyHost& host, QWidget* parent)
    : TFormPropaty(host, parent),
      PageControl1(new QTabWidget(this)),
      Memo1(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("FormHolder2"));
  setWindowTitle(QStringLiteral("Holder Propaty"));
  PageControl1->addTab(buildGeneral_(), QStringLiteral("General"));
  PageControl1->addTab(buildMail_(), QStringLiteral("Mail"));
  Memo1->setObjectName(QStringLiteral("Memo1"));
  // The tabs take three parts of the dialog's height and the memo box one.
  body()->addWidget(PageControl1, 3);
  body()->addWidget(Memo1, 1);
}

QWidget* TFormHolder2::buildGeneral_() {
  auto* page = new QWidget(this);
  // Item texts double as stored values: putObject_ matches the field against the quoted item text,
  // and applyObject writes the quoted text of the selected item.
  RadioGroupNewNodeName = new TRadioGroup(
      QStringLiteral("NewNodeName"),
      {QStringLiteral("Daily"), QStringLiteral("Glossary"), QStringLiteral("Number")}, page);
  ComboBoxFormatDate = new QComboBox(page);
  ComboBoxFormatDate->setObjectName(QStringLiteral("FormatDate"));
  ComboBoxFormatDate->setEditable(true);
  ComboBoxFormatDate->addItems(kDateFormats);
  ComboBoxFormatNumber = new QComboBox(page);
  ComboBoxFormatNumber->setObjectName(QStringLiteral("FormatNumber"));
  ComboBoxFormatNumber->setEditable(true);
  ComboBoxFormatNumber->addItem(QStringLiteral("%.5d"));
  EditSelectNodeName = new QLineEdit(page);
  EditSelectNodeName->setObjectName(QStringLiteral("SelectNodeName"));
  StaticTextQueryNode = infoText(page, "QueryNode");
  RadioGroupNewNodeOP = new TRadioGroup(QStringLiteral("NewNodeOP"),
                                        {QStringLiteral("Normal"), QStringLiteral("Plain"),
                                         QStringLiteral("Current"), QStringLiteral("Select")},
                                        page);
  RadioGroupFileExt = new TRadioGroup(QStringLiteral("FileExt"),
                                      {QStringLiteral(".mxh"), QStringLiteral(".mhz")}, page);
  CheckBoxSort = new QCheckBox(QStringLiteral("SORT"), page);
  RadioGroupSortType =
      new TRadioGroup(QStringLiteral("SortType"),
                      {QStringLiteral("ascending"), QStringLiteral("descending ")}, page);
  CheckBoxReadOnly = new QCheckBox(QStringLiteral("ReadOnly"), page);
  CheckBoxExtra = new QCheckBox(QStringLiteral("Extra"), page);
  CheckBoxFlagSameName = new QCheckBox(QStringLiteral("FlagSameName"), page);
  StaticTextColor = new TColorText(aHost.prompter(), page);
  StaticTextColor->setObjectName(QStringLiteral("Color"));
  StaticTextFileName = infoText(page, "FileName");
  StaticTextName = infoText(page, "Name");
  StaticTextCount = infoText(page, "Count of Node");
  StaticTextCountSave = infoText(page, "CountSave");
  StaticTextTimeSaved = infoText(page, "TimeSaved");
  ButtonExplorer = new QPushButton(QStringLiteral("Explorer"), page);
  ButtonExplorer->setAutoDefault(false);
  // Opens the folder of the file name shown in the label, converted back to Shift JIS.
  connect(ButtonExplorer, &QPushButton::clicked, this,
          [this] { exploreFileFolder_(aHost, qStringToSjis(StaticTextFileName->text())); });

  auto* texts = new QFormLayout;
  texts->addRow(QStringLiteral("FormatDate"), ComboBoxFormatDate);
  texts->addRow(QStringLiteral("FormatNumber"), ComboBoxFormatNumber);
  texts->addRow(QStringLiteral("SelectNodeName"), EditSelectNodeName);
  texts->addRow(QStringLiteral("QueryNode"), StaticTextQueryNode);
  texts->addRow(QStringLiteral("Color"), StaticTextColor);
  texts->addRow(QStringLiteral("FileName"), StaticTextFileName);
  texts->addRow(QStringLiteral("Name"), StaticTextName);
  texts->addRow(QStringLiteral("Count of Node"), StaticTextCount);
  texts->addRow(QStringLiteral("CountSave"), StaticTextCountSave);
  texts->addRow(QStringLiteral("TimeSaved"), StaticTextTimeSaved);
  auto* checks = new QVBoxLayout;
  for (QWidget* widget :
       {static_cast<QWidget*>(CheckBoxSort), static_cast<QWidget*>(RadioGroupSortType),
        static_cast<QWidget*>(CheckBoxReadOnly), static_cast<QWidget*>(CheckBoxExtra),
        static_cast<QWidget*>(CheckBoxFlagSameName), static_cast<QWidget*>(ButtonExplorer)})
    checks->addWidget(widget);
  checks->addStretch();
  auto* groups = new QVBoxLayout;
  groups->addWidget(RadioGroupNewNodeName);
  groups->addWidget(RadioGroupNewNodeOP);
  groups->addWidget(RadioGroupFileExt);
  groups->addStretch();
  auto* layout = new QHBoxLayout(page);
  layout->addLayout(groups);
  layout->addLayout(texts, 1);
  layout->addLayout(checks);
  return page;
}

QWidget* TFormHolder2::buildMail_() {
  auto* page = new QWidget(this);
  auto* layout = new QFormLayout(page);
  for (const QString& caption : mailCaptions()) {
    auto* edit = new QLineEdit(page);
    edit->setObjectName(caption);
    // Keyed by caption. putObject_ and readEntries_ both walk this map and translate each caption
    // to its field with mailFieldOf.
    aMailEdits[caption] = edit;
    layout->addRow(caption, edit);
  }
  return page;
}

int TFormHolder2::putObject_(TObjectNamed* object) {
  TFormPropaty::putObject_(object);
  // The base class gets the object first. A non-holder leaves aHolder null, so a later applyObject
  // returns -1 as well.
  auto* holder = dynamic_cast<MemoHolder*>(object);
  aHolder = holder;
  if (!holder) return -1;

  const std::string rule = holder->getField_("NewNodeName");
  int ruleIndex = 0;
  // The comparison is case-sensitive against the quoted item text, and the last match wins. A
  // field of "\"Number\"" selects index 2, while an absent or unknown rule falls back to index 0,
  // "Daily".
  for (int i = 0; i < RadioGroupNewNodeName->count(); ++i)
    if (rule == quoted_(RadioGroupNewNodeName->itemText_(i).toStdString())) ruleIndex = i;
  RadioGroupNewNodeName->setItemIndex_(ruleIndex);

  const QString date = unquotedField(*holder, "FormatDate");
  // An empty or absent FormatDate is shown as "YYYYMMDD".
  ComboBoxFormatDate->setEditText(date.isEmpty() ? QStringLiteral("YYYYMMDD") : date);
  // The holder's own default: an absent FormatNumber numbers with "%.5d".
  ComboBoxFormatNumber->setEditText(sjisToQString(unquote_(holder->getFormatNumber())));
  EditSelectNodeName->setText(unquotedField(*holder, "SelectNodeName"));
  StaticTextQueryNode->setText(unquotedField(*holder, "QueryNode"));

  // The option is unquoted and lowercased before the comparison, so "\"current\"" selects Current
  // (index 2), and an unknown option falls back to Normal.
  const std::string option = lowerCase_(unquote_(holder->getField_("NewNodeOption")));
  int optionIndex = 0;
  for (int i = 0; i < RadioGroupNewNodeOP->count(); ++i)
    if (option == lowerCase_(RadioGroupNewNodeOP->itemText_(i).toStdString())) optionIndex = i;
  RadioGroupNewNodeOP->setItemIndex_(optionIndex);
  // Anything other than ".mxh", the empty extension included, selects ".mhz".
  RadioGroupFileExt->setItemIndex_(lowerCase_(unquote_(holder->getFileExt())) == ".mxh" ? 0 : 1);
  CheckBoxSort->setChecked(holder->getFlagSort());
  RadioGroupSortType->setItemIndex_(holder->getFlagAscending() ? 0 : 1);
  CheckBoxReadOnly->setChecked(holder->isReadOnly());
  CheckBoxExtra->setChecked(isTrue(*holder, "FlagExtra"));
  CheckBoxFlagSameName->setChecked(isTrue(*holder, "FlagSameName"));
  const std::string colour = holder->getField_("Color");
  // An absent Color gives the widget no colour. Otherwise the unquoted text is parsed into one.
  StaticTextColor->putColour_(colour.empty() ? std::nullopt
                                             : std::optional(textToColour_(unquote_(colour))));

  StaticTextFileName->setText(sjisToQString(holder->getFileName()));
  StaticTextName->setText(sjisToQString(holder->getName()));
  StaticTextCount->setText(QString::number(holder->countOfNodes()));
  StaticTextCountSave->setText(QString::number(holder->CountSave));
  StaticTextTimeSaved->setText(
      sjisToQString(formatDateTime_("YYYYMMDD hhnnsszzz", holder->TimeSaved)));

  for (const auto& [caption, edit] : aMailEdits) {
    QString text = unquotedField(*holder, mailFieldOf(caption));
    if (text.isEmpty() && caption == QStringLiteral("POPServer"))
      text = unquotedField(*holder, "POPServer");  // the older name
    edit->setText(text);
  }
  Memo1->setPlainText(QString::fromStdString(boxText_(holder->aMemo)));
  aShownMemo.fill_(holder->aMemo, Memo1->toPlainText().toStdString());
  // The dialog always opens on the General tab.
  PageControl1->setCurrentIndex(0);
  return 0;
}

std::optional<TFormHolder2::Entries> TFormHolder2::readEntries_() {
  Prompter& prompter = aHost.prompter();
  Entries entries;
  // Each entry is converted to Shift JIS and then trimmed, so surrounding blanks are never stored.
  const auto text = [](const QString& shown) { return trim_(qStringToSjis(shown)); };
  entries.selectNodeName = text(EditSelectNodeName->text());
  entries.formatDate = text(ComboBoxFormatDate->currentText());
  entries.formatNumber = text(ComboBoxFormatNumber->currentText());
  // The checks run in order, and only the first failure is reported. The mail boxes and the memo
  // are read only after both formats pass.
  if (!isDateFormat_(entries.formatDate)) {
    refuseEntry_(prompter, "FormatDate",
                 "\"" + entries.formatDate + "\" names no date or time (yyyy, mm, dd, hh, nn, ss)");
    return std::nullopt;
  }
  if (!isNumberFormat_(entries.formatNumber)) {
    refuseEntry_(prompter, "FormatNumber",
                 "\"" + entries.formatNumber + "\" is no number format (such as %.5d)");
    return std::nullopt;
  }
  for (const auto& [caption, edit] : aMailEdits)
    entries.mail[mailFieldOf(caption)] = text(edit->text());
  entries.memo = aShownMemo.commit_(Memo1->toPlainText().toStdString());
  return entries;
}

int TFormHolder2::applyObject() {
  TFormPropaty::applyObject();
  MemoHolder* holder = aHolder.get();
  if (!holder) return -1;
  const std::optional<Entries> entries = readEntries_();
  if (!entries) return -2;
  const auto radio = [](const TRadioGroup* group) {
    // With no item selected, itemIndex is -1 and max clamps it to 0, so the first item's text is
    // written.
    return quoted_(group->itemText_(std::max(0, group->itemIndex())).toStdString());
  };
  // The values before the writes are kept, so the file flag below is set only when one of them
  // really changes.
  const std::string fileExtBefore = lowerCase_(unquote_(holder->getFileExt()));
  const bool readOnlyBefore = holder->isReadOnly();

  holder->putField_("NewNodeName", radio(RadioGroupNewNodeName));
  holder->putField_("SelectNodeName",
                    entries->selectNodeName.empty() ? "" : quoted_(entries->selectNodeName));
  holder->putField_("FormatDate", quoted_(entries->formatDate));
  holder->putField_("FormatNumber", quoted_(entries->formatNumber));
  holder->putField_("NewNodeOption", radio(RadioGroupNewNodeOP));
  holder->putField_("FileExt", radio(RadioGroupFileExt));
  holder->putFlagSort_(CheckBoxSort->isChecked());
  holder->putFlagAscending_(RadioGroupSortType->itemIndex() == 0);
  // The read-only state changes only when it is toggled, and goes through applyReadOnly_ so the
  // editor commits first.
  if (CheckBoxReadOnly->isChecked() != readOnlyBefore)
    applyReadOnly_(*holder, CheckBoxReadOnly->isChecked());
  // Each flag is written only when its box differs from the field. FlagSameName gets "\"true\"" or
  // empty, while FlagExtra gets quoted true or false.
  if (CheckBoxFlagSameName->isChecked() != isTrue(*holder, "FlagSameName"))
    holder->putField_("FlagSameName", CheckBoxFlagSameName->isChecked() ? "\"true\"" : "");
  if (CheckBoxExtra->isChecked() != isTrue(*holder, "FlagExtra"))
    holder->putField_("FlagExtra", quoted_(CheckBoxExtra->isChecked() ? "true" : "false"));
  // With no colour in the widget, the holder's Color is left as it was.
  if (const std::optional<std::uint32_t> colour = StaticTextColor->colour())
    holder->putColor_(*colour);
  holder->aMemo = entries->memo;
  aHost.showReadOnlyMark();
  // The holder is marked changed on every apply that passes the checks, even when no value
  // differs.
  holder->flagChanged = true;
  for (const auto& [field, value] : entries->mail)
    holder->putField_(field, value.empty() ? "" : quoted_(value));
  // A cleared server box also drops the older name, which would show again.
  if (entries->mail.at("POP3Server").empty()) holder->removeField_("POPServer");

  // The memo file lists each holder's FileExt and read-only flag: without a
  // save of it, the next open would look for the old file.
  MemoFile* file = holder->getMemoFile();
  // Compared in the same unquoted, lowercased form as fileExtBefore, so only a real change of
  // extension counts.
  if (file && (lowerCase_(unquote_(holder->getFileExt())) != fileExtBefore ||
               holder->isReadOnly() != readOnlyBefore))
    file->flagChanged = true;
  return 0;
}

void TFormHolder2::applyReadOnly_(MemoHolder& holder, bool readOnly) {
  // The editor's edits go in before the node turns read-only, and it shows
  // the node again under the new state.
  if (readOnly) aHost.commitEditor();
  holder.putReadOnly_(readOnly);
  aHost.showEditor();
}

}  // namespace vrk
