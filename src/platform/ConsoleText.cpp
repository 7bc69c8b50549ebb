#include "platform/ConsoleText.h"

#include <optional>

#include "platform/SjisBridge.h"

namespace vrk {
namespace {

// The length of the UTF-8 sequence at text[i], 0 when it is not a valid one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t sequenceAt(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length;
  char32_t code;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

char32_t codeOf(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  char32_t code = sequence.size() == 2   ? lead & 0x1F
                  : sequence.size() == 3 ? lead & 0x0F
                                         : lead & 0x07;
  for (std::size_t k = 1; k < sequence.size(); ++k)
    code = (code << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3F);
  return code;
}

}  // namespace

bool isValidUtf8_(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = sequenceAt(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string consoleLineToSjis_(std::string_view line) {
  bool ascii = true;
  for (char c : line) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii || !isValidUtf8_(line)) return std::string(line);
  std::string out;
  while (!line.empty()) {
    EncodeFailure failure;
    if (std::optional<std::string> all = utf8ToSjis(line, &failure)) {
      out += *all;
      break;
    }
    out += *utf8ToSjis(line.substr(0, failure.offset));
    const std::size_t length = sequenceAt(line, failure.offset);
    out += "&#" + std::to_string(codeOf(line.substr(failure.offset, length))) + ";";
    line.remove_prefix(failure.offset + length);
  }
  return out;
}

void appendConsoleLines_(StringList& lines, std::string_view output) {
  std::string line;
  for (char c : output) {
    if (c == '\n') {
      lines.push_back(consoleLineToSjis_(line));
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(consoleLineToSjis_(line));
}

}  // namespace vrk
