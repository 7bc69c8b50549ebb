#pragma once
// "Save Each": the content of every node of the current holder (or of the
// marked ones) into a file of its own, named by the node's Filename, in one
// folder or where each Filename points. Modal; its settings stay between uses.
#include <QDialog>
#include <string>

#include "text/StringList.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vrk {

class TFormMainBase0007;

class TFormSaveEach final : public QDialog {
  Q_OBJECT

 public:
  TFormSaveEach(TFormMainBase0007& form, QWidget* parent);

  // The run of the "Save Each" button: the number of files saved, or a
  // negative code (-9 without a holder, -8 or -7 when Change Filename meets
  // a read-only switch or holder, -1 Break or a failed write).
  int saveEach_();
  int setDirectory_();  // the "Set Directory" choice; -1 cancelled

  std::string aDirectory;  // ends in "/" once set
  QCheckBox* aConfirmWriteOver = nullptr;
  QCheckBox* aDefineSaveDirectory = nullptr;
  QCheckBox* aMarkNodeOnly = nullptr;
  QCheckBox* aChangeFilename = nullptr;
  bool flagBreak = false;
  const StringList& logLines() const { return aLogLines; }
  QPushButton* button_(const char* caption) const;

 private:
  void log_(const std::string& line);
  void showDirectory_();

  TFormMainBase0007& aForm;
  QLabel* aDirectoryLabel = nullptr;
  QPlainTextEdit* aLog = nullptr;
  StringList aLogLines;
};

}  // namespace vrk
