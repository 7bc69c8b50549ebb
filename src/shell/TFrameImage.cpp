/*
 * Shows the picture content of a memo node and runs its picture commands. show_ picks a stream
 * kind from the content type. showStream_ keeps the bytes, reads their header and decodes them; a
 * large JPEG is decoded at a reduction while Auto scale is on. It hands the result to
 * TPictureView, which paints it centred and shrunk to fit when needed. Manual scale resizes the
 * view inside its scroll box to the percentage in the combo box, and fullPicture decodes the whole
 * picture again when a reduced one will not do. Commands that change the node pass changeableNode_
 * and store their result through storePicture_.
 */
#include "shell/TFrameImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "image/BmpWriter.h"
#include "image/PictureConvert.h"
#include "image/PictureNames.h"
#include "image/qt/QtPictureDecoder.h"
#include "model/MemoHolder.h"
#include "model/MemoHolderBase.h"
#include "model/MemoNode.h"
#include "model/ModelServices.h"
#include "model/TContent.h"
#include "platform/Clock.h"
#include "platform/qt/QtSjis.h"
#include "shell/FrameSlots.h"
#include "shell/TFormCVTJpeg.h"
#include "shell/TFormMainBaseVRK.h"
#include "shell/TFrameMemoNode.h"
#include "text/CharEX.h"
#include "text/Format.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// Scale limits in percent, shared by the validator, clampScale and readScale_.
constexpr int kScaleMin = 1;
constexpr int kScaleMax = 1600;

// Keeps every derived scale within 1..1600 percent. The long long parameter lets a sum such as v
// plus its step be formed before clamping.
int clampScale(long long value) {
  return static_cast<int>(std::clamp<long long>(value, kScaleMin, kScaleMax));
}

// Halves to the even number, as the scale rules round.
long long roundEven(double value) { return std::llrint(std::nearbyint(value)); }

}  // namespace

// --- the picture control

TPictureView::TPictureView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image1"));
  // The white background shows around a picture that does not fill the view.
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
}

// natural is the picture's real size. It differs from the image's own size when the image was
// decoded at a reduction, and paintEvent and the scale code use it. An empty image leaves the view
// blank on the next paint.
void TPictureView::setPicture_(QImage image, QSize natural) {
  aImage = std::move(image);
  aNatural = natural;
  update();
}

void TPictureView::setStretch_(bool stretch) {
  flagStretch = stretch;
  update();
}

// Draws at natural size, centred, unless Proportional stretching is on or the picture is larger
// than the widget. In those cases the size is scaled to fit while keeping its aspect ratio. For
// example, a natural 1000 x 500 picture in a 400 x 400 view becomes 400 x 200, drawn at y 100.
void TPictureView::paintEvent(QPaintEvent*) {
  if (aImage.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QSize size = aNatural.isValid() ? aNatural : aImage.size();
  if (flagStretch || size.width() > width() || size.height() > height())
    size.scale(this->size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  painter.drawImage(target, aImage);
}

// --- the frame

TFrameImage::TFrameImage(TFrameMemoNode& editor, QWidget* parent)
    : QWidget(parent),
      PanelTop(new QWidget(this)),
      CheckBox_Proportional(new QCheckBox(QStringLiteral("Proportional"), PanelTop)),
      StaticText_Size(new QLabel(PanelTop)),
      RadioAuto(new QRadioButton(QStringLiteral("Auto"))),
      RadioManual(new QRadioButton(QStringLiteral("Manual"))),
      GroupBox_ScaleManual(new QGroupBox(QStringLiteral("Scale Manual"), PanelTop)),
      ComboBox_Scale(new QComboBox(GroupBox_ScaleManual)),
      ScrollBox1(new QScrollArea(this)),
      Image1(new TPictureView(ScrollBox1)),
      aEditor(editor) {
  // Registers the Qt decoder before this frame decodes any picture.
  registerQtPictureDecoder();
  setObjectName(QStringLiteral("FrameImage"));
  PanelTop->setObjectName(QStringLiteral("PanelTop"));
  CheckBox_Proportional->setObjectName(QStringLiteral("CheckBox_Proportional"));
  CheckBox_Proportional->setChecked(true);
  StaticText_Size->setObjectName(QStringLiteral("StaticText_Size"));
  StaticText_Size->setFrameShape(QFrame::StyledPanel);
  StaticText_Size->setMinimumWidth(80);
  StaticText_Size->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  auto* scale = new QGroupBox(QStringLiteral("Scale"), PanelTop);
  scale->setObjectName(QStringLiteral("RadioGroup_Scale"));
  auto* scaleLayout = new QVBoxLayout(scale);
  scaleLayout->addWidget(RadioAuto);
  scaleLayout->addWidget(RadioManual);
  // Auto is the starting mode. The toggled handler is connected later, so setting it here calls
  // nothing, and the Manual box stays hidden and disabled.
  RadioAuto->setChecked(true);

  GroupBox_ScaleManual->setObjectName(QStringLiteral("GroupBox_ScaleManual"));
  ComboBox_Scale->setObjectName(QStringLiteral("ComboBox_Scale"));
  ComboBox_Scale->setEditable(true);
  ComboBox_Scale->addItems({"400", "300", "200", "150", "125", "100", "75", "50", "25", "10", "5"});
  // 99999999 % would ask for gigabytes of picture control.
  ComboBox_Scale->setValidator(new QIntValidator(kScaleMin, kScaleMax, ComboBox_Scale));
  ComboBox_Scale->setEditText(QStringLiteral("100"));
  auto* manual = new QHBoxLayout(GroupBox_ScaleManual);
  manual->addWidget(ComboBox_Scale);
  // The three buttons share one lambda that branches on the caption. "100" resets the text to 100
  // and applies it; the other two fit the picture to the box.
  for (const char* caption : {"100", "Width", "Height"}) {
    auto* button = new QPushButton(QString::fromLatin1(caption), GroupBox_ScaleManual);
    button->setObjectName(QStringLiteral("Button_%1").arg(QString::fromLatin1(caption)));
    manual->addWidget(button);
    const std::string which = caption;
    connect(button, &QPushButton::clicked, this, [this, which] {
      if (which == "100") {
        ComboBox_Scale->setEditText(QStringLiteral("100"));
        applyScale();
      } else if (which == "Width") {
        scaleToWidth();
      } else {
        scaleToHeight();
      }
    });
  }
  GroupBox_ScaleManual->hide();
  GroupBox_ScaleManual->setEnabled(false);

  auto* top = new QHBoxLayout(PanelTop);
  top->setContentsMargins(2, 2, 2, 2);
  top->addWidget(CheckBox_Proportional);
  top->addWidget(new QLabel(QStringLiteral("size"), PanelTop));
  top->addWidget(StaticText_Size);
  top->addWidget(scale);
  top->addWidget(GroupBox_ScaleManual);
  top->addStretch(1);
  // The top panel starts hidden; togglePanel shows it.
  PanelTop->hide();

  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setAlignment(Qt::AlignCenter);
  ScrollBox1->setWidget(Image1);
  ScrollBox1->setWidgetResizable(true);  // Auto: the picture fills the box

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(PanelTop);
  layout->addWidget(ScrollBox1, 1);

  // When checked, the picture is stretched to the view even if it is smaller; when unchecked, only
  // a larger picture is shrunk.
  connect(CheckBox_Proportional, &QCheckBox::toggled, this,
          [this](bool on) { Image1->setStretch_(on); });
  connect(RadioAuto, &QRadioButton::toggled, this, [this](bool on) { setModeAuto_(on); });
  // Every edit of the scale text is applied at once. applyScale does nothing in Auto.
  connect(ComboBox_Scale, &QComboBox::editTextChanged, this, [this] { applyScale(); });
}

bool TFrameImage::isAuto() const { return RadioAuto->isChecked(); }

void TFrameImage::message_(std::string_view text) { aEditor.message_(text); }

// Only the frame of a main form writes to the main window's log. A node window's frame, or one
// without a main form, shows the text as a message instead.
void TFrameImage::log_(std::string_view text) {
  TFrameOwner* owner = aEditor.getOwner();
  if (owner && owner->isMainForm() && owner->mainForm())
    owner->mainForm()->addLog_(text);
  else
    message_(text);
}

// --- showing

void TFrameImage::show_(const BodyRequest& request) {
  // Any content type other than the four named ones goes down the WMF path, and showStream_ then
  // judges the bytes themselves. A missing data pointer is treated as empty bytes.
  aNode = request.node;
  flagReadOnly = request.readOnly;
  aType = request.contentType;
  const std::string_view bytes = request.data ? std::string_view(*request.data) : "";
  if (aType == "image/jpeg")
    showJPEGStream_(bytes);
  else if (aType == "image/bmp")
    showBMPStream_(bytes);
  else if (aType == "image/ico")
    showICOStream_(bytes);
  else if (aType == "image/png")
    showPNGStream_(bytes);
  else
    showWMFStream_(bytes);
}

void TFrameImage::showJPEGStream_(std::string_view bytes) { showStream_(Kind::Jpeg, bytes); }
void TFrameImage::showBMPStream_(std::string_view bytes) { showStream_(Kind::Bmp, bytes); }
void TFrameImage::showICOStream_(std::string_view bytes) { showStream_(Kind::Ico, bytes); }
void TFrameImage::showPNGStream_(std::string_view bytes) { showStream_(Kind::Png, bytes); }
void TFrameImage::showWMFStream_(std::string_view bytes) { showStream_(Kind::Wmf, bytes); }

// Shows the byte count in the panel and returns it, or returns -1 for null.
int TFrameImage::showSize_(const std::string* bytes) {
  if (!bytes) return -1;
  StaticText_Size->setText(QString::number(bytes->size()));
  return static_cast<int>(bytes->size());
}

// A 50 x 50 white picture stands in for one that cannot be shown, and paintEvent centres it.
void TFrameImage::showWhiteBox() {
  QImage box(50, 50, QImage::Format_RGB32);
  box.fill(Qt::white);
  Image1->setPicture_(box, box.size());
}

void TFrameImage::showStream_(Kind kind, std::string_view bytes) {
  // The reduction is reset and the view cleared first, so that no picture from an earlier node
  // remains if this one fails.
  aBytes.assign(bytes);
  aReduction = 1;
  showSize_(&aBytes);
  Image1->setPicture_({}, {});
  if (bytes.empty()) {
    showWhiteBox();
    // Empty BMP or ICO data gets the white box without a message.
    if (kind != Kind::Bmp && kind != Kind::Ico) message_("Draw White Box. aStrem.size = 0");
    return;
  }
  // Names the calling show method in log lines; the value of kind indexes the table.
  static constexpr const char* kShow[] = {"showJPEGStream_", "showBMPStream_", "showICOStream_",
                                          "showPNGStream_", "showWMFStream_"};
  const std::string where = std::string("TFrameImage.") + kShow[static_cast<int>(kind)];
  const PictureInfo info = readPictureInfo_(bytes);
  // The bytes decide how they are read; a type that says otherwise is told.
  const std::string stated = aType.empty() ? "" : aType;
  // A mismatch is only logged, for example a stated "image/png" on bytes whose header reads as
  // JPEG. Decoding still follows the bytes.
  if (info.format != PictureFormat::Unknown && pictureContentType_(info.format) != stated)
    log_(where + ": Content-Type " + stated + " but the data is " +
         pictureFormatName_(info.format));
  if (info.format == PictureFormat::Wmf) {
    // No metafile player here: the box stands for the picture.
    showWhiteBox();
    log_(where + ": a metafile is not drawn here; a white box stands for it");
    return;
  }
  // A picture far larger than the view is decoded at a fraction of its size
  // while Auto shows it; Manual, Copy and conversions decode it whole.
  // The view may not be laid out yet, and may grow: it counts as 800 x 600 at least.
  if (isAuto() && info.ok && info.format == PictureFormat::Jpeg)
    aReduction =
        reductionFor_(info.width, info.height, std::max(800, ScrollBox1->viewport()->width()),
                      std::max(600, ScrollBox1->viewport()->height()));
  const DecodeResult decoded = decodePicture_(bytes, aReduction);
  // The natural size comes from the header when it could be read, so a reduced decode is still
  // drawn at full size. Otherwise it comes from the decoded picture.
  const QSize natural = info.ok ? QSize(info.width, info.height)
                                : QSize(decoded.picture.width, decoded.picture.height);
  if (!decoded.picture.isNull()) Image1->setPicture_(toQImage_(decoded.picture), natural);
  // A decode error is logged even when a picture came out. For JPEG, the view's size is logged
  // first.
  if (!decoded.error.empty()) {
    if (kind == Kind::Jpeg)
      log_(where + ": Image1.h=" + std::to_string(Image1->height()) +
           " Image1.w=" + std::to_string(Image1->width()));
    log_(where + ": " + decoded.error);
  }
  // A failed decode leaves the white box. In Manual mode the scale is applied to the new natural
  // size.
  if (decoded.picture.isNull()) showWhiteBox();
  if (!isAuto()) applyScale();
}

// Returns the picture at full resolution, decoding aBytes again when a reduction was used. If that
// decode fails, the reduced picture is returned and aReduction stays as it was.
QImage TFrameImage::fullPicture() {
  if (aReduction == 1) return Image1->picture();
  const DecodeResult whole = decodePicture_(aBytes);
  if (!whole.picture.isNull()) {
    aReduction = 1;
    Image1->setPicture_(toQImage_(whole.picture), Image1->natural());
  }
  return Image1->picture();
}

// --- scale

int TFrameImage::readScale_(const QString& text) {
  // Text that is not a number reads as 0, and values are clamped to 0..1600. applyScale raises 0
  // to 1, and a step from 0 moves by at least 1.
  bool ok = false;
  const long long value = text.trimmed().toLongLong(&ok);
  return ok ? static_cast<int>(std::clamp<long long>(value, 0, kScaleMax)) : 0;
}

int TFrameImage::steppedScale_(int v, Step step) {
  // Each step is a fraction of the current value, rounded half to even and at least 1. For
  // example, 100 with +10% gives 110 and 100 with -50% gives 50. With 5 and +10%, 0.5 rounds to 0,
  // so the step is 1 and the result is 6. With 1 and -10%, the result 0 is clamped to 1.
  const auto by = [v](double fraction) {
    // A step that rounds to nothing still moves by one.
    return std::max<long long>(1, roundEven(v * fraction));
  };
  switch (step) {
    case Step::OneToOne:
      return 100;
    case Step::Plus10:
      return clampScale(v + by(0.1));
    case Step::Plus50:
      return clampScale(v + by(0.5));
    case Step::Minus10:
      return clampScale(v - by(0.1));
    case Step::Minus50:
      return clampScale(v - by(0.5));
  }
  return clampScale(v);
}

// In Auto the scroll box sizes the view to fit. Manual turns that off so applyScale can resize the
// view freely, and first replaces a reduced picture with the full one.
void TFrameImage::setModeAuto_(bool automatic) {
  GroupBox_ScaleManual->setVisible(!automatic);
  GroupBox_ScaleManual->setEnabled(!automatic);
  ScrollBox1->setWidgetResizable(automatic);
  if (!automatic) {
    fullPicture();  // a larger scale wants every pixel
    applyScale();
  }
}

// Checking the radio fires toggled, which calls setModeAuto_. Nothing happens when that mode is
// already set.
void TFrameImage::scaleAuto() {
  if (!isAuto()) RadioAuto->setChecked(true);
}

void TFrameImage::scaleManual() {
  if (isAuto()) RadioManual->setChecked(true);
}

void TFrameImage::scaleStep_(Step step) {
  // Switches to Manual first, so the stepped value takes effect, then steps from the current text.
  scaleManual();
  const int value = steppedScale_(readScale_(ComboBox_Scale->currentText()), step);
  ComboBox_Scale->setEditText(QString::number(value));
  applyScale();
}

void TFrameImage::scaleToWidth() {
  // Picks the percentage that fits the natural width into the scroll box, minus 1. For example, a
  // box 500 wide and a picture 1000 wide give 50, then 49 percent. In Auto the text changes but
  // applyScale leaves the view alone.
  const QSize picture = Image1->natural();
  if (Image1->picture().isNull() || picture.width() <= 0) return;
  ComboBox_Scale->setEditText(
      QString::number(clampScale(roundEven(ScrollBox1->width() * 100.0 / picture.width()) - 1)));
  applyScale();
}

void TFrameImage::scaleToHeight() {
  // Works as scaleToWidth does, using the heights.
  const QSize picture = Image1->natural();
  if (Image1->picture().isNull() || picture.height() <= 0) return;
  ComboBox_Scale->setEditText(
      QString::number(clampScale(roundEven(ScrollBox1->height() * 100.0 / picture.height()) - 1)));
  applyScale();
}

void TFrameImage::applyScale() {
  // Resizes the view to the given percentage of the natural size, rounded half to even. For
  // example, 125 percent of 333 x 200 gives 416.25 and 250, so 416 x 250.
  const QSize picture = Image1->natural();
  if (Image1->picture().isNull() || isAuto()) return;
  const int value = std::max(kScaleMin, readScale_(ComboBox_Scale->currentText()));
  Image1->resize(static_cast<int>(roundEven(value * picture.width() / 100.0)),
                 static_cast<int>(roundEven(value * picture.height() / 100.0)));
}

// Shows the panel when it is hidden and hides it when it is shown.
void TFrameImage::togglePanel() { PanelTop->setVisible(PanelTop->isHidden()); }

// --- commands

MemoNode* TFrameImage::changeableNode_(std::string_view command) {
  // Returns the node only if it is still alive and still the editor's node, and none of these
  // apply: UI read-only, frame or editor read-only, inherited read-only or a read-only holder.
  // Every refusal except the first shows a message, and callers stop on null.
  MemoNode* node = aNode.get();
  if (!node || node != aEditor.getNode()) return nullptr;
  TFrameOwner* owner = aEditor.getOwner();
  TFormMainBase0007* form = owner ? owner->mainForm() : nullptr;
  if (form && form->isUIReadOnly()) {
    message_("UI ReadOnly");
    return nullptr;
  }
  const MemoHolderBase* holder = node->getHolderBase();
  if (flagReadOnly || aEditor.isReadOnly() || node->isReadOnlyInherited() ||
      (holder && holder->isReadOnlyHolder())) {
    message_("ReadOnly: " + std::string(command) + " changes nothing");
    return nullptr;
  }
  return node;
}

void TFrameImage::copyPicture() {
  MemoNode* node = aNode.get();
  if (!node || Image1->picture().isNull()) return;
  const std::string type = node->getContentType();
  // Content types are compared with their quotes, as the node returns them. The clipboard gets the
  // full-resolution picture, not the reduced view.
  if (type == "\"image/jpeg\"" || type == "\"image/png\"" || type == "\"image/bmp\"") {
    QApplication::clipboard()->setImage(fullPicture().convertToFormat(QImage::Format_RGB32));
    message_("Copy " + unquote_(type));
  } else {
    message_("no support format.");
  }
}

void TFrameImage::storePicture_(MemoNode& node, const std::string& bytes, std::string_view type,
                                std::string_view extension, bool rename) {
  // The new file name is made from the old one, a yyyymmddhhnnss stamp from the main window's
  // clock (or the model's clock when there is no form) and the extension.
  const std::string oldFile = node.getFilename();
  TFrameOwner* owner = aEditor.getOwner();
  TFormMainBase0007* form = owner ? owner->mainForm() : nullptr;
  const Clock& clock = form ? *form->services.clock : *modelServices().clock;
  const std::string newFile =
      convertedFileName_(oldFile, formatDateTime_("yyyymmddhhnnss", clock.now()), extension);
  // Commits pending editor changes to the node before its content is replaced; Model2UI at the end
  // shows the result.
  aEditor.UI2Model();
  node.loadContentStream_(bytes, type, "8bit");
  node.flagContentLoaded = true;
  node.putField_("Content-Transfer-Encoding", "\"binary\"");
  node.putField_("Content-Type", quoted_(type));
  node.putField_("Filename", quoted_(newFile));
  // A linked node keeps no data in its holder file: the new picture would be
  // gone at the next save, and Filename would name a file never written.
  if (node.getField_("FlagLink") == "\"true\"") {
    node.putField_("FlagLink", "\"false\"");
    log_("TFrameImage: " + node.getName() + " now keeps its picture in the holder file; " +
         oldFile + " is left as it was");
  }
  // Only conversions ask for a rename, and the node is renamed only when renamedAfterConversion_
  // returns a name.
  if (rename)
    if (auto name = renamedAfterConversion_(oldFile, node.getName(), newFile, extension))
      aEditor.renameNode_(*name);
  // Only a MemoHolder holder is marked changed.
  if (auto* holder = dynamic_cast<MemoHolder*>(node.getHolder())) holder->flagChanged = true;
  aEditor.Model2UI();
}

// A clipboard picture is stored in the node as BMP, and the method returns true. Clipboard text
// instead goes into the main window's node editor after newMemoNode_ succeeds, and the method
// returns false because this node did not change.
bool TFrameImage::paste() {
  MemoNode* node = changeableNode_("Paste");
  if (!node) return false;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data && data->hasImage()) {
    const QImage image = qvariant_cast<QImage>(data->imageData());
    const std::string bmp = encodeBmp_(fromQImage_(image));
    if (bmp.empty()) {
      message_("Failure: Paste: the clipboard's picture is empty");
      return false;
    }
    storePicture_(*node, bmp, "image/bmp", ".bmp", false);
    message_("Done: Paste " + std::to_string(bmp.size()));
    return true;
  }
  // "Not Image" is shown before the text path is tried.
  message_("Not Image");
  const QString text = QApplication::clipboard()->text();
  if (text.isEmpty()) {
    message_("no text");
    return false;
  }
  TFrameOwner* owner = aEditor.getOwner();
  TFormMainBase0007* form = owner ? owner->mainForm() : nullptr;
  if (!form || form->newMemoNode_() < 0) return false;
  auto* main = form->getFrameMemoHolder()
                   ? dynamic_cast<TFrameMemoNode*>(&form->getFrameMemoHolder()->nodeEditor())
                   : nullptr;
  if (main) main->insertText_(main->memoEditor(), text);
  return false;
}

void TFrameImage::toJPEG() {
  MemoNode* node = aNode.get();
  if (!node) return;
  const std::string type = node->getContentType();
  if (type != "\"image/jpeg\"" && type != "\"image/bmp\"" && type != "\"image/png\"" &&
      type != "\"image/ico\"") {
    message_("not understand image format " + type);
    return;
  }
  // Checked before the dialog as well, so the dialog never opens for a node that cannot change.
  if (!changeableNode_("->JPEG")) return;
  TFormCVTJpeg& dialog = TFormCVTJpeg::instance();
  // The dialog starts from the quality and grayscale last used, kept in aJPEG across calls, and is
  // centred on this window.
  dialog.prepare_(aJPEG.quality, aJPEG.grayscale);
  dialog.adjustSize();
  dialog.move(window()->frameGeometry().center() - dialog.rect().center());
  if (dialog.exec() != QDialog::Accepted) return;
  aJPEG.grayscale = dialog.mono();
  aJPEG.quality = dialog.quality();
  // The dialog let events run: the node may have gone or been locked meanwhile.
  node = changeableNode_("->JPEG");
  if (!node || !node->aContent || !node->aContent->aData) return;
  const Conversion jpeg = convertToJpeg_(*node->aContent->aData, aJPEG);
  if (!jpeg.ok()) {
    // Nothing was changed: a failed encoder must not leave an empty picture.
    message_("Failure: ->JPEG " + jpeg.error);
    log_("TFrameImage.toJPEG: " + node->getName() + ": " + jpeg.error);
    return;
  }
  storePicture_(*node, jpeg.bytes, "image/jpeg", ".jpg", true);
  message_("Done: ->JPEG " + node->getFilename() + " size=" + std::to_string(jpeg.bytes.size()));
}

void TFrameImage::toBMP() {
  MemoNode* node = aNode.get();
  if (!node) return;
  const std::string type = node->getContentType();
  // A BMP node needs no conversion and returns without a message. WMF is accepted here, but not by
  // toJPEG.
  if (type == "\"image/bmp\"") return;
  if (type != "\"image/jpeg\"" && type != "\"image/png\"" && type != "\"image/ico\"" &&
      type != "\"image/x-wmf\"") {
    message_("not understand image format " + type);
    return;
  }
  node = changeableNode_("->BMP");
  // No content or data means there is nothing to convert.
  if (!node || !node->aContent || !node->aContent->aData) return;
  const Conversion bmp = convertToBmp_(*node->aContent->aData);
  if (!bmp.ok()) {
    message_("Failure: ->BMP " + bmp.error);
    log_("TFrameImage.toBMP: " + node->getName() + ": " + bmp.error);
    return;
  }
  storePicture_(*node, bmp.bytes, "image/bmp", ".bmp", true);
  message_("Done: ->BMP " + node->getFilename() + " size=" + std::to_string(bmp.bytes.size()));
}

void TFrameImage::saveAs() {
  TFrameOwner* owner = aEditor.getOwner();
  // Works only in the main window's frame; the main window's named command does the saving.
  if (!owner || !owner->isMainForm() || !aNode.get()) return;
  if (auto* form = dynamic_cast<TFormMainBaseVRK*>(owner->mainForm()))
    form->runCommandNamed_("UISaveAsMemoNode");
}

// --- the context menu

QMenu* TFrameImage::buildMenu_(QWidget* parent) {
  auto* menu = new QMenu(parent);
  // A menu is built anew for each request and is deleted when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Connects each action to its lambda, with this frame as the receiving context.
  const auto item = [this](QMenu* on, const char* caption, auto action) {
    QAction* added = on->addAction(QString::fromLatin1(caption));
    connect(added, &QAction::triggered, this, action);
    return added;
  };
  item(menu, "Copy", [this] { copyPicture(); });
  item(menu, "Paste", [this] { paste(); });
  item(menu, "->JPEG", [this] { toJPEG(); });
  item(menu, "->BMP", [this] { toBMP(); });
  item(menu, "SaveAs", [this] { saveAs(); });
  menu->addSeparator();
  item(menu, "Scale Auto", [this] { scaleAuto(); });
  QMenu* manual = menu->addMenu(QStringLiteral("Scale Manual"));
  item(manual, "1/1", [this] { scaleStep_(Step::OneToOne); });
  item(manual, "+10%", [this] { scaleStep_(Step::Plus10); });
  item(manual, "+50%", [this] { scaleStep_(Step::Plus50); });
  item(manual, "-10%", [this] { scaleStep_(Step::Minus10); });
  item(manual, "-50%", [this] { scaleStep_(Step::Minus50); });
  item(manual, "Width", [this] { scaleToWidth(); });
  item(manual, "Hight", [this] { scaleToHeight(); });
  menu->addSeparator();
  item(menu, "Panel", [this] { togglePanel(); });
  return menu;
}

void TFrameImage::contextMenuEvent(QContextMenuEvent* event) {
  // No menu is kept; each right click builds and pops up a new one.
  buildMenu_(this)->popup(event->globalPos());
}

}  // namespace vrk
