/*
 * Implements the Pascal-like string and number routines. Text positions are counted in units: one
 * per byte, except that a character of kForeignCharLength bytes, as reported by charLengthAt,
 * counts once. pascalLength_ measures text in these units, and byteOffsetOf maps a unit position
 * back to a byte offset, which Copy, Delete and Insert use to cut the text. The number routines
 * check the syntax by hand and leave the conversion to std::from_chars and std::to_chars.
 */
#include "script/BuiltinRoutines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "text/CharEX.h"

namespace vrk {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Returns -1 for a non-hex character, which textToInteger_ treats as a rejection.
int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte offset of script position `units` (0-based, at most the length):
// bytes count one each, a kept character one for its six bytes.
std::size_t byteOffsetOf(std::string_view text, std::int64_t units) {
  // For example, with "ab", one foreign character and "c", units = 3 walks 1 + 1 +
  // kForeignCharLength bytes.
  std::size_t i = 0;
  for (std::int64_t counted = 0; counted < units && i < text.size();) {
    const std::size_t length = charLengthAt(text, i);
    if (length == kForeignCharLength) {
      i += length;
      ++counted;
      continue;
    }
    // A position may fall between the bytes of a double-byte character.
    const auto take = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(length), units - counted));
    i += take;
    counted += static_cast<std::int64_t>(take);
  }
  return i;
}

// Doubles in [-2^63, 2^63) convert to int64 without overflow.
constexpr double kTwo63 = 9223372036854775808.0;

}  // namespace

std::int64_t pascalLength_(std::string_view text) {
  // Starts from the byte count and removes kForeignCharLength - 1 for each foreign character, so
  // each one counts once.
  std::int64_t length = static_cast<std::int64_t>(text.size());
  for (std::size_t i = 0; i < text.size(); i += charLengthAt(text, i))
    if (charLengthAt(text, i) == kForeignCharLength) length -= kForeignCharLength - 1;
  return length;
}

std::int64_t pascalPos_(std::string_view needle, std::string_view text) {
  const std::size_t at = findText_(text, needle);
  // findText_ gives a byte offset; measuring the prefix before it converts that to units, and + 1
  // makes the result 1-based.
  return at == std::string::npos ? 0 : pascalLength_(text.substr(0, at)) + 1;
}

std::string pascalCopy_(std::string_view text, std::int64_t index, std::int64_t count) {
  const std::int64_t length = pascalLength_(text);
  // With "abcdef": index 0 and count 3 read from unit 0 and give "abc"; index 5 and count 10 clip
  // the count to 2 and give "ef"; index 7 gives "".
  std::int64_t from = index - 1;
  if (from < 0) from = 0;
  if (from >= length || count <= 0) return {};
  if (count > length - from) count = length - from;
  const std::size_t begin = byteOffsetOf(text, from);
  return std::string(text.substr(begin, byteOffsetOf(text, from + count) - begin));
}

std::string pascalDelete_(std::string_view text, std::int64_t index, std::int64_t count) {
  const std::int64_t length = pascalLength_(text);
  std::string out(text);
  // An index below 1 is not moved up here; the text comes back as it is. Only the count is
  // clipped, so "abcdef" with index 3 and count 10 removes 4 units and leaves "ab".
  if (index > length || index <= 0 || count <= 0) return out;
  if (count > length - index + 1) count = length - index + 1;
  const std::size_t begin = byteOffsetOf(text, index - 1);
  out.erase(begin, byteOffsetOf(text, index - 1 + count) - begin);
  return out;
}

std::string pascalInsert_(std::string_view source, std::string_view text, std::int64_t index) {
  std::string out(text);
  // An empty source returns the text untouched before the index is looked at.
  if (source.empty()) return out;
  const std::int64_t length = pascalLength_(text);
  // An index of 0 or below inserts at the front, and any index past the end appends: source "x"
  // into "abc" at 9 gives "abcx".
  if (index <= 0) index = 1;
  if (index > length) index = length + 1;
  out.insert(byteOffsetOf(text, index - 1), source);
  return out;
}

int compareStr_(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Bytes compare as unsigned, so bytes from 0x80 up sort after ASCII; "a" against "c" returns
    // -2.
    const int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (d != 0) return d;
  }
  // When the common prefix is equal, the shorter text is smaller: "ab" against "abc" is -1.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::optional<std::int64_t> textToInteger_(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // A sign comes before the "$", so "-$10" gives -16.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  // A bare sign or a bare "$" is no number.
  if (i >= text.size()) return std::nullopt;
  std::uint64_t value = 0;
  // Decimal allows up to 2^63 - 1, or 2^63 when negative, so -9223372036854775808 parses.
  // Hexadecimal allows the full 64 bits, so "$FFFFFFFFFFFFFFFF" gives -1.
  const std::uint64_t limit =
      hex ? std::numeric_limits<std::uint64_t>::max()
          : std::uint64_t(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  const unsigned base = hex ? 16 : 10;
  // Any character after the digits, trailing blanks included, rejects the text.
  for (; i < text.size(); ++i) {
    const int digit = hex ? hexValue(text[i]) : (isDigit(text[i]) ? text[i] - '0' : -1);
    if (digit < 0) return std::nullopt;
    // The check comes before the multiplication, so value * base + digit never passes the limit or
    // wraps.
    if (value > (limit - static_cast<unsigned>(digit)) / base) return std::nullopt;
    value = value * base + static_cast<unsigned>(digit);
  }
  // Two's complement: hexadecimal digits may set the sign bit.
  return static_cast<std::int64_t>(negative ? 0 - value : value);
}

std::optional<double> textToReal_(std::string_view text) {
  const std::string_view t = trimView_(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  const std::string_view body = t.substr(i);
  // A sign applies to infinity; "-nan" still gives a plain NaN.
  if (sameText_(body, "inf")) return negative ? -HUGE_VAL : HUGE_VAL;
  if (sameText_(body, "nan")) return std::numeric_limits<double>::quiet_NaN();
  // [digits][.digits] with at least one digit, then an optional exponent.
  std::size_t k = 0;
  std::size_t digits = 0;
  while (k < body.size() && isDigit(body[k])) ++k, ++digits;
  if (k < body.size() && body[k] == '.') {
    ++k;
    while (k < body.size() && isDigit(body[k])) ++k, ++digits;
  }
  // A lone "." has no digits and is rejected, while "5." and ".5" both pass.
  if (digits == 0) return std::nullopt;
  if (k < body.size() && (body[k] == 'e' || body[k] == 'E')) {
    ++k;
    if (k < body.size() && (body[k] == '+' || body[k] == '-')) ++k;
    // An "e" needs at least one digit after its optional sign, so "1e" and "1e+" are rejected.
    if (k >= body.size() || !isDigit(body[k])) return std::nullopt;
    while (k < body.size() && isDigit(body[k])) ++k;
  }
  if (k != body.size()) return std::nullopt;
  // from_chars takes no leading ".": a "0" goes in front.
  std::string number = "0";
  number.append(body);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too large: infinity; too small: zero (the sign kept).
    const bool tooLarge = [&] {
      const std::size_t e = number.find_first_of("eE");
      // The validation above guarantees a character after the "e", so number[e + 1] is in range.
      // An exponent that does not start with "-" means the value overflowed to infinity.
      return e != std::string::npos && number[e + 1] != '-';
    }();
    value = tooLarge ? HUGE_VAL : 0.0;
  } else if (error != std::errc() || end != number.data() + number.size()) {
    return std::nullopt;
  }
  // The sign is applied last, so "-1e999" gives minus infinity and "-1e-999" gives -0.0.
  return negative ? -value : value;
}

std::string floatToStr_(double value) {
  if (std::isnan(value)) return "Nan";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  // Negative zero also compares equal to 0 and prints "0".
  if (value == 0) return "0";
  // 15 significant digits, correctly rounded: d.dddddddddddddde±x
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  if (error != std::errc()) return "0";
  const std::string_view s(buffer, static_cast<std::size_t>(end - buffer));
  const bool negative = s[0] == '-';
  const std::size_t e = s.find('e');
  // For example, 1234.5 formats as "1.23450000000000e+03": the digits become "12345" once trailing
  // zeros go, and the exponent is 3.
  const int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
  std::string digits;
  for (std::size_t k = negative ? 1 : 0; k < e; ++k)
    if (isDigit(s[k])) digits.push_back(s[k]);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  // In fixed form, exponent 3 makes the first 4 digits the whole part, giving "1234.5". 1e14 pads
  // "1" with 14 zeros, and 0.00012 (exponent -4) becomes "0." + "000" + "12".
  if (exponent >= -5 && exponent < 15) {
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    } else {
      const auto whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
      } else {
        out += digits.substr(0, whole);
        out += '.';
        out += digits.substr(whole);
      }
    }
  } else {
    // Scientific form uses a plain exponent: 1.5e20 gives "1.5E20" and 1e-6 gives "1E-6".
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
  }
  return out;
}

std::optional<std::int64_t> truncToInteger_(double value) {
  const double t = std::trunc(value);
  // 2^63 itself is excluded because it exceeds the int64 maximum, while -2^63 is the minimum and
  // allowed.
  if (!(t >= -kTwo63 && t < kTwo63)) return std::nullopt;  // NaN fails too
  return static_cast<std::int64_t>(t);
}

// For example, 2.5 rounds to 2 and 3.5 rounds to 4.
std::optional<std::int64_t> roundToInteger_(double value) {
  const double r = std::nearbyint(value);                  // the default mode rounds halves to even
  if (!(r >= -kTwo63 && r < kTwo63)) return std::nullopt;  // NaN fails too
  return static_cast<std::int64_t>(r);
}

double fracOf_(double value) { return std::isinf(value) ? 0.0 : value - std::trunc(value); }

double intOf_(double value) { return std::trunc(value); }

// Each character is taken whole through charLengthAt, so a byte inside a double-byte character is
// never read as a quote or a blank.
StringList splitCommandLine_(std::string_view commandLine) {
  StringList args;
  std::string current;
  bool inWord = false;
  bool quoted = false;
  for (std::size_t i = 0; i < commandLine.size();) {
    const std::size_t length = charLengthAt(commandLine, i);
    const char c = commandLine[i];
    if (length == 1 && c == '"') {
      // A quote also marks a word as started, so "" yields an empty argument and ab"c d"e yields
      // "abc de". A quote left open runs to the end.
      quoted = !quoted;
      inWord = true;
    } else if (length == 1 && !quoted && isBlankByte(static_cast<unsigned char>(c))) {
      if (inWord) args.push_back(std::move(current));
      current.clear();
      inWord = false;
    } else {
      current.append(commandLine.substr(i, length));
      inWord = true;
    }
    i += length;
  }
  if (inWord) args.push_back(std::move(current));
  return args;
}

}  // namespace vrk
