// vrk-tool: the memo model on the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Manual.h"
#include "app/tool/ToolBrace.h"
#include "app/tool/ToolCommon.h"
#include "app/tool/ToolGrep.h"
#include "app/tool/ToolHtml.h"
#include "app/tool/ToolLinks.h"
#include "app/tool/ToolMail.h"
#include "app/tool/ToolMarkup.h"
#include "app/tool/ToolMenuMap.h"
#include "app/tool/ToolModel.h"
#include "app/tool/ToolPicture.h"
#include "app/tool/ToolProfile.h"
#ifdef VRK_TOOL_QT
#include "app/tool/ToolPrint.h"
#include "app/tool/ToolRunScript.h"
#include "web/qt/HtmlView.h"
#endif
#include "app/tool/ToolScript.h"
#include "platform/VectorState.h"

namespace {

// One entry per command: --help, the error usage and the manual page
// (generated at build time from --man) are all made from this table.
struct Command {
  // The word compared with argv[1]; the first entry whose name matches runs.
  const char* name;
  // Gets the arguments after the command name, and its return value is the process's exit status.
  int (*run)(const std::vector<std::string>&);
  // The synopsis, two blanks or more, then a one-line summary.
  const char* usage;
  // The manual page's paragraph on the command; without it the summary stands.
  const char* details = "";
};

// The order here is the order of the usage list, of --help and of the manual page's COMMANDS
// section. print and run-script exist only in builds with VRK_TOOL_QT, so the other builds neither
// list nor accept them.
constexpr Command kCommands[] = {
    {"words", vrk::tool::runWords, "words FILE           word list of a markup file",
     "The words of a markup file (tags, attributes, text and breaks) as the tag reader sees "
     "them, as JSON."},
    {"tree", vrk::tool::runTree, "tree [--html] FILE   tag tree (XML or HTML dictionary mode)",
     "The tag tree of a markup file as JSON: the XML mode of the memo files, or with --html "
     "the HTML dictionary mode, in which elements close as HTML allows."},
    {"brace", vrk::tool::runBrace, "brace FILE [--poser]   brace-structure tree of a text file",
     "The tree a brace-structured text (figure and scene files: a line \"{\" opens a block of "
     "the line before it, \"}\" closes it) shows in the node editor, as JSON: every item with "
     "its text, its kind (item; long, a line of 251 bytes or more shown after \"\\\"; block, "
     "a bulky block kept whole) and its data lines. With --poser the blocks of deltas, "
     "geomcustom and vertsgroup stay whole, as for a \"Poser\" node. A text that does not "
     "read whole (a stray \"}\", blocks nested deeper than 1000) exits 1 with the reason."},
    {"links", vrk::tool::runLinks, "links FILE           the targets of a page's links",
     "The href of every \"a\" element of a page (FILE, read as Shift_JIS) in document order, "
     "one a line, resolved against the file's own "
     "address as a browser resolves them: file:///... for relative ones, a \"base\" element "
     "moving the base. Other elements with an href (area, link) are not listed."},
    {"dump", vrk::tool::runDump, "dump FILE            memo file, package or holder as JSON",
     "A memo file (.mxa, .mxv, .maz) with its holders, or a holder file (.mxh, .mhz), as "
     "JSON; any of them also as FILE.z. A file that did not read whole (cut short, not "
     "parsable, a package without its closing delimiter) is shown as far as it reads, and "
     "the reasons are listed under \"errors\"."},
    {"convert", vrk::tool::runConvert,
     "convert IN OUT [--time YYYYMMDDhhnnsszzz] [--seed N]   write IN in OUT's format",
     "Writes IN in the format of OUT's extension. A memo file written as .mxa or .mxv writes "
     "its holder files beside OUT first and the memo file last, only when every holder was "
     "written. --time and --seed fix the time stamps and the random boundaries, so that the "
     "output is the same byte for byte. A file that did not read whole is never written."},
    {"unpack", vrk::tool::runUnpack, "unpack PACKAGE.maz DIR   extract a package's files",
     "Writes the files of a package into DIR, never replacing a file that is there (such a "
     "file is kept and reported, exit status 1)."},
    {"mail", vrk::tool::runMail,
     "mail MEMOFILE HOLDER NODE [--send HOST:PORT]   the node's mail, printed or sent",
     "The mail the node makes (its fields To, CC, BCC, From, Subject, ... found on the node, "
     "its holder or the memo file): the message's exact bytes (ISO-2022-JP, CR LF) on "
     "standard output, or with --send sent over SMTP in plain text. Exit status 0 only after "
     "the server took it (\"Success\" on standard error), else 1 with the server's refusal; a "
     "node asking for TLS or a login is refused here."},
    {"mail2node", vrk::tool::runMail2Node,
     "mail2node MSG.eml [--attachments DIR]   the node a received mail becomes, as JSON",
     "The node a received message (MSG.eml, as stored by a mail server) becomes, in the shape "
     "of dump's nodes (name, fields, memo, comment, content) plus \"files\" and \"errors\": the "
     "subject and sender decoded, the memo from its text part in Shift_JIS shown as UTF-8. With "
     "--attachments the attachments are written into DIR under safe names, never over a file. "
     "Exit status 0, 1 when an attachment could not be written, 2 on bad usage or an "
     "unreadable message."},
#ifdef VRK_TOOL_QT
    {"print", vrk::tool::runPrint,
     "print FILE --pdf OUT.pdf [--holder NAME] [--node NAME] [--settings vrkprint.ini]   memo "
     "text into a PDF",
     "A node's memo (without --node each node of the holder, each from a new page) through "
     "the text printer's layout into a PDF, offscreen. The holder is NAME, else the first one; "
     "the settings are those of section StringsPrinter1 of the given file, else the "
     "defaults. Prints {\"nodes\":N,\"pages\":P}."},
    {"run-script", vrk::tool::runRunScript,
     "run-script MEMOFILE SCRIPT [--save] [--trust]   run a script in the main window, "
     "offscreen",
     "Runs a Shift_JIS script in a real main window, offscreen, on the memo file, with every "
     "host routine. Its questions are echoed to standard error and cancelled, an InputBox "
     "takes its default. Print and the log window's lines go to standard output as UTF-8; a "
     "script error exits with 1. The memo file is saved only with --save; its *Autoexec.ppa "
     "scripts run only with --trust."},
#endif
    {"eval", vrk::tool::runEval, "eval SCRIPT          run a script; Print writes to stdout",
     "Runs a Shift_JIS script with the built-in routines and Print(S), which writes S and a "
     "line end to standard output as UTF-8. InputBox answers its default, MessageBox IDOK, "
     "Pause goes on at once, Exec runs programs (arguments split without a shell), Shell "
     "opens nothing. An error goes to standard error with exit status 1."},
    {"grep", vrk::tool::runGrep,
     "grep MEMOFILE KEYWORD [--ignore-case] [--holder NAME]   lines holding KEYWORD",
     "Every line of the memo file's holders (or of the one holder NAME) holding KEYWORD, one "
     "per line in UTF-8, as the all-holders grep window lists them: HOLDER:NODE:Name:NAME, "
     "HOLDER:NODE:Memo:000001:     12: LINE (also Comment: and Fields:). KEYWORD is UTF-8. "
     "Exit status 0 with hits, 1 without, 2 on an error (bad usage, an unreadable memo file "
     "or holder file)."},
    {"export-html", vrk::tool::runExportHtml,
     "export-html MEMOFILE HOLDER OUT.html [--calendar YYYYMM] [--time YYYYMMDDhhnnsszzz]   "
     "the holder's page",
     "The holder HOLDER of MEMOFILE as the holder page command writes it, in Shift_JIS with its "
     "templates; a tree-view holder in tree order and depths. With --calendar the month's "
     "calendar page instead; --time fixes the clock for a reproducible page. Prints "
     "{\"written\":[...],\"errors\":[...]}. Exit status 0 when written, 1 when the holder "
     "could not be read or the page not written, 2 on bad usage or no such holder."},
    {"picture", vrk::tool::runPicture,
     "picture FILE [--jpeg OUT [-q N] [--mono]]   format and size; with --jpeg the JPEG "
     "conversion",
     "The picture's {\"format\",\"width\",\"height\"} as JSON, the type found by its "
     "signature. With --jpeg the picture converted as the picture frame's ->JPEG does, quality "
     "N (1-100, default 95), grey scale with --mono. Exit status 0, 1 for a picture that is cut "
     "short, corrupt, too large (over 100 megapixels) or no picture, 2 on bad usage or a file "
     "that cannot be read."},
    {"menu-map", vrk::tool::runMenuMap,
     "menu-map [--html]    every menu item and the command it runs",
     "One line per item of the main window's menus, of the holder tabs' pop-up "
     "(PopupMenuTab) and of the tool bar (PanelTop), in order: the path of captions joined "
     "by \" > \" as the window shows them (\"&\" before the accelerator letter, \"&&\" for "
     "a literal \"&\"), a tab, and the command it runs, in UTF-8. With --html the same as "
     "a page with the hints of the items; the build installs that page as the manual that "
     "Help > Manual opens."},
    {"profile", vrk::tool::runProfile,
     "profile FILE get|set|del SECTION KEY [VALUE]   one value of a Windows profile (.ini) "
     "file",
     "get prints the value of KEY in SECTION (trimmed, one pair of quotes removed); set and del "
     "change that one line in place and keep every other byte of FILE (a missing section is "
     "appended, a new file uses CR LF). Section and key names match in any letter case; names "
     "and values are UTF-8 here and Shift_JIS in the file. Exit status 0, 1 when get finds no "
     "value, the file cannot be read or written or cannot hold the name or value, 2 on bad "
     "usage."},
};

// Builds the manual page that printStandardOption_ prints for --help and --man. The commands
// section comes from kCommands, and the exit status numbers come from the tool's constants, so the
// page stays in step with the table and the code.
vrk::manual::Page toolPage() {
  using vrk::manual::Item;
  vrk::manual::Page page;
  page.name = "vrk-tool";
  page.summary = "inspect, convert, grep, print and script vrk memo files from a shell";
  // Two synopsis lines: a command with its arguments, or one of the standalone options.
  page.synopsis = {"COMMAND [ARGUMENT...]", "--help | --version"};
  page.description = {
      "vrk-tool works on the files of vrk(1) without a window: memo files (.mxa, .mxv), "
      "packages (.maz), holder files (.mxh, .mhz) and markup. Files are Shift_JIS inside; "
      "names and keywords on the command line and text written to the terminal are UTF-8."};
  // The section holds a title, paragraphs and items; here there are no paragraphs, and items are
  // filled from the table below.
  vrk::manual::Section commands{"COMMANDS", {}, {}};
  for (const Command& c : kCommands)
    commands.items.push_back(vrk::manual::itemOfUsage_(c.usage, c.details));
  // The numbers are written from the same constants the commands return, so the page cannot name a
  // status the code does not use.
  const std::string incomplete = std::to_string(vrk::tool::kExitIncomplete);
  const std::string usage = std::to_string(vrk::tool::kExitUsage);
  // Lists the three statuses in order: success, incomplete, then bad usage.
  vrk::manual::Section exits{
      "EXIT STATUS",
      {"Every command follows one rule (grep adds its own meaning of 1: no line found)."},
      {Item{"0", "everything was read and written whole", ""},
       Item{incomplete,
            "the command ran, but something could not be read or written: a holder file "
            "missing, unreadable, cut short or not parsable, markup errors, half characters "
            "dropped on save, an output not written, a file that unpack kept; each reason is "
            "on standard error and in the output's \"errors\"",
            ""},
       Item{usage,
            "bad usage, or an input that cannot be opened at all (missing, unreadable, not that "
            "kind of file): nothing is written",
            ""}}};
  // These three options are handled in main through printStandardOption_, before any command
  // lookup.
  vrk::manual::Section options{
      "OPTIONS",
      {},
      {Item{"--help", "this text", ""}, Item{"--version", "the program's version", ""},
       Item{"--man", "this text as a manual page (roff), as the build installs it", ""}}};
  // The order on the page is commands, options, exit status, whatever order the sections were
  // built in.
  page.sections = {commands, options, exits};
  page.seeAlso = {"vrk(1)"};
  return page;
}

// Lists every command's synopsis on stderr. Returning kExitUsage lets a missing command and an
// unknown one exit the same way.
int usage() {
  std::fprintf(stderr, "usage: vrk-tool COMMAND ...\n");
  for (const auto& c : kCommands) std::fprintf(stderr, "  %s\n", c.usage);
  std::fprintf(stderr, "vrk-tool --help tells more\n");
  return vrk::tool::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // Runs first, before any Qt setup and before any command.
  vrk::clearVectorUpperHalves();
#ifdef VRK_TOOL_QT
  // run-script makes the real main window, web frames included.
  vrk::prepareHtmlViewsBeforeApplication();
#endif
  // With no command at all, the usage list is printed.
  if (argc < 2) return usage();
  const std::string name = argv[1];
  // Only a lone argument is tried as a standard option, and a true result means it was handled.
  // With more arguments, "vrk-tool --help x" falls through to the command lookup and ends in
  // usage.
  if (argc == 2 && vrk::manual::printStandardOption_(toolPage(), name)) return 0;
  // The arguments start after the command name: "vrk-tool dump a.mxa" gives {"a.mxa"}.
  const std::vector<std::string> args(argv + 2, argv + argc);
  // A linear search of the table; the command's return value is the exit status.
  for (const auto& c : kCommands)
    if (name == c.name) return c.run(args);
  // A name matching no command gets the usage list and kExitUsage.
  return usage();
}
