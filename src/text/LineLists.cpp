/*
 * Character-aware helpers for Shift_JIS text and line lists: cutting text at characters or
 * delimiters, counting and finding words, and editing, numbering, sorting and filtering each line
 * of a StringList, plus a hex dump. Every walk steps with charLengthAt, so cuts and matches land
 * only where a character starts; charBoundaries records those starts once when a cut tests many
 * positions. Most list functions change the list in place and return a count. For a null list they
 * return -1 where the count is of lines kept and 0 where it is of lines removed or marked;
 * grepLines_ has codes of its own.
 */
#include "text/LineLists.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "text/CharEX.h"
#include "text/Format.h"

namespace vrk {
namespace {

// boundary[i]: a character starts at byte i (boundary[size] too).
std::vector<bool> charBoundaries(std::string_view text) {
  // Walking by characters marks only the bytes where one starts; the extra slot at size lets a cut
  // end at the very end.
  std::vector<bool> boundary(text.size() + 1, false);
  for (std::size_t i = 0; i < text.size(); i += charLengthAt(text, i)) boundary[i] = true;
  boundary[text.size()] = true;
  return boundary;
}

// A single-byte character at i that is one of the delimiters.
bool isDelimiterAt(std::string_view text, const std::vector<bool>& boundary, std::size_t i,
                   std::string_view delimiters) {
  // A delimiter byte that is the trail of a double-byte pair fails the boundary test, so only a
  // whole single-byte character matches.
  return i < text.size() && boundary[i] && charLengthAt(text, i) == 1 &&
         delimiters.find(text[i]) != std::string_view::npos;
}

const char kHexDigits[] = "0123456789ABCDEF";

// As "%.<digits>X" would write it: at least `digits` digits.
void appendHex(std::string& out, std::uint64_t value, int digits) {
  // Sixteen slots hold every hex digit of a 64-bit value; digits are made least significant first
  // and written back in reverse after the zero padding, so 0x1F with 4 digits gives "001F".
  char buffer[16];
  int n = 0;
  do {
    buffer[n++] = kHexDigits[value & 15];
    value >>= 4;
  } while (value != 0);
  for (int k = n; k < digits; ++k) out += '0';
  while (n > 0) out += buffer[--n];
}

}  // namespace

// --- cutting

std::string cutHeadChars_(std::string_view text, int n) {
  if (n <= 0) return std::string(text);
  // Every character is at least one byte, so n at or above the byte count empties the text.
  if (static_cast<std::size_t>(n) >= text.size()) return {};
  std::size_t i = 0;
  // With n = 2 on a double-byte character followed by "ab", 3 bytes are skipped and "b" is left.
  for (int k = 0; k < n && i < text.size(); ++k) i += charLengthAt(text, i);
  return std::string(text.substr(i));
}

std::string cutHead1_(std::string_view text) {
  // Empty or one-byte text has nothing left after its first character.
  if (text.size() <= 1) return {};
  return std::string(text.substr(charLengthAt(text, 0)));
}

std::string cutTail1_(std::string_view text) {
  if (text.size() <= 1) return {};
  std::size_t last = 0;
  // last ends on the start of the final character, so a double-byte ending is dropped whole.
  for (std::size_t i = 0; i < text.size(); i += charLengthAt(text, i)) last = i;
  return std::string(text.substr(0, last));
}

// Both cuts take a byte per step, as a double-byte character takes two steps;
// when the length bound stops a cut inside such a character, the character
// goes whole, so that no half character is left behind.
std::string cutHeadTo_(std::string_view text, std::string_view delimiters) {
  if (isBlank_(text) || text.size() < 3) return std::string(text);
  const std::vector<bool> boundary = charBoundaries(text);
  std::size_t start = 0;
  for (;;) {
    // start begins at 1, so a delimiter at byte 0 is never found, and a found delimiter stays at
    // the head of the result. With ",": "ab,cd" gives ",cd", while "abcdef" stops with three bytes
    // left and gives "def".
    ++start;
    if (isDelimiterAt(text, boundary, start, delimiters)) break;
    if (text.size() - start <= 3) break;
  }
  while (!boundary[start]) ++start;
  return std::string(text.substr(start));
}

std::string cutTailTo_(std::string_view text, std::string_view delimiters) {
  if (isBlank_(text) || text.size() < 3) return std::string(text);
  const std::vector<bool> boundary = charBoundaries(text);
  std::size_t end = text.size();
  for (;;) {
    const std::size_t before = end;
    --end;
    // The delimiter found stays at the end of the result, and the last byte is never tested. With
    // ",": "ab,cd" gives "ab,", while "abcdef" stops when before reaches 3 and gives "ab".
    if (end > 0 && isDelimiterAt(text, boundary, end - 1, delimiters)) break;
    if (before <= 3) break;
  }
  while (!boundary[end]) --end;
  return std::string(text.substr(0, end));
}

// --- counting

int countOf_(std::string_view text, std::string_view word) {
  if (text.empty() || word.empty()) return 0;
  int count = 0;
  // Each search resumes after the whole match, so matches do not overlap: "aa" is counted once in
  // "aaa".
  for (std::size_t at = findText_(text, word); at != std::string_view::npos;
       at = findText_(text, word, at + word.size())) {
    ++count;
  }
  return count;
}

int countWord_(const StringList& lines, std::string_view word) {
  // Both the word and each line are lower-cased, so the count ignores letter case.
  const std::string lowered = lowerCase_(word);
  int count = 0;
  for (const std::string& line : lines) count += countOf_(lowerCase_(line), lowered);
  return count;
}

// --- line lists

int trimLines_(StringList* lines) {
  if (!lines) return -1;
  for (std::string& line : *lines) line = trim_(line);
  return static_cast<int>(lines->size());
}

int deleteBlankLines_(StringList* lines) {
  if (!lines) return 0;
  const std::size_t before = lines->size();
  // Lines that isBlank_ accepts are removed; the result is how many went.
  std::erase_if(*lines, [](const std::string& line) { return isBlank_(line); });
  return static_cast<int>(before - lines->size());
}

int prefixEachLine_(StringList* lines, std::string_view prefix, bool skipEmpty) {
  if (!lines) return -1;
  for (std::string& line : *lines) {
    // skipEmpty spares only lines with no bytes at all; a line of spaces still gets the prefix.
    if (!skipEmpty || !line.empty()) line.insert(0, prefix);
  }
  return static_cast<int>(lines->size());
}

int appendEachLine_(StringList* lines, std::string_view suffix) {
  if (!lines) return -1;
  for (std::string& line : *lines) line += suffix;
  return static_cast<int>(lines->size());
}

void cutHeadEachLine_(StringList* lines, int n) {
  if (!lines || n <= 0) return;
  for (std::string& line : *lines) line = cutHeadChars_(line, n);
}

std::string autoNumberFormat_(std::size_t lineCount) {
  // The width of the line count in decimal: 1234 lines give "%4d".
  return "%" + std::to_string(std::to_string(lineCount).size()) + "d";
}

int numberLines_(StringList* lines, std::string_view format, int start) {
  if (!lines) return -1;
  const std::string_view pattern = isBlank_(format) ? std::string_view("%.8d:") : format;
  // Every number is made before a line changes, so that a refused format
  // leaves the whole list as it was.
  StringList numbered;
  numbered.reserve(lines->size());
  for (std::size_t i = 0; i < lines->size(); ++i) {
    const std::optional<std::string> number =
        formatInteger_(pattern, static_cast<std::int64_t>(start) + static_cast<std::int64_t>(i));
    if (!number) return -1;
    numbered.push_back(*number + (*lines)[i]);
  }
  lines->swap(numbered);
  return static_cast<int>(lines->size());
}

void sortLines_(StringList* lines) {
  if (!lines) return;
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(lines->size());
  // Each line is paired with its lower-cased key and moved, not copied, into the pair.
  for (std::string& line : *lines) keyed.emplace_back(lowerCase_(line), std::move(line));
  // stable_sort keeps lines with equal keys, such as "Abc" and "abc", in their original order.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) (*lines)[i] = std::move(keyed[i].second);
}

int sortUnique_(StringList* lines) {
  if (!lines) return 0;
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(lines->size());
  for (std::string& line : *lines) keyed.emplace_back(lowerCase_(line), std::move(line));
  // Lines that differ only in letter case are ordered by their bytes, so that
  // exact duplicates always end up next to each other.
  std::sort(keyed.begin(), keyed.end());
  const std::size_t before = keyed.size();
  lines->clear();
  for (auto& entry : keyed) {
    // Only exact duplicates go, and lines that differ in letter case both stay: ["b", "A", "a",
    // "A"] sorts to "A", "A", "a", "b" and keeps "A", "a", "b", so 1 is returned.
    if (lines->empty() || lines->back() != entry.second) lines->push_back(std::move(entry.second));
  }
  return static_cast<int>(before - lines->size());
}

int markDuplicates_(StringList* lines) {
  if (!lines || lines->empty()) return 0;
  int marked = 0;
  // previous holds the unmarked text, so in a run of three equal lines the second and third are
  // both marked; only neighbours are compared.
  std::string previous = (*lines)[0];
  for (std::size_t i = 1; i < lines->size(); ++i) {
    std::string& line = (*lines)[i];
    const bool same = line == previous;
    previous = line;
    if (same) {
      line.insert(0, "* ");
      ++marked;
    }
  }
  return marked;
}

void reverseLines_(StringList* lines) {
  if (lines) std::reverse(lines->begin(), lines->end());
}

// --- matching lines

std::size_t findKeywordIn_(std::string_view text, std::string_view needle, bool ignoreCase) {
  // An empty needle, or one longer than the text, never matches.
  if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
  std::string loweredText, loweredNeedle;
  if (ignoreCase) {
    // Lower-casing keeps every character's length, so positions carry over.
    loweredText = lowerCase_(text);
    loweredNeedle = lowerCase_(needle);
    text = loweredText;
    needle = loweredNeedle;
  }
  std::size_t walked = 0;  // a character starts here, and none between it and `from`
  std::size_t from = 0;
  while (from + needle.size() <= text.size()) {
    // memchr for the first byte, then the rest compared: for the short lines
    // of memos this beats memmem, whose setup costs more than the search.
    const void* hit = ::memchr(text.data() + from, needle[0], text.size() - from);
    if (!hit) return std::string_view::npos;
    const std::size_t at = static_cast<const char*>(hit) - text.data();
    // memchr found the first byte too near the end for the whole needle; any later hit would be
    // nearer still, so the search ends.
    if (at + needle.size() > text.size()) return std::string_view::npos;
    if (std::memcmp(text.data() + at + 1, needle.data() + 1, needle.size() - 1) != 0) {
      from = at + 1;
      continue;
    }
    while (walked < at) walked += charLengthAt(text, walked);
    if (walked == at) {
      std::size_t end = at;
      while (end < at + needle.size()) end += charLengthAt(text, end);
      if (end == at + needle.size()) return at;
    }
    from = at + 1;
  }
  return std::string_view::npos;
}

bool matchLine_(std::string_view line, int mode, std::string_view keyword, bool ignore,
                bool negate) {
  bool hit = false;
  switch (mode) {
    case kMatchContains:
      hit = findKeywordIn_(line, keyword, ignore) != std::string_view::npos;
      break;
    case kMatchHead:
      // Without letter case, the head is tested with startsWithText_ and the tail on lower-cased
      // copies of line and keyword.
      hit = ignore ? startsWithText_(line, keyword) : startsWith_(line, keyword);
      break;
    case kMatchTail:
      hit = ignore ? endsWith_(lowerCase_(line), lowerCase_(keyword)) : endsWith_(line, keyword);
      break;
    default:
      break;
  }
  // Inequality against negate flips the result; an unknown mode never hits, so with negate every
  // line passes.
  return hit != negate;
}

int grepLines_(const StringList* lines, std::string_view keyword, StringList* out, bool ignore,
               bool numbered, bool negate, int mode) {
  // A null input list returns -9 and a null output list -8; matches are appended to whatever out
  // already holds.
  if (!lines) return -9;
  if (!out) return -8;
  int count = 0;
  for (std::size_t i = 0; i < lines->size(); ++i) {
    const std::string& line = (*lines)[i];
    if (!matchLine_(line, mode, keyword, ignore, negate)) continue;
    if (numbered) {
      // Numbered lines carry their 1-based position in the input, formatted with "%7d", then ": ".
      out->push_back(*formatInteger_("%7d", static_cast<std::int64_t>(i + 1)) + ": " + line);
    } else {
      out->push_back(line);
    }
    ++count;
  }
  return count;
}

// --- dump and commands

int hexDump_(StringList& lines, std::string_view bytes, int width) {
  // A width of zero or less gives 16 columns.
  const std::size_t columns = width > 0 ? static_cast<std::size_t>(width) : 16;
  lines.push_back("#size=" + std::to_string(bytes.size()));
  // The header lists each column's index in two hex digits followed by a space: "00 01 ... 0F "
  // for 16 columns.
  std::string header = "#Address :Sum:";
  for (std::size_t k = 0; k < columns; ++k) {
    appendHex(header, k, 2);
    header += ' ';
  }
  lines.push_back(std::move(header));
  for (std::size_t offset = 0; offset < bytes.size(); offset += columns) {
    const std::string_view group = bytes.substr(offset, columns);
    unsigned sum = 0;
    // The Sum column is the low byte of the row's byte total: a row "AB" sums 0x41 + 0x42 = 0x83.
    for (char c : group) sum += static_cast<unsigned char>(c);
    std::string line;
    line.reserve(14 + group.size() * 3);
    // A row is its offset in ten hex digits, the sum, then each byte and a space: "AB" at offset 0
    // gives "0000000000:83:41 42 ".
    appendHex(line, offset, 10);
    line += ':';
    appendHex(line, sum & 0xFF, 2);
    line += ':';
    for (char c : group) {
      appendHex(line, static_cast<unsigned char>(c), 2);
      line += ' ';
    }
    lines.push_back(std::move(line));
  }
  // The byte count is returned; empty input still adds the size and header lines.
  return static_cast<int>(bytes.size());
}

}  // namespace vrk
