#pragma once
// The application property dialog "Application Propaty": the temporary
// directory ("SetTempDir", "Explorer"), the drag-and-drop mode, the font
// ("Font": the window's font command) and the auto-save interval. The
// window's settings stay the store: the dialog shows them when opened and
// writes them back when closed, "CLOSE" or the window's own close alike; an
// interval that is no number of seconds keeps it open, naming the field.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vrk {

class TFormPropatyHost;
class TRadioGroup;

class TFormPropatyApl final : public QDialog {
  Q_OBJECT

 public:
  TFormPropatyApl(TFormPropatyHost& host, QWidget* parent);

  // Shows the window's settings.
  void putSettings_();
  void done(int result) override;

  // The buttons' actions: 0, -1 cancelled or nothing to show.
  int setTempDir();
  int explorer();
  int chooseFont();

  QLineEdit* EditTempDir;
  QPushButton* ButtonSetTempDir;
  QPushButton* ButtonExplorer;
  TRadioGroup* RadioGroupDragAndDrop;
  QPushButton* ButtonFont;
  QLineEdit* EditAutoSaveTime;
  QPushButton* ButtonClose;

 private:
  // Writes the settings back; false when an entry is refused.
  bool applySettings_();

  TFormPropatyHost& aHost;
};

}  // namespace vrk
