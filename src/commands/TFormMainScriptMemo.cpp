// The [MemoNode] commands on the node shown: rename, its read-only switch,
// and the tools on its whole memo (clear, count a word, sort, number, drop or
// mark repeated lines). The memo tools are ordinary edits of the editor:
// they reach the node with the next commit and can be undone.
#include <QPlainTextEdit>
#include <QTextCursor>

#include "commands/TFormMainScript.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/qt/QtSjis.h"
#include "shell/CommandFrame.h"
#include "shell/TFrameMemoNode.h"
#include "text/Basic.h"
#include "text/LineLists.h"
#include "text/StringEX.h"

namespace vrk {

// Commands on the current node: renaming through the frame's dialog, switching its read-only flag,
// the whole-memo tools run through editMemo_ (clear, sort, number, remove and mark duplicates),
// and counting a word in its memo. Renaming checks UI read-only and the inherited read-only flag
// itself and refuses with kRefusedUIReadOnly or -1. The read-only switch flips only the node's own
// flag and marks the holder changed.
int TFormMainScript::UIRenameMemoNode() {
  return runCommand_(*this, {"UIRenameMemoNode", kCheckBusy}, [this] {
    MemoNode* node = getCurMemoNode();
    if (!node) return -9;
    if (isUIReadOnly()) {
      messageDoing_("UIReadOnly=\"true\"");
      return kRefusedUIReadOnly;
    }
    if (node->isReadOnlyInherited()) {
      messageDoing_("flagReadOnly=\"true\"");
      return -1;
    }
    TFrameMemoNode* frame = selectionFrame_();
    if (!frame) return -1;
    frame->renameByDialog();
    return 0;
  });
}

int TFormMainScript::UIReadOnlyMemoNode() {
  constexpr unsigned kChecks =
      kCheckBusy | kCheckUIReadOnly | kCheckHolderReadOnly | kCommitBefore | kRefreshAfter;
  return runCommand_(*this, {"UIReadOnlyMemoNode", kChecks}, [this] {
    MemoNode* node = getCurMemoNode();
    if (!node) return -9;
    node->putReadOnly_(!node->isReadOnly());
    getCurHolder()->flagChanged = true;
    messageDoing_(std::string("Done: ReadOnly ") + (node->isReadOnly() ? "true " : "false ") +
                  node->getName());
    return 0;
  });
}

int TFormMainScript::UIClearMemo() {
  return editMemo_("UIClearMemo", [](StringList& lines) -> std::optional<std::string> {
    const std::size_t count = lines.size();
    lines.clear();
    return "Done: Clear " + std::to_string(count);
  });
}

int TFormMainScript::UISortMemo() {
  return editMemo_("UISortMemo", [](StringList& lines) -> std::optional<std::string> {
    sortLines_(&lines);
    return "Done: Sort " + std::to_string(lines.size());
  });
}

int TFormMainScript::UINumberMemo() {
  return editMemo_("UINumberMemo", [](StringList& lines) -> std::optional<std::string> {
    // The width comes from autoNumberFormat_ for the line count, with a space added between the
    // number and the text. A refused format answers nullopt, so editLines answers -1.
    const std::string format = autoNumberFormat_(lines.size()) + " ";
    if (numberLines_(&lines, format, 1) < 0) return std::nullopt;
    return "Done: Number " + std::to_string(lines.size());
  });
}

int TFormMainScript::UINoDupMemo() {
  return editMemo_("UINoDupMemo", [](StringList& lines) -> std::optional<std::string> {
    // sortUnique_ answers the number of lines it removed, which the status shows.
    const int removed = sortUnique_(&lines);
    return "Done: NoDup removed " + std::to_string(removed);
  });
}

int TFormMainScript::UIMarkDupMemo() {
  return editMemo_("UIMarkDupMemo", [](StringList& lines) -> std::optional<std::string> {
    const int marked = markDuplicates_(&lines);
    return "Done: Mark Dup " + std::to_string(marked);
  });
}

int TFormMainScript::UICountWord() {
  return runCommand_(*this, {"UICountWord", kCheckBusy | kCommitBefore}, [this] {
    MemoNode* node = getCurMemoNode();
    TFrameMemoNode* frame = selectionFrame_();
    if (!node || !frame) return -9;
    // A selection over lines holds paragraph separators where the lines break.
    QString selection = frame->activeEditor()->textCursor().selectedText();
    selection.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const std::string selected = qStringToSjis(selection);
    const std::optional<std::string> answer =
        services.prompter->inputText("Count Word", "Word", selected);
    // A cancel and an empty word both answer -6. The word proposed is the editor's current
    // selection.
    if (!answer) return -6;
    if (answer->empty()) {
      messageDoing_("Cancel: Count Word: no word was given");
      return -6;
    }
    // The task scope opens only after the prompt; when it cannot begin, the command answers
    // kRefusedBusy.
    TaskScope task(*this, "Count Words");
    if (!task.began()) return kRefusedBusy;
    // Counts in the node's aMemo, and the count itself is the command's result: 0 when the word
    // never occurs.
    const int count = countWord_(node->aMemo, *answer);
    task.end_(std::to_string(count) + "times,  \"" + *answer + "\"");
    return count;
  });
}

}  // namespace vrk
