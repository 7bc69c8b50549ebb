// The [MarkWord] commands: each changes the selected lines of the node
// editor's active memo and puts them back in their place (an ordinary edit:
// it reaches the node with the next commit); the same edit of the whole memo
// serves the [MemoNode] memo tools. Operations of TFormMainScript.
#include <algorithm>
#include <set>

#include "commands/TFormMainScript.h"
#include "markup/TTAGNode.h"
#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/DirectoryWalk.h"
#include "platform/Path.h"
#include "shell/CommandFrame.h"
#include "shell/TFormMemoNode.h"
#include "shell/TFrameMemoNode.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/LineLists.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// Line edits of the node editor's memo. Each command gives a lambda that rewrites a StringList.
// editLines runs that lambda through runCommand_ under kSelectionChecks and hands it to the
// frame's selected-lines or whole-memo method. It then shows the lambda's status text, or answers
// -1 when no frame is found or the edit is refused. selectionFrame_ chooses the frame: the current
// node's own window when it has one, else the holder frame's node editor. UICheckHolder2SEL and
// UITBLUID2SEL build new lines instead and insert them at the selection.
constexpr unsigned kSelectionChecks = kCheckBusy | kCheckUIReadOnly | kCheckHolderReadOnly;

// Puts the separator only between items, never at the ends: {"a","b"} with "," gives "a,b", and an
// empty list gives an empty string.
std::string joined(const StringList& lines, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += separator;
    text += lines[i];
  }
  return text;
}

// The edit on the lines the frame's method hands it; its status text ends
// the command, nullopt refuses it.
int editLines(TFormMainScript& form, std::string_view command,
              const std::function<std::optional<std::string>(StringList&)>& edit,
              bool (TFrameMemoNode::*lines)(const std::function<bool(StringList&)>&)) {
  return runCommand_(form, {command, kSelectionChecks}, [&] {
    TFrameMemoNode* frame = form.selectionFrame_();
    if (!frame) return -1;
    // The default status, used unless the lambda gives text of its own.
    std::string done = "Done: " + std::string(command);
    // Calls the chosen frame member through the member pointer. The frame's method sees the
    // lambda's answer as a bool: true when a status came back, false for nullopt.
    const bool edited = (frame->*lines)([&](StringList& each) {
      const std::optional<std::string> status = edit(each);
      if (status) done = *status;
      return status.has_value();
    });
    // A refused edit, including the lambda's nullopt, ends here with -1 and shows no status.
    if (!edited) return -1;
    form.messageDoing_(done);
    return 0;
  });
}

}  // namespace

TFrameMemoNode* TFormMainScript::selectionFrame_() {
  // While the current node has a window of its own, its frame is the editor.
  if (TFormMemoNode* window = TFormMemoNode::of_(getCurMemoNode())) return &window->frame();
  // With no window of its own, the editor is the holder frame's node editor when it is a
  // TFrameMemoNode; for any other editor kind the dynamic_cast gives null and callers answer -1.
  return dynamic_cast<TFrameMemoNode*>(&getFrameMemoHolder()->nodeEditor());
}

// Works on the selected lines only; editMemo_ below hands the same kind of lambda the whole memo.
int TFormMainScript::editSEL_(std::string_view command, const SelectionEdit& edit) {
  return editLines(*this, command, edit, &TFrameMemoNode::editSelectedLines_);
}

int TFormMainScript::editMemo_(std::string_view command, const SelectionEdit& edit) {
  return editLines(*this, command, edit, &TFrameMemoNode::editMemoLines_);
}

int TFormMainScript::UITrimSEL() {
  return editSEL_("UITrimSEL", [](StringList& lines) -> std::optional<std::string> {
    trimLines_(&lines);
    return "Done: trim";
  });
}

int TFormMainScript::UIAddHeadSEL_(std::string_view head) {
  return editSEL_("UIAddHeadSEL", [head](StringList& lines) -> std::optional<std::string> {
    prefixEachLine_(&lines, head, false);
    return "Done: Add Head " + std::string(head);
  });
}

int TFormMainScript::UIAddTailSEL_(std::string_view tail) {
  return editSEL_("UIAddTailSEL", [tail](StringList& lines) -> std::optional<std::string> {
    appendEachLine_(&lines, tail);
    return "Done: Add Tail " + std::string(tail);
  });
}

// The word is asked for before runCommand_, so a cancel answers -6 before any check runs. An empty
// word is passed on as given.
int TFormMainScript::UIAddHeadAny() {
  const std::optional<std::string> word =
      services.prompter->inputText("Add Head Each Line", "Word", "");
  if (!word) {
    messageDoing_("Cancel: Add Head Any");
    return -6;
  }
  return editSEL_("UIAddHeadAny", [&word](StringList& lines) -> std::optional<std::string> {
    prefixEachLine_(&lines, *word, false);
    return "UIAddHeadAny " + *word;
  });
}

int TFormMainScript::UIAddTailAny() {
  const std::optional<std::string> word =
      services.prompter->inputText("Add Tail Each Line", "Word", "");
  if (!word) {
    messageDoing_("Cancel: Add Tail Any");
    return -6;
  }
  return editSEL_("UIAddTailAny", [&word](StringList& lines) -> std::optional<std::string> {
    appendEachLine_(&lines, *word);
    return "UIAddTailAny " + *word;
  });
}

int TFormMainScript::UIDelHeadSEL_(int count) {
  return editSEL_("UIDelHeadSEL", [count](StringList& lines) -> std::optional<std::string> {
    cutHeadEachLine_(&lines, count);
    return "Done: DEL Head " + std::to_string(count);
  });
}

int TFormMainScript::UIDelHeadAny() {
  const std::optional<std::string> answer =
      services.prompter->inputText("DEL Head", "Input number", "7");
  if (!answer) {
    messageDoing_("Cancel: DEL Head Any");
    return -6;
  }
  // Surrounding spaces are dropped first, so " 12 " gives 12.
  const std::string digits = trim_(*answer);
  // A number of characters: digits only, and not beyond any line's length.
  if (digits.empty() || !allDigits_(digits) || digits.size() > 6) {
    messageDoing_("Cancel: DEL Head Any: not a number of characters: \"" + *answer + "\"");
    return -1;
  }
  return UIDelHeadSEL_(std::stoi(digits));
}

// Splits every line at each comma into separate lines, in order. "a,,b" gives "a", "" and "b", a
// line without a comma stays whole, and a trailing comma leaves an empty last piece.
int TFormMainScript::UICommaLF() {
  return editSEL_("UICommaLF", [](StringList& lines) -> std::optional<std::string> {
    // A comma is never the second byte of a double-byte character.
    StringList split;
    for (const std::string& line : lines) {
      std::size_t start = 0;
      // Each search starts just past the previous comma.
      for (std::size_t at = line.find(','); at != std::string::npos; at = line.find(',', start)) {
        split.push_back(line.substr(start, at - start));
        start = at + 1;
      }
      split.push_back(line.substr(start));
    }
    lines = std::move(split);
    return "Done: ,LF " + std::to_string(lines.size());
  });
}

// Joins all lines into one with commas, the reverse of UICommaLF. The status gives the count
// before joining, and an empty selection becomes one empty line.
int TFormMainScript::UIOneLine() {
  return editSEL_("UIOneLine", [](StringList& lines) -> std::optional<std::string> {
    const std::size_t count = lines.size();
    lines = {joined(lines, ",")};
    return "Done: OneLine " + std::to_string(count);
  });
}

int TFormMainScript::UISortSEL() {
  return editSEL_("UISortSEL", [](StringList& lines) -> std::optional<std::string> {
    sortLines_(&lines);
    return "Done: Sort " + std::to_string(lines.size());
  });
}

int TFormMainScript::UIReverseSEL() {
  return editSEL_("UIReverseSEL", [](StringList& lines) -> std::optional<std::string> {
    reverseLines_(&lines);
    return "Done: Reverse " + std::to_string(lines.size());
  });
}

// "auto" is replaced by autoNumberFormat_ for the line count; any other format is used as given.
// The count is taken before numbering.
int TFormMainScript::UISetNumberSEL_(std::string_view format) {
  return editSEL_("UISetNumberSEL_",
                  [this, format](StringList& lines) -> std::optional<std::string> {
                    // "Auto": as many digits as the count of lines has.
                    const std::string pattern =
                        format == "auto" ? autoNumberFormat_(lines.size()) : std::string(format);
                    const std::string count = std::to_string(lines.size());
                    // On a refused pattern the lambda shows its own failure text and answers
                    // nullopt, so editLines answers -1 without a status.
                    if (numberLines_(&lines, pattern, 1) < 0) {
                      messageDoing_("Failure: UISetNumberSEL_ Format=" + pattern);
                      return std::nullopt;
                    }
                    return "Done: UISetNumberSEL_ Format=" + pattern + " Count Of Line=" + count;
                  });
}

int TFormMainScript::UIRemoveEmptyLine() {
  return editSEL_("UIRemoveEmptyLine", [](StringList& lines) -> std::optional<std::string> {
    const int removed = deleteBlankLines_(&lines);
    return "Done: Remove Empty Line " + std::to_string(removed);
  });
}

// The name is read before runCommand_, so a missing node answers -9 ahead of every check.
int TFormMainScript::UINameSEL_(NameIntoSelection how) {
  MemoNode* node = getCurMemoNode();
  if (!node) {
    messageDoing_("ERROR: Current MemoNode = nil");
    return -9;
  }
  const std::string name = node->getName();
  return editSEL_("UINameSEL", [&](StringList& lines) -> std::optional<std::string> {
    // The lines are joined with newlines, so Add puts the name at the end of the last line rather
    // than on a new one. bytesToLines_ then splits the text again, which turns a name with
    // newlines into several lines. Replace drops the selection entirely.
    std::string text = joined(lines, "\n");
    switch (how) {
      case NameIntoSelection::Add:
        text += name;
        break;
      case NameIntoSelection::AddAfterBlank:
        text += " " + name;
        break;
      case NameIntoSelection::Replace:
        text = name;
        break;
    }
    lines.clear();
    bytesToLines_(text, lines);
    return "Done: Name " + name;
  });
}

// Replaces the selection with the list toWordList_ builds from it; the status gives the number of
// words.
int TFormMainScript::UITAGWordList() {
  return editSEL_("UITAGWordList", [](StringList& lines) -> std::optional<std::string> {
    StringList words;
    toWordList_(lines, words, false);
    lines = std::move(words);
    return "Done: TAGWordList " + std::to_string(lines.size());
  });
}

// Writes a report at the selection. First comes one line per holder of the file, with its path and
// whether it exists. Then comes each ".mxh" file of the file's directory, sorted, marked included
// when a holder has the same fileKey_. The extension is compared in lower case, so ".MXH" counts
// too.
int TFormMainScript::UICheckHolder2SEL() {
  return runCommand_(*this, {"UICheckHolder2SEL", kSelectionChecks}, [this] {
    StringList lines;
    std::set<std::string> included;
    for (int i = 0; i < aFile->countOfHolders(); ++i) {
      const std::string path = aFile->holderAt_(i)->getFileName();
      // Both sides go through fileKey_, so holders and directory files are compared as keys, never
      // as raw paths.
      included.insert(fileKey_(path));
      lines.push_back(path + (pathExists_(path) ? " exists" : " not exists"));
    }
    StringList files;
    listDirFiles_(files, aFile->getDirectory());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
      if (lowerCase_(extractFileExt_(file)) == ".mxh")
        lines.push_back(file + (included.count(fileKey_(file)) ? " included" : " not include"));
    // A failed insertion answers -1, and the message is shown only on success.
    if (insertAtSelection_(lines) != 0) return -1;
    messageDoing_("Done: Check Holder " + std::to_string(aFile->countOfHolders()));
    return 0;
  });
}

// Lists each node of the current holder that has a UID as "UID<TAB>name", in holder order, and
// skips nodes without one. kCheckHolder is added to the checks, and the closing message shows the
// program path and version, not a count.
int TFormMainScript::UITBLUID2SEL() {
  return runCommand_(*this, {"UITBLUID2SEL", kSelectionChecks | kCheckHolder}, [this] {
    const MemoHolder* holder = getCurHolder();
    StringList lines;
    for (int i = 0; i < holder->countOfNodes(); ++i) {
      const MemoNode* node = holder->nodeAt_(i);
      const std::string uid = unquote_(node->getField_("UID"));
      if (!uid.empty()) lines.push_back(uid + "\t" + node->getName());
    }
    if (insertAtSelection_(lines) != 0) return -1;
    messageDoing_(programPath_() + " Ver " + getVersionText());
    return 0;
  });
}

// Replaces the whole selection with the single line text, under the command name the caller gives.
int TFormMainScript::textIntoSelection_(std::string_view command, const std::string& text) {
  return editSEL_(command, [&text](StringList& lines) -> std::optional<std::string> {
    lines = {text};
    return "Done: " + text;
  });
}

}  // namespace vrk
