/*
 * Builds and shows the main window's web window. The constructor makes a top-level child of the
 * main window that holds a web frame and a status label. getFormWB finds that child by its object
 * name, or creates it. showFormWB and showHTMLInFormWB_ build on getFormWB in that order. Lookup
 * goes by the name "FormWB", so the setObjectName call in the constructor is what lets later calls
 * reuse the window instead of making a second one.
 */
#include "shell/TFormWB.h"

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <exception>

#include "platform/qt/QtSjis.h"
#include "shell/TFormMainBaseVRK.h"
#include "shell/TFrameWB.h"

namespace vrk {

TFormWB::TFormWB(TFormMainBaseVRK& main) : QMainWindow(&main, Qt::Window), aMain(main) {
  setObjectName(QStringLiteral("FormWB"));
  setWindowTitle(QStringLiteral("FormWB"));
  menuBar();  // empty, as the window's main menu is
  aStatus = new QLabel(this);
  aStatus->setMinimumWidth(50);
  statusBar()->addWidget(aStatus, 1);
  // The frame gets this window as its host, so its status text reaches showStatus_.
  aFrame = new TFrameWB(nullptr, this, this);
  setCentralWidget(aFrame);
  resize(800, 600);
}

TFormMainBase0007* TFormWB::mainForm() const { return &aMain; }

void TFormWB::showStatus_(std::string_view text) {
  aStatus->setText(sjisToQString(text));
  // repaint draws the label at once, so the text appears even while the caller keeps the event
  // loop busy.
  aStatus->repaint();
}

TFormWB* getFormWB(TFormMainBaseVRK& main) {
  // Only direct children of the main window are searched.
  auto* window = main.findChild<TFormWB*>(QStringLiteral("FormWB"), Qt::FindDirectChildrenOnly);
  if (!window) {
    try {
      window = new TFormWB(main);
    } catch (const std::exception&) {
      main.messageDoing_("Failure: FormWB.create.");
      main.addLog_("Failure: FormWB.create.");
      return nullptr;
    }
  }
  window->setFont(main.font());
  return window;
}

int showFormWB(TFormMainBaseVRK& main) {
  TFormWB* window = getFormWB(main);
  if (!window) return -1;
  // Clears the minimized and maximized bits and keeps any other state bits.
  window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  window->show();
  window->raise();
  return 0;
}

int showHTMLInFormWB_(TFormMainBaseVRK& main, std::string_view caption, std::string_view html,
                      std::string_view baseDir) {
  if (showFormWB(main) != 0) return -1;
  TFrameWB* frame = getFormWB(main)->frame();
  return frame->loadHTMLText_(html, baseDir, caption);
}

}  // namespace vrk
