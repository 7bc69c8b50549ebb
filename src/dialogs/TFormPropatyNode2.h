#pragma once
// The node field dialog "FormPropatyNode2", modeless: puts bookkeeping
// fields (Creater, Created, Modified), a colour, the link flag, a file name
// or any one field on the current node, the marked nodes, the current
// holder's nodes or every node of the memo file. Each acts on what is
// current when its button is pressed.
//
// Only what the user changed in the dialog is written: a control left as it
// was shown leaves every target's own value. Read-only nodes and holders are
// passed over and named, and the holders of changed nodes are marked changed.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "dialogs/TFormPropatyParts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vrk {

class MemoNode;
class TFormPropatyHost;

class TFormPropatyNode2 final : public QDialog {
  Q_OBJECT

 public:
  TFormPropatyNode2(TFormPropatyHost& host, QWidget* parent);

  // Shows the current node's settings; nothing new without one.
  void showCurrent();
  // The number of nodes changed; -9 without a current holder and node,
  // -8 under UI read-only, -2 an entry refused, -1 Break while holders were
  // read. BasicPut: -3 for an empty key, -4 "No Node !".
  int pressOK();
  int pressBasicPut();

  enum Target { CurrentNode = 0, MarkedNodes = 1, CurrentHolder = 2, AllHolders = 3 };
  // Whether the key may be written into a holder file as a field name.
  static bool isFieldKey_(std::string_view key);

  QLabel* StaticTextName;
  QLabel* StaticTextHolder;
  TRadioGroup* RadioGroupTarget;
  QCheckBox* CheckBoxCreater;
  QCheckBox* CheckBoxCreated;
  QCheckBox* CheckBoxModified;
  QLineEdit* EditFilename;
  TRadioGroup* RadioGroupFlagLink;
  TColorText* StaticTextColor;
  QComboBox* ComboBoxKey;
  QComboBox* ComboBoxValue;
  QPushButton* ButtonBasicPut;
  QPushButton* ButtonOK;
  QPushButton* ButtonClose;

 private:
  struct Run;
  // The target nodes in order; nullopt when Break stopped reading holders.
  std::optional<std::vector<MemoNode*>> targets_(Run& run);
  // The per-node step of both buttons, with the commit and refresh of the
  // current node and the read-only and changed bookkeeping around it.
  int forEachTarget_(Run& run, const std::vector<MemoNode*>& nodes,
                     const std::function<void(MemoNode&)>& change);
  void putLinkFlag_(MemoNode& node, Run& run);
  void chooseFile();
  void report_(const Run& run, std::string_view what, int changed);

  TFormPropatyHost& aHost;
  QString aShownFilename;
  bool flagLinkTouched = false;
};

}  // namespace vrk
