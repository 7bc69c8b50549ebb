// New children made from what the current node holds: a dump of its binary
// content, the source or the links of the page it shows, the output of
// running it.
#include <unistd.h>

#include "commands/TFormMainScript.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "model/TContent.h"
#include "platform/CommandLine.h"
#include "platform/ConsoleText.h"
#include "platform/DirectoryWalk.h"
#include "platform/Path.h"
#include "shell/CommandFrame.h"
#include "shell/PageSource.h"
#include "shell/TFrameMemoHolder.h"
#include "shell/TFrameMemoNode.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/FileIO.h"
#include "text/LineLists.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// Makes new child nodes of the current node from what it holds: a hex dump of its binary content,
// the HTML or link list of the page it shows, a listing of a folder or a file it names, or the
// console output of running it. Each command runs through runCommand_ and a TaskScope. It creates
// the child with newChildOf_, which parents it to the source and refreshes the UI, and ends the
// scope with a status. The Content-Transfer-Encoding field tells the kinds apart by the quoted
// values "binary" and "URL".
constexpr std::string_view kEncoding = "Content-Transfer-Encoding";
// 64 shifted left by 20 is 67,108,864 bytes of output kept; the cut message shows it back as 64
// MiB.
constexpr std::size_t kOutputCap = std::size_t{64} << 20;

// Compared with its quotes and its case, so only exactly "binary" in quotes counts.
bool isBinary(const MemoNode& node) { return node.getField_(kEncoding) == "\"binary\""; }

// A memo run by the shell itself is written with the line ends the shell
// reads (a CR would end up in every command). 0, or -1.
int writeScript(const std::string& file, const StringList& memo) {
  // An empty memo answers -1 instead of running an empty script.
  if (memo.empty()) return -1;
  std::string text;
  // Every line ends with LF, the last one included.
  for (const std::string& line : memo) text += line + "\n";
  const std::optional<std::string> path = toOsPath_(file);
  // Also -1 when toOsPath_ finds no OS path for the file.
  return path ? writeFileAtomic_(*path, text) : -1;
}

const std::string* contentBytes(const MemoNode& node) {
  // Null unless the node has content and that content has data. The pointer points into the node,
  // so it lasts only while the node does.
  return node.aContent && node.aContent->aData ? &*node.aContent->aData : nullptr;
}

}  // namespace

// Null when newMemoNodeKind_ refuses. The lines replace the new node's memo only when there are
// some, so an empty list keeps what the new kind starts with. Model2UI runs after parenting, so
// the view shows the child under the source.
MemoNode* TFormMainScript::newChildOf_(MemoNode& source, std::string_view name, NodeKind kind,
                                       StringList lines) {
  MemoNode* child = newMemoNodeKind_(name, kind);
  if (!child) return nullptr;
  child->setParentNode_(&source);
  if (!lines.empty()) child->aMemo = std::move(lines);
  Model2UI();
  return child;
}

int TFormMainScript::UINewChildBinText() {
  const std::string task = "New Child Bin->DumpText";
  // The spec has no kCheckBusy; the busy case is caught when the TaskScope fails to begin.
  return runCommand_(*this, {task, kCheckUIReadOnly | kCheckHolderReadOnly | kCommitBefore}, [&] {
    MemoNode* source = getCurMemoNode();
    if (!source) {
      messageDoing_("ERROR: Current MemoNode = nil");
      return -9;
    }
    TaskScope scope(*this, task);
    if (!scope.began()) return kRefusedBusy;
    const std::string* bytes = contentBytes(*source);
    if (!isBinary(*source) || !bytes) {
      scope.end_("Cacel:Current MemoNode did not have binary content. " + source->getName());
      return -2;
    }
    StringList dump;
    hexDump_(dump, *bytes, 16);
    // The result is the dump's length in bytes, measured before the lines move into the child.
    const int length = static_cast<int>(linesToBytes_(dump).size());
    MemoNode* child = newChildOf_(*source, "", NodeKind::Text, std::move(dump));
    if (!child) {
      scope.end_("Failure: " + task);
      return -1;
    }
    scope.end_("Done: " + task + " : " + child->getName());
    return length;
  });
}

// --- the page the node shows

int TFormMainScript::newChildOfPage_(bool links) {
  const std::string task = "New Child DownLoaded";
  const std::string failure = "Failure: " + task;
  return runCommand_(*this, {task, kCheckUIReadOnly | kCheckHolderReadOnly | kCommitBefore}, [&] {
    MemoNode* source = getCurMemoNode();
    if (!source) {
      messageDoing_("ERROR: Parent MemoNode(Current MemoNode)=nil");
      return -9;
    }
    const std::string filename = source->getFilename();
    const bool url = source->getField_(kEncoding) == "\"URL\"";
    // A text node with neither a file nor a URL has no page: the command becomes a clone of the
    // node and its children.
    if (!url && !isBinary(*source) && filename.empty()) return UICloneMemoNodeAndChild();
    TaskScope scope(*this, task);
    if (!scope.began()) return kRefusedBusy;
    const std::string prefix = links ? "LINKS " : "SOURCE ";
    std::string name;
    std::string address;
    StringList lines;
    NodeKind kind = NodeKind::Text;
    std::string fileToRead;  // a file node made from this path
    if (isBinary(*source)) {
      // Binary content is split into lines as it stands; the child takes the source's name behind
      // the prefix.
      if (const std::string* bytes = contentBytes(*source)) bytesToLines_(*bytes, lines);
      name = prefix + source->getName();
    } else if (!url) {
      // A node with a file passes that path as the name given to newMemoNodeKind_, and its lines
      // stay empty. The shown name is set later by putNameChild_as_.
      fileToRead = filename;
      name = prefix + filename;
    } else {
      auto* frame = dynamic_cast<TFrameMemoNode*>(&getFrameMemoHolder()->nodeEditor());
      LoadedPage page;
      // pageRefusal_ answers an empty reason on success; any reason ends the command with -3.
      const std::string why = frame ? pageRefusal_(*frame, *source, &page) : "no node editor";
      if (!why.empty()) {
        scope.end_(failure + " : " + why);
        return -3;
      }
      address = page.address;
      const std::string head = lowerCase_(address.substr(0, 5));
      if (links) {
        lines = page.links;
        name = prefix + address;
      } else if (head == "http:" || head == "https") {
        bytesToLines_(page.html, lines);
        name = prefix + address;
      } else {
        std::string path = address;
        if (startsWithText_(path, "file:///")) path = path.substr(7);
        // A path starting with "." is resolved against the folder of the current holder's file.
        if (startsWith_(path, "."))
          path = expandFileName_(path, extractFilePath_(getCurHolder()->getFileName()));
        if (isDirectory_(path)) {
          listDirFiles_(lines, path);
          // The name always ends in exactly one added slash: "/d" and "/d/" both give "FileList
          // /d/".
          name = "FileList " + (endsWith_(path, "/") ? path : path + "/");
        } else if (pathExists_(path)) {
          fileToRead = path;
          name = address;
        } else {
          scope.end_("ERROR: Not Found 10 " + filename);
          return -1;
        }
      }
    }
    MemoNode* child = newChildOf_(*source, fileToRead, kind, std::move(lines));
    if (!child) {
      scope.end_(links ? "ERROR: aMC=nil in UINewChildURLLink"
                       : "ERROR: aMC=nil in UINewChildDownloadeed");
      return -1;
    }
    // Sets the shown name after creation, in place of the path the node was made with.
    getCurHolder()->putNameChild_as_(child, name);
    if (!address.empty()) child->putField_("Link", quoted_(address));
    child->putField_("Created", quoted_(now_("yyyy/mm/dd hh:nn:ss:zzz")));
    Model2UI();
    scope.end_(links ? "Done: New Child URL Link : " + child->getName()
                     : "Done: " + task + " : " + child->getName());
    // The result is the child memo's size in bytes.
    return static_cast<int>(linesToBytes_(child->aMemo).size());
  });
}

int TFormMainScript::UINewChildSource() { return newChildOfPage_(false); }
int TFormMainScript::UINewChildLinks() { return newChildOfPage_(true); }

// --- running the node

// A Break that finds the program ended well still fails (-1): what it left
// running was stopped. A command line naming a missing field runs nothing.
int TFormMainScript::UINewChildExecuted() {
  // A non-binary node whose file ends in ".ppa", in any case, goes to UINewChildExecutedPPA before
  // any check here.
  if (MemoNode* source = getCurMemoNode();
      source && !isBinary(*source) && endsWith_(lowerCase_(source->getFilename()), ".ppa"))
    return UINewChildExecutedPPA();
  const std::string task = "New Child Executed";
  const std::string failure = "Failure: " + task;
  return runCommand_(*this, {task, kCheckUIReadOnly | kCheckHolderReadOnly | kCommitBefore}, [&] {
    MemoNode* source = getCurMemoNode();
    if (!source) {
      messageDoing_("ERROR: Current MemoNode = nil");
      return -9;
    }
    if (isBinary(*source)) {
      messageDoing_("Stop: Current MemoNode is binary.");
      return -2;
    }
    // Without a file of its own, it runs from the temporary directory.
    std::string file = source->getFilePath();
    // A node without a file is written to a script named for this process, such as
    // "vrk-execute-1234.sh" in the temporary directory.
    if (file.empty()) file = getTempDir() + "vrk-execute-" + std::to_string(::getpid()) + ".sh";
    std::string commandLine = unquote_(source->getFieldInherited_("CommandLine"));
    // With no CommandLine field of its own or inherited, the memo itself is the script and
    // defaultCommandLine_ runs it. Otherwise the field's keys are expanded from the node's
    // inherited fields, and the node's content is saved to the file.
    const bool runsItself = commandLine.empty();
    if (!runsItself) {
      std::string why;
      const std::optional<std::string> expanded = expandCommandLine_(
          commandLine,
          [source](std::string_view key) { return unquote_(source->getFieldInherited_(key)); },
          &why);
      if (!expanded) {
        messageDoing_(failure + " : " + why);
        addLogDT_(failure + " : " + why);
        return -1;
      }
      commandLine = *expanded;
    }
    // The script is written with LF line ends, while the command's input is saved through
    // saveContent_.
    if ((runsItself ? writeScript(file, source->aMemo) : source->saveContent_(file)) < 0) {
      messageDoing_("Cancel: could not save. " + file);
      return -1;
    }
    if (runsItself) commandLine = defaultCommandLine_(file);
    // Events run from here on (Break, other windows): the node may go meanwhile.
    const WeakRef<MemoNode> parent(source);
    pumpEvents();
    // The node is read back from the WeakRef after the pump instead of being used from the old
    // pointer.
    source = parent.get();
    if (!source) {
      messageDoing_(failure + " : the node is gone");
      return -1;
    }
    // The node's own CurrentDir field, not an inherited one, else the folder of the file that was
    // run.
    std::string directory = unquote_(source->getField_("CurrentDir"));
    if (directory.empty()) directory = extractFilePath_(file);
    TaskScope scope(*this, task);
    if (!scope.began()) return kRefusedBusy;
    addLogDT_(task + " : " + commandLine);
    MemoHolder* holder = getCurHolder();
    std::string output;
    // Runs through /bin/sh -c, keeps at most kOutputCap bytes of output, and passes pumpEvents as
    // the watcher, so the window keeps handling events during the run.
    const ProcessRunner::Watched run =
        services.processes->runWatched("/bin/sh", {"-c", commandLine}, directory, output,
                                       kOutputCap, [this] { return pumpEvents(); });
    StringList lines;
    appendConsoleLines_(lines, output);
    if (run.capped)
      lines.push_back("** the output was cut at " + std::to_string(kOutputCap >> 20) + " MiB **");
    // Anything but a clean end says so in its last line.
    const bool failed = run.code != 0 || run.broken;
    if (failed) {
      lines.push_back(run.broken ? "Break: " + task : failure);
      lines.push_back("exit " + std::to_string(run.code));
    }
    // Also fails when the current holder changed during the run, so the child is never added to
    // another holder.
    if (!parent.get() || getCurHolder() != holder) {
      scope.end_(failure + " : the node is gone");
      return -1;
    }
    MemoNode* child = newChildOf_(*parent.get(), "", NodeKind::Text, std::move(lines));
    if (!child) {
      scope.end_(failure);
      return -1;
    }
    if (!failed) {
      scope.end_("Done: " + task + " : " + child->getName());
      return 0;
    }
    scope.end_(run.broken ? failure + " : Break" : failure);
    // Exit code 2 gives 2, with the lines ending in the failure text and "exit 2". A Break with
    // exit code 0 gives -1, and only a clean end gives 0.
    return run.code != 0 ? run.code : -1;
  });
}

}  // namespace vrk
