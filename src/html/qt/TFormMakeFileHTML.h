#pragma once
// "Make HTML": the month calendar of the current holder for each month from
// the start date to the end date (or the start month only), one file each,
// named after the holder and the month in the current directory.
#include <QWidget>
#include <string>

#include "text/LocalTime.h"
#include "text/StringList.h"

class QCheckBox;
class QDateEdit;
class QPushButton;

namespace vrk {

class TFormMainBase0007;

class TFormMakeFileHTML final : public QWidget {
  Q_OBJECT

 public:
  TFormMakeFileHTML(TFormMainBase0007& form, QWidget* parent, const LocalTime& today);

  // The "Make HTML" button: the number of files written, -9 without a
  // current holder, -1 when a file could not be written (the status line
  // says "Failure: " and why; no file after it is made).
  int makeHTML_();
  void setRange_(const LocalTime& start, const LocalTime& end);
  QCheckBox* aOnlyMonth = nullptr;
  StringList aLines;
  QPushButton* button_(const char* caption) const;

 private:
  TFormMainBase0007& aForm;
  QDateEdit* aStart = nullptr;
  QDateEdit* aEnd = nullptr;
};

}  // namespace vrk
