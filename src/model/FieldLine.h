#pragma once
// A field is a line key=value; its key ends at its first "=".
#include <string_view>

namespace vrk {

// Whether line is a field of key, letter case ignored. A key with "=" in it
// is no line's key.
bool isFieldOf_(std::string_view line, std::string_view key);

}  // namespace vrk
