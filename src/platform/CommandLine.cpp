/*
 * Builds shell command lines. shellQuote_ wraps any text as one single-quoted word.
 * expandCommandLine_ splits a user's line, swaps each part that starts with "%" for the quoted
 * field value and joins the parts again.
 */
#include "platform/CommandLine.h"

#include "text/StringEX.h"
#include "text/StringList.h"

namespace vrk {

std::string shellQuote_(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
    // reopens them: it's becomes 'it'\''s'.
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string defaultCommandLine_(std::string_view file) { return "/bin/sh " + shellQuote_(file); }

std::optional<std::string> expandCommandLine_(std::string_view line, const FieldLookup& lookup,
                                              std::string* why) {
  if (line.find('%') == std::string_view::npos) return std::string(line);
  StringList parts;
  splitQuoted_(line, " \t", parts);
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    std::string word = part;
    if (part[0] == '%') {
      std::string_view name(part);
      name.remove_prefix(1);
      // Only a trailing "%" is dropped, so "%File" also names File, while "%%" leaves an empty
      // name and fails.
      if (!name.empty() && name.back() == '%') name.remove_suffix(1);
      const std::string value = name.empty() ? std::string() : lookup(name);
      if (value.empty()) {
        if (why)
          *why = name.empty() ? "\"" + part + "\" names no field"
                              : "no field " + std::string(name) + " for " + part;
        return std::nullopt;
      }
      word = shellQuote_(value);
    }
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

}  // namespace vrk
