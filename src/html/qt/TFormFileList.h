#pragma once
// The file list: file names collected by dropping files on the window, edited
// as lines (heads, tails, numbers, sorting, links), and made into nodes.
#include <QWidget>
#include <string>

#include "text/StringList.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace vrk {

class TFormMainBase0007;

class TFormFileList final : public QWidget {
  Q_OBJECT

 public:
  TFormFileList(TFormMainBase0007& form, QWidget* parent);

  // "File List" page.
  StringList getLines() const;
  void setLines_(const StringList& lines);
  // Dropped items (stored paths) added by the drop mode; Break stops the
  // expanding modes.
  void dropFiles_(const StringList& paths);
  void addHeadTail_(bool head);
  void delHead_();
  void numberLines_();
  void sortLines_();
  void linkHTML_();
  // "Make Nodes" page: the number of nodes made; -8 or -7 when a read-only
  // switch or the current holder refuses, -1 busy or nothing to make.
  int makeNodes_();

  QComboBox* aDropMode = nullptr;  // "FileName", "Extract FileName", ...
  QComboBox* aTarget = nullptr;    // "New Holder", "Current Holder"
  QCheckBox* aFilename = nullptr;
  QCheckBox* aExtractName = nullptr;
  QCheckBox* aLink = nullptr;
  QPlainTextEdit* aFields = nullptr;
  bool flagBreak = false;
  QPushButton* button_(const char* caption) const;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  TFormMainBase0007& aForm;
  QPlainTextEdit* aText = nullptr;
};

}  // namespace vrk
