#pragma once
// The page a web view hands over (Unicode, as UTF-8) made into the
// Shift_JIS bytes a saved page or a "Source" node holds.
#include <string>
#include <string_view>

namespace vrk {

// Characters Shift_JIS (code page 932) cannot hold become numeric character
// references, and the page's charset declaration is made to say Shift_JIS:
// the first meta charset or http-equiv Content-Type is rewritten, and a
// page without one gets a meta charset at the start of its head (or of the
// page when it has no head).
std::string pageForShiftJis_(std::string_view utf8Page);

}  // namespace vrk
