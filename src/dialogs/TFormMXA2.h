#pragma once
// The memo file property dialog "File Propaty": the file's path and name
// (each with a "Copy" pop-up), "Explorer", its colour, and its memo.
#include "dialogs/TFormPropaty.h"
#include "dialogs/TFormPropatyParts.h"
#include "model/MemoFile.h"
#include "model/ShownLines.h"
#include "model/WeakRef.h"

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace vrk {

class TFormMXA2 final : public TFormPropaty {
  Q_OBJECT

 public:
  TFormMXA2(TFormPropatyHost& host, QWidget* parent);

  // A MemoFile; -1 for anything else.
  int putObject_(TObjectNamed* object) override;
  // The colour and the memo into the memo file, which is marked changed. 0;
  // -1 without a memo file, -2 a memo character refused.
  int applyObject() override;

  QTabWidget* PageControl1;
  QLineEdit* StaticTextFileName;
  QLineEdit* StaticTextName;
  QPushButton* ButtonExplorer;
  TColorText* StaticTextColor;
  QPlainTextEdit* Memo1;

 private:
  QLineEdit* copyableText_(QWidget* parent, const QString& name);

  WeakRef<MemoFile> aFile;
  ShownLines aShownMemo;
};

}  // namespace vrk
