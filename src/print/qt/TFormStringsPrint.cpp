/*
 * Builds and runs the settings dialog for printing a string list: the constructor lays out widgets
 * for margins, columns, header and footer, page and line ranges and font, and wires their signals.
 * putSettings_ fills the widgets from a TStringsPrinter while flagPutting silences the handlers
 * that tie the first page or line number to the start value. settings() reads the widgets back
 * over a copy of the stored settings, so fields the form does not show survive. execute_ runs the
 * sequence: load settings, hand over the lines and time, run modally, and write back only on OK.
 */
#include "print/qt/TFormStringsPrint.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "platform/SJ.h"
#include "platform/qt/QtPrinters.h"
#include "platform/qt/QtSjis.h"
#include "print/qt/PrintDevice.h"
#include "print/qt/StringsPrinting.h"

namespace vrk {
namespace {

// Margin and spacing fields, from 0 to 100 millimetres.
QSpinBox* millimetres(QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(0, 100);
  box->setSuffix(" mm");
  return box;
}

// 1..999999; typing past either end wraps to the other.
QSpinBox* numberBox(QWidget* parent) {
  auto* box = new QSpinBox(parent);
  // The range reaches one step past each end so that a value of 0 or kPrintNumberMax + 1 can
  // appear; the handler replaces it with the opposite end. The new value is in range, so the
  // re-emitted valueChanged stops after one step.
  box->setRange(0, kPrintNumberMax + 1);
  QObject::connect(box, &QSpinBox::valueChanged, box, [box](int v) {
    if (v < 1)
      box->setValue(kPrintNumberMax);
    else if (v > kPrintNumberMax)
      box->setValue(1);
  });
  return box;
}

// Puts one radio button per name in a titled row and returns the exclusive group through `group`.
// Each button's id is its index in names, which check() and checkedId() rely on.
QGroupBox* radios(const QString& title, const QStringList& names, QButtonGroup*& group,
                  QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* row = new QHBoxLayout(box);
  group = new QButtonGroup(box);
  for (int i = 0; i < names.size(); ++i) {
    auto* radio = new QRadioButton(names[i], box);
    group->addButton(radio, i);
    row->addWidget(radio);
  }
  return box;
}

// An id with no button, such as an enum value past the list, leaves the group as it was.
void check(QButtonGroup* group, int id) {
  if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

}  // namespace

// The printer pointer comes from printers.printer() and may be null; the page-setup button is
// disabled in that case.
TFormStringsPrint::TFormStringsPrint(Printers& printers, QWidget* parent)
    : QDialog(parent), aPrinters(printers), aQPrinter(printers.printer()) {
  setObjectName("TFormStringsPrint");
  setWindowTitle("TStringsPrinter");
  aMarginLeft = millimetres(this);
  aMarginRight = millimetres(this);
  aMarginTop = millimetres(this);
  aMarginBottom = millimetres(this);
  aMarginLine = millimetres(this);
  aColumnSpace = millimetres(this);
  auto* margins = new QFormLayout;
  margins->addRow("Left margin:", aMarginLeft);
  margins->addRow("Right margin:", aMarginRight);
  margins->addRow("Top margin:", aMarginTop);
  margins->addRow("Bottom margin:", aMarginBottom);
  margins->addRow("Line margin:", aMarginLine);
  margins->addRow("Column space:", aColumnSpace);

  // The order None, Left, Center, Right gives ids 0 to 3, which are cast straight to and from
  // TStringsPrinterHeaderAlign in putSettings_ and settings().
  const QStringList aligns{"None", "Left", "Center", "Right"};
  // Column buttons have ids 0 to 2, so a column count n is stored as id n - 1.
  QGroupBox* columns = radios(" Columns ", {"1", "2", "3"}, aColumns, this);
  QGroupBox* header = radios(" Header ", aligns, aHeaderAlign, this);
  QGroupBox* footer = radios(" Footer ", aligns, aFooterAlign, this);
  aHeader = new QLineEdit(this);
  aFooter = new QLineEdit(this);
  auto* strings = new QFormLayout;
  strings->addRow("Header string:", aHeader);
  strings->addRow("Footer string:", aFooter);
  aLineNumber = new QCheckBox("LineNumber", this);
  QGroupBox* pageOption = radios(" PageOption ", {"poBoth", "poOdd", "poEven"}, aPageOption, this);

  QGroupBox* range = radios(" RangeOption ", {"roWhole", "roLimited"}, aRange, this);
  QGroupBox* lineRange = radios(" LineRangeOption ", {"roWhole", "roLimited"}, aLineRange, this);
  aStartPage = numberBox(this);
  aLastPage = numberBox(this);
  aFirstPageNumber = numberBox(this);
  aStartLine = numberBox(this);
  aLastLine = numberBox(this);
  aFirstLineNumber = numberBox(this);
  aStartPageLabel = new QLabel("StartPage:", this);
  aLastPageLabel = new QLabel("LastPage:", this);
  aFirstPageNumberLabel = new QLabel("FirstPageNumber:", this);
  aStartLineLabel = new QLabel("StartLine:", this);
  aLastLineLabel = new QLabel("LastLine:", this);
  aFirstLineNumberLabel = new QLabel("FirstLineNumber:", this);
  auto* numbers = new QGridLayout;
  // The labels are kept as members because eventFilter matches double-clicks against them.
  const std::pair<QLabel*, QSpinBox*> cells[] = {{aStartPageLabel, aStartPage},
                                                 {aLastPageLabel, aLastPage},
                                                 {aFirstPageNumberLabel, aFirstPageNumber},
                                                 {aStartLineLabel, aStartLine},
                                                 {aLastLineLabel, aLastLine},
                                                 {aFirstLineNumberLabel, aFirstLineNumber}};
  // Entry i goes to row i % 3 and column pair (i / 3) * 2, so the page fields fill columns 0-1 and
  // the line fields columns 2-3. For example, i = 4 (LastLine) puts its label at row 1, column 2
  // and its box at column 3.
  for (int i = 0; i < 6; ++i) {
    numbers->addWidget(cells[i].first, i % 3, (i / 3) * 2);
    numbers->addWidget(cells[i].second, i % 3, (i / 3) * 2 + 1);
    cells[i].first->installEventFilter(this);
  }
  // Each range group sits in row 3 and spans the two columns of the fields it enables.
  numbers->addWidget(range, 3, 0, 1, 2);
  numbers->addWidget(lineRange, 3, 2, 1, 2);

  aFontName = new QComboBox(this);
  aFontName->addItems(fontNames_(QFontDatabase::families()));
  aFontSize = new QSpinBox(this);
  aFontSize->setRange(6, 30);
  auto* font = new QFormLayout;
  font->addRow("Font name:", aFontName);
  font->addRow("Font size:", aFontSize);

  aPrinterName = new QLabel(this);
  aPaperName = new QLabel(this);
  aOrientation = new QLabel(this);
  // The keyword help text is converted from Shift_JIS; it is shown beside the form and again by
  // Help.
  aKeywords = new QLabel(
      sjisToQString(
          SJ("Header, Footer に利用出来るキーワードは以下の通りです。\r\n\r\n%p  ページ番号\r\n%f  "
             "ファイル名パス付き\r\n%F  ファイル名パス無し\r\n%y  年\r\n%m  月\r\n%d  日\r\n%t  "
             "時間")),
      this);
  auto* printer = new QVBoxLayout;
  printer->addWidget(aPrinterName);
  printer->addWidget(aPaperName);
  printer->addWidget(aOrientation);

  aPrinterSetting = new QPushButton("Printer setting", this);
  aPrint = new QPushButton("Print", this);
  aPreview = new QPushButton("Preview", this);
  aOK = new QPushButton("OK", this);
  aCancel = new QPushButton("Cancel", this);
  aHelp = new QPushButton("Help", this);
  // OK is the default button, so Enter accepts the dialog.
  aOK->setDefault(true);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {aPrinterSetting, aPrint, aPreview}) buttons->addWidget(b);
  buttons->addStretch();
  for (QPushButton* b : {aOK, aCancel, aHelp}) buttons->addWidget(b);

  auto* left = new QVBoxLayout;
  left->addLayout(margins);
  left->addWidget(columns);
  left->addLayout(font);
  left->addLayout(printer);
  auto* right = new QVBoxLayout;
  right->addWidget(header);
  right->addWidget(footer);
  right->addLayout(strings);
  right->addWidget(aLineNumber);
  right->addWidget(pageOption);
  right->addLayout(numbers);
  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addLayout(right);
  top->addWidget(aKeywords, 0, Qt::AlignTop);
  auto* box = new QVBoxLayout(this);
  box->addLayout(top);
  box->addLayout(buttons);

  // idToggled fires for the button turned off as well as the one turned on, so only the newly
  // checked id is acted on. Id 1 (roLimited) enables the page fields.
  connect(aRange, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) rangeChosen(id == 1, aStartPage, aLastPage, aFirstPageNumber);
  });
  connect(aLineRange, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) rangeChosen(id == 1, aStartLine, aLastLine, aFirstLineNumber);
  });
  // While the page range is limited, editing StartPage carries the value into FirstPageNumber;
  // StartPage 5 makes numbering start at 5. flagPutting keeps a load from being overwritten this
  // way.
  connect(aStartPage, &QSpinBox::valueChanged, this, [this](int v) {
    if (!flagPutting && aRange->checkedId() == 1) aFirstPageNumber->setValue(v);
  });
  connect(aStartLine, &QSpinBox::valueChanged, this, [this](int v) {
    if (!flagPutting && aLineRange->checkedId() == 1) aFirstLineNumber->setValue(v);
  });
  // Only an accepted page setup is kept through keepSetup_; the printer labels are refreshed in
  // either case.
  connect(aPrinterSetting, &QPushButton::clicked, this, [this] {
    if (!aQPrinter) return;
    QPageSetupDialog setup(aQPrinter.get(), this);
    if (setup.exec() == QDialog::Accepted) aPrinters.keepSetup_(*aQPrinter);
    refreshPrinterInfo_();
  });
  aPrinterSetting->setEnabled(aQPrinter != nullptr);
  connect(aPrint, &QPushButton::clicked, this, &TFormStringsPrint::printNow);
  connect(aPreview, &QPushButton::clicked, this, &TFormStringsPrint::previewNow);
  connect(aOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(aCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Help shows the keyword text as a What's This popup at the button's top-left corner.
  connect(aHelp, &QPushButton::clicked, this, [this] {
    QWhatsThis::showText(aHelp->mapToGlobal(QPoint(0, 0)), aKeywords->text(), aHelp);
  });
  refreshPrinterInfo_();
  // Fills the widgets from the current aSettings so the form is consistent before execute_ loads
  // real settings.
  putSettings_(aSettings);
}

TFormStringsPrint::~TFormStringsPrint() = default;

// Font families whose names begin with '@' are left out of the font list.
QStringList TFormStringsPrint::fontNames_(const QStringList& families) {
  QStringList names;
  for (const QString& f : families)
    if (!f.startsWith('@')) names << f;
  return names;
}

void TFormStringsPrint::refreshPrinterInfo_() {
  // printerInfoOf_ receives the printer pointer even when it is null. The labels show the printer
  // name, a paper line such as "A4 (210 x 297 mm)" and the orientation.
  const TStringsPrinterInfo info = printerInfoOf_(aQPrinter.get());
  aPrinterName->setText(sjisToQString(info.printerName));
  aPaperName->setText(sjisToQString(info.paperName) +
                      QString(" (%1 x %2 mm)").arg(info.paperWidth).arg(info.paperHeight));
  aOrientation->setText(QString::fromStdString(info.orientationText()));
}

// Enables the start and last fields only for a limited range, then resets the first number: to the
// start value when limited, or to 1 for the whole text. For example, switching to roLimited with
// StartLine 20 makes FirstLineNumber 20. During putSettings_ only the enabling happens, so the
// stored first number stays.
void TFormStringsPrint::rangeChosen(bool limited, QSpinBox* start, QSpinBox* last,
                                    QSpinBox* first) {
  start->setEnabled(limited);
  last->setEnabled(limited);
  if (flagPutting) return;
  first->setValue(limited ? start->value() : 1);
}

void TFormStringsPrint::putSettings_(const TStringsPrinter& s) {
  // flagPutting stays true until the end, so no handler fired by these setValue and check calls
  // rewrites another field.
  flagPutting = true;
  aSettings = s;
  aMarginLeft->setValue(s.marginLeft());
  aMarginRight->setValue(s.marginRight());
  aMarginTop->setValue(s.marginTop());
  aMarginBottom->setValue(s.marginBottom());
  aMarginLine->setValue(s.marginLine());
  aColumnSpace->setValue(s.columnSpace());
  check(aColumns, s.columnCount() - 1);
  check(aHeaderAlign, static_cast<int>(s.headerAlign()));
  check(aFooterAlign, static_cast<int>(s.footerAlign()));
  aHeader->setText(sjisToQString(s.header()));
  aFooter->setText(sjisToQString(s.footer()));
  aLineNumber->setChecked(s.lineNumber());
  check(aPageOption, static_cast<int>(s.pageOption()));
  // The numbers are set before the range options; because flagPutting is set, StartPage is not
  // copied into FirstPageNumber either way.
  aStartPage->setValue(s.startPage());
  aLastPage->setValue(s.lastPage());
  aFirstPageNumber->setValue(s.firstPageNumber());
  aStartLine->setValue(s.startLine());
  aLastLine->setValue(s.lastLine());
  aFirstLineNumber->setValue(s.firstLineNumber());
  check(aRange, static_cast<int>(s.rangeOption()));
  check(aLineRange, static_cast<int>(s.lineRangeOption()));
  // Called directly because check() on a button that is already checked emits no idToggled.
  // Without this call the fields would keep the enabled state from the previous load.
  rangeChosen(s.rangeOption() == TStringsPrinterRangeOption::roLimited, aStartPage, aLastPage,
              aFirstPageNumber);
  rangeChosen(s.lineRangeOption() == TStringsPrinterRangeOption::roLimited, aStartLine, aLastLine,
              aFirstLineNumber);
  const QString family = sjisToQString(s.font().name);
  // A stored family missing from the system list is added so it can still be shown and kept. An
  // empty name leaves nothing selected, and settings() then keeps the stored name.
  if (!family.isEmpty() && aFontName->findText(family) < 0) aFontName->addItem(family);
  aFontName->setCurrentIndex(family.isEmpty() ? -1 : aFontName->findText(family));
  aFontSize->setValue(s.font().size);
  flagPutting = false;
}

TStringsPrinter TFormStringsPrint::settings() const {
  // Starting from aSettings keeps the fields the form has no widget for, such as fileName.
  TStringsPrinter s = aSettings;
  s.setMarginLeft_(aMarginLeft->value());
  s.setMarginRight_(aMarginRight->value());
  s.setMarginTop_(aMarginTop->value());
  s.setMarginBottom_(aMarginBottom->value());
  s.setMarginLine_(aMarginLine->value());
  s.setColumnSpace_(aColumnSpace->value());
  s.setColumnCount_(aColumns->checkedId() + 1);
  // checkedId() is -1 when no button is checked; max(0, ...) turns that into the value of the
  // first button.
  s.setHeaderAlign_(
      static_cast<TStringsPrinterHeaderAlign>(std::max(0, aHeaderAlign->checkedId())));
  s.setFooterAlign_(
      static_cast<TStringsPrinterHeaderAlign>(std::max(0, aFooterAlign->checkedId())));
  // A character Shift_JIS cannot hold keeps the stored text.
  s.setHeader_(qStringToSjis(aHeader->text()));
  s.setFooter_(qStringToSjis(aFooter->text()));
  s.setLineNumber_(aLineNumber->isChecked());
  s.setPageOption_(static_cast<TStringsPrinterPageOption>(std::max(0, aPageOption->checkedId())));
  s.setRangeOption_(static_cast<TStringsPrinterRangeOption>(std::max(0, aRange->checkedId())));
  s.setLineRangeOption_(
      static_cast<TStringsPrinterRangeOption>(std::max(0, aLineRange->checkedId())));
  s.setStartPage_(aStartPage->value());
  s.setLastPage_(aLastPage->value());
  s.setFirstPageNumber_(aFirstPageNumber->value());
  s.setStartLine_(aStartLine->value());
  s.setLastLine_(aLastLine->value());
  s.setFirstLineNumber_(aFirstLineNumber->value());
  TStringsPrinterFont font = s.font();
  // With no font selected the stored name is kept, while the size always comes from the box.
  if (aFontName->currentIndex() >= 0) font.name = qStringToSjis(aFontName->currentText());
  font.size = aFontSize->value();
  s.setFont_(font);
  return s;
}

// Stores the lines and the time that Print and Preview pass on; the dialog never edits them.
void TFormStringsPrint::setLines_(StringList lines, LocalTime now) {
  aLines = std::move(lines);
  aNow = now;
}

// A double-click on a field's label resets that field: start and first-number fields go to 1, last
// fields to kPrintNumberMax. Returning true consumes the event, and every other event goes to
// QDialog.
bool TFormStringsPrint::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    const std::pair<QLabel*, std::pair<QSpinBox*, int>> targets[] = {
        {aStartPageLabel, {aStartPage, 1}},
        {aFirstPageNumberLabel, {aFirstPageNumber, 1}},
        {aStartLineLabel, {aStartLine, 1}},
        {aFirstLineNumberLabel, {aFirstLineNumber, 1}},
        {aLastPageLabel, {aLastPage, kPrintNumberMax}},
        {aLastLineLabel, {aLastLine, kPrintNumberMax}}};
    for (const auto& [label, target] : targets) {
      if (watched != label) continue;
      target.first->setValue(target.second);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormStringsPrint::printNow() {
  // Prints with the values on screen without storing them; the file name comes from the stored
  // settings because the form cannot edit it.
  printStrings_(settings(), aPrinters, aSettings.fileName(), aLines, aNow, this);
}

void TFormStringsPrint::previewNow() { previewStrings_(settings(), aPrinters, aLines, aNow, this); }

// Returns false without showing anything when printer is null, and false on Cancel. Only OK writes
// the edited settings back into *printer; using Print or Preview inside the dialog leaves it
// unchanged.
bool TFormStringsPrint::execute_(TStringsPrinter* printer, Printers& printers,
                                 const StringList& lines, const LocalTime& now, QWidget* parent) {
  if (!printer) return false;
  TFormStringsPrint dialog(printers, parent);
  dialog.putSettings_(*printer);
  dialog.setLines_(lines, now);
  if (dialog.exec() != QDialog::Accepted) return false;
  *printer = dialog.settings();
  return true;
}

}  // namespace vrk
