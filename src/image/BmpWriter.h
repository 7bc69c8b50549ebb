#pragma once
// Windows bitmap files: 24 bits, rows bottom-up padded to 4 bytes, alpha
// laid on white (what every reader of the format takes).
#include <string>

#include "image/Picture.h"

namespace vrk {

// Empty for a null picture.
std::string encodeBmp_(const Picture& picture);

}  // namespace vrk
