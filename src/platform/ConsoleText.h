#pragma once
// What a console program printed, made into memo lines. Programs of this
// system print UTF-8, older ones Shift_JIS: a line that is valid UTF-8 with
// characters beyond ASCII is converted, a character Shift_JIS (CP932) cannot
// hold becoming a numeric reference "&#N;"; any other line keeps its bytes.
#include <string>
#include <string_view>

#include "text/StringList.h"

namespace vrk {

bool isValidUtf8_(std::string_view text);
std::string consoleLineToSjis_(std::string_view line);
// LF ends a line, CR is dropped, a rest without LF is the last line; each
// line through consoleLineToSjis_.
void appendConsoleLines_(StringList& lines, std::string_view output);

}  // namespace vrk
