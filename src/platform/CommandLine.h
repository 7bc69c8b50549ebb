#pragma once
// Command lines handed to /bin/sh -c: the default one for a file, and the
// "%Name%" parts of a user's command line replaced by field values.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vrk {

// The text as one word of the shell, in single quotes.
std::string shellQuote_(std::string_view text);

// The line runs the file itself through the shell.
std::string defaultCommandLine_(std::string_view file);

// A line without "%" answers itself. Otherwise it is split at blanks and tabs
// (quotes kept together) and joined again with single blanks; a part that
// begins with "%" loses the "%" at both ends and becomes the value lookup
// answers for that name, as one quoted word, so that a value never adds a
// command. A part that names nothing ("%" alone) or a name lookup does not
// know (an empty answer) fails with the reason in *why, nothing replaced.
using FieldLookup = std::function<std::string(std::string_view name)>;
std::optional<std::string> expandCommandLine_(std::string_view line, const FieldLookup& lookup,
                                              std::string* why);

}  // namespace vrk
