/*
 * Encodes header texts of outgoing mail as encoded words and decides whether ISO-2022-JP carries a
 * Shift_JIS text; jisCarries_ picks between JIS words and UTF-8 words cut by character, each sized
 * to fit a folded header line.
 */
#include "mail/MailHeader.h"

#include <algorithm>

#include "model/Base64.h"
#include "platform/SjisBridge.h"
#include "text/ForeignChar.h"
#include "text/JapaneseCodes.h"

namespace vrk {
namespace {

// Base64 of 42 bytes is 56 characters: with "=?iso-2022-jp?B?" and "?=", 74.
constexpr std::size_t kJisBytesPerWord = 42;
// Words of at most 66 characters: 36 bytes of JIS (48 of Base64 and 18 around
// them), 39 of UTF-8 (52 and 12).
constexpr std::size_t kJisBytesPerShortWord = 36;
constexpr std::size_t kUtf8BytesPerWord = 39;

// Shift_JIS half-width katakana: one byte each, not the lead byte of a pair.
bool isHalfKana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }

// JIS X 0208 has characters in rows 1-8 and 16-84 only.
bool isJisX0208Row(unsigned char jisRowByte) {
  // The JIS first byte less 0x20: Shift_JIS 0x88 0x9F becomes JIS 0x30 0x21, row 16, kept; 0x87
  // 0x40 becomes 0x2D 0x21, row 13, refused.
  const int row = jisRowByte - 0x20;
  return (row >= 1 && row <= 8) || (row >= 16 && row <= 84);
}

std::string word(std::string_view charset, std::string_view bytes) {
  return std::string("=?").append(charset).append("?B?").append(base64Text_(bytes)).append("?=");
}

}  // namespace

bool jisCarries_(std::string_view text) {
  if (hasForeignChar(text)) return false;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c == 0x1B || c == 0x0E || c == 0x0F) return false;  // ESC, SO, SI
      ++i;
      continue;
    }
    if (isHalfKana(c)) {
      ++i;
      continue;
    }
    // A lead byte with no trail byte left cannot form a pair.
    if (i + 1 == text.size()) return false;
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    // Lead bytes from 0xF0 up fail here, before any row is looked up.
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF);
    const bool trailOk = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
    if (!lead || !trailOk || !isJisX0208Row(sjisPairToJis_(c, trail)[0])) return false;
    i += 2;
  }
  // A pair inside those rows that code page 932 leaves unassigned.
  return sjisToUtf8Strict(text).has_value();
}

std::string encodeMailSubject_(std::string_view subject) {
  std::string header;
  for (const std::string& jis : sjisToJisPieces_(subject, kJisBytesPerWord, OneByteSet::Ascii)) {
    if (!header.empty()) header.append("\r\n ");
    header.append(word("iso-2022-jp", jis));
  }
  return header;
}

StringList encodedWords_(std::string_view text, bool jis) {
  StringList words;
  if (jis) {
    for (const std::string& piece :
         sjisToJisPieces_(text, kJisBytesPerShortWord, OneByteSet::Ascii))
      words.push_back(word("iso-2022-jp", piece));
    return words;
  }
  const std::string utf8 = sjisToUtf8(text);
  std::size_t start = 0;
  char32_t cp = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    // At least one byte, so the loop always moves on. A word closes before a character that would
    // pass 39 bytes: after 13 three-byte characters, i = 39 and 39 + 3 > 39, so the 14th starts a
    // new word.
    const std::size_t length = std::max<std::size_t>(1, utf8CharAt_(utf8, i, cp));
    if (i + length - start > kUtf8BytesPerWord) {
      words.push_back(word("utf-8", std::string_view(utf8).substr(start, i - start)));
      start = i;
    }
    i += length;
  }
  // The rest always becomes a word, so an empty text still gives one.
  words.push_back(word("utf-8", std::string_view(utf8).substr(start)));
  return words;
}

std::string encodeSubjectHeader_(std::string_view subject) {
  if (jisCarries_(subject)) return encodeMailSubject_(subject);
  std::string header;
  for (const std::string& w : encodedWords_(subject, false)) {
    if (!header.empty()) header.append("\r\n ");
    header.append(w);
  }
  return header;
}

}  // namespace vrk
