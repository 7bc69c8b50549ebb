#pragma once
// The picture viewer of the node editor: the node's picture in a scroll box,
// scaled to fit (Auto) or by a percentage (Manual), with Copy, Paste and the
// conversions to JPEG and BMP. Conversions and pastes are worked out in
// buffers first and change the node only when they have data.
#include <QImage>
#include <QWidget>
#include <string>
#include <string_view>

#include "image/JpegCodec.h"
#include "image/Picture.h"
#include "model/WeakRef.h"
#include "shell/NodeBodies.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;
class QScrollArea;

namespace vrk {

class MemoNode;
class TFrameMemoNode;

// The picture control: the picture drawn into its rectangle, centred, with
// its proportions kept (stretched, or natural size shrunk to fit).
class TPictureView final : public QWidget {
 public:
  explicit TPictureView(QWidget* parent);
  void setPicture_(QImage image, QSize natural);
  const QImage& picture() const { return aImage; }
  QSize natural() const { return aNatural; }
  void setStretch_(bool stretch);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage aImage;
  QSize aNatural;  // the picture's full size (the image may be decoded smaller)
  bool flagStretch = true;
};

class TFrameImage final : public QWidget, public TNodeBody {
  Q_OBJECT

 public:
  TFrameImage(TFrameMemoNode& editor, QWidget* parent);

  // --- TNodeBody
  QWidget* widget() override { return this; }
  void show_(const BodyRequest& request) override;
  void setReadOnly_(bool readOnly) override { flagReadOnly = readOnly; }
  bool paste_() override { return paste(); }

  // The show operations by content type; bytes empty gives the white box.
  void showJPEGStream_(std::string_view bytes);
  void showBMPStream_(std::string_view bytes);
  void showICOStream_(std::string_view bytes);
  void showPNGStream_(std::string_view bytes);
  void showWMFStream_(std::string_view bytes);
  // Writes the size into the size display; -1 without a stream.
  int showSize_(const std::string* bytes);

  // --- commands (also of the node editor and the new-image-node commands)
  void copyPicture();
  // True when the node took the clipboard's picture.
  bool paste();
  void toJPEG();
  void toBMP();
  void saveAs();

  // --- scale
  enum class Step { OneToOne, Plus10, Plus50, Minus10, Minus50 };
  // The scale box's value after a step from v (whole percent, 1 to 1600).
  static int steppedScale_(int v, Step step);
  static int readScale_(const QString& text);  // 0 when it is no number
  void scaleAuto();
  void scaleManual();
  void scaleStep_(Step step);
  void scaleToWidth();
  void scaleToHeight();
  void applyScale();
  void togglePanel();
  bool isAuto() const;

  QMenu* buildMenu_(QWidget* parent);

  // Widgets by the names the form gives them.
  QWidget* PanelTop;
  QCheckBox* CheckBox_Proportional;
  QLabel* StaticText_Size;
  QRadioButton* RadioAuto;
  QRadioButton* RadioManual;
  QGroupBox* GroupBox_ScaleManual;
  QComboBox* ComboBox_Scale;
  QScrollArea* ScrollBox1;
  TPictureView* Image1;

  JpegOptions aJPEG;  // the quality and grey scale chosen last

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  enum class Kind { Jpeg, Bmp, Ico, Png, Wmf };
  void showStream_(Kind kind, std::string_view bytes);
  void showWhiteBox();
  void message_(std::string_view text);
  void log_(std::string_view text);
  // The node to change, or null (with the reason told) when it may not be.
  MemoNode* changeableNode_(std::string_view command);
  // The node's picture at full size (the one shown may be reduced).
  QImage fullPicture();
  // Stores bytes as the node's picture of type; the rest of a conversion.
  void storePicture_(MemoNode& node, const std::string& bytes, std::string_view type,
                     std::string_view extension, bool rename);
  void setModeAuto_(bool automatic);

  TFrameMemoNode& aEditor;
  WeakRef<MemoNode> aNode;  // whose picture is shown
  std::string aType;        // its content type, unquoted, as the editor chose it
  std::string aBytes;       // the bytes shown (a copy: the node's may change)
  int aReduction = 1;
  bool flagReadOnly = false;
};

}  // namespace vrk
