/*
 * Moves the current node between the model and whichever place edits it: its own node window when
 * it has one, else the main node editor. UI2Model commits from that place and Model2UI shows the
 * node there only. The rest sets the window caption and keeps the temporary directory of the
 * settings and the model ports in step.
 */
#include "commands/TFormMainScript.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPlainTextEdit>

#include "platform/Path.h"
#include "platform/qt/QtSjis.h"
#include "shell/FrameSlots.h"
#include "shell/TFormLog.h"
#include "shell/TFormMemoNode.h"

namespace vrk {

int TFormMainScript::UI2Model() {
  if (TFormMemoNode* window = TFormMemoNode::of_(getCurMemoNode())) {
    window->frame().UI2Model();
    // 1 tells the caller the node's own window committed it; 0 means the main editor did.
    return 1;
  }
  getFrameMemoHolder()->nodeEditor().commitNode();
  return 0;
}

void TFormMainScript::updateCaption() {
  const std::string path = aFile->getFilePathMXA();
  setWindowTitle(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + " " +
                 sjisToQString(path));
  setWindowIconText(sjisToQString(extractFileName_(path)));
  applyFileColor();
}

int TFormMainScript::showCurMemoNodeInList() {
  return getFrameMemoHolder()->showNodeInList_(getCurMemoNode());
}

void TFormMainScript::Model2UI() {
  NodeEditorSlot& editor = getFrameMemoHolder()->nodeEditor();
  MemoNode* node = getCurMemoNode();
  if (TFormMemoNode* window = TFormMemoNode::of_(node)) {
    // A node is edited in one place: while it has a window of its own, the
    // main editor lets go of it.
    editor.showNode_(nullptr);
    editor.widget()->setVisible(false);
    window->showNode_(node);
    window->show();
    window->raise();
  } else {
    editor.showNode_(node);
    editor.widget()->setVisible(true);
  }
  showReadOnlyMark();
}

QPlainTextEdit* TFormMainScript::getLogMemo() { return getFormLog()->memo(); }

std::string TFormMainScript::getTempDir() const { return aSettings.getTempDir(); }

void TFormMainScript::putTempDir_(std::string_view dir) {
  aSettings.putTempDir_(dir);
  // The ports get the directory as the settings stored it, not the raw argument.
  aModelPorts.putTempDir_(aSettings.tempDir);
}

}  // namespace vrk
