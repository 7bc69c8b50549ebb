#pragma once
// The calendar command's choice: a month calendar control and the page kind,
// "Month" (the month calendar) or "Week" (the plain holder page). Created on
// first use and kept, so its date stays between uses.
#include <QDialog>
#include <string>

#include "text/LocalTime.h"

class QCalendarWidget;
class QPushButton;

namespace vrk {

class TFormHTMLCalendar final : public QDialog {
  Q_OBJECT

 public:
  TFormHTMLCalendar(QWidget* parent, const LocalTime& today);
  LocalTime getDate() const;
  void setDate_(const LocalTime& date);
  // Empty until a CREATE button was pressed.
  const std::string& getMode() const { return aMode; }
  QPushButton* button_(const char* caption) const;

 private:
  QCalendarWidget* aCalendar = nullptr;
  std::string aMode;
};

}  // namespace vrk
