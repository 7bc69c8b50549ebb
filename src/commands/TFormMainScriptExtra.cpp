// The one-line commands of the [Holder] and [MemoNode] "Extra" menus: the
// holder's names from a field, the node's file and link (explored, opened,
// checked, reloaded, run), and Save Each Over of the checked nodes.
#include "commands/TFormMainScript.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/Path.h"
#include "shell/CommandFrame.h"
#include "shell/MemoHolderUI.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// Checks shared by the commands that change the holder or a node: busy, both read-only switches,
// and committing the editors first; the callers that need the views redrawn add kRefreshAfter
// themselves.
constexpr unsigned kChangeChecks =
    kCheckBusy | kCheckUIReadOnly | kCheckHolderReadOnly | kCommitBefore;

// Compares on a lower-cased copy, so "HTTP:" and "Https:" count too; only these three schemes are
// treated as addresses, and every other value goes on to path resolution.
bool isWebAddress(std::string_view value) {
  const std::string lower = lowerCase_(value);
  return startsWith_(lower, "ftp:") || startsWith_(lower, "http:") || startsWith_(lower, "https:");
}

// The first of the keys the node has a value for: the key, or empty.
std::string firstKeyWithValue(const MemoNode& node, std::initializer_list<std::string_view> keys) {
  // Keys are tried in the order given, and a value that unquotes to empty counts as no value; with
  // {"FilenameLocal", "Filename"}, a node that has only Filename yields "Filename".
  for (std::string_view key : keys)
    if (!unquote_(node.getField_(key)).empty()) return std::string(key);
  return {};
}

// A snapshot of the holder's node pointers by index, taken before UIField2Name starts renaming, so
// that loop walks a fixed list rather than the holder itself.
std::vector<MemoNode*> nodesInOrder(const MemoHolder& holder) {
  std::vector<MemoNode*> nodes;
  nodes.reserve(static_cast<std::size_t>(holder.countOfNodes()));
  for (int i = 0; i < holder.countOfNodes(); ++i) nodes.push_back(holder.nodeAt_(i));
  return nodes;
}

}  // namespace

// --- the holder's names

int TFormMainScript::UIField2Name() {
  // A cancelled prompt and a blank field name both return -6 before the task starts; otherwise the
  // result is the number of nodes renamed.
  return runCommand_(*this, {"UIField2Name", kChangeChecks | kRefreshAfter}, [this] {
    const std::optional<std::string> answer =
        services.prompter->inputText("Change name from Field's Value", "Field Name", "");
    if (!answer) return -6;
    const std::string key = trim_(*answer);
    if (key.empty()) {
      messageDoing_("Cancel: Field->Name: no field name was given");
      return -6;
    }
    MemoHolder* holder = getCurHolder();
    TaskScope task(*this, "Field->Name");
    if (!task.began()) return kRefusedBusy;
    int renamed = 0;
    int skipped = 0;
    for (MemoNode* node : nodesInOrder(*holder)) {
      // Nodes that are read-only, directly or by inheritance, keep their names and are only
      // counted for the closing message.
      if (node->isReadOnlyInherited()) {
        ++skipped;
        continue;
      }
      std::string name = unquote_(node->getField_(key));
      // A node with no value in the field is given "_", so no node is left without a name.
      if (name.empty()) name = "_";
      // Unique even where the views allow repeated names.
      if (!sameText_(name, node->getName())) name = holder->MemoHolder::uniqueNodeName_(name);
      // The old name is kept quoted in OldName, with its double quotes turned into single quotes
      // so the stored value stays one quoted string.
      node->putField_("OldName", quoted_(replaceAll_(node->getName(), "\"", "'", false)));
      holder->putNameChild_as_(node, name);  // made unique by the holder
      ++renamed;
    }
    // Example: 5 nodes, 2 of them read-only, end with "Done: Field->Name 3, ReadOnly skipped 2",
    // return 3 and mark the holder changed; if none were renamed, the flag is left as it was.
    if (renamed > 0) holder->flagChanged = true;
    task.end_("Done: Field->Name " + std::to_string(renamed) +
              (skipped ? ", ReadOnly skipped " + std::to_string(skipped) : ""));
    return renamed;
  });
}

// --- the node's file and link

int TFormMainScript::UIExplorerFilename() {
  // FilenameLocal is tried before Filename, so the local copy's folder wins when both are set.
  return exploreNodeFile_({"FilenameLocal", "Filename"},
                          "Do not open directory. because filename is empty.");
}

int TFormMainScript::UIExplorerLink() {
  return exploreNodeFile_({"Link"}, "Do not open directory. because Link is empty.");
}

int TFormMainScript::exploreNodeFile_(std::initializer_list<std::string_view> keys,
                                      std::string_view emptyMessage) {
  // Both UIExplorerFilename and UIExplorerLink run under this one command name.
  return runCommand_(*this, {"UIExplorerFilename", kCheckBusy | kCommitBefore}, [&] {
    MemoNode* node = getCurMemoNode();
    if (!node) return -9;
    const std::string key = firstKeyWithValue(*node, keys);
    if (key.empty()) {
      messageDoing_(std::string(emptyMessage));
      return -1;
    }
    const std::string value = unquote_(node->getField_(key));
    // A web address is opened as it is, with no folder lookup.
    if (isWebAddress(value)) return ShellExecuteOpen_(value);
    const std::string path = node->resolvePath_(key);
    const std::string dir = extractFilePath_(path);
    // A missing file is only a warning: its folder is still explored as long as the folder exists.
    const std::string warning = pathExists_(path) ? "" : "WARRNING: File not exists on Local. ";
    // An empty folder part, or one that is not a directory, ends the command with -1 before
    // anything is opened.
    if (dir.empty() || !isDirectory_(dir)) {
      messageDoing_(warning + "Not found Directory " + dir);
      return -1;
    }
    services.desktop->explore(dir);
    messageDoing_(warning + "Done: Explore " + dir);
    return 0;
  });
}

int TFormMainScript::UIOpenFilename() {
  return openNodeFile_("Filename", "Do not open. because Filename is empty. ",
                       "WARRNING: File does not exists on Local. ");
}

int TFormMainScript::UIOpenLink() {
  return openNodeFile_("Link", "Do not open. because Link is empty. ",
                       "WARRNING: Link does not exists on Local. ");
}

int TFormMainScript::openNodeFile_(std::string_view key, std::string_view emptyMessage,
                                   std::string_view missingMessage) {
  return runCommand_(*this, {"UIOpenFilename", kCheckBusy | kCommitBefore}, [&] {
    MemoNode* node = getCurMemoNode();
    if (!node) return -9;
    const std::string value = unquote_(node->getField_(key));
    if (value.empty()) {
      messageDoing_(std::string(emptyMessage));
      return -1;
    }
    // Addresses are opened directly; only local values must resolve to an existing path.
    if (isWebAddress(value)) return ShellExecuteOpen_(value);
    const std::string path = node->resolvePath_(key);
    if (!pathExists_(path)) {
      messageDoing_(std::string(missingMessage) + path);
      return -1;
    }
    return ShellExecuteOpen_(path);
  });
}

int TFormMainScript::UISetRelativePath() {
  return runCommand_(*this, {"UISetRelativePath", kChangeChecks | kRefreshAfter}, [this] {
    MemoNode* node = getCurMemoNode();
    if (!node) return -9;
    // The read-only check comes before any field is touched, so a read-only node's Filename is
    // never rewritten.
    if (node->isReadOnlyInherited()) {
      messageDoing_("flagReadOnly=\"true\"");
      return -1;
    }
    const std::string before = node->getField_("Filename");
    node->makePathRelative_("Filename", extractFilePath_(getCurHolder()->getFileName()));
    const std::string after = node->getField_("Filename");
    // The holder is marked changed only when the text actually changed; a Filename that is already
    // relative leaves the flag as it was.
    if (after != before) getCurHolder()->flagChanged = true;
    messageDoing_("Done: Set Relative Path " + unquote_(after));
    return 0;
  });
}

int TFormMainScript::UIExistsFilename() {
  return runCommand_(*this, {"UIExistsFilename", kCheckBusy | kCommitBefore}, [this] {
    MemoNode* node = getCurMemoNode();
    if (!node) return -9;
    if (node->getFilename().empty()) {
      messageDoing_("Filename is empty. ");
      return -1;
    }
    const std::string path = node->getFilePath();
    const bool exists = pathExists_(path);
    messageDoing_((exists ? "File exists on Local. " : "File did not exists on Local. ") + path);
    return exists ? 0 : -1;
  });
}

int TFormMainScript::UIReLoadMemoNode() {
  return runCommand_(*this, {"UIReLoadMemoNode", kChangeChecks | kRefreshAfter}, [this] {
    MemoNode* node = getCurMemoNode();
    if (!node) {
      messageDoing_("Does Not exist. ");
      return -9;
    }
    // A node whose encoding field is exactly "URL" (with its quotes) returns 0 without touching
    // the disk; the check comes before the empty-filename and read-only checks.
    if (node->getField_("Content-Transfer-Encoding") == "\"URL\"") {
      messageDoing_("Reload " + node->getFilename());  // shown again from its address
      return 0;
    }
    if (node->getFilename().empty()) {
      messageDoing_("Do not reload. because filename is empty.");
      return -1;
    }
    if (node->isReadOnlyInherited()) {
      messageDoing_("flagReadOnly=\"true\"");
      return -1;
    }
    const std::string path = node->getFilePath();
    if (!pathExists_(path)) {
      messageDoing_("Not found " + path);
      return -1;
    }
    // A result of zero or less counts as failure, and the holder is then left unflagged.
    if (node->loadLinkedContent() <= 0) {
      messageDoing_("Failure: Reload " + path);
      return -1;
    }
    getCurHolder()->flagChanged = true;
    messageDoing_("Reload " + path);
    return 0;
  });
}

int TFormMainScript::UIExecuteMemoNode() {
  return runCommand_(*this, {"UIExecuteMemoNode", kCheckBusy | kCommitBefore}, [this] {
    MemoNode* node = getCurMemoNode();
    if (!node) return -9;
    const std::string path = node->getFilePath();
    TaskScope task(*this, "MemoNode Execute " + path);
    if (!task.began()) return kRefusedBusy;
    // An empty Filename or a missing path ends the task with -1 before any question is asked.
    if (node->getFilename().empty() || !pathExists_(path)) {
      task.end_("Done: Not found " + path);
      return -1;
    }
    const std::string extension = lowerCase_(extractFileExt_(path));
    // Memo files, compared on the lower-cased extension, are opened in this program without
    // confirmation, and the result is that of openMemoFile_.
    if (extension == ".mxa" || extension == ".mxv") {
      task.end_("Done: Execute " + path);
      return openMemoFile_(path);
    }
    // Whatever it is, the file may start a program: the user says so first.
    if (services.prompter->ask(BoxKind::Confirmation, "Execute \"" + path + "\" ?",
                               Answer::Yes | Answer::No) != Answer::Yes) {
      task.end_("Cancel: Execute " + path);
      return -6;
    }
    // Programs are started detached and other files are opened with their document handler; in
    // both cases the working folder is the file's own folder.
    const bool program = isExecutableFile_(path);
    const int started = program ? services.desktop->startDetached(path, {}, extractFilePath_(path))
                                : services.desktop->openDocument(path, extractFilePath_(path));
    task.end_((started == 0 ? "Done: Execute " : "Done: Could Not Execute ") + path);
    return started == 0 ? 0 : -1;
  });
}

// --- Save Each Over

int TFormMainScript::UISaveEachOver() {
  return runCommand_(*this, {"UISaveEachOver", kCheckBusy | kCheckHolder | kCommitBefore}, [this] {
    // Commits every editor, not only the current one, before the nodes' content is read for
    // saving.
    commitAllEditors_();  // the node windows too: their text is what is saved
    auto* holder = static_cast<MemoHolderUI*>(getCurHolder());
    // Only the CheckListBox mode has checked nodes to save; any other mode returns -1 without
    // asking.
    if (holder->getMode() != NodesMode::CheckListBox) {
      messageDoing_("Cancel: Save Each Over works on the checked nodes of the CheckListBox");
      return -1;
    }
    NodeList marked;
    holder->listMarked_(marked);
    std::vector<std::pair<MemoNode*, std::string>> targets;
    // Only checked nodes with a non-empty FileName are taken, and each path is resolved once here,
    // so the question and the writes use the same paths.
    for (const auto& [name, node] : marked)
      if (!unquote_(node->getField_("FileName")).empty())
        targets.emplace_back(node, node->resolvePath_("FileName"));
    if (targets.empty()) {
      messageDoing_("Save Each Over: no checked MemoNode has a FileName");
      return 0;
    }
    // Files named by fields are overwritten: once asked, naming the first.
    std::string question = "Overwrite " + std::to_string(targets.size()) + " files ?";
    // Example: 5 targets give "Overwrite 5 files ?", the first three paths and a line "...".
    for (std::size_t i = 0; i < targets.size() && i < 3; ++i) question += "\n" + targets[i].second;
    if (targets.size() > 3) question += "\n...";
    if (services.prompter->ask(BoxKind::Confirmation, question, Answer::Yes | Answer::No) !=
        Answer::Yes) {
      messageDoing_("Cancel: Save Each Over");
      return -6;
    }
    TaskScope task(*this, "Save Each Over");
    if (!task.began()) return kRefusedBusy;
    int saved = 0;
    for (const auto& [node, path] : targets) {
      // Break stops between files; files already written stay written, and the end message shows
      // the count, such as 2/5.
      if (getFlagBreak()) break;
      // A failed write is logged and the loop goes on, so one bad path does not stop the rest.
      if (node->saveContent_(path) >= 0) {
        ++saved;
      } else {
        addLog_("Failure: Save Each Over " + path);
      }
    }
    task.end_("Done: Save Each Over " + std::to_string(saved) + "/" +
              std::to_string(targets.size()));
    return saved;
  });
}

}  // namespace vrk
