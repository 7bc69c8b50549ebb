/*
 * Commands that show memo content in the web window. Each command passes its name and flags to
 * runCommand_ together with a lambda, and the lambda's int is the command's result. The window is
 * reached through showFormWB and getFormWB. Every body reports success through messageDoing_
 * before it returns 0. The holder's directory, taken from its file name, goes to the web frame
 * along with the content.
 */
#include "commands/WebCommands.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include "commands/TFormMainScript.h"
#include "model/MemoHolderBase.h"
#include "model/MemoNode.h"
#include "model/TContent.h"
#include "platform/Path.h"
#include "platform/qt/QtSjis.h"
#include "shell/CommandFrame.h"
#include "shell/TFormContentView.h"
#include "shell/TFormWB.h"
#include "shell/TFrameMemoNode.h"
#include "shell/TFrameWB.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

std::string holderDirectory(const MemoNode& node) {
  MemoHolderBase* holder = node.getHolderBase();
  // Normalises the holder's file name and keeps its directory part. A node without a holder gives
  // an empty string.
  return holder ? extractFilePath_(normalizePath_(holder->getFileName())) : std::string();
}

// The selection of the active editor, paragraph breaks as line breaks.
std::string selectedText(TFrameMemoNode& frame) {
  QString text = frame.activeEditor()->textCursor().selectedText();
  // QTextCursor::selectedText marks paragraph breaks with U+2029. These become CRLF before the
  // text is converted to Shift JIS.
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  return qStringToSjis(text);
}

}  // namespace

int UIMemoNode2WB(TFormMainScript& form) {
  return runCommand_(form, {"UIMemoNode2WB", kCheckBusy | kCommitBefore}, [&] {
    MemoNode* node = form.getCurMemoNode();
    if (!node) return -9;
    if (showFormWB(form) != 0) return -1;
    TFrameWB& frame = *getFormWB(form)->frame();
    const std::string dir = holderDirectory(*node);
    const bool hasData = node->aContent && node->aContent->aData && !node->aContent->aData->empty();
    // The cases are tried in order. If the field is exactly the quoted "URL" and a file name is
    // set, the frame navigates to the file path. Otherwise non-empty content data is loaded with
    // its content type unquoted and lowercased. Otherwise the memo lines go in as HTML.
    if (node->getField_("Content-Transfer-Encoding") == "\"URL\"" && !node->getFilename().empty()) {
      frame.navigate_(node->getFilePath());
    } else if (hasData) {
      frame.loadContent_(*node->aContent->aData, lowerCase_(unquote_(node->getContentType())), dir,
                         node->getName());
    } else if (frame.loadHTMLText_(linesToBytes_(node->aMemo), dir, node->getName()) != 0) {
      // Only loadHTMLText_ can make this command return -1 after the window is shown.
      return -1;
    }
    form.messageDoing_("Done: ->Web Browser " + node->getName());
    return 0;
  });
}

int UISEL2WB(TFormMainScript& form) {
  return runCommand_(form, {"UISEL2WB", kCheckBusy}, [&] {
    TFrameMemoNode* editor = form.selectionFrame_();
    if (!editor) return -1;
    const std::string text = selectedText(*editor);
    const MemoNode* node = editor->getNode();
    // An editor without a node gives an empty directory. The caption and the page both carry the
    // selected text.
    if (showHTMLInFormWB_(form, "Selected: " + text, text, node ? holderDirectory(*node) : "") != 0)
      return -1;
    form.messageDoing_("Selected: " + text);
    return 0;
  });
}

int UIShowFormWB(TFormMainScript& form) {
  return runCommand_(form, {"UIShowFormWB", kCheckBusy}, [&] {
    if (showFormWB(form) != 0) return -1;
    form.messageDoing_("Show FormWB ");
    return 0;
  });
}

int T_ContentView(TFormMainScript& form) {
  return runCommand_(form, {"T_ContentView", kCheckBusy}, [&] { return showContentView(form); });
}

}  // namespace vrk
