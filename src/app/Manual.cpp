/*
 * Renders one Page either as plain `--help` text wrapped to 79 columns or as man(7) source, and
 * answers the three standard options with one of them. `helpText` lays every paragraph and summary
 * through `wrapped`. `roffText` passes each text through `roffEscaped` but leaves the version, the
 * date and a reference's parenthesised part as given. `itemOfUsage_` turns a "SYNOPSIS  summary"
 * usage string into an Item. Version and date come from build macros when defined, with fallbacks
 * otherwise.
 */
#include "app/Manual.h"

#include <cctype>
#include <cstdio>

#ifndef VRK_VERSION
#define VRK_VERSION "0"
#endif
#ifndef VRK_RELEASE_DATE
#define VRK_RELEASE_DATE ""
#endif

namespace vrk::manual {
namespace {

constexpr std::size_t kColumns = 79;

// Words of text laid into lines of at most kColumns, each starting with indent.
std::string wrapped(std::string_view text, std::size_t indent) {
  std::string out;
  std::string line(indent, ' ');
  bool empty = true;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(i, end - i);
    // A break comes only when the line already holds a word, so a word longer than the room stays
    // whole on an overlong line; e.g. indent 2, line "  abc" (5), a 74-byte word: 5+1+74=80>79, so
    // it starts a new line.
    if (!empty && line.size() + 1 + word.size() > kColumns) {
      out += line + "\n";
      line.assign(indent, ' ');
      empty = true;
    }
    if (!empty) line += ' ';
    line += word;
    empty = false;
    i = end;
  }
  // Empty or all-blank text yields an empty string rather than an indented blank line.
  if (!empty) out += line + "\n";
  return out;
}

// Text safe inside a roff line: backslashes and minus signs escaped, and a
// line that would start with a control character kept as text.
std::string roffEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // The second pass runs over the escaped text: a '.' or '\'' at the very start or just after a
  // newline gets "\&", so roff reads ".x" as text rather than a request.
  std::string safe;
  bool lineStart = true;
  for (const char c : out) {
    if (lineStart && (c == '.' || c == '\'')) safe += "\\&";
    safe += c;
    lineStart = c == '\n';
  }
  return safe;
}

std::string upper(std::string_view text) {
  std::string out(text);
  // The unsigned char cast keeps toupper defined for Shift_JIS bytes above 0x7F.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Item itemOfUsage_(std::string_view usage, std::string_view details) {
  // Only the first run of two or more blanks splits: "scan [--nodes N]   scan and grep" gives term
  // "scan [--nodes N]" and summary "scan and grep"; single blanks stay inside the term.
  const std::size_t gap = usage.find("  ");
  if (gap == std::string_view::npos) return {std::string(usage), {}, std::string(details)};
  std::size_t start = gap;
  while (start < usage.size() && usage[start] == ' ') ++start;
  return {std::string(usage.substr(0, gap)), std::string(usage.substr(start)),
          std::string(details)};
}

std::string helpText(const Page& page) {
  std::string out;
  // Later synopsis lines get seven blanks, the width of "usage: ", so they line up under the
  // first.
  for (std::size_t i = 0; i < page.synopsis.size(); ++i)
    out += (i == 0 ? "usage: " : "       ") + page.name + " " + page.synopsis[i] + "\n";
  for (const std::string& paragraph : page.description) out += "\n" + wrapped(paragraph, 0);
  for (const Section& section : page.sections) {
    out += "\n" + section.title + "\n";
    for (const std::string& paragraph : section.paragraphs) out += wrapped(paragraph, 2);
    for (const Item& item : section.items) {
      // For a term under 4 bytes, "  -h" is 4 columns and substr(4) drops the summary's first 4
      // indent blanks, so the summary still starts at column 6 on the term's line; longer terms
      // sit on their own line above it.
      std::string text = item.summary.empty() ? std::string() : wrapped(item.summary, 6);
      // A short term ("0", "-h") starts its own summary's line.
      if (item.term.size() < 4 && !text.empty())
        out += "  " + item.term + text.substr(2 + item.term.size());
      else
        out += "  " + item.term + "\n" + text;
    }
  }
  if (!page.seeAlso.empty()) {
    // The trailing blank plus the first reference's blank indents the list by two, like section
    // paragraphs.
    out += "\nSEE ALSO\n ";
    for (std::size_t i = 0; i < page.seeAlso.size(); ++i)
      out += (i == 0 ? " " : ", ") + page.seeAlso[i];
    out += "\n";
  }
  return out;
}

std::string roffText(const Page& page, std::string_view version, std::string_view date) {
  std::string out = ".TH " + roffEscaped(upper(page.name)) + " 1 \"" + std::string(date) +
                    "\" \"vrk " + std::string(version) + "\" \"User Commands\"\n";
  out += ".SH NAME\n" + roffEscaped(page.name) + " \\- " + roffEscaped(page.summary) + "\n";
  out += ".SH SYNOPSIS\n";
  for (std::size_t i = 0; i < page.synopsis.size(); ++i) {
    // .br keeps each synopsis line on its own output line; .PP below separates paragraphs.
    if (i > 0) out += ".br\n";
    out += ".B " + roffEscaped(page.name) + "\n" + roffEscaped(page.synopsis[i]) + "\n";
  }
  out += ".SH DESCRIPTION\n";
  for (std::size_t i = 0; i < page.description.size(); ++i)
    out += (i > 0 ? ".PP\n" : "") + roffEscaped(page.description[i]) + "\n";
  for (const Section& section : page.sections) {
    out += ".SH " + roffEscaped(section.title) + "\n";
    for (std::size_t i = 0; i < section.paragraphs.size(); ++i)
      out += (i > 0 ? ".PP\n" : "") + roffEscaped(section.paragraphs[i]) + "\n";
    for (const Item& item : section.items) {
      out += ".TP\n.B " + roffEscaped(item.term) + "\n";
      if (!item.summary.empty()) out += roffEscaped(item.summary) + "\n";
      if (!item.details.empty()) out += ".IP\n" + roffEscaped(item.details) + "\n";
    }
  }
  if (!page.seeAlso.empty()) {
    out += ".SH SEE ALSO\n";
    for (std::size_t i = 0; i < page.seeAlso.size(); ++i) {
      const std::string& ref = page.seeAlso[i];
      const std::string comma = i + 1 < page.seeAlso.size() ? "," : "";
      // "vrk(1)" becomes ".BR vrk (1)", the name bold and the section roman; a reference without
      // '(' is set wholly bold with .B.
      const std::size_t paren = ref.find('(');
      if (paren == std::string::npos)
        out += ".B " + roffEscaped(ref) + comma + "\n";
      else
        out += ".BR " + roffEscaped(ref.substr(0, paren)) + " " + ref.substr(paren) + comma + "\n";
    }
  }
  return out;
}

bool printStandardOption_(const Page& page, std::string_view option) {
  // Any other option prints nothing and returns false, leaving it to the caller's own parsing.
  if (option == "--help" || option == "-h")
    std::fputs(helpText(page).c_str(), stdout);
  else if (option == "--version")
    std::printf("%s %s\n", page.name.c_str(), VRK_VERSION);
  else if (option == "--man")
    std::fputs(roffText(page, VRK_VERSION, VRK_RELEASE_DATE).c_str(), stdout);
  else
    return false;
  return true;
}

}  // namespace vrk::manual
