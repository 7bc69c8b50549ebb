#pragma once
// What a console program printed, made into memo lines. Programs of this
// system print UTF-8, older ones Shift_JIS: a line that is valid UTF-8 with
// characters beyond ASCII is converted through the bridge, which keeps every
// character; any other line keeps its bytes.
#include <string>
#include <string_view>

#include "platform/SjisBridge.h"
#include "text/StringList.h"

namespace vrk {

std::string consoleLineToSjis_(std::string_view line);
// LF ends a line, CR is dropped, a rest without LF is the last line; each
// line through consoleLineToSjis_.
void appendConsoleLines_(StringList& lines, std::string_view output);

}  // namespace vrk
