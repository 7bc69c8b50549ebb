#pragma once
// A field is a line key=value; its key ends at its first "=".
#include <span>
#include <string_view>

#include "text/StringList.h"

namespace vrk {

// Whether line is a field of key, letter case ignored. A key with "=" in it
// is no line's key.
bool isFieldOf_(std::string_view line, std::string_view key);

// The raw value of the first field of each key, as a view into its line
// (empty when there is none), read in one pass over the lines: a caller
// wanting several fields of many records touches each line once.
void fieldValues_(const StringList& fields, std::span<const std::string_view> keys,
                  std::span<std::string_view> values);

}  // namespace vrk
