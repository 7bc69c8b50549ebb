#pragma once
// The holder property dialog "Holder Propaty": the current holder's naming,
// numbering, new-node, file, sort, read-only and colour settings on the page
// "General", its mail settings on the page "Mail", and its memo below them.
#include <QStringList>
#include <map>
#include <string>

#include "dialogs/TFormPropaty.h"
#include "dialogs/TFormPropatyParts.h"
#include "model/MemoHolder.h"
#include "model/ShownLines.h"
#include "model/WeakRef.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace vrk {

class TFormHolder2 final : public TFormPropaty {
  Q_OBJECT

 public:
  TFormHolder2(TFormPropatyHost& host, QWidget* parent);

  // A MemoHolder; -1 for anything else.
  int putObject_(TObjectNamed* object) override;
  // 0; -1 without a holder (or one freed since), -2 an entry refused (a box
  // names its field; nothing changed).
  int applyObject() override;

  // The mail boxes by their captions, in order.
  static const QStringList& mailCaptions();

  QTabWidget* PageControl1;
  TRadioGroup* RadioGroupNewNodeName;
  QComboBox* ComboBoxFormatDate;
  QComboBox* ComboBoxFormatNumber;
  QLineEdit* EditSelectNodeName;
  QLabel* StaticTextQueryNode;
  TRadioGroup* RadioGroupNewNodeOP;
  TRadioGroup* RadioGroupFileExt;
  QCheckBox* CheckBoxSort;
  TRadioGroup* RadioGroupSortType;
  QCheckBox* CheckBoxReadOnly;
  QCheckBox* CheckBoxExtra;
  QCheckBox* CheckBoxFlagSameName;
  TColorText* StaticTextColor;
  QLabel* StaticTextFileName;
  QLabel* StaticTextName;
  QLabel* StaticTextCount;
  QLabel* StaticTextCountSave;
  QLabel* StaticTextTimeSaved;
  QPushButton* ButtonExplorer;
  std::map<QString, QLineEdit*> aMailEdits;  // by caption
  QPlainTextEdit* Memo1;

 private:
  QWidget* buildGeneral_();
  QWidget* buildMail_();
  // The entries as they will be stored; nullopt when one is refused.
  struct Entries;
  std::optional<Entries> readEntries_();
  void applyReadOnly_(MemoHolder& holder, bool readOnly);

  WeakRef<MemoHolder> aHolder;
  ShownLines aShownMemo;
};

}  // namespace vrk
