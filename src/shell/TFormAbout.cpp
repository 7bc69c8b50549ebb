/*
 * Builds and runs the about window. The constructor lays out a stretched picture label over a
 * caption label, a checkable "timer" pop-up action and a QTimer ticking every kTickMs. loadImage_
 * decides which of the two labels shows. showPeriod_ sets the remaining time, centres the window
 * and starts the timer. Each timeout calls tick, which counts the remaining time down and closes
 * the window at zero. A left click closes it at once, and unchecking the action stops the
 * countdown, so the window stays until clicked.
 */
#include "shell/TFormAbout.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/Path.h"
#include "platform/qt/QtSjis.h"
#include "shell/TFormMainBaseVRK.h"
#include "text/CharEX.h"

namespace vrk {
namespace {

// The starting size. The layout gives the picture and the caption equal stretch, and whichever one
// is hidden leaves its room to the other.
constexpr QSize kSize(480, 320);

}  // namespace

TFormAbout::TFormAbout(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      aOwner(mainWindow) {
  resize(kSize);
  Image1 = new QLabel(this);
  Image1->setScaledContents(true);
  Label1 = new QLabel(this);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Image1, 1);
  layout->addWidget(Label1, 1);
  Label1->hide();

  MenuTimer = new QAction(QStringLiteral("timer"), this);
  MenuTimer->setCheckable(true);
  MenuTimer->setChecked(true);
  // Turning the item back on restarts the timer but not the period: remaining keeps what the last
  // tick left.
  connect(MenuTimer, &QAction::triggered, this, [this](bool on) {
    if (on)
      Timer1->start();
    else
      Timer1->stop();
  });
  addAction(MenuTimer);
  // The actions added to the widget become its right-button menu.
  setContextMenuPolicy(Qt::ActionsContextMenu);

  // This is made after the handler above, which reads Timer1 only when the item is triggered, and
  // that happens after the constructor has set it.
  Timer1 = new QTimer(this);
  Timer1->setInterval(kTickMs);
  connect(Timer1, &QTimer::timeout, this, &TFormAbout::tick);
}

bool TFormAbout::hasPicture() const { return !Image1->pixmap().isNull(); }

void TFormAbout::loadImage_(const std::string& path) {
  // A missing file becomes an empty name, so it falls through to the caption branch and from there
  // to programText().
  const std::string name = isFile_(path) ? path : std::string();
  const std::string extension = lowerCase_(extractFileExt_(name));
  if (extension == ".jpg" || extension == ".bmp") {
    QImage picture;
    const std::optional<std::string> os = toOsPath_(name);
    // A picture that fails to load, or a path with no system form, also falls through to the
    // caption.
    if (os && picture.load(QString::fromStdString(*os), extension == ".jpg" ? "JPEG" : "BMP")) {
      Image1->setPixmap(QPixmap::fromImage(picture));
      Image1->show();
      Label1->hide();
      return;
    }
  }
  // No picture: the file's name is all there is to show; without a file the
  // program's name and version, never an empty box.
  const QString caption = sjisToQString(extractFileName_(name));
  Image1->setPixmap(QPixmap());
  Image1->hide();
  setWindowTitle(caption);
  Label1->setText(caption.isEmpty() ? programText() : caption);
  QFont font = Label1->font();
  font.setPointSize(20);
  Label1->setFont(font);
  Label1->show();
}

QString TFormAbout::programText() {
  return QStringLiteral("vrk\nVer ") + sjisToQString(TFormMainBaseVRK::kVersionText);
}

// Calling this again while the window is shown restarts the countdown with the new period.
void TFormAbout::showPeriod_(int milliseconds) {
  remaining = milliseconds;
  centreOnOwner();
  show();
  raise();
  repaint();
  // With the item unchecked, the window shows without a countdown and stays until it is clicked.
  if (MenuTimer->isChecked()) Timer1->start();
}

// Worked: 1800 ms at 200 ms a tick reaches 0 on the ninth tick, which stops the timer and closes
// the window.
void TFormAbout::tick() {
  remaining -= kTickMs;
  if (!Label1->text().isEmpty()) Label1->repaint();
  Image1->repaint();
  if (remaining <= 0) {
    Timer1->stop();
    close();
  }
}

void TFormAbout::mousePressEvent(QMouseEvent* event) {
  // The right button opens the pop-up menu instead.
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  Timer1->stop();
  close();
}

void TFormAbout::centreOnOwner() {
  // The owner's frame is used only while it is visible, then the available area of this window's
  // screen; with neither, the window stays where it is.
  QRect area = aOwner && aOwner->isVisible() ? aOwner->frameGeometry() : QRect();
  if (area.isEmpty() && screen()) area = screen()->availableGeometry();
  if (area.isEmpty()) return;
  move(area.center() - QPoint(width() / 2, height() / 2));
}

}  // namespace vrk
