/*
 * Builds the Express window's six buttons and binds each, by its index in the caption list, to a
 * member that runs inside the main window's command frame and shows the TOperaterFM's answer in
 * the status bar. WindowFMHost lets the hand-over talk through the main window's status line and
 * log. Its wait polls the program every 50 ms with events running and stops when the break flag is
 * set. The one TOperaterFM is created on first use from the main window's services and located
 * again from the ini file on every use, so each button sees the current setup.
 */
#include "tools/qt/TFormExpress.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "model/IniFile.h"
#include "platform/Path.h"
#include "platform/qt/QtSjis.h"
#include "shell/CommandFrame.h"
#include "shell/MemoFileUI.h"
#include "shell/MemoNodeUI.h"
#include "shell/Services.h"
#include "shell/Startup.h"
#include "shell/TFormMainBaseVRK.h"
#include "text/Basic.h"
#include "text/FileIO.h"

namespace vrk {
namespace {

// The order must match the actions vector in the constructor, because button i runs actions[i];
// button_ also finds a button by this exact text.
constexpr const char* kCaptions[] = {"Edit Block",      "Make Book",      "Set Maker.ini",
                                     "Unset Maker.ini", "Edit Maker.ini", "Exec FrameMaker"};

// Lets events run for a while without spinning.
void runEventsFor(int milliseconds) {
  // A local loop ended by a single-shot timer handles events while waiting instead of busy
  // polling.
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

StringList iniLinesOf(TFormMainBaseVRK& form) {
  StringList lines;
  std::string bytes;
  // When the ini path has no OS form, or the file is missing or unreadable, the list stays empty,
  // so every key lookup on it finds nothing.
  const std::optional<std::string> os = toOsPath_(iniFilePath_(form.aSettings.programDir));
  if (os && isFile_(iniFilePath_(form.aSettings.programDir)) && readFileBytes_(*os, bytes) == 0)
    bytesToLines_(bytes, lines);
  return lines;
}

}  // namespace

void WindowFMHost::report_(const std::string& line) {
  // Kept so that the command's task can end with the hand-over's last reported line.
  last_ = line;
  form_.messageDoing_(line);
  form_.addLogDT_(line);
}

void WindowFMHost::log_(const std::string& line) { form_.addLogDT_(line); }

std::optional<int> WindowFMHost::waitFor_(RunningProcess& process) {
  for (;;) {
    // Each round polls first, then lets events run for 50 ms, then checks Break, so the wait ends
    // within about 50 ms of either the exit or Break.
    if (const std::optional<int> code = process.poll()) return code;
    runEventsFor(50);
    if (form_.getFlagBreak()) return std::nullopt;
  }
}

void WindowFMHost::pause_(int milliseconds) { runEventsFor(milliseconds); }

TFormExpress::TFormExpress(TFormMainBaseVRK& form) : QMainWindow(&form, Qt::Window), form_(form) {
  setObjectName(QStringLiteral("FormExpress"));
  auto* panel = new QWidget(this);
  auto* row = new QHBoxLayout(panel);
  for (const char* caption : kCaptions) {
    auto* button = new QPushButton(QString::fromLatin1(caption), panel);
    aButtons.push_back(button);
    row->addWidget(button);
  }
  setCentralWidget(panel);
  statusBar()->setObjectName(QStringLiteral("StatusBarExpress"));
  const std::vector<int (TFormExpress::*)()> actions = {
      &TFormExpress::editBlock,     &TFormExpress::makeBook,     &TFormExpress::setMakerIni,
      &TFormExpress::unsetMakerIni, &TFormExpress::editMakerIni, &TFormExpress::execFrameMaker};
  for (std::size_t i = 0; i < aButtons.size(); ++i) {
    const auto action = actions[i];
    connect(aButtons[i], &QPushButton::clicked, this,
            [this, action, i] { form_.guard_(kCaptions[i], [&] { (this->*action)(); }); });
  }
}

TFormExpress::~TFormExpress() = default;

TFormExpress& TFormExpress::of_(TFormMainBaseVRK& form) {
  // Only direct children are searched, so the first call creates the window as a child of the main
  // window and every later call finds that same window.
  if (auto* found = form.findChild<TFormExpress*>(QString(), Qt::FindDirectChildrenOnly))
    return *found;
  return *new TFormExpress(form);
}

bool TFormExpress::isConfigured_(TFormMainBaseVRK& form) {
  const StringList lines = iniLinesOf(form);
  for (const char* key : {"FMHome71", "FMHome70", "FMProgram"}) {
    const std::optional<std::string> raw = iniRawValue_(lines, key);
    // A key that is present but empty after iniText_ does not count; any one of the three keys
    // with a non-empty value is enough.
    if (raw && !iniText_(*raw).empty()) return true;
  }
  return false;
}

TOperaterFM& TFormExpress::operater() {
  // Created once and then kept, so confirmed programs and the remembered structure folder carry
  // over from one command to the next.
  if (!aOperater) {
    const Services& services = form_.services;
    aOperater =
        std::make_unique<TOperaterFM>(*services.prompter, *services.processes, *services.desktop);
  }
  // Read each time: the user may have set the program up since.
  aOperater->locate_(iniLinesOf(form_), fmAppDataDir_());
  return *aOperater;
}

void TFormExpress::showExpress_() {
  std::string name;
  if (MemoFileUI* file = form_.getFile()) name = extractFileName_(file->getFilePathMXA());
  setWindowTitle(sjisToQString("Form Express " + name));
  showNormal();
  raise();
}

QPushButton* TFormExpress::button_(std::string_view caption) const {
  for (QPushButton* button : aButtons)
    if (button->text() == QString::fromUtf8(caption.data(), static_cast<int>(caption.size())))
      return button;
  return nullptr;
}

QString TFormExpress::statusText() const { return statusBar()->currentMessage(); }

void TFormExpress::show_(const std::string& message) {
  statusBar()->showMessage(sjisToQString(message));
}

int TFormExpress::editBlock() {
  // Edit Block and Make Book carry kCommitBefore besides kCheckBusy; the four maker.ini buttons
  // pass only kCheckBusy.
  return runCommand_(form_, {"Express Edit Block", kCheckBusy | kCommitBefore}, [this] {
    TaskScope task(form_, "Express Edit Block");
    WindowFMHost host(form_);
    // Empty when no file is open.
    const std::string directory = form_.getFile() ? form_.getFile()->getDirectory() : "";
    show_(operater().expressEditBlock_(form_.getCurMemoNode(), directory, host));
    // The task ends with the last line the host reported, which is empty when nothing was
    // reported.
    task.end_(host.last());
    return 0;
  });
}

int TFormExpress::makeBook() {
  return runCommand_(form_, {"Make Book", kCheckBusy | kCommitBefore}, [this] {
    TaskScope task(form_, "Make Book");
    WindowFMHost host(form_);
    MemoNode* node = form_.getCurMemoNode();
    const auto* shown = dynamic_cast<MemoNodeUI*>(node);
    const std::string directory = form_.getFile() ? form_.getFile()->getDirectory() : "";
    // The tree-node flag is passed as true only for a MemoNodeUI whose aUITN is set; any other
    // node passes false.
    show_(operater().makeBook_(node, shown && shown->aUITN, directory, host));
    task.end_(host.last());
    return 0;
  });
}

int TFormExpress::setMakerIni() {
  return runCommand_(form_, {"Set Maker.ini", kCheckBusy}, [this] {
    show_(operater().setMakerIni_(form_.getCurHolder()));
    return 0;
  });
}

int TFormExpress::unsetMakerIni() {
  return runCommand_(form_, {"Unset Maker.ini", kCheckBusy}, [this] {
    show_(operater().unsetMakerIni_());
    return 0;
  });
}

int TFormExpress::editMakerIni() {
  return runCommand_(form_, {"Edit Maker.ini", kCheckBusy}, [this] {
    show_(operater().editMakerIni_());
    return 0;
  });
}

int TFormExpress::execFrameMaker() {
  return runCommand_(form_, {"Exec FrameMaker", kCheckBusy}, [this] {
    show_(operater().execFrameMaker_());
    return 0;
  });
}

}  // namespace vrk
