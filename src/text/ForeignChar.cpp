/*
 * Turns characters that code page 932 lacks into the model's six-byte form, and turns them into
 * and back from "&#N;" references. Each such character is a 0x86 pair and two 0x85 pairs whose
 * trail bytes carry three base-125 digits; foreignCharAt and appendForeignChar are the two
 * directions of that packing. Code points enter the model through appendCodePoint, which prefers
 * glibc's CP932 bytes and falls back to the six-byte form. withReferences writes the file form and
 * fromCharReferences_ reads it back. Both use isReferenceAfterAmps, so the one "amp;" added before
 * a literal reference on writing is the one taken away on reading.
 */
#include "text/ForeignChar.h"

#include <iconv.h>

#include <cstdio>
#include <cstdlib>

#include "text/CharEX.h"

namespace vrk {
namespace {

// 125 trail values give three digits up to 125^3 - 1 = 1953124, above U+10FFFF, so every kept code
// point fits; its top digit is at most 71.
constexpr char32_t kBase = 125;  // trail bytes 0x80-0xFC
constexpr unsigned char kTrailFirst = 0x80;
constexpr unsigned char kTrailLast = 0xFC;
// References naming a code point in U+F700-U+F7FF are refused by charReferenceAt.
constexpr char32_t kRawBytePlaneFirst = 0xF700, kRawBytePlaneLast = 0xF7FF;

unsigned char byteAt(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}
bool isTrail(unsigned char c) { return c >= kTrailFirst && c <= kTrailLast; }
char32_t digitOf(unsigned char trail) { return trail - kTrailFirst; }

// One code point in code page 932, through glibc's converter (one per thread).
std::optional<std::string> cp932Of(char32_t cp) {
  if (isChangedByCp932_(cp)) return std::nullopt;
  // Opened once per thread on first use; the process aborts when glibc offers no such converter.
  thread_local iconv_t handle = [] {
    iconv_t h = iconv_open("CP932", "UTF-32LE");
    if (h == reinterpret_cast<iconv_t>(-1)) {
      std::fprintf(stderr, "iconv cannot convert UTF-32LE to CP932\n");
      std::abort();
    }
    return h;
  }();
  // The code point as four little-endian bytes, the top byte always written as 0.
  char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                static_cast<char>((cp >> 16) & 0xFF), 0};
  char out[8];
  char* src = in;
  char* dst = out;
  std::size_t inLeft = sizeof in, outLeft = sizeof out;
  // Resets the converter's shift state, so an earlier failed call on this thread cannot affect
  // this one.
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  // A code point with no CP932 form fails here, and appendCodePoint then writes the six-byte form
  // instead.
  if (iconv(handle, &src, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1))
    return std::nullopt;
  return std::string(out, static_cast<std::size_t>(dst - out));
}

bool isDecimal(char c) { return c >= '0' && c <= '9'; }
// OR with 0x20 lower-cases an ASCII letter, so 'A'-'F' and 'a'-'f' both give 10-15; any other byte
// gives -1.
int hexDigit(char c) {
  if (isDecimal(c)) return c - '0';
  const char lower = static_cast<char>(c | 0x20);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// A reference in plain text: one naming a character code page 932 lacks, as
// withCharReferences_ writes them; others ("&#65;") are left as text there.
std::optional<CharReference> plainReferenceAt(std::string_view text, std::size_t at) {
  std::optional<CharReference> ref = charReferenceAt(text, at);
  // A reference whose code point has CP932 bytes, such as "&#65;", is not one withCharReferences_
  // writes, so it stays literal text.
  if (ref && cp932Of(ref->codePoint)) return std::nullopt;
  return ref;
}

// Whether "amp;" any number of times and a plain reference start at `from`.
bool isReferenceAfterAmps(std::string_view text, std::size_t from) {
  while (text.substr(from, 4) == "amp;") from += 4;
  // from - 1 is the '&' or the ';' of the last "amp;", and charReferenceAt never reads that byte.
  // For "&amp;#8364;" with from just after the '&', the loop stops at '#' and the reference is
  // read from the ';'.
  return from < text.size() && text[from] == '#' && plainReferenceAt(text, from - 1);
}

// Every kept character as its reference; with `keepLiteral`, an "&" that
// starts a literal reference (after any "amp;") gets one more "amp;".
std::string withReferences(std::string_view text, bool keepLiteral) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size();) {
    // Stepping by whole characters means each six-byte kept character is seen once, at its lead
    // byte.
    const std::size_t length = charLengthAt(text, i);
    if (length == kForeignCharLength)
      appendCharReference(out, foreignCharAt(text, i));
    else if (keepLiteral && text[i] == '&' && isReferenceAfterAmps(text, i + 1))
      out += "&amp;";
    else
      out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace

bool isChangedByCp932_(char32_t cp) {
  if (cp >= 0xE0000 && cp <= 0xE007F) return true;  // tag characters
  switch (cp) {
    case 0x00A2:  // ¢ -> ￠
    case 0x00A3:  // £ -> ￡
    case 0x00A5:  // ¥ -> "\"
    case 0x00AC:  // ¬ -> ￢
    case 0x2014:  // — -> ―
    case 0x2016:  // ‖ -> ∥
    case 0x203E:  // ‾ -> "~"
    case 0x2212:  // − -> －
    case 0x301C:  // 〜 -> ～
      return true;
    default:
      return false;
  }
}

bool isForeignCharAt(std::string_view text, std::size_t i) {
  // The size test follows the lead test, so i must be below text.size(); the pairs' leads sit at
  // offsets 0, 2 and 4, the digits at 1, 3 and 5.
  if (byteAt(text, i) != kForeignLead || text.size() - i < kForeignCharLength) return false;
  if (byteAt(text, i + 2) != kForeignNext || byteAt(text, i + 4) != kForeignNext) return false;
  if (!isTrail(byteAt(text, i + 1)) || !isTrail(byteAt(text, i + 3)) ||
      !isTrail(byteAt(text, i + 5)))
    return false;
  // Six bytes that decode to 0, to a surrogate outside U+DC80-U+DCFF or to a value above U+10FFFF
  // are not a kept character; 86 80 85 80 85 80 gives 0.
  return isKeptCodePoint(foreignCharAt(text, i));
}

char32_t foreignCharAt(std::string_view text, std::size_t i) {
  // The three digits are combined most significant first: 86 80 85 C2 85 F2 gives (0 * 125 + 66) *
  // 125 + 114 = 8364, U+20AC.
  return (digitOf(byteAt(text, i + 1)) * kBase + digitOf(byteAt(text, i + 3))) * kBase +
         digitOf(byteAt(text, i + 5));
}

void appendForeignChar(std::string& out, char32_t cp) {
  // Base-125 digits, most significant first: 8364 gives 0, 66 and 114, written as trail bytes
  // 0x80, 0xC2 and 0xF2.
  const char digits[3] = {static_cast<char>(kTrailFirst + cp / (kBase * kBase)),
                          static_cast<char>(kTrailFirst + cp / kBase % kBase),
                          static_cast<char>(kTrailFirst + cp % kBase)};
  out += static_cast<char>(kForeignLead);
  out += digits[0];
  out += static_cast<char>(kForeignNext);
  out += digits[1];
  out += static_cast<char>(kForeignNext);
  out += digits[2];
}

bool hasForeignChar(std::string_view text) {
  for (std::size_t i = text.find(static_cast<char>(kForeignLead)); i != std::string_view::npos;
       i = text.find(static_cast<char>(kForeignLead), i + 1))
    if (isForeignCharAt(text, i) && isCharBoundary(text, i)) return true;
  return false;
}

void appendCharReference(std::string& out, char32_t cp) {
  char digits[8];
  // U+10FFFF is 1114111, seven digits, which fit the eight-byte buffer with the terminator.
  const int n = std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(cp));
  out.append("&#").append(digits, static_cast<std::size_t>(n)).append(";");
}

std::optional<CharReference> charReferenceAt(std::string_view text, std::size_t at) {
  std::size_t i = at + 2;
  // i > size also covers at + 1 == size, so text[at + 1] is read only when it exists.
  if (i > text.size() || text[at + 1] != '#') return std::nullopt;
  const bool hex = i < text.size() && (text[i] | 0x20) == 'x';
  if (hex) ++i;
  const std::size_t digitsFrom = i;
  char32_t cp = 0;
  // At most eight digits are read, so cp stays within 32 bits (at most 0xFFFFFFFF or 99999999); a
  // ninth digit leaves i on a digit instead of ';', and the reference is refused.
  for (; i < text.size() && i - digitsFrom < 8; ++i) {
    const int digit = hex ? hexDigit(text[i]) : (isDecimal(text[i]) ? text[i] - '0' : -1);
    if (digit < 0) break;
    cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  if (i == digitsFrom || i >= text.size() || text[i] != ';') return std::nullopt;
  if (!isKeptCodePoint(cp) || (cp >= kRawBytePlaneFirst && cp <= kRawBytePlaneLast))
    return std::nullopt;
  // The length runs from the '&' through the ';': "&#8364;" at 0 ends its digits at 6 and has
  // length 7.
  return CharReference{cp, i + 1 - at};
}

void appendCodePoint(std::string& out, char32_t cp) {
  // U+DC80-U+DCFF stand for bytes and have no code page 932 form either.
  if (std::optional<std::string> bytes = cp932Of(cp)) {
    out += *bytes;
    return;
  }
  appendForeignChar(out, cp);
}

std::string foreignCharsAsReferences_(std::string_view text) {
  // Without any six-byte character the text is copied as it is, sparing the character walk.
  return hasForeignChar(text) ? withReferences(text, false) : std::string(text);
}

std::string withCharReferences_(std::string_view text) {
  // Without a '&' there is no literal reference to protect, and without a six-byte character
  // nothing to replace.
  if (text.find('&') == std::string_view::npos && !hasForeignChar(text)) return std::string(text);
  return withReferences(text, true);
}

std::string fromCharReferences_(std::string_view text) {
  if (text.find("&#") == std::string_view::npos && text.find("&amp;") == std::string_view::npos)
    return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = charLengthAt(text, i);
    if (text[i] == '&') {
      // plainReferenceAt accepts only code points that cp932Of has no bytes for, so
      // appendCodePoint writes the six-byte form here.
      if (const std::optional<CharReference> ref = plainReferenceAt(text, i)) {
        appendCodePoint(out, ref->codePoint);
        i += ref->length;
        continue;
      }
      // One "amp;" is taken off a literal reference: "&amp;amp;#8364;" becomes "&amp;#8364;" and
      // "&amp;#8364;" becomes "&#8364;", undoing withCharReferences_.
      if (text.substr(i, 5) == "&amp;" && isReferenceAfterAmps(text, i + 5)) {
        out += '&';
        i += 5;
        continue;
      }
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace vrk
