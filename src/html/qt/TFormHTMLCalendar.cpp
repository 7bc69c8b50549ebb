/*
 * Builds the modal calendar dialog and reads its answer. A CREATE button stores its page kind in
 * aMode and then accepts; CANCEL rejects and leaves aMode as it was. getDate turns the selected
 * day into a LocalTime at midnight. Each button is found again through button_, by its object
 * name.
 */
#include "html/qt/TFormHTMLCalendar.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vrk {

TFormHTMLCalendar::TFormHTMLCalendar(QWidget* parent, const LocalTime& today) : QDialog(parent) {
  setWindowTitle("HTML Calendar");
  auto* layout = new QVBoxLayout(this);
  aCalendar = new QCalendarWidget(this);
  layout->addWidget(aCalendar);
  // Kept for the users who know them; they change nothing in the page.
  auto* title = new QGroupBox("Title", this);
  auto* titleLayout = new QHBoxLayout(title);
  for (const char* caption : {"$1 $X", "$1 $2 $X", "$1 $2 $3 $X"})
    titleLayout->addWidget(new QRadioButton(caption, title));
  layout->addWidget(title);
  layout->addWidget(new QCheckBox("Empty MemoNode", this));
  layout->addWidget(new QCheckBox("Comment", this));
  auto* buttons = new QHBoxLayout;
  for (const char* caption : {"CREATE Month", "CREATE Week", "CANCEL"}) {
    auto* button = new QPushButton(caption, this);
    // The object name is set to the caption, which is how button_ and the connects below find each
    // button.
    button->setObjectName(caption);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  connect(button_("CREATE Month"), &QPushButton::clicked, this, [this] {
    // aMode is set before accept, so by the time exec returns Accepted, getMode already names the
    // page kind.
    aMode = "Month";
    accept();
  });
  connect(button_("CREATE Week"), &QPushButton::clicked, this, [this] {
    aMode = "Week";
    accept();
  });
  connect(button_("CANCEL"), &QPushButton::clicked, this, &QDialog::reject);
  // Today is selected last, once aCalendar exists.
  setDate_(today);
}

LocalTime TFormHTMLCalendar::getDate() const {
  const QDate d = aCalendar->selectedDate();
  LocalTime t;
  t.year = d.year();
  t.month = d.month();
  t.day = d.day();
  // Only the day is carried over; the time fields are set to zero explicitly rather than left to
  // LocalTime's defaults.
  t.hour = t.minute = t.second = t.millisecond = 0;
  return t;
}

void TFormHTMLCalendar::setDate_(const LocalTime& date) {
  aCalendar->setSelectedDate(QDate(date.year, date.month, date.day));
}

QPushButton* TFormHTMLCalendar::button_(const char* caption) const {
  return findChild<QPushButton*>(caption);
}

}  // namespace vrk
