/*
 * A dialog that saves node contents, one file per node, and logs each step. The constructor wires
 * the buttons by object name, and setDirectory_ fixes the target folder. saveEach_ walks the
 * holder's nodes, asks before overwriting and can write the path it used back into each node's
 * Filename. Break only sets flagBreak, which the loop reads after letting pending events run
 * between nodes. Every log line goes both into the read-only view and into aLogLines.
 */
#include "html/qt/TFormSaveEach.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/Path.h"
#include "platform/qt/QtSjis.h"
#include "shell/TFormMainBase0007.h"

namespace vrk {

TFormSaveEach::TFormSaveEach(TFormMainBase0007& form, QWidget* parent)
    : QDialog(parent), aForm(form) {
  setWindowTitle("Save Each");
  auto* layout = new QVBoxLayout(this);
  aDirectoryLabel = new QLabel(this);
  layout->addWidget(aDirectoryLabel);
  aConfirmWriteOver = new QCheckBox("Confirm Write Over", this);
  aDefineSaveDirectory = new QCheckBox("Define Save Directory", this);
  aMarkNodeOnly = new QCheckBox("Mark Node Only", this);
  aChangeFilename = new QCheckBox("Change Filename", this);
  // Overwrite confirmation and the chosen folder are on by default.
  aConfirmWriteOver->setChecked(true);
  aDefineSaveDirectory->setChecked(true);
  for (QCheckBox* box : {aConfirmWriteOver, aDefineSaveDirectory, aMarkNodeOnly, aChangeFilename})
    layout->addWidget(box);
  aLog = new QPlainTextEdit(this);
  aLog->setReadOnly(true);
  layout->addWidget(aLog);
  auto* buttons = new QHBoxLayout;
  for (const char* caption : {"Set Directory", "Save Each", "Break", "Clear", "Close"}) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(caption);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  connect(button_("Set Directory"), &QPushButton::clicked, this,
          [this] { aForm.guard_("Set Directory", [this] { setDirectory_(); }); });
  connect(button_("Save Each"), &QPushButton::clicked, this,
          [this] { aForm.guard_("SaveEach", [this] { saveEach_(); }); });
  connect(button_("Break"), &QPushButton::clicked, this, [this] { flagBreak = true; });
  // The view and aLogLines are emptied together, so logLines() stays in step with what is shown.
  connect(button_("Clear"), &QPushButton::clicked, this, [this] {
    aLog->clear();
    aLogLines.clear();
  });
  connect(button_("Close"), &QPushButton::clicked, this, &QDialog::close);
}

QPushButton* TFormSaveEach::button_(const char* caption) const {
  return findChild<QPushButton*>(caption);
}

void TFormSaveEach::log_(const std::string& line) {
  aLogLines.push_back(line);
  aLog->appendPlainText(sjisToQString(line));
}

void TFormSaveEach::showDirectory_() { aDirectoryLabel->setText(sjisToQString(aDirectory)); }

int TFormSaveEach::setDirectory_() {
  // When no folder has been chosen yet, browsing starts in the directory of the main form's file.
  const std::string start = aDirectory.empty() ? aForm.getFile()->getDirectory() : aDirectory;
  const std::optional<std::string> chosen = aForm.services.prompter->directory("", start);
  if (!chosen) return -1;
  aDirectory = *chosen;
  // The trailing slash lets saveEach_ put a bare file name straight after it; for example,
  // "/data/out" becomes "/data/out/".
  if (!aDirectory.empty() && aDirectory.back() != '/') aDirectory += '/';
  showDirectory_();
  return 0;
}

int TFormSaveEach::saveEach_() {
  showDirectory_();
  QPushButton* start = button_("Save Each");
  // The loop lets events run: its own button must not start it again.
  start->setEnabled(false);
  // Re-enables the button on every return path, including the early refusals.
  struct Enable {
    QPushButton* button;
    ~Enable() { button->setEnabled(true); }
  } enable{start};
  MemoHolder* holder = aForm.getCurHolder();
  const bool changeFilename = aChangeFilename->isChecked();
  auto refuse = [this](const std::string& why, int code) {
    log_(why);
    log_("ERROR: SaveEach");
    // Clearing flagBreak keeps a Break pressed now from stopping the next run.
    flagBreak = false;
    return code;
  };
  if (!holder) return refuse("Exit: Current MemoHolder is nil.", -9);
  // Changing Filename changes the nodes: the read-only switches hold.
  if (changeFilename && aForm.isUIReadOnly()) return refuse("UI ReadOnly", -8);
  if (changeFilename && holder->isReadOnlyHolder())
    return refuse("ReadOnly MemoHolder " + holder->getName(), -7);
  TaskScope task(aForm, "SaveEach");
  if (!task.began()) return refuse("Now Doing", -1);
  aForm.commitAllEditors_();
  // Copied once, so every file of the run goes to the same folder even if aDirectory changes while
  // events run.
  const std::string directory = aDirectory;
  NodeList nodes;
  holder->setNodeList_(nodes);
  // Weak references let the loop notice nodes that were deleted during processEvents, instead of
  // using them.
  std::vector<WeakRef<MemoNode>> refs;
  for (const auto& entry : nodes) refs.emplace_back(entry.second);
  int count = 0;
  bool failed = false;
  bool changed = false;
  for (const WeakRef<MemoNode>& ref : refs) {
    MemoNode* node = ref.get();
    if (!node) continue;  // gone while events ran
    const std::string name = node->getName();
    if (aMarkNodeOnly->isChecked() && !node->isMarked()) continue;
    std::string file = node->getFilename();
    if (file.empty()) {
      log_("Not Save name=" + name + " Filename=\"\"");
      continue;
    }
    // Lets a click on Break be handled before the next file is written; both this dialog's flag
    // and the main form's flag are checked.
    QCoreApplication::processEvents();
    if (flagBreak || aForm.getFlagBreak()) {
      log_("*Break*");
      failed = true;
      break;
    }
    // Only the name part of Filename is kept. With no folder set, the bare name alone is used.
    if (aDefineSaveDirectory->isChecked()) file = directory + extractFileName_(file);
    if (aConfirmWriteOver->isChecked() && pathExists_(file)) {
      const Answer answer = aForm.services.prompter->ask(BoxKind::Confirmation,
                                                         "Shall I Write Over \"" + file + "\" ?",
                                                         Answer::Yes | Answer::No | Answer::Cancel);
      if (answer == Answer::No) {
        log_("Should Not Save name=\"" + name + "\" Filename=\"" + file + "\"");
        continue;
      }
      // Cancel, or any answer other than Yes or No, ends the loop without marking a failure, so
      // the count so far is reported as done.
      if (answer != Answer::Yes) {
        log_("*Cancel*");
        break;
      }
      log_("*Write Over Filename=\"" + file + "\"");
    }
    if (node->saveContent_(file) < 0) {
      log_("Failure: Save " + name + " : " + file);
      // The task is ended here with the failure text, so the status names the file that could not
      // be written.
      task.end_("Failure: SaveEach " + file);
      failed = true;
      break;
    }
    log_("Save " + name + " : " + file);
    ++count;
    if (!changeFilename) continue;
    if (node->isReadOnly()) {
      log_("ReadOnly MemoNode " + name + ": Filename not changed");
    } else {
      // The node now records the path it was actually written to.
      node->putField_("Filename", file);
      changed = true;
    }
  }
  // Set once after the loop. This also happens when a Break or a failed write cut the run short
  // after some nodes had been changed.
  if (changed) holder->flagChanged = true;
  flagBreak = false;
  if (failed) {
    log_("ERROR: SaveEach");
    return -1;
  }
  log_("Done: count of the Files saved=" + std::to_string(count));
  return count;
}

}  // namespace vrk
