#pragma once
// Characters that code page 932 cannot hold (é, €, 한, 😀...) inside the
// model's Shift_JIS text.
//
// Such a character is kept as six bytes: three double-byte pairs whose lead
// bytes code page 932 leaves unassigned (0x86 first, then 0x85 twice), and
// whose trail bytes (0x80-0xFC, never ASCII) hold the code point in base 125.
// To every operation on Shift_JIS text it is three double-byte characters,
// so search, replace, comparison, sorting, unique names and digit odometers
// carry it without knowing of it; the character-aware primitives count the
// six bytes as one character. A search needle made of such a character
// starts with 0x86, which no continuation pair has, so it can only match a
// whole character.
//
// In the files it is an XML character reference of its code point
// ("&#8364;"), which the escapers write and the unescaper reads; older
// installations write "&" as "&amp;", so a bare reference never came from
// them. Converting to and from UTF-8 happens in one place, the bridge
// (platform/SjisBridge).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vrk {

constexpr unsigned char kForeignLead = 0x86;
constexpr unsigned char kForeignNext = 0x85;
constexpr std::size_t kForeignCharLength = 6;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
// A byte 0x80-0xFF of a system name that is no UTF-8, kept as U+DC00 + byte.
constexpr char32_t kByteEscapeFirst = 0xDC80, kByteEscapeLast = 0xDCFF;

// Code points that a reference may name and the model may keep: not 0, not a
// surrogate (except U+DC80-U+DCFF, which stand for a byte of a system name
// that is no UTF-8, as in Python's surrogateescape), at most U+10FFFF.
constexpr bool isKeptCodePoint(char32_t cp) {
  if (cp == 0 || cp > kMaxCodePoint) return false;
  if (cp >= 0xD800 && cp <= 0xDFFF) return cp >= kByteEscapeFirst && cp <= kByteEscapeLast;
  return true;
}

// The characters glibc's CP932 encoder does not keep as themselves: those it
// maps to the code of another one (¥ as "\\", 〜 as ～) and the Unicode tag
// characters, which it drops. They are kept as characters of their own.
bool isChangedByCp932_(char32_t cp);

// Whether the six bytes at i are a kept character (the lead byte is tested
// first, so a caller with a non-0x86 byte at i pays one compare).
bool isForeignCharAt(std::string_view text, std::size_t i);
// Its code point; i must pass isForeignCharAt.
char32_t foreignCharAt(std::string_view text, std::size_t i);
void appendForeignChar(std::string& out, char32_t cp);

// Whether the text holds any kept character (one pass for the lead byte).
bool hasForeignChar(std::string_view text);

// "&#8364;" for U+20AC.
void appendCharReference(std::string& out, char32_t cp);

// A reference "&#NNN;" or "&#xHHH;" (any letter case) at `at` (text[at] is
// taken to be the "&", and not read): its code point and its length, or nullopt when malformed (no
// digits, no ";", too large, not a kept code point, a raw-byte stand-in U+F700-U+F7FF).
struct CharReference {
  char32_t codePoint;
  std::size_t length;
};
std::optional<CharReference> charReferenceAt(std::string_view text, std::size_t at);

// The code point in the model: its code page 932 bytes when it has them, else
// as a kept character.
void appendCodePoint(std::string& out, char32_t cp);

// Shift_JIS text for markup written as it is (an attribute's key) or a page
// (HTML): every kept character as its reference.
std::string foreignCharsAsReferences_(std::string_view text);

// Plain Shift_JIS text outside the markup (CSV): every kept character as its
// reference, and a literal reference kept literal by one more "amp;" after
// its "&" ("&#8364;" typed is written "&amp;#8364;", "&amp;#8364;" typed
// "&amp;amp;#8364;"); any other text as it is. fromCharReferences_ undoes it.
std::string withCharReferences_(std::string_view text);
std::string fromCharReferences_(std::string_view text);

}  // namespace vrk
