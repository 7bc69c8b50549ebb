/*
 * A window that writes month calendars of the current holder to HTML files. The constructor lays
 * out the date range and the Only Month switch. The Make HTML button runs makeHTML_ through the
 * main form's guard_. makeHTML_ reuses aLines as the buffer for each month in turn before saving
 * it. Close only hides the window, so the chosen range stays for the next use.
 */
#include "html/qt/TFormMakeFileHTML.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "html/HolderHTML.h"
#include "model/MemoHolder.h"
#include "shell/TFormMainBase0007.h"
#include "text/Format.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

QDate toQDate(const LocalTime& t) { return QDate(t.year, t.month, t.day); }

// The inverse of toQDate for whole days; the time of day is always zero.
LocalTime fromQDate(const QDate& d) {
  LocalTime t;
  t.year = d.year();
  t.month = d.month();
  t.day = d.day();
  t.hour = t.minute = t.second = t.millisecond = 0;
  return t;
}

}  // namespace

TFormMakeFileHTML::TFormMakeFileHTML(TFormMainBase0007& form, QWidget* parent,
                                     const LocalTime& today)
    : QWidget(parent, Qt::Window), aForm(form) {
  setWindowTitle("Make HTML");
  auto* layout = new QVBoxLayout(this);
  // Groups that users know from earlier versions; they have no actions.
  for (const char* caption : {"List", "Main Contents", "Calender Weekly"})
    layout->addWidget(new QGroupBox(caption, this));
  auto* monthly = new QGroupBox("Calender Monthly", this);
  auto* monthlyLayout = new QHBoxLayout(monthly);
  aStart = new QDateEdit(monthly);
  aEnd = new QDateEdit(monthly);
  aOnlyMonth = new QCheckBox("Only Month", monthly);
  aOnlyMonth->setChecked(true);
  auto* make = new QPushButton("Make HTML", monthly);
  make->setObjectName("Make HTML");
  for (QWidget* w : std::initializer_list<QWidget*>{aStart, aEnd, aOnlyMonth, make})
    monthlyLayout->addWidget(w);
  layout->addWidget(monthly);
  auto* close = new QPushButton("Close", this);
  close->setObjectName("Close");
  layout->addWidget(close);
  // The default range runs from today to the same day next month. QDate::addMonths clamps the day,
  // so 31 January gives 28 or 29 February.
  setRange_(today, fromQDate(toQDate(today).addMonths(1)));
  connect(make, &QPushButton::clicked, this,
          [this] { aForm.guard_("Make HTML", [this] { makeHTML_(); }); });
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

QPushButton* TFormMakeFileHTML::button_(const char* caption) const {
  return findChild<QPushButton*>(caption);
}

void TFormMakeFileHTML::setRange_(const LocalTime& start, const LocalTime& end) {
  aStart->setDate(toQDate(start));
  aEnd->setDate(toQDate(end));
}

int TFormMakeFileHTML::makeHTML_() {
  MemoHolder* holder = aForm.getCurHolder();
  if (!holder) return -9;
  int written = 0;
  for (const LocalTime& month : monthsOfRange_(fromQDate(aStart->date()), fromQDate(aEnd->date()),
                                               aOnlyMonth->isChecked())) {
    // Cleared for each month so that a file holds only its own month. After the loop, aLines still
    // holds the last month written.
    aLines.clear();
    makeCalendarHTML_(*holder, aLines, month);
    const std::string path =
        safeFileName_(holder->getName()) + "_" + formatDateTime_("yyyymm", month) + ".html";
    std::string why;
    // The first failed write stops the run; files already written for earlier months stay on disk.
    if (saveHTMLLines_(aLines, path, &why) != 0) {
      aForm.messageDoing_("Failure: Make HTML " + why);
      return -1;
    }
    ++written;
  }
  return written;
}

}  // namespace vrk
