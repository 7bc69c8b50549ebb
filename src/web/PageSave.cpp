#include "web/PageSave.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/SjisBridge.h"
#include "text/CharEX.h"

namespace vrk {
namespace {

constexpr std::string_view kDeclaration = "<meta charset=\"Shift_JIS\">";

// The code point of the UTF-8 character at the start of text (text is whole
// characters, as the encoder reports them).
char32_t codePointOf(std::string_view character) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(character[i]); };
  if (character.empty()) return 0;
  if (byte(0) < 0x80) return byte(0);
  const int length = byte(0) >= 0xF0 ? 4 : byte(0) >= 0xE0 ? 3 : 2;
  char32_t point = byte(0) & (0x3F >> (length - 1));
  for (int i = 1; i < length && i < static_cast<int>(character.size()); ++i)
    point = (point << 6) | (byte(i) & 0x3F);
  return point;
}

void appendShiftJis(std::string& out, std::string_view utf8) {
  while (!utf8.empty()) {
    EncodeFailure failure;
    if (const std::optional<std::string> whole = utf8ToSjis(utf8, &failure)) {
      out += *whole;
      return;
    }
    // The part before the refused character converts; the character
    // becomes a reference (a byte that is no UTF-8 at all stays as it is).
    if (const std::optional<std::string> head = utf8ToSjis(utf8.substr(0, failure.offset)))
      out += *head;
    const bool isCharacter = failure.character.size() > 1 ||
                             static_cast<unsigned char>(failure.character.front()) < 0x80;
    if (isCharacter)
      out +=
          "&#" + std::to_string(static_cast<std::uint32_t>(codePointOf(failure.character))) + ";";
    else
      out += failure.character;
    utf8.remove_prefix(failure.offset + failure.character.size());
  }
}

// In pieces of whole characters, so that a page full of characters to
// replace costs no more than one piece for each.
std::string toShiftJis(std::string_view utf8) {
  constexpr std::size_t kPiece = 4096;
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    std::size_t cut = std::min(kPiece, utf8.size());
    while (cut < utf8.size() && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) ++cut;
    appendShiftJis(out, utf8.substr(0, cut));
    utf8.remove_prefix(cut);
  }
  return out;
}

// The end of the tag that begins at `at`.
std::size_t tagEnd(const std::string& page, std::size_t at) {
  const std::size_t end = page.find('>', at);
  return end == std::string::npos ? page.size() : end + 1;
}

// Replaces the first charset declaration; false when there is none.
bool rewriteDeclaration(std::string& page) {
  const std::string lower = lowerCase_(page);
  for (std::size_t at = lower.find("<meta"); at != std::string::npos;
       at = lower.find("<meta", at + 1)) {
    const std::size_t end = tagEnd(page, at);
    const std::string_view tag = std::string_view(lower).substr(at, end - at);
    if (tag.find("charset") == std::string_view::npos) continue;
    page.replace(at, end - at, kDeclaration);
    return true;
  }
  return false;
}

}  // namespace

std::string pageForShiftJis_(std::string_view utf8Page) {
  std::string page(utf8Page);
  if (!rewriteDeclaration(page)) {
    const std::string lower = lowerCase_(page);
    std::size_t head = lower.find("<head");
    // "<header" is no head.
    while (head != std::string::npos && head + 5 < lower.size() && lower[head + 5] != '>' &&
           lower[head + 5] != ' ' && lower[head + 5] != '\t' && lower[head + 5] != '\n' &&
           lower[head + 5] != '\r')
      head = lower.find("<head", head + 1);
    page.insert(head == std::string::npos ? 0 : tagEnd(page, head), kDeclaration);
  }
  return toShiftJis(page);
}

}  // namespace vrk
