/*
 * Provides one application-wide JPEG conversion dialog. instance() makes it without a parent on
 * first call and registers its deletion to run as the application ends; existing() reports it
 * without making it. The constructor lays out a grey-scale check box, then a quality group holding
 * a large number label, a slider from 1 to 100 and three preset buttons, then OK and Cancel.
 * prepare_ loads a quality and the mono flag before the dialog runs, and quality() and mono() read
 * the answer afterwards. The slider and the label are kept in step, and quality() reads the label.
 */
#include "shell/TFormCVTJpeg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace vrk {
namespace {

// A QPointer turns null when its dialog is destroyed, so instance() then makes a fresh one.
QPointer<TFormCVTJpeg>& theDialog() {
  static QPointer<TFormCVTJpeg> dialog;
  return dialog;
}

// Before QApplication takes its widgets down.
void deleteDialog() { delete theDialog().data(); }

}  // namespace

TFormCVTJpeg& TFormCVTJpeg::instance() {
  if (!theDialog()) {
    theDialog() = new TFormCVTJpeg(nullptr);
    // The routine runs as the core application is destroyed. Each new dialog adds one more
    // routine, and deleting an already null pointer does nothing.
    qAddPostRoutine(deleteDialog);
  }
  return *theDialog();
}

TFormCVTJpeg* TFormCVTJpeg::existing() { return theDialog().data(); }

TFormCVTJpeg::TFormCVTJpeg(QWidget* parent)
    : QDialog(parent),
      CheckBox_Mono(new QCheckBox(QStringLiteral("Mono"), this)),
      Label_CompressionQuality(new QLabel(this)),
      TrackBar_CompressionQuality(new QSlider(Qt::Horizontal, this)) {
  setObjectName(QStringLiteral("FormCVTJpeg"));
  setWindowTitle(QStringLiteral("FormCVTJpeg"));
  setModal(true);
  CheckBox_Mono->setObjectName(QStringLiteral("CheckBox_Mono"));
  Label_CompressionQuality->setObjectName(QStringLiteral("Label_CompressionQuality"));
  QFont big = Label_CompressionQuality->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  Label_CompressionQuality->setFont(big);
  Label_CompressionQuality->setAlignment(Qt::AlignCenter);
  TrackBar_CompressionQuality->setObjectName(QStringLiteral("TrackBar_CompressionQuality"));
  // The slider clamps setValue to this range, so setQuality_(150) shows 100 and setQuality_(0)
  // shows 1.
  TrackBar_CompressionQuality->setRange(1, 100);
  TrackBar_CompressionQuality->setTickPosition(QSlider::TicksBelow);
  TrackBar_CompressionQuality->setTickInterval(1);
  TrackBar_CompressionQuality->setMinimumWidth(300);

  auto* quality = new QGroupBox(QStringLiteral("Quality"), this);
  auto* ends = new QHBoxLayout;
  ends->addWidget(new QLabel(QStringLiteral("Small Size<-"), quality));
  ends->addStretch(1);
  ends->addWidget(new QLabel(QStringLiteral("->Hight Quality"), quality));
  auto* presets = new QHBoxLayout;
  for (int value : {20, 90, 95}) {
    auto* button = new QPushButton(QString::number(value), quality);
    button->setObjectName(QStringLiteral("Button_%1").arg(value));
    // Not auto-default, so a preset that takes focus does not become the button that Enter
    // presses; Enter stays with OK.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, value] { setQuality_(value); });
    presets->addWidget(button);
  }
  auto* qualityLayout = new QVBoxLayout(quality);
  qualityLayout->addWidget(Label_CompressionQuality);
  qualityLayout->addLayout(ends);
  qualityLayout->addWidget(TrackBar_CompressionQuality);
  qualityLayout->addLayout(presets);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Dragging the slider rewrites the label, which is what quality() returns.
  connect(TrackBar_CompressionQuality, &QSlider::valueChanged, this,
          [this](int value) { Label_CompressionQuality->setNum(value); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CheckBox_Mono);
  layout->addWidget(quality);
  layout->addWidget(buttons);
  // The dialog starts at quality 95 until prepare_ sets another value.
  setQuality_(95);
}

void TFormCVTJpeg::prepare_(int quality, bool mono) {
  CheckBox_Mono->setChecked(mono);
  setQuality_(quality);
}

void TFormCVTJpeg::setQuality_(int quality) {
  TrackBar_CompressionQuality->setValue(quality);
  // The label takes the slider's value after clamping, not the number that was asked for.
  Label_CompressionQuality->setNum(TrackBar_CompressionQuality->value());
}

// Parses the label's text, so it returns what the slider last held. For example, it returns 20
// after the preset button "20" is pressed.
int TFormCVTJpeg::quality() const { return Label_CompressionQuality->text().toInt(); }
bool TFormCVTJpeg::mono() const { return CheckBox_Mono->isChecked(); }

}  // namespace vrk
