#pragma once
// The base of the holder, memo file and holders order dialogs: a bottom panel
// with "OK" (bold) and "CANCEL". "OK" writes the shown settings back through
// applyObject and closes the dialog only when that took them; a refusal
// leaves it open on what the user entered, so that it can be put right.
#include <QDialog>
#include <string_view>

class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vrk {

class TFormPropatyHost;
class TObjectNamed;

class TFormPropaty : public QDialog {
  Q_OBJECT

 public:
  TFormPropaty(TFormPropatyHost& host, QWidget* parent);

  // Shows the object's settings: 0, or -1 (the base shows nothing).
  virtual int putObject_(TObjectNamed* object);
  // Writes the shown settings back: 0, or a negative code when refused (the
  // base writes nothing: -1).
  virtual int applyObject();

  QPushButton* buttonOK() const { return ButtonOK; }
  QPushButton* buttonCancel() const { return ButtonCancel; }

 protected:
  // The area above the bottom panel, for the subclasses' controls.
  QVBoxLayout* body() const { return aBody; }
  TFormPropatyHost& aHost;

 private:
  void pressOK();

  QVBoxLayout* aBody;
  QWidget* PanelBottom;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;
};

}  // namespace vrk
