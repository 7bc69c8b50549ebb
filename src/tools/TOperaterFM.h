#pragma once
// The hand-over of structured blocks to the external DTP program
// (FrameMaker): where the program and its maker.ini are, the maker.ini
// entries of our plug-ins, the parameter file, and Edit Block, which hands a
// "Block" node's memo to the program, waits for it and reads the block back.
//
// There is no registry here: the program is named by keys of our own ini
// file (FMHome71, FMHome70, FMProgram, PluginDir, ParserLibrary), and
// maker.ini lives under the per-user configuration folder.
//
// maker.ini belongs to the other program. While a block is out, its original
// is kept as "maker.ini.bak" and put back in one rename on every way out
// (failed start, Break, failed writes), so that no plug-in entry of ours is
// left behind and no ".bak" survives a hand-over that ended.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/WindowPorts.h"
#include "text/StringList.h"

namespace vrk {

class MemoNode;
class MemoHolder;

// The settings node's fields, quotes removed.
struct KalveraSettings {
  std::string structureDir;
  std::string templateDir;
  std::string blockXMLDir;
  std::string templateFilename;
  std::string kalvBlockFDKDLL;
  std::string frameMakerEXE;
  std::string fdkDLLPath;  // the Express window's "Set Maker.ini"
};
// The fields of a node named "*Kalvera" (any letter case) of the holder;
// nullopt when there is none.
std::optional<KalveraSettings> kalveraSettingsOf_(MemoHolder& holder);

// The per-user folder that holds "Adobe/FrameMaker/7.x/maker.ini":
// $VRK_APPDATA (tests), else $XDG_CONFIG_HOME, else ~/.config. A stored path
// without its last "/".
std::string fmAppDataDir_();

// The parameter file read by the plug-ins, Shift_JIS lines ending in CR LF;
// the values escaped for XML.
std::string parameterXML_(std::string_view workFile, std::string_view templateFile);

// The book description that "Make Book" hands over: the node and the nodes
// of its subtree in tree order, each element nested in its parent's.
std::string bookXML_(MemoNode& book);

// What the hand-over needs from the window.
class FMHost {
 public:
  virtual ~FMHost() = default;
  // One line for the status line and the log.
  virtual void report_(const std::string& line) = 0;
  // One line for the log alone; the status line keeps showing the task.
  virtual void log_(const std::string& line) = 0;
  // Waits for the program with events running: its exit code, or nullopt
  // when Break (or closing the window) stopped the wait.
  virtual std::optional<int> waitFor_(RunningProcess& process) = 0;
  // Lets events run for a while (the Express window's one second).
  virtual void pause_(int milliseconds) = 0;
};

class TOperaterFM {
 public:
  TOperaterFM(Prompter& prompter, ProcessRunner& processes, DesktopShell& shell)
      : prompter_(prompter), processes_(processes), shell_(shell) {}

  // Reads where the program is from the lines of our ini file and looks for
  // maker.ini under appDataDir, 7.1 first.
  void locate_(const StringList& iniLines, const std::string& appDataDir);

  std::string makerIni;          // empty when neither 7.1's nor 7.0's exists
  std::string makerIniNotFound;  // "Not Found " and both paths joined by " and ", when empty
  std::string makerIniPaths;     // both paths looked at, joined by " and "
  std::string version;           // "7.1", "7.0", or empty when no home is set
  std::string program;           // FMProgram, else home + "/FrameMaker.exe"; may be empty
  std::string parserLibrary;     // ParserLibrary; checked only when set
  std::string pluginDir;         // PluginDir

  // Edit Block of the main menu, steps and messages as the window shows
  // them. flagUIReadOnly is the window's switch. 0 done (the block read
  // back, or unchanged), negative when refused, cancelled or failed.
  int editBlock_(MemoNode* node, bool flagUIReadOnly, FMHost& host);
  // The files of Edit Block alone, nothing started and maker.ini untouched
  // ("Gen XML"): parameter.xml and TMP.xml in BlockXMLDir.
  int genXML_(MemoNode* node, FMHost& host);
  // The book description of the node into BlockXMLDir's "Parameter.xml"
  // ("Gen Book"), nothing started.
  int genBook_(MemoNode* node, FMHost& host);

  // The Express window's buttons: the message for its status bar (also
  // reported to the host when it is a failure or a result).
  // memoFileDir is the memo file's folder (stored path ending in "/").
  std::string expressEditBlock_(MemoNode* node, const std::string& memoFileDir, FMHost& host);
  std::string makeBook_(MemoNode* node, bool flagHasTreeNode, const std::string& memoFileDir,
                        FMHost& host);
  std::string setMakerIni_(MemoHolder* holder);
  std::string unsetMakerIni_();
  std::string editMakerIni_();
  std::string execFrameMaker_();

 private:
  int refuseNode_(MemoNode* node, bool flagUIReadOnly, FMHost& host);
  bool confirmProgram_(const std::string& path);
  int restoreMakerIni_(std::string* error);
  std::string copyToPlugins_(const std::string& source, std::string* copied);
  std::string startWithParameter_(const std::string& parameterFile, const std::string& copied,
                                  FMHost& host);

  Prompter& prompter_;
  ProcessRunner& processes_;
  DesktopShell& shell_;
  std::set<std::string> confirmedPrograms_;
  std::optional<std::string> oldStructureDir_;
};

}  // namespace vrk
