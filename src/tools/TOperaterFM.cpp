/*
 * Runs an external FrameMaker program from the memo tree. locate_ finds the program and its
 * maker.ini, and each command checks the current MemoNode and the "*Kalvera" settings node before
 * it writes files. editBlock_ is the round trip: it backs up maker.ini and writes its entries,
 * writes the node's memo as TMP.xml beside parameter.xml, and waits for the program. It then puts
 * maker.ini back before it takes the edited lines in. The Express commands instead copy plug-in
 * files into PluginDir and start the program detached with a Parameter.xml from the current
 * directory. Set and Unset change maker.ini in place, and oldStructureDir_ carries the user's
 * StructureDir from one call to the other.
 */
#include "tools/TOperaterFM.h"

#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "model/IniFile.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "model/WeakRef.h"
#include "platform/Path.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/FileIO.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// A field's value with its quotes removed by unquote_; every settings field and every Class test
// goes through it.
std::string fieldText(const MemoNode& node, std::string_view key) {
  return unquote_(node.getField_(key));
}

// A name that cannot be converted gives an empty path; every caller passes an error_code, so the
// filesystem call fails quietly instead of throwing.
std::string os(const std::string& stored) { return toOsPath_(stored).value_or(std::string()); }

// Also false when the name cannot be converted, so an unconvertible backup counts as absent; an
// error from the check itself only lands in ec.
bool exists(const std::string& stored) {
  std::error_code ec;
  const std::string path = os(stored);
  return !path.empty() && std::filesystem::exists(path, ec);
}

// Whole-file read and atomic write at stored paths; 0, or -1 with the message.
int readStored(const std::string& path, std::string& bytes, std::string* error) {
  // An unconvertible name fails here with a message of its own; otherwise the result and the
  // message are those of readFileBytes_.
  const std::optional<std::string> p = toOsPath_(path);
  if (!p) {
    if (error) *error = "cannot convert the file name " + path;
    return -1;
  }
  return readFileBytes_(*p, bytes, error);
}

int writeStored(const std::string& path, std::string_view bytes, std::string* error) {
  const std::optional<std::string> p = toOsPath_(path);
  if (!p) {
    if (error) *error = "cannot convert the file name " + path;
    return -1;
  }
  return writeFileAtomic_(*p, bytes, error);
}

// For example appDataDir "/home/u/.config" and version "7.1" give that folder joined with
// "Adobe/FrameMaker/7.1/maker.ini".
std::string makerIniOf(const std::string& appDataDir, std::string_view version) {
  return joinPath_(appDataDir, "Adobe/FrameMaker/" + std::string(version) + "/maker.ini");
}

// "out" becomes "out/", and a folder that already ends in a separator stays as it is; an empty
// folder stays empty, so names built on it are relative to the current directory.
std::string withSeparator(std::string dir) {
  if (!dir.empty() && !isPathSeparatorAt(dir, dir.size() - 1)) dir += '/';
  return dir;
}

// The first word of a node's name: up to its first blank or tab.
std::string firstWord(const std::string& name) {
  // Without a blank the whole name is the word, because substr up to npos takes the rest; "BOOK
  // main" gives "BOOK".
  const std::size_t end = name.find_first_of(" \t");  // neither is a trail byte
  return name.substr(0, end);
}

// Children come in the order the map lists them, and a node without children is closed at once
// with "/>". For example, a book with A (no children) and B holding C gives book open, A/, B open,
// C/, B closed, book closed.
void appendBookNode(std::string& out, MemoNode& node,
                    const std::unordered_map<MemoNode*, std::vector<MemoNode*>>& children) {
  // An explicit stack: a deep outline must not exhaust ours.
  struct Open {
    MemoNode* node;
    std::size_t next;
  };
  std::vector<Open> stack;
  // Writes the opening tag and answers whether the node has children, that is, whether it needs a
  // stack entry and a closing tag later.
  const auto open = [&](MemoNode* n) {
    out += "<node name=\"" + escapeXML_(n->getName()) + "\" uid=\"" +
           escapeXML_(unquote_(n->getField_("UID"))) + "\" class=\"" +
           escapeXML_(fieldText(*n, "Class")) + "\"";
    const auto it = children.find(n);
    if (it == children.end() || it->second.empty()) {
      out += "/>\r\n";
      return false;
    }
    out += ">\r\n";
    return true;
  };
  // Each entry holds an open node and the index of its next child; once every child is written,
  // the closing tag goes out and the entry is popped.
  if (open(&node)) stack.push_back({&node, 0});
  while (!stack.empty()) {
    Open& top = stack.back();
    const std::vector<MemoNode*>& list = children.at(top.node);
    if (top.next == list.size()) {
      out += "</node>\r\n";
      stack.pop_back();
      continue;
    }
    // The index moves on before the push, since push_back may move the stack and leave top
    // dangling.
    MemoNode* child = list[top.next++];
    if (open(child)) stack.push_back({child, 0});
  }
}

}  // namespace

// Nullopt only when no node is named "*Kalvera"; each field comes out as getField_ gives it,
// unquoted.
std::optional<KalveraSettings> kalveraSettingsOf_(MemoHolder& holder) {
  MemoNode* node = holder.findNode_("*Kalvera");
  if (!node) return std::nullopt;
  KalveraSettings s;
  s.structureDir = fieldText(*node, "StructureDir");
  s.templateDir = fieldText(*node, "TemplateDir");
  s.blockXMLDir = fieldText(*node, "BlockXMLDir");
  s.templateFilename = fieldText(*node, "TemplateFilename");
  s.kalvBlockFDKDLL = fieldText(*node, "KalvBlockFDKDLL");
  s.frameMakerEXE = fieldText(*node, "FrameMakerEXE");
  s.fdkDLLPath = fieldText(*node, "FDKDLLPath");
  return s;
}

// Uses the first non-empty value of VRK_APPDATA and XDG_CONFIG_HOME, or else HOME + "/.config";
// when HOME is unset this is "/.config".
std::string fmAppDataDir_() {
  for (const char* name : {"VRK_APPDATA", "XDG_CONFIG_HOME"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      return fromOsPath_(value);
    }
  }
  const char* home = std::getenv("HOME");
  return fromOsPath_(std::string(home ? home : "") + "/.config");
}

// linesToBytes_ joins the lines; only the two paths vary, escaped for XML, and every other element
// is fixed.
std::string parameterXML_(std::string_view workFile, std::string_view templateFile) {
  StringList lines = {
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\" ?>",
      "<parameter>",
      "<workfile>" + escapeXML_(workFile) + "</workfile>",
      "<templatefile>" + escapeXML_(templateFile) + "</templatefile>",
      "<language>0</language>",
      "<asianchar>1</asianchar>",
      "<erdispflag>true</erdispflag>",
      "<openflg>W</openflg>",
      "</parameter>",
  };
  return linesToBytes_(lines);
}

// The parent-to-children map is built from every node of the holder, so children keep the order of
// that node list; nodes outside the book are mapped but never reached. When the holder is not a
// MemoHolder, the book comes out as one empty node element.
std::string bookXML_(MemoNode& book) {
  std::unordered_map<MemoNode*, std::vector<MemoNode*>> children;
  if (auto* holder = dynamic_cast<MemoHolder*>(book.getHolder())) {
    NodeList all;
    holder->setNodeList_(all);
    for (const auto& entry : all)
      if (MemoNode* parent = entry.second->getParentNode())
        children[parent].push_back(entry.second);
  }
  std::string out =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\" ?>\r\n<book>\r\n";
  appendBookNode(out, book, children);
  out += "</book>\r\n";
  return out;
}

// Every field it fills is reassigned or cleared, so it can run again after the ini lines change.
void TOperaterFM::locate_(const StringList& iniLines, const std::string& appDataDir) {
  const auto text = [&](std::string_view key) {
    const std::optional<std::string> raw = iniRawValue_(iniLines, key);
    return raw ? iniText_(*raw) : std::string();
  };
  // FMHome71 wins over FMHome70. version follows the key that gave a home and is emptied when
  // neither did; only FMHome70 set gives "7.0".
  std::string home = text("FMHome71");
  version = "7.1";
  if (home.empty()) {
    home = text("FMHome70");
    version = "7.0";
  }
  if (home.empty()) version.clear();
  program = text("FMProgram");
  // An explicit FMProgram is used as it is; otherwise FrameMaker.exe in the home folder is taken,
  // and without a home the program stays empty.
  if (program.empty() && !home.empty()) program = joinPath_(home, "FrameMaker.exe");
  parserLibrary = text("ParserLibrary");
  pluginDir = text("PluginDir");

  const std::string ini71 = makerIniOf(appDataDir, "7.1");
  const std::string ini70 = makerIniOf(appDataDir, "7.0");
  makerIni.clear();
  makerIniNotFound.clear();
  // The 7.1 maker.ini wins when both exist, whatever version the home keys gave; exactly one of
  // makerIni and makerIniNotFound ends up non-empty.
  if (isFile_(ini71))
    makerIni = ini71;
  else if (isFile_(ini70))
    makerIni = ini70;
  else
    makerIniNotFound = "Not Found " + ini71 + " and " + ini70;
  // Both candidate paths, kept for the message when Edit Block finds no maker.ini.
  makerIniPaths = ini71 + " and " + ini70;
}

// Answers 0 when the node may be changed, -8 for a read-only UI or no node, and -7 for a read-only
// holder or node. The null test comes before node is used.
int TOperaterFM::refuseNode_(MemoNode* node, bool flagUIReadOnly, FMHost& host) {
  // Refused before anything is written: the block could not come back.
  if (flagUIReadOnly) {
    host.report_("UI ReadOnly");
    return -8;
  }
  if (!node) {
    host.report_("CANCEL: No current MemoNode.");
    return -8;
  }
  MemoHolderBase* holder = node->getHolderBase();
  if (holder && holder->isReadOnlyHolder()) {
    host.report_("CANCEL: Current holder is ReadOnly.");
    return -7;
  }
  if (node->isReadOnlyInherited()) {
    host.report_("CANCEL: Current MemoNode is ReadOnly.");
    return -7;
  }
  return 0;
}

// The configured program passes without a question. Any other path needs a Yes once and is then
// remembered in confirmedPrograms_ for the life of this object.
bool TOperaterFM::confirmProgram_(const std::string& path) {
  if (!program.empty() && path == program) return true;
  if (confirmedPrograms_.count(path) != 0) return true;
  const std::string configured = program.empty() ? "(none)" : program;
  const Answer answer =
      prompter_.ask(BoxKind::Warning,
                    "The memo file asks to start this program as FrameMaker:\n" + path +
                        "\nThe configured program is " + configured + "\nStart it?",
                    Answer::Yes | Answer::No);
  if (answer != Answer::Yes) return false;
  confirmedPrograms_.insert(path);
  return true;
}

// Renames the backup over maker.ini, which uses the backup up; answers 0, or -1 with the
// filesystem's message.
int TOperaterFM::restoreMakerIni_(std::string* error) {
  // One rename: maker.ini is never missing, whatever happens in between.
  std::error_code ec;
  std::filesystem::rename(os(makerIni + ".bak"), os(makerIni), ec);
  if (!ec) return 0;
  if (error) *error = ec.message();
  return -1;
}

// Answers 0 when the block was taken in or was unchanged, -9 for a wrong node or settings, -7 or
// -8 from the read-only checks, and -1 for every other failure or refusal. The steps keep their
// order: maker.ini is backed up before it is written and put back before the edited block is read.
int TOperaterFM::editBlock_(MemoNode* current, bool flagUIReadOnly, FMHost& host) {
  if (const int refused = refuseNode_(current, flagUIReadOnly, host)) return refused;
  // 1. the node
  if (fieldText(*current, "Class") != "Block") {
    host.report_("CANCEL: Current MemoNode's class is not Block.");
    return -9;
  }
  // 2. the settings node
  auto* holder = dynamic_cast<MemoHolder*>(current->getHolder());
  const std::optional<KalveraSettings> settings =
      holder ? kalveraSettingsOf_(*holder) : std::nullopt;
  if (!settings) {
    host.report_("CANCEL:Not found *Kalvera MemoNode.");
    return -9;
  }
  // An empty folder would put the files and maker.ini's structure in the
  // current directory of whoever starts the program.
  if (settings->blockXMLDir.empty() || settings->structureDir.empty()) {
    host.report_(std::string("CANCEL: *Kalvera's ") +
                 (settings->blockXMLDir.empty() ? "BlockXMLDir" : "StructureDir") + " is empty.");
    return -9;
  }
  // FrameMakerEXE from the memo file overrides the configured program, which is why
  // confirmProgram_ asks about any other path.
  const std::string exe = settings->frameMakerEXE.empty() ? program : settings->frameMakerEXE;
  if (exe.empty()) {
    host.report_("CANCEL: FrameMakerEXE is empty and no FMProgram or FMHome71/FMHome70 is set.");
    return -9;
  }
  if (!confirmProgram_(exe)) {
    host.report_("CANCEL: FrameMakerEXE=" + exe + " was not confirmed.");
    return -1;
  }
  // 3. maker.ini
  if (makerIni.empty()) {
    host.report_("CANCE: Not found " + makerIniPaths);
    return -1;
  }
  // 4. the backup. One left over is the original of a hand-over that did
  // not end: the maker.ini beside it still holds our entries.
  const std::string backup = makerIni + ".bak";
  std::string error;
  // Yes turns the leftover backup back into maker.ini, and No leaves it to be overwritten; either
  // way the copy below makes a fresh backup of the current maker.ini.
  if (exists(backup)) {
    const Answer answer = prompter_.ask(
        BoxKind::Confirmation,
        backup +
            "\nremains from a hand-over that did not end; it may be the only original of "
            "maker.ini.\nYes: restore maker.ini from it first.\nNo: keep maker.ini as it "
            "is and replace the backup.\nCancel: stop.",
        Answer::Yes | Answer::No | Answer::Cancel);
    if (answer == Answer::Cancel) {
      host.report_("CANCEL: Edit Block; " + backup + " is kept.");
      return -1;
    }
    if (answer == Answer::Yes && restoreMakerIni_(&error) != 0) {
      host.report_("Failer: rename maker.ini.bak to maker.ini " + makerIni + ": " + error);
      return -1;
    }
  }
  // A byte copy made by a full read and an atomic write; without it, no later step could give
  // maker.ini back.
  std::string original;
  if (readStored(makerIni, original, &error) != 0 || writeStored(backup, original, &error) != 0) {
    host.report_("Failer: copy maker.ini " + makerIni + ": " + error);
    return -1;
  }
  // From here every way out puts maker.ini back.
  const auto giveUp = [&](const std::string& message) {
    std::string why;
    if (restoreMakerIni_(&why) != 0)
      host.report_(message + "; and Failer: rename maker.ini.bak to maker.ini " + makerIni + ": " +
                   why);
    else
      host.report_(message);
    return -1;
  };
  // 5. our entries
  if (writeProfileValue_(makerIni, "Directories", "StructureDir", settings->structureDir, &error) <
          0 ||
      writeProfileValue_(makerIni, "APIClients", "KalvBlock",
                         "Standard, , " + settings->kalvBlockFDKDLL + ", all", &error) < 0) {
    return giveUp("Failure: write maker.ini " + makerIni + ": " + error);
  }
  // 6. and 7. the parameter file and the block
  const std::string xmlDir = withSeparator(settings->blockXMLDir);
  // These are the same names genXML_ writes; xmlDir is also the program's working directory.
  const std::string parameterFile = xmlDir + "parameter.xml";
  const std::string blockFile = xmlDir + "TMP.xml";
  if (writeStored(parameterFile, parameterXML_(settings->templateDir, settings->templateFilename),
                  &error) != 0) {
    return giveUp("Failure: write " + parameterFile + ": " + error);
  }
  // The bytes handed out are kept, so an untouched file is recognised below without being parsed.
  const std::string handed = linesToBytes_(current->aMemo);
  if (writeStored(blockFile, handed, &error) != 0)
    return giveUp("Failure: write " + blockFile + ": " + error);
  // 8. the program; the node may go away while it runs.
  const WeakRef<MemoNode> node(current);
  // The block file is the only argument and xmlDir the working directory.
  std::unique_ptr<RunningProcess> running = processes_.start(exe, {blockFile}, xmlDir);
  if (!running) return giveUp("CANCEL: CreateProcess FrameMakerEXE=" + exe);
  host.log_("Execute FrameMaker.exe");
  // Nullopt means the host stopped waiting; the program may still run, so maker.ini is restored
  // and the block is left where it is.
  const std::optional<int> code = host.waitFor_(*running);
  running.reset();  // a program still running is let go, never stopped
  // 9. maker.ini back first, whatever became of the block
  if (!code) return giveUp("Break: Edit Block stopped waiting; the block stays in " + blockFile);
  // After this the backup is gone, so later failures report directly instead of through giveUp.
  if (restoreMakerIni_(&error) != 0) {
    host.report_("Failer: rename maker.ini.bak to maker.ini " + makerIni + ": " + error);
    return -1;
  }
  // A non-zero exit leaves the memo as it was, whatever happened to the file.
  if (*code != 0) {
    host.report_("Failure: FrameMaker ended with code " + std::to_string(*code) +
                 "; the memo is kept, the block stays in " + blockFile);
    return -1;
  }
  std::string edited;
  if (readStored(blockFile, edited, &error) != 0) {
    host.report_("Failure: read " + blockFile + ": " + error + "; the memo is kept.");
    return -1;
  }
  // The WeakRef answers null when the node was deleted during the run, where current would dangle.
  MemoNode* target = node.get();
  if (!target) {
    host.report_("Failure: the MemoNode was deleted; the block stays in " + blockFile);
    return -1;
  }
  // Read-only state is checked again, since it may have changed while the program ran.
  if (target->isReadOnlyInherited() ||
      (target->getHolderBase() && target->getHolderBase()->isReadOnlyHolder())) {
    host.report_("Failure: the MemoNode became ReadOnly; the block stays in " + blockFile);
    return -7;
  }
  StringList lines;
  bytesToLines_(edited, lines);
  // Identical bytes or equal parsed lines both count as unchanged, so the holder is not marked
  // changed.
  if (edited == handed || lines == target->aMemo) {
    host.report_("Done: Edit Block (unchanged)");
    return 0;
  }
  target->aMemo = std::move(lines);
  if (auto* owner = dynamic_cast<MemoHolder*>(target->getHolder())) owner->flagChanged = true;
  host.report_("Done: Edit Block");
  return 0;
}

// Writes the same two files as editBlock_ without maker.ini or the program, and only reads the
// node, so no read-only check applies. A failure on TMP.xml leaves parameter.xml written; -9 for a
// wrong node or settings, -1 for a write.
int TOperaterFM::genXML_(MemoNode* node, FMHost& host) {
  if (!node || fieldText(*node, "Class") != "Block") {
    host.report_("CANCEL: Current MemoNode's class is not Block.");
    return -9;
  }
  auto* holder = dynamic_cast<MemoHolder*>(node->getHolder());
  const std::optional<KalveraSettings> settings =
      holder ? kalveraSettingsOf_(*holder) : std::nullopt;
  if (!settings) {
    host.report_("CANCEL:Not found *Kalvera MemoNode.");
    return -9;
  }
  if (settings->blockXMLDir.empty()) {
    host.report_("CANCEL: *Kalvera's BlockXMLDir is empty.");
    return -9;
  }
  const std::string xmlDir = withSeparator(settings->blockXMLDir);
  std::string error;
  for (const auto& [file, bytes] :
       {std::pair<std::string, std::string>{
            xmlDir + "parameter.xml",
            parameterXML_(settings->templateDir, settings->templateFilename)},
        {xmlDir + "TMP.xml", linesToBytes_(node->aMemo)}}) {
    if (writeStored(file, bytes, &error) != 0) {
      host.report_("Failure: write " + file + ": " + error);
      return -1;
    }
  }
  host.report_("Done: Gen XML " + xmlDir + "parameter.xml " + xmlDir + "TMP.xml");
  return 0;
}

// The first word must be exactly "BOOK". The description goes to Parameter.xml in BlockXMLDir; a
// missing settings node and an empty BlockXMLDir both answer -9, each with its own message.
int TOperaterFM::genBook_(MemoNode* node, FMHost& host) {
  if (!node || firstWord(node->getName()) != "BOOK") {
    host.report_("CANCEL: This is not BOOK.");
    return -9;
  }
  auto* holder = dynamic_cast<MemoHolder*>(node->getHolder());
  const std::optional<KalveraSettings> settings =
      holder ? kalveraSettingsOf_(*holder) : std::nullopt;
  if (!settings || settings->blockXMLDir.empty()) {
    host.report_(settings ? "CANCEL: *Kalvera's BlockXMLDir is empty."
                          : "CANCEL:Not found *Kalvera MemoNode.");
    return -9;
  }
  const std::string file = withSeparator(settings->blockXMLDir) + "Parameter.xml";
  std::string error;
  if (writeStored(file, bookXML_(*node), &error) != 0) {
    host.report_("Failure: write " + file + ": " + error);
    return -1;
  }
  host.report_("Done: Gen Book " + file);
  return 0;
}

// ---------------------------------------------------------- Express window

std::string TOperaterFM::copyToPlugins_(const std::string& source, std::string* copied) {
  // An empty answer means the copy was made, and anything else is the message. A missing source is
  // also shown at once through the prompter.
  if (pluginDir.empty()) return "CANCEL: PluginDir is not set in the ini file.";
  if (!isFile_(source)) {
    prompter_.inform("Not Found " + source);
    return "Not Found " + source;
  }
  const std::string target = joinPath_(withSeparator(pluginDir), extractFileName_(source));
  std::string bytes;
  std::string error;
  if (readStored(source, bytes, &error) != 0 || writeStored(target, bytes, &error) != 0)
    return "Failure: copy " + source + " to " + target + ": " + error;
  // copied is set only after a successful copy, so after a failure the caller's name stays as it
  // was.
  if (copied) *copied = target;
  return {};
}

// Starts the configured program detached with the parameter file, pauses, then removes the copied
// action file. The removal happens even when the start failed, and its errors are ignored.
std::string TOperaterFM::startWithParameter_(const std::string& parameterFile,
                                             const std::string& copied, FMHost& host) {
  if (program.empty()) return "CANCEL: FMProgram or FMHome71/FMHome70 is not set.";
  const int started = shell_.startDetached(program, {parameterFile}, currentDirectory_());
  // The plug-in reads its action file at start; it must not act a second time.
  host.pause_(1000);
  std::error_code ec;
  std::filesystem::remove(os(copied), ec);
  if (started != 0) return "Failure: cannot start " + program;
  return {};
}

// Accepts a node when the first five characters of its first word match "BLOCK" through sameText_.
// A missing settings node is no refusal here: the template values are then empty. memoFileDir is
// joined without a separator, so it must end in one.
std::string TOperaterFM::expressEditBlock_(MemoNode* node, const std::string& memoFileDir,
                                           FMHost& host) {
  if (!node || !sameText_(firstWord(node->getName()).substr(0, 5), "BLOCK"))
    return "CurrentMemoNode is not Block.";
  auto* holder = dynamic_cast<MemoHolder*>(node->getHolder());
  const std::optional<KalveraSettings> settings =
      holder ? kalveraSettingsOf_(*holder) : std::nullopt;
  const std::string parameterFile = withSeparator(currentDirectory_()) + "Parameter.xml";
  std::string error;
  if (writeStored(parameterFile,
                  parameterXML_(settings ? settings->templateDir : std::string(),
                                settings ? settings->templateFilename : std::string()),
                  &error) != 0) {
    return "Failure: write " + parameterFile + ": " + error;
  }
  std::string copiedIni;
  std::string copiedAct;
  // Each step runs only while message is still empty, so the first failure ends the chain and is
  // the one reported.
  std::string message = copyToPlugins_(memoFileDir + "KalvBlock_fdk.ini", &copiedIni);
  if (message.empty()) message = copyToPlugins_(memoFileDir + "KalvBlock_fdk.act", &copiedAct);
  // Only the action file is removed after the start; the copied ini stays in PluginDir.
  if (message.empty()) message = startWithParameter_(parameterFile, copiedAct, host);
  if (message.empty()) message = "Done: Edit Block " + parameterFile;
  host.report_(message);
  return message;
}

// Needs a "BOOK" node that has a tree node, then writes the book description as Parameter.xml in
// the current directory, copies KalvBook_fdk.act and starts the program. On success the report and
// the returned text differ; any other message is both reported and returned.
std::string TOperaterFM::makeBook_(MemoNode* node, bool flagHasTreeNode,
                                   const std::string& memoFileDir, FMHost& host) {
  std::string message;
  if (!node || firstWord(node->getName()) != "BOOK") {
    message = "CANCEL: This is not BOOK.";
  } else if (!flagHasTreeNode) {
    message = "CANCEL: Current MemoNode did not have a TreeNode.";
  } else {
    // The parameter lines are replaced by the book description at once: only
    // the description is ever read.
    const std::string parameterFile = withSeparator(currentDirectory_()) + "Parameter.xml";
    std::string error;
    std::string copied;
    if (writeStored(parameterFile, bookXML_(*node), &error) != 0)
      message = "Failure: write " + parameterFile + ": " + error;
    if (message.empty()) message = copyToPlugins_(memoFileDir + "KalvBook_fdk.act", &copied);
    if (message.empty()) message = startWithParameter_(parameterFile, copied, host);
    if (message.empty()) {
      host.report_("Done: MakeBook " + parameterFile);
      return "Done: MakeBookXML ";
    }
  }
  host.report_(message);
  return message;
}

// Needs the settings node, a located maker.ini and a StructureDir. The three writes are not
// undone, so a failure on the second or third leaves the earlier entries in maker.ini.
std::string TOperaterFM::setMakerIni_(MemoHolder* holder) {
  const std::optional<KalveraSettings> settings =
      holder ? kalveraSettingsOf_(*holder) : std::nullopt;
  if (!settings) return "CANCEL: Not found a memo node named as \"*KALVERA\".";
  if (makerIni.empty()) return makerIniNotFound;
  if (settings->structureDir.empty()) return "CANCEL: *KALVERA's StructureDir is empty.";
  std::string error;
  std::optional<std::string> old;
  // A StructureDir missing from maker.ini is remembered below as an empty string.
  if (readProfileValue_(makerIni, "Directories", "StructureDir", old, &error) != 0)
    return "Failure: read " + makerIni + ": " + error;
  // Remembered once: a second Set must not take our own value for the user's.
  if (!oldStructureDir_) oldStructureDir_ = old.value_or(std::string());
  // An empty FDKDLLPath stays empty, so the entries name bare DLL files; "/opt/fdk" gives
  // "Standard, , /opt/fdk/KalvBlock_fdk.dll, structured".
  const std::string dll = withSeparator(settings->fdkDLLPath);
  if (writeProfileValue_(makerIni, "Directories", "StructureDir", settings->structureDir, &error) <
          0 ||
      writeProfileValue_(makerIni, "APIClients", "KalvBlock",
                         "Standard, , " + dll + "KalvBlock_fdk.dll, structured", &error) < 0 ||
      writeProfileValue_(makerIni, "APIClients", "KalvBook",
                         "Standard, , " + dll + "KalvBook_fdk.dll, structured", &error) < 0) {
    return "Failure: write " + makerIni + ": " + error;
  }
  return "Done: Set Maker.ini " + makerIni;
}

// Writes StructureDir back only when a Set of this object remembered one, passing nullopt for a
// remembered empty value as for the two client entries. Forgetting it afterwards lets the next Set
// record the user's value afresh.
std::string TOperaterFM::unsetMakerIni_() {
  if (makerIni.empty()) return makerIniNotFound;
  std::string error;
  if (oldStructureDir_ &&
      writeProfileValue_(makerIni, "Directories", "StructureDir",
                         oldStructureDir_->empty()
                             ? std::nullopt
                             : std::optional<std::string_view>(*oldStructureDir_),
                         &error) < 0) {
    return "Failure: write " + makerIni + ": " + error;
  }
  if (writeProfileValue_(makerIni, "APIClients", "KalvBlock", std::nullopt, &error) < 0 ||
      writeProfileValue_(makerIni, "APIClients", "KalvBook", std::nullopt, &error) < 0) {
    return "Failure: write " + makerIni + ": " + error;
  }
  oldStructureDir_.reset();
  return "Done: Unset Maker.ini " + makerIni;
}

// Opens maker.ini through the shell, with its own folder as the working directory.
std::string TOperaterFM::editMakerIni_() {
  if (makerIni.empty() || !isFile_(makerIni))
    return "Not found " + (makerIni.empty() ? makerIniNotFound : makerIni);
  if (shell_.openDocument(makerIni, extractFilePath_(makerIni)) != 0)
    return "Failure: cannot open " + makerIni;
  return "Edit " + makerIni;
}

// ParserLibrary is checked only when set, and the program must be an existing file; it starts
// detached, without arguments, in the current directory.
std::string TOperaterFM::execFrameMaker_() {
  if (!parserLibrary.empty() && !isFile_(parserLibrary)) return "Not found " + parserLibrary;
  if (program.empty()) return "Not found FMProgram or FMHome71/FMHome70 in the ini file";
  if (!isFile_(program)) return "Not found " + program;
  if (shell_.startDetached(program, {}, currentDirectory_()) != 0)
    return "Failure: cannot start " + program;
  return "Exec " + program;
}

}  // namespace vrk
