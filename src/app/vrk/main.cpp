// The desktop program: the start-up sequence and the message loop.
#include <string>

#include "app/Manual.h"
#include "commands/TFormMainRegular14.h"
#include "platform/VectorState.h"
#include "shell/Startup.h"
#include "web/qt/HtmlView.h"

namespace {

// Builds the manual page as plain data: name, summary, two synopsis forms, two description
// paragraphs and four sections. main builds it only when the command line has exactly one
// argument, so an ordinary start never constructs it. Every Item here leaves its third field
// empty.
vrk::manual::Page vrkPage() {
  using vrk::manual::Item;
  vrk::manual::Page page;
  page.name = "vrk";
  page.summary = "memo and outline manager";
  page.synopsis = {"[FILE]", "--help | --version"};
  page.description = {
      "vrk keeps notes as memo nodes (name, memo text, comment, fields and an attached "
      "picture, file, web address or mail message) in holders, the tabs of a memo file, and "
      "shows them as check lists, trees or lists. The files are Shift_JIS text in a small "
      "XML dialect (.mxa, .mxh, compressed .mhz and the package .maz), read exactly and "
      "written back byte for byte.",
      "FILE is opened whatever its kind: a memo file, holder file, package, .z file, a folder, "
      "or another file as a new node. Everything after the program's name is one file name, "
      "blanks included. Without FILE vrk opens the DefaultOpenFile setting, else noname.mxa in "
      "the current directory, which the first save creates. A file named like an option opens "
      "with its directory: ./--help."};
  // FILES is the only section with an introductory paragraph before its items; the other three
  // pass {} in that place and go straight to their items.
  vrk::manual::Section files{
      "FILES",
      {"Settings are kept beside the program: in its folder when that is writable and vrk "
       "is not installed, else in $XDG_CONFIG_HOME/vrk/ (~/.config/vrk/)."},
      {Item{"vrk.ini",
            "settings: TempDir, FontName, FontSize, FormWidth, FormHeight, FormTop, FormLeft, "
            "FlagFileLock, DefaultOpenFile, PeriodShowAbout, AboutImage, FlagShowAbout, "
            "AutoSaveTime (key=value lines)",
            ""},
       Item{"vrkprint.ini", "the text printer's settings", ""},
       Item{"Offinternet.html, DefaultImage.jpg, vrk.jpg",
            "the page shown for a web address while internet access is off, the picture of a "
            "new picture node and the picture of the about window: looked for beside the "
            "program first, then in the installed data folder (share/vrk/)",
            ""},
       Item{"share/vrk/sample/", "a sample memo file to copy and try", ""}}};
  vrk::manual::Section environment{
      "ENVIRONMENT",
      {},
      {Item{"VRK_PROGRAM_DIR", "the folder used as beside the program, whatever else holds", ""},
       Item{"XDG_CONFIG_HOME", "the base of the per-user settings folder", ""},
       Item{"XDG_STATE_HOME",
            "the base of the recovery journal (vrk/recovery/) and of the versions kept before a "
            "reload (vrk/kept/); ~/.local/state when unset",
            ""},
       Item{"TMPDIR", "the temporary directory when the TempDir setting has none", ""}}};
  // main returns runVrk's result unchanged as the process's exit status, and returns 0 itself only
  // after a standard option has been printed.
  vrk::manual::Section exits{
      "EXIT STATUS",
      {},
      {Item{"0",
            "the window was closed, or SIGTERM, SIGHUP, SIGINT or the desktop's logout ended "
            "vrk (its unsaved work is then in the recovery journal, offered at the next start)",
            ""},
       Item{"1", "an error ended the program (\"ERROR Top Level vrk17\")", ""}}};
  vrk::manual::Section options{
      "OPTIONS",
      {},
      {Item{"--help", "this text", ""}, Item{"--version", "the program's version", ""},
       Item{"--man", "this text as a manual page (roff), as the build installs it", ""}}};
  // The sections print in this order, not the order they were built in: OPTIONS first, then FILES
  // and ENVIRONMENT, with EXIT STATUS last.
  page.sections = {options, files, environment, exits};
  page.seeAlso = {"vrk-tool(1)"};
  return page;
}

}  // namespace

int main(int argc, char** argv) {
  // Called before anything else, the option check included, so it also runs for --help, --version
  // and --man.
  vrk::clearVectorUpperHalves();
  // Only the option alone: any other command line is a file name.
  if (argc == 2 && vrk::manual::printStandardOption_(vrkPage(), argv[1])) return 0;
  // Comes after the option check, so printing a standard option skips this preparation, and before
  // runVrk, so it is done before the program proper starts.
  vrk::prepareHtmlViewsBeforeApplication();
  // runVrk receives the whole command line and a factory for the main window. The factory takes
  // the raw pointer that TFormMainRegular14::create returns into a unique_ptr of the base type
  // TFormMainBaseVRK, so from then on the window belongs to whoever holds that returned pointer.
  return vrk::runVrk(argc, argv, [](const vrk::Services& services) {
    return std::unique_ptr<vrk::TFormMainBaseVRK>(vrk::TFormMainRegular14::create(services));
  });
}
