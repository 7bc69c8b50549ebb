#pragma once
// The JPEG conversion dialog: grey scale and quality. One for the whole
// application, made on first use and kept to its end; every image frame uses it.
#include <QDialog>

class QCheckBox;
class QLabel;
class QSlider;

namespace vrk {

class TFormCVTJpeg final : public QDialog {
  Q_OBJECT

 public:
  static TFormCVTJpeg& instance();
  // Null until first use (tests answer the dialog through it).
  static TFormCVTJpeg* existing();

  void prepare_(int quality, bool mono);
  int quality() const;
  bool mono() const;
  void setQuality_(int quality);

  QCheckBox* CheckBox_Mono;
  QLabel* Label_CompressionQuality;
  QSlider* TrackBar_CompressionQuality;

 private:
  explicit TFormCVTJpeg(QWidget* parent);
};

}  // namespace vrk
