/*
 * Builds the modal "Application Propaty" dialog over a TFormPropatyHost, which holds every value
 * the dialog edits. putSettings_ copies the host's settings into the controls. done, reached
 * through CLOSE, Esc or the title bar alike, first runs applySettings_ and closes only when the
 * auto-save entry parses. The SetTempDir, Explorer and Font buttons act on the host at once, apart
 * from that write-back.
 */
#include "dialogs/TFormPropatyApl.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>

#include "dialogs/TFormPropatyHost.h"
#include "dialogs/TFormPropatyParts.h"
#include "platform/Path.h"
#include "platform/qt/QtSjis.h"
#include "text/CharEX.h"

namespace vrk {
namespace {

// Seconds as the user typed them: digits only (blanks around allowed).
std::optional<int> secondsOf(std::string_view text) {
  // The text is trimmed, then parsed whole. " 30 " gives 30. "30s" stops from_chars at "s", and
  // "-5" parses but is negative, so both give nullopt. So does a value too large for int, or a
  // leading "+", which from_chars does not take.
  const std::string trimmed = trim_(text);
  int seconds = 0;
  const auto [end, error] =
      std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), seconds);
  if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size() ||
      seconds < 0)
    return std::nullopt;
  return seconds;
}

}  // namespace

TFormPropatyApl::TFormPropatyApl(TFormPropatyHost& host, QWidget* parent)
    : QDialog(parent), aHost(host) {
  setObjectName(QStringLiteral("FormPropatyAPL"));
  setWindowTitle(QStringLiteral("Application Propaty"));
  setModal(true);

  auto* tempDir = new QGroupBox(QStringLiteral("TempDir"), this);
  EditTempDir = new QLineEdit(tempDir);
  EditTempDir->setObjectName(QStringLiteral("TempDir"));
  EditTempDir->setReadOnly(true);  // chosen through "SetTempDir"
  ButtonSetTempDir = new QPushButton(QStringLiteral("SetTempDir"), tempDir);
  ButtonExplorer = new QPushButton(QStringLiteral("Explorer"), tempDir);
  auto* tempRow = new QHBoxLayout(tempDir);
  tempRow->addWidget(EditTempDir, 1);
  tempRow->addWidget(ButtonSetTempDir);
  tempRow->addWidget(ButtonExplorer);

  RadioGroupDragAndDrop = new TRadioGroup(
      QStringLiteral("DragAndDrop"),
      {QStringLiteral("Open "), QStringLiteral("String"), QStringLiteral("ExtractFileName")}, this);
  RadioGroupDragAndDrop->setItemIndex_(0);
  ButtonFont = new QPushButton(QStringLiteral("Font"), this);
  EditAutoSaveTime = new QLineEdit(QStringLiteral("0"), this);
  EditAutoSaveTime->setObjectName(QStringLiteral("AutoSaveTime"));
  ButtonClose = new QPushButton(QStringLiteral("CLOSE"), this);
  // None of these buttons becomes a default button, so Enter pressed in the auto-save field clicks
  // none of them.
  for (QPushButton* button : {ButtonSetTempDir, ButtonExplorer, ButtonFont, ButtonClose})
    button->setAutoDefault(false);

  auto* autoSave = new QHBoxLayout;
  autoSave->addWidget(new QLabel(QStringLiteral("AutoSaveTime"), this));
  autoSave->addWidget(EditAutoSaveTime);
  autoSave->addStretch();
  auto* side = new QVBoxLayout;
  side->addWidget(ButtonFont);
  side->addLayout(autoSave);
  side->addStretch();
  side->addWidget(ButtonClose);
  auto* middle = new QHBoxLayout;
  middle->addWidget(RadioGroupDragAndDrop);
  middle->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tempDir);
  layout->addLayout(middle);

  connect(ButtonSetTempDir, &QPushButton::clicked, this, [this] { setTempDir(); });
  connect(ButtonExplorer, &QPushButton::clicked, this, [this] { explorer(); });
  connect(ButtonFont, &QPushButton::clicked, this, [this] { chooseFont(); });
  // accept goes through the overridden done, so CLOSE writes the settings back like any other
  // close.
  connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormPropatyApl::putSettings_() {
  // This is the stored setting, not getTempDir's fallback, so an unset directory shows as empty.
  EditTempDir->setText(sjisToQString(aHost.getTempDirSetting()));
  RadioGroupDragAndDrop->setItemIndex_(aHost.getDropMode());
  EditAutoSaveTime->setText(sjisToQString(aHost.getAutoSaveTimeText()));
}

void TFormPropatyApl::done(int result) {
  // A refused entry returns before QDialog::done, leaving the dialog open with the focus on the
  // field.
  if (!applySettings_()) return;
  // Esc and the title bar's close give Rejected; the settings are already written by then, so the
  // result is turned into Accepted.
  QDialog::done(result == QDialog::Rejected ? QDialog::Accepted : result);
}

bool TFormPropatyApl::applySettings_() {
  const std::string typed = qStringToSjis(EditAutoSaveTime->text());
  const std::optional<int> seconds = secondsOf(typed);
  // The interval is checked before anything is written, so a refusal also leaves the drag-and-drop
  // mode unwritten.
  if (!seconds) {
    refuseEntry_(aHost.prompter(), "AutoSaveTime", "\"" + typed + "\" is no number of seconds");
    EditAutoSaveTime->setFocus();
    return false;
  }
  aHost.putAutoSaveTime_(*seconds);
  // No selection gives -1, which is stored as 0, the first mode.
  aHost.putDropMode_(std::max(0, RadioGroupDragAndDrop->itemIndex()));
  return true;
}

int TFormPropatyApl::setTempDir() {
  std::optional<std::string> dir = aHost.prompter().directory("SetTempDir", aHost.getTempDir());
  // Cancelling the directory box writes nothing.
  if (!dir) return -1;
  // Our separator: a backslash would name another folder here.
  if (dir->back() != '/') *dir += '/';
  // For example, "C:/tmp" is stored as "C:/tmp/", while a choice already ending in "/" is stored
  // as it is.
  aHost.putTempDir_(*dir);
  // The field is refilled from the host, so it shows what was actually stored.
  EditTempDir->setText(sjisToQString(aHost.getTempDirSetting()));
  return 0;
}

int TFormPropatyApl::explorer() {
  const std::string dir = aHost.getTempDir();
  // This uses getTempDir, which falls back when the setting is empty, and returns the desktop's
  // own result.
  if (isDirectory_(dir)) return aHost.desktop().explore(dir);
  aHost.prompter().ask(BoxKind::Confirmation, "\"" + dir + "\" not exists.", Buttons(Answer::Ok));
  return -1;
}

int TFormPropatyApl::chooseFont() {
  // A cancelled font command leaves the dialog's font as it was.
  if (aHost.runFontCommand() != 0) return -1;
  // The dialog follows, so that closing it keeps the font chosen.
  if (parentWidget()) setFont(parentWidget()->font());
  return 0;
}

}  // namespace vrk
