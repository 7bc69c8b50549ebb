#pragma once
// The one description of a program's command line. `--help` prints it as
// plain text and the build turns it into the manual page (`--man`), so the
// two cannot drift apart.
#include <string>
#include <string_view>
#include <vector>

namespace vrk::manual {

// A term and what it does: an option, a sub-command, an exit code, a file.
// --help shows term and summary; the manual page adds the details.
struct Item {
  std::string term;
  std::string summary;
  std::string details;
};

struct Section {
  std::string title;                    // "COMMANDS", "EXIT STATUS", ...
  std::vector<std::string> paragraphs;  // before the items
  std::vector<Item> items;
};

struct Page {
  std::string name;                   // "vrk-tool"
  std::string summary;                // the NAME line's text after the dash
  std::vector<std::string> synopsis;  // each line follows the program's name
  std::vector<std::string> description;
  std::vector<Section> sections;
  std::vector<std::string> seeAlso;  // "vrk(1)"
};

// "usage:" lines, the description, then every section with its items'
// summaries, wrapped to 79 columns.
std::string helpText(const Page& page);

// The page as man(7) source; version and date go into its title line.
std::string roffText(const Page& page, std::string_view version, std::string_view date);

// The options every program answers alone on its command line: --help (-h)
// prints helpText, --version the name and version, --man roffText. true
// when option was one of them (and was printed).
bool printStandardOption_(const Page& page, std::string_view option);

// A usage line of the form "SYNOPSIS  summary" (two blanks or more between)
// as an item; without such a gap all of it is the term.
Item itemOfUsage_(std::string_view usage, std::string_view details = {});

}  // namespace vrk::manual
