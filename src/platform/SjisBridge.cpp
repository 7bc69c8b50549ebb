#include "platform/SjisBridge.h"

#include <iconv.h>

#include "text/ForeignChar.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace vrk {
namespace {

// One converter per direction and thread; iconv_t keeps shift state, which
// CP932 does not use, so a reset per call is enough.
class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      std::fprintf(stderr, "iconv cannot convert %s to %s\n", from, to);
      std::abort();
    }
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much of [in, in+size) as it can, appending to out; answers the
  // number of input bytes consumed. Stops at the first unconvertible sequence.
  std::size_t convert(const char* in, std::size_t size, std::string& out) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    std::size_t left = size;
    char buffer[4096];
    while (left > 0) {
      char* dst = buffer;
      std::size_t room = sizeof buffer;
      const std::size_t rc = iconv(handle_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    return size - left;
  }

 private:
  iconv_t handle_;
};

Converter& decoder() {
  thread_local Converter converter("UTF-8", "CP932");
  return converter;
}
Converter& encoder() {
  thread_local Converter converter("CP932", "UTF-8");
  return converter;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool isAsciiRun(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Decodes, keeping invalid bytes as raw-byte code points; counts them. A kept
// byte of a system name becomes that byte for the system, else U+FFFD.
std::string decode(std::string_view sjis, std::size_t& rawBytes, bool forSystem) {
  rawBytes = 0;
  if (isAsciiRun(sjis)) return std::string(sjis);
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  std::size_t pos = 0;
  while (pos < sjis.size()) {
    pos += decoder().convert(sjis.data() + pos, sjis.size() - pos, out);
    if (pos == sjis.size()) break;
    if (isForeignCharAt(sjis, pos)) {
      const char32_t cp = foreignCharAt(sjis, pos);
      if (cp < kByteEscapeFirst || cp > kByteEscapeLast)
        appendUtf8(out, cp);
      else if (forSystem)
        out += static_cast<char>(cp - 0xDC00);
      else
        appendUtf8(out, 0xFFFD);
      pos += kForeignCharLength;
    } else {
      appendUtf8(out, kRawBytePlane + static_cast<unsigned char>(sjis[pos]));
      ++pos;
      ++rawBytes;
    }
  }
  return out;
}

}  // namespace

std::size_t utf8CharAt_(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c >> 6) != 2) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool isRawByteCodePoint(char32_t cp) { return cp >= kRawBytePlane && cp <= kRawBytePlane + 0xFF; }

bool isValidUtf8_(std::string_view text) {
  char32_t cp = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8CharAt_(text, i, cp);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string sjisToUtf8(std::string_view sjis) {
  std::size_t rawBytes = 0;
  return decode(sjis, rawBytes, false);
}

std::optional<std::string> sjisToUtf8Strict(std::string_view sjis) {
  std::size_t rawBytes = 0;
  std::string out = decode(sjis, rawBytes, true);
  if (rawBytes) return std::nullopt;
  return out;
}

std::string utf8ToSjis(std::string_view utf8) {
  if (isAsciiRun(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  char32_t cp = 0;
  while (pos < utf8.size()) {
    // iconv takes the run up to the next byte or character it must not see;
    // within it, each character CP932 lacks stops it once.
    std::size_t end = pos;
    for (std::size_t length; end < utf8.size(); end += length) {
      length = utf8CharAt_(utf8, end, cp);
      if (length == 0 || isRawByteCodePoint(cp) || isChangedByCp932_(cp)) break;
    }
    while (pos < end) {
      pos += encoder().convert(utf8.data() + pos, end - pos, out);
      if (pos == end) break;
      const std::size_t length = utf8CharAt_(utf8, pos, cp);
      appendForeignChar(out, cp);
      pos += length;
    }
    if (pos == utf8.size()) break;
    const std::size_t length = utf8CharAt_(utf8, pos, cp);
    if (length == 0) {  // no UTF-8: the byte is kept for the system
      appendForeignChar(out, kByteEscapeFirst - 0x80 + static_cast<unsigned char>(utf8[pos]));
      ++pos;
    } else if (isRawByteCodePoint(cp)) {
      out += static_cast<char>(cp - kRawBytePlane);
      pos += length;
    } else {  // a character the encoder would turn into another one
      appendForeignChar(out, cp);
      pos += length;
    }
  }
  return out;
}

std::string utf8LiteralToSjis(std::string_view utf8) {
  std::string converted = utf8ToSjis(utf8);
  if (hasForeignChar(converted)) {
    std::fprintf(stderr, "literal not representable in CP932: %.*s\n",
                 static_cast<int>(utf8.size()), utf8.data());
    std::abort();
  }
  return converted;
}

}  // namespace vrk
