#pragma once
// The reference the streaming holder reader is held to: the whole text as one
// tag tree, then the holder read from its Holder element.
#include <string_view>

#include "model/MemoHolder.h"
#include "text/StringList.h"

namespace vrk {

// 0, or -1 when the text does not read as a tag tree (errors say why). The
// Holder element is the one the streaming reader takes: the first one that
// is opened and closed, else the first empty one.
int readHolderThroughTagTree_(MemoHolder& holder, std::string_view text, StringList& errors);

}  // namespace vrk
