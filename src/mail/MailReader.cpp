/*
 * Turns a received mail, given as lines, into its subject, sender, message id, memo text and
 * attachments, with texts converted to Shift_JIS. readMail_ reads the top headers for the named
 * fields, then hands the same lines to readEntity. readEntity reads a part's headers and decodes
 * its body by transfer encoding. It then either recurses through readMultipart at boundary lines,
 * up to kMaxMailDepth, or adds the part to a shared Collected as plain text, HTML or an
 * attachment. Every charset conversion goes through mailTextToSjis_: Japanese charsets and UTF-8
 * directly, any other through a per-thread iconv cache, and undecodable bytes become the geta
 * mark.
 */
#include "mail/MailReader.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <span>

#include "model/MemoPackage.h"
#include "platform/SjisBridge.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/JapaneseCodes.h"

namespace vrk {
namespace {

using LineSpan = std::span<const std::string>;

constexpr std::string_view kGetaUtf8 = "\xE3\x80\x93";  // 〓

// Only A to Z change; every other byte is copied, so names can be compared without regard to case.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool hasEightBit(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// These escapes switch ISO-2022-JP into its two-byte or kana sets, so finding one marks 7-bit text
// as JIS.
bool hasJisEscape(std::string_view text) {
  return text.find("\x1B$B") != std::string_view::npos ||
         text.find("\x1B$@") != std::string_view::npos ||
         text.find("\x1B(I") != std::string_view::npos;
}

// UTF-8 to Shift_JIS, every character kept. The bridge's private-use plane
// that stands for raw bytes is no character of a mail: it becomes the geta
// mark, as does each malformed byte, so a mail cannot smuggle a control byte
// through it.
std::string utf8ToSjisGeta(std::string_view utf8) {
  std::string clean;
  std::size_t done = 0;
  char32_t cp = 0;
  // `done` ends the part already copied, so clean text is copied in runs and only a replaced
  // character breaks a run. Example: "a", a malformed byte, "b" gives n == 0 at i = 1, so clean
  // becomes "a" plus geta, i = done = 2, and "b" is appended after the loop.
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = utf8CharAt_(utf8, i, cp);
    if (n != 0 && (cp < kRawBytePlane || cp > kRawBytePlane + 0xFF)) {
      i += n;
      continue;
    }
    clean.append(utf8.substr(done, i - done)).append(kGetaUtf8);
    i += n == 0 ? 1 : n;
    done = i;
  }
  // When nothing was replaced, the input goes to the conversion without a copy.
  if (done == 0) return utf8ToSjis(utf8);
  clean.append(utf8.substr(done));
  return utf8ToSjis(clean);
}

// iconv handles by charset, kept per thread: opening one loads a module.
class IconvCache {
 public:
  // Only handles that opened are closed; failed opens are cached too, as invalid().
  ~IconvCache() {
    for (auto& [name, handle] : handles_)
      if (handle != invalid()) iconv_close(handle);
  }
  iconv_t get(const std::string& charset) {
    auto it = handles_.find(charset);
    if (it == handles_.end())
      it = handles_.emplace(charset, iconv_open("UTF-8", charset.c_str())).first;
    return it->second;
  }
  static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

 private:
  std::map<std::string, iconv_t> handles_;
};

// Bytes in charset as UTF-8; a byte that makes no character is the geta
// mark. nullopt when iconv does not know the charset.
std::optional<std::string> iconvToUtf8(std::string_view bytes, const std::string& charset) {
  // Each thread has its own cache, because an iconv handle carries conversion state from call to
  // call.
  thread_local IconvCache cache;
  const iconv_t handle = cache.get(charset);
  if (handle == IconvCache::invalid()) return std::nullopt;
  // Resets any shift state left by the previous text converted with this handle.
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  char* src = const_cast<char*>(bytes.data());
  std::size_t left = bytes.size();
  char buffer[4096];
  while (left > 0) {
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    // iconv advances src, left, dst and room itself; what it wrote before stopping is appended
    // first.
    const std::size_t rc = iconv(handle, &src, &left, &dst, &room);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    // A full buffer (E2BIG) only means the loop runs again with an empty one; a return other than
    // -1 means the input is done.
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    out += kGetaUtf8;  // EILSEQ, or EINVAL: a sequence cut off at the end
    if (errno == EINVAL) break;
    // EILSEQ: the bad byte is skipped and conversion goes on from the next one.
    ++src;
    --left;
  }
  // The shift state back to its start (stateful charsets).
  char* dst = buffer;
  std::size_t room = sizeof buffer;
  // The flush call writes whatever returns a stateful charset to its initial shift state.
  iconv(handle, nullptr, nullptr, &dst, &room);
  out.append(buffer, static_cast<std::size_t>(dst - buffer));
  return out;
}

// A charset name as a label: quotes, blanks and an RFC 2231 language
// ("utf-8*ja") removed, lower case; empty when it holds anything a name
// cannot hold.
std::string charsetLabel(std::string_view charset) {
  // Example: "\"UTF-8*ja\"" becomes "\"utf-8*ja\"", then "utf-8*ja" without its quotes, then
  // "utf-8" when cut at the star.
  std::string label = lowerAscii(trimView_(charset));
  if (label.size() >= 2 && label.front() == '"' && label.back() == '"')
    label = label.substr(1, label.size() - 2);
  if (const std::size_t star = label.find('*'); star != std::string::npos) label.resize(star);
  // An empty label makes mailTextToSjis_ fall back to guessing.
  if (label.size() > 40) return {};
  for (char c : label)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
          c == ':' || c == '+'))
      return {};
  return label;
}

// JIS is tested first, since its bytes are 7-bit and would otherwise pass as ASCII. Without
// escapes or 8-bit bytes, or when the text is not valid UTF-8, the bytes stay as they are.
std::string autoToSjis(std::string_view bytes) {
  if (hasJisEscape(bytes)) return jisToSjis_(bytes);
  if (hasEightBit(bytes) && isValidUtf8_(bytes)) return utf8ToSjisGeta(bytes);
  return std::string(bytes);
}

// --- headers

struct Header {
  std::string name;  // lower case
  std::string value;
};

// Header lines unfolded (a continuation keeps its leading blank, as RFC 5322
// unfolds); the index of the first body line.
std::size_t readHeaders(LineSpan lines, std::vector<Header>& headers) {
  std::size_t i = 0;
  // An mbox "From " line has no colon and would otherwise end the headers at once.
  if (!lines.empty() && lines[0].starts_with("From ")) i = 1;  // an mbox separator
  for (; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The empty line ends the headers, and the body starts after it.
    if (line.empty()) return i + 1;
    if (line[0] == ' ' || line[0] == '\t') {
      // A continuation line before any header is dropped.
      if (!headers.empty()) headers.back().value += line;
      continue;
    }
    const std::size_t colon = line.find(':');
    // A line that is no header is returned as the body's first line, not skipped.
    if (colon == std::string_view::npos || colon == 0) {
      return i;  // no header: a part without the empty line before its body
    }
    headers.push_back(
        {lowerAscii(trimView_(line.substr(0, colon))), std::string(line.substr(colon + 1))});
  }
  // Without an empty line, the whole span is headers and the body is empty.
  return lines.size();
}

// Returns the first header of that name; later duplicates are ignored.
const Header* findHeader(const std::vector<Header>& headers, std::string_view name) {
  for (const Header& header : headers)
    if (header.name == name) return &header;
  return nullptr;
}

// --- encoded words

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Each alphabet character adds 6 bits; four of them give three bytes.
std::string decodeBase64Text(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned bits = 0;
  int count = 0;
  // A group of 2 or 3 characters (before "=", or at the end when the padding
  // is missing) holds 1 or 2 bytes.
  const auto flushPartial = [&] {
    // Two characters carry 12 bits, whose top 8 are one byte. Three carry 18 bits, whose top 16
    // are two bytes. Example: "QQ" is 16 and 16, so bits = 1040 and 1040 >> 4 = 65, which is "A".
    if (count == 2) out += static_cast<char>((bits >> 4) & 0xFF);
    if (count == 3) {
      out += static_cast<char>((bits >> 10) & 0xFF);
      out += static_cast<char>((bits >> 2) & 0xFF);
    }
    bits = 0;
    count = 0;
  };
  for (char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else if (c == '=')
      flushPartial();
    if (v < 0) continue;  // padding, line breaks and stray characters
    bits = (bits << 6) | static_cast<unsigned>(v);
    if (++count == 4) {
      out += static_cast<char>((bits >> 16) & 0xFF);
      out += static_cast<char>((bits >> 8) & 0xFF);
      out += static_cast<char>(bits & 0xFF);
      bits = 0;
      count = 0;
    }
  }
  // Ends a last group left without padding.
  flushPartial();
  return out;
}

// "_" stands for a space; "=" followed by two hex digits is one byte; a "=" without them stays as
// it is.
std::string decodeQWord(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      out += ' ';
    } else if (text[i] == '=' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
               hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

struct EncodedWord {
  // Index just past the closing "?=", where decodeWords goes on scanning.
  std::size_t end = 0;  // past "?="
  std::string charset;
  std::string bytes;
};

// An encoded word "=?charset?B|Q?text?=" at i (no blank inside).
std::optional<EncodedWord> encodedWordAt(std::string_view text, std::size_t i) {
  if (text.substr(i, 2) != "=?") return std::nullopt;
  const std::size_t q1 = text.find('?', i + 2);
  // The encoding must be a single letter between two "?".
  if (q1 == std::string_view::npos || q1 + 2 >= text.size() || text[q1 + 2] != '?')
    return std::nullopt;
  // Example: "=?utf-8?B?QQ==?=" gives q1 = 7, and the search from 10 finds "?=" at 14, so charset
  // "utf-8", payload "QQ==", end 16.
  const std::size_t close = text.find("?=", q1 + 3);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view charset = text.substr(i + 2, q1 - i - 2);
  const std::string_view payload = text.substr(q1 + 3, close - q1 - 3);
  // A blank, control or 8-bit byte anywhere in the word means it is no encoded word, and it stays
  // as literal text.
  for (char c : text.substr(i, close + 2 - i))
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x80)
      return std::nullopt;
  EncodedWord word;
  word.end = close + 2;
  word.charset = std::string(charset);
  const char kind = text[q1 + 1];
  if (kind == 'B' || kind == 'b')
    word.bytes = decodeBase64Text(payload);
  else if (kind == 'Q' || kind == 'q')
    word.bytes = decodeQWord(payload);
  else
    return std::nullopt;
  return word;
}

// Encoded words of Shift_JIS text decoded; the rest as it is.
std::string decodeWords(std::string_view text) {
  // Without "=?" there is nothing to decode, and the text is returned unchanged.
  if (text.find("=?") == std::string_view::npos) return std::string(text);
  std::string out;
  std::string pendingCharset, pendingBytes;  // adjacent words of one charset
  std::string gap;                           // text since the last word
  bool pending = false;
  const auto flush = [&] {
    if (pending) out += mailTextToSjis_(pendingBytes, pendingCharset);
    pending = false;
    pendingBytes.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    if (std::optional<EncodedWord> word = encodedWordAt(text, i)) {
      const bool onlyBlanks = gap.find_first_not_of(" \t") == std::string::npos;
      // Adjacent words of one charset, with only blanks between them, are joined before
      // conversion, so a multibyte character split across words decodes whole.
      if (pending && onlyBlanks && charsetLabel(word->charset) == charsetLabel(pendingCharset)) {
        pendingBytes += word->bytes;  // a character may be split between words
      } else {
        // Blanks between two encoded words are no text.
        const bool keepGap = !pending || !onlyBlanks;
        flush();
        // The gap is kept before the first word, and wherever it holds more than blanks. Two words
        // of different charsets separated by " " lose that blank.
        if (keepGap) out += gap;
        pendingCharset = word->charset;
        pendingBytes = std::move(word->bytes);
        pending = true;
      }
      gap.clear();
      i = word->end;
      continue;
    }
    // Steps by Shift_JIS character, so a trail byte is never taken for the start of "=?".
    const std::size_t n = charLengthAt(text, i);
    gap.append(text.substr(i, n));
    i += n;
  }
  flush();
  // Text after the last word.
  out += gap;
  return out;
}

std::string rawToSjis(std::string_view value) {
  // Raw 8-bit or JIS header text is converted by guessing; pure ASCII is returned as it is.
  return hasEightBit(value) || hasJisEscape(value) ? autoToSjis(value) : std::string(value);
}

// Control bytes (a folded line's breaks, tabs, NUL) as blanks, and trimmed:
// a header value becomes a one-line name or field.
std::string oneLine(std::string_view text) {
  std::string out(text);
  // Steps by character, so only single-byte characters are tested and replaced.
  for (std::size_t i = 0; i < out.size(); i += charLengthAt(out, i))
    if (static_cast<unsigned char>(out[i]) < 0x20 || out[i] == 0x7F) out[i] = ' ';
  return trim_(out);
}

// --- parameters

struct Parameter {
  std::string name;  // lower case
  std::string value;
  bool quoted = false;
};

// The value split at ";" outside quoted strings, character-aware (Shift_JIS
// in, so that a trail byte is never a quote or a backslash).
std::vector<Parameter> splitParameters(std::string_view value) {
  std::vector<Parameter> parameters;
  // A value without ";" has no parameters at all.
  std::size_t i = value.find(';');
  if (i == std::string_view::npos) return parameters;
  i = 0;
  // Skip the leading token (the type): it is no parameter.
  while (i < value.size() && value[i] != ';') i += charLengthAt(value, i);
  while (i < value.size()) {
    ++i;  // the ";"
    std::string name, text;
    bool quoted = false, inQuotes = false, afterEquals = false;
    for (; i < value.size();) {
      const std::size_t n = charLengthAt(value, i);
      const char c = value[i];
      // Inside quotes, a backslash takes the next character literally, even a double-byte one.
      if (n == 1 && inQuotes && c == '\\' && i + 1 < value.size()) {
        const std::size_t m = charLengthAt(value, i + 1);
        text.append(value.substr(i + 1, m));
        i += 1 + m;
        continue;
      }
      // A quote counts only after "=", so quotes in a name are kept as text.
      if (n == 1 && c == '"' && afterEquals) {
        inQuotes = !inQuotes;
        quoted = true;
        ++i;
        continue;
      }
      if (n == 1 && c == ';' && !inQuotes) break;
      // Only the first "=" separates the name; later ones belong to the value.
      if (!afterEquals && n == 1 && c == '=') {
        afterEquals = true;
        ++i;
        continue;
      }
      (afterEquals ? text : name).append(value.substr(i, n));
      i += n;
    }
    // An entry without "=" is dropped. Example: "text/plain; charset=\"iso-2022-jp\";
    // format=flowed" gives charset (quoted) and format.
    if (!afterEquals) continue;
    // Quoted values keep their blanks; unquoted values are trimmed.
    parameters.push_back({lowerAscii(trimView_(name)), quoted ? text : trim_(text), quoted});
  }
  return parameters;
}

std::string percentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
        hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// "charset'language'bytes" of RFC 2231: the charset and the bytes after it.
std::pair<std::string, std::string> splitExtended(std::string_view text) {
  const std::size_t q1 = text.find('\'');
  const std::size_t q2 = q1 == std::string_view::npos ? q1 : text.find('\'', q1 + 1);
  // Example: "utf-8''%41%42" gives charset "utf-8" and bytes "%41%42". Without two quotes, the
  // whole text is the bytes and the charset is empty.
  if (q2 == std::string_view::npos) return {std::string(), std::string(text)};
  return {std::string(text.substr(0, q1)), std::string(text.substr(q2 + 1))};
}

// --- bodies

// The lines of a body as the bytes they stand for: each line ended by a line
// break, the last one only when `lastEnds` (a part's last break belongs to
// the delimiter after it).
std::string joinLines(LineSpan lines, bool lastEnds) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    // Line ends are restored as CRLF, whatever the stored lines had.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out += line;
    if (i + 1 < lines.size() || lastEnds) out += "\r\n";
  }
  return out;
}

std::string decodeQuotedPrintableSpan(LineSpan lines, bool lastEnds) {
  std::string out;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::string_view line = lines[k];
    // Trailing blanks are dropped before the soft-break test, since a blank after "=" would hide
    // the break.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
      line.remove_suffix(1);
    bool soft = false;
    // A final "=" is a soft break: this line joins the next one without a line end.
    if (!line.empty() && line.back() == '=') {
      soft = true;
      line.remove_suffix(1);
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '=' && i + 2 < line.size() && hexValue(line[i + 1]) >= 0 &&
          hexValue(line[i + 2]) >= 0) {
        out += static_cast<char>(hexValue(line[i + 1]) * 16 + hexValue(line[i + 2]));
        i += 2;
      } else {
        out += line[i];
      }
    }
    if (!soft && (k + 1 < lines.size() || lastEnds)) out += "\r\n";
  }
  return out;
}

std::string decodeBase64Span(LineSpan lines) {
  std::string text;
  // Lines are joined as they are; decodeBase64Text skips CR and other characters outside the
  // alphabet.
  for (const std::string& line : lines) text += line;
  return decodeBase64Text(text);
}

std::string decodeUuencodeSpan(LineSpan lines, std::string* name) {
  std::string out;
  std::size_t i = 0;
  // Lines before "begin " are skipped. Without a begin line, the loop ends at the span's end and
  // nothing is decoded.
  for (; i < lines.size(); ++i) {
    if (!lines[i].starts_with("begin ")) continue;
    // "begin 644 name"
    std::string_view rest = std::string_view(lines[i]).substr(6);
    const std::size_t blank = rest.find(' ');
    if (name)
      *name = blank == std::string_view::npos ? std::string() : trim_(rest.substr(blank + 1));
    ++i;
    break;
  }
  for (; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Decoding stops at "end" or at an empty line.
    if (line == "end" || line.empty()) break;
    // The first character gives the line's byte count: "M" is 0x4D - 0x20 = 45. A "`" masks to 0,
    // and its line is skipped.
    const std::size_t count = static_cast<std::size_t>((line[0] - 0x20) & 0x3F);
    if (count == 0) continue;
    std::size_t taken = 0;
    // Each four characters give three bytes; `taken` stops at the count, so padding bytes at the
    // line's end are not output.
    for (std::size_t k = 1; k + 1 < line.size() && taken < count; k += 4) {
      unsigned char c[4] = {0, 0, 0, 0};
      for (std::size_t j = 0; j < 4; ++j)
        c[j] = k + j < line.size() ? static_cast<unsigned char>((line[k + j] - 0x20) & 0x3F) : 0;
      const unsigned char bytes[3] = {static_cast<unsigned char>((c[0] << 2) | (c[1] >> 4)),
                                      static_cast<unsigned char>((c[1] << 4) | (c[2] >> 2)),
                                      static_cast<unsigned char>((c[2] << 6) | c[3])};
      for (unsigned char b : bytes)
        if (taken < count) {
          out += static_cast<char>(b);
          ++taken;
        }
    }
  }
  return out;
}

struct Collected {
  // Every inline text/plain part, in the mail's order.
  std::vector<StringList> plainTexts;
  // The first inline text/html part only.
  std::optional<StringList> html;
  std::vector<MailAttachment> attachments;
};

StringList textLines(std::string_view bytes, std::string_view charset) {
  StringList lines;
  bytesToLines_(mailTextToSjis_(bytes, charset), lines);
  return lines;
}

// readEntity and readMultipart call each other, one level deeper each time.
void readEntity(LineSpan lines, bool lastEnds, int depth, Collected& out);

void readMultipart(LineSpan body, const std::string& boundary, int depth, Collected& out) {
  const std::string delimiter = "--" + boundary;
  const std::string closing = delimiter + "--";
  std::optional<std::size_t> start;
  for (std::size_t i = 0; i < body.size(); ++i) {
    // A line must start with the delimiter and, trimmed, equal it or the closing line, so a longer
    // boundary that shares the prefix does not split here.
    if (!body[i].starts_with(delimiter)) continue;
    const std::string_view trimmed = trimView_(std::string_view(body[i]));
    const bool isClosing = trimmed == closing;
    if (trimmed != delimiter && !isClosing) continue;
    // A part lies between two delimiters; its last line break belongs to the delimiter, hence
    // false. The preamble is never read, because `start` is still unset.
    if (start) readEntity(body.subspan(*start, i - *start), false, depth + 1, out);
    // Any epilogue after the closing delimiter is ignored.
    if (isClosing) return;
    start = i + 1;
  }
  // A message cut before its closing delimiter: the last part as far as it goes.
  if (start) readEntity(body.subspan(*start), true, depth + 1, out);
}

void readEntity(LineSpan lines, bool lastEnds, int depth, Collected& out) {
  std::vector<Header> headers;
  const std::size_t bodyStart = readHeaders(lines, headers);
  const LineSpan body = lines.subspan(std::min(bodyStart, lines.size()));

  // A part without Content-Type is plain text.
  std::string contentType = "text/plain";
  std::string typeValue;
  if (const Header* h = findHeader(headers, "content-type")) {
    typeValue = rawToSjis(h->value);
    std::string_view type = trimView_(std::string_view(typeValue).substr(0, typeValue.find(';')));
    // A type without "/" is ignored, so the part stays text/plain.
    if (type.find('/') != std::string_view::npos) contentType = lowerAscii(type);
  }
  std::string encoding;
  if (const Header* h = findHeader(headers, "content-transfer-encoding"))
    encoding = lowerAscii(trimView_(h->value));
  std::string disposition, dispositionValue;
  if (const Header* h = findHeader(headers, "content-disposition")) {
    dispositionValue = rawToSjis(h->value);
    disposition = lowerAscii(
        trimView_(std::string_view(dispositionValue).substr(0, dispositionValue.find(';'))));
  }

  if (contentType.starts_with("multipart/")) {
    const std::optional<std::string> boundary = headerParameter_(typeValue, "boundary");
    if (boundary && !boundary->empty() && depth < kMaxMailDepth) {
      readMultipart(body, *boundary, depth, out);
      return;
    }
    if (boundary && !boundary->empty()) {
      // Nested past the cap: kept whole, unread.
      out.attachments.push_back({"attachment", contentType, joinLines(body, lastEnds)});
      return;
    }
    // A multipart without a boundary cannot be split, so its body is read as plain text.
    contentType = "text/plain";
  }

  // The disposition's filename wins over the type's name.
  std::optional<std::string> name = headerParameter_(dispositionValue, "filename");
  if (!name || trim_(*name).empty()) name = headerParameter_(typeValue, "name");
  // A missing charset leaves an empty label, which mailTextToSjis_ guesses from the bytes.
  std::string charset = headerParameter_(typeValue, "charset").value_or(std::string());

  std::string data;
  std::string uuName;
  const bool uuencoded = encoding == "x-uuencode" || encoding == "x-uue" || encoding == "uuencode";
  if (encoding == "base64")
    data = decodeBase64Span(body);
  else if (encoding == "quoted-printable")
    data = decodeQuotedPrintableSpan(body, lastEnds);
  else if (uuencoded)
    data = decodeUuencodeSpan(body, &uuName);
  else
    data = joinLines(body, lastEnds);

  const bool named = name && !trim_(*name).empty();
  const bool isText = contentType == "text/plain" || contentType == "text/html";
  // Only unnamed, non-attachment, non-uuencoded text becomes memo text; any other part is an
  // attachment.
  if (isText && !named && disposition != "attachment" && !uuencoded) {
    if (contentType == "text/plain")
      out.plainTexts.push_back(textLines(data, charset));
    else if (!out.html)
      out.html = textLines(data, charset);
    return;
  }
  std::string fileName = named ? *name : uuName;
  // A forwarded message without a name still gets an extension.
  if (trim_(fileName).empty() && contentType == "message/rfc822") fileName = "message.eml";
  out.attachments.push_back({safeAttachmentName_(fileName), contentType, std::move(data)});
}

}  // namespace

std::string mailTextToSjis_(std::string_view bytes, std::string_view charset) {
  const std::string label = charsetLabel(charset);
  // No label, or a label naming no real charset: the bytes are guessed.
  if (label.empty() || label == "us-ascii" || label == "ascii" || label == "unknown-8bit" ||
      label == "x-unknown")
    return hasEightBit(bytes) || hasJisEscape(bytes) ? autoToSjis(bytes) : std::string(bytes);
  if (label == "iso-2022-jp" || label == "csiso2022jp" || label == "iso-2022-jp-1" ||
      label == "iso-2022-jp-2" || label == "iso-2022-jp-3")
    return jisToSjis_(bytes);
  // Shift_JIS and its aliases are already the target and pass unchanged.
  if (label == "shift_jis" || label == "shift-jis" || label == "sjis" || label == "x-sjis" ||
      label == "cp932" || label == "windows-31j" || label == "ms932" || label == "ms_kanji" ||
      label == "csshiftjis")
    return std::string(bytes);
  if (label == "euc-jp" || label == "x-euc-jp" || label == "eucjp") return eucToSjis_(bytes);
  if (label == "utf-8" || label == "utf8") return utf8ToSjisGeta(bytes);
  // Any other charset goes through iconv; one iconv does not know is guessed instead.
  if (std::optional<std::string> utf8 = iconvToUtf8(bytes, label)) return utf8ToSjisGeta(*utf8);
  return autoToSjis(bytes);
}

// Raw 8-bit text is converted first, then the encoded words, both into Shift_JIS.
std::string decodeHeaderText_(std::string_view value) { return decodeWords(rawToSjis(value)); }

std::string decodeQuotedPrintable_(const StringList& lines) {
  // The last line also ends with CRLF.
  return decodeQuotedPrintableSpan(lines, true);
}

std::string decodeBase64Mail_(const StringList& lines) { return decodeBase64Span(lines); }

std::string decodeUuencode_(const StringList& lines, std::string* name) {
  return decodeUuencodeSpan(lines, name);
}

std::optional<std::string> headerParameter_(std::string_view value, std::string_view name) {
  const std::string sjis = rawToSjis(value);
  const std::string key = lowerAscii(name);
  std::optional<std::string> plain;
  std::optional<std::string> extended;
  // The map keeps the pieces sorted by index, whatever their order in the header.
  std::map<int, std::pair<bool, std::string>> pieces;  // index: (encoded, text)
  for (const Parameter& p : splitParameters(sjis)) {
    if (p.name == key) {
      // The first occurrence of a name wins.
      if (!plain) plain = decodeWords(p.value);
    } else if (p.name == key + "*") {
      if (!extended) {
        const auto [charset, text] = splitExtended(p.value);
        extended = mailTextToSjis_(percentDecode(text), charset);
      }
    } else if (p.name.starts_with(key + "*")) {
      std::string_view index = std::string_view(p.name).substr(key.size() + 1);
      const bool encoded = index.ends_with('*');
      if (encoded) index.remove_suffix(1);
      // Indexes of at most three digits keep std::stoi in range; other suffixes are skipped.
      if (index.empty() || index.size() > 3 || index.find_first_not_of("0123456789") != index.npos)
        continue;
      // emplace keeps the first piece given for an index.
      pieces.emplace(std::stoi(std::string(index)), std::make_pair(encoded, p.value));
    }
  }
  // Precedence: the extended value, then continuations starting at 0, then the plain value.
  if (extended) return extended;
  if (!pieces.empty() && pieces.begin()->first == 0) {
    std::string charset, bytes;
    int expected = 0;
    for (const auto& [index, piece] : pieces) {
      // Example: pieces 0, 1 and 3 stop after 1.
      if (index != expected++) break;  // a gap ends the value
      const auto& [encoded, text] = piece;
      if (!encoded) {
        bytes += text;
        continue;
      }
      // Only piece 0 carries "charset'language'". Example: title*0*=us-ascii'en'%41 with title*1=B
      // gives "AB" in us-ascii.
      if (index == 0) {
        const auto [set, rest] = splitExtended(text);
        charset = set;
        bytes += percentDecode(rest);
      } else {
        bytes += percentDecode(text);
      }
    }
    return mailTextToSjis_(bytes, charset);
  }
  return plain;
}

std::string safeAttachmentName_(std::string_view name) {
  std::string kept;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = charLengthAt(name, i);
    const auto c = static_cast<unsigned char>(name[i]);
    // Single-byte control characters are dropped; double-byte characters are kept whole.
    if (n == 2 || (c >= 0x20 && c != 0x7F)) kept.append(name.substr(i, n));
    i += n;
  }
  std::string base = safePartName_(kept);
  // Names of at most 200 bytes, the extension kept: file systems allow 255
  // in UTF-8, which a Shift_JIS name grows into by half again.
  if (base.size() > 160) {
    const std::size_t dot = findLastCharOf_(base, ".");
    // The extension is kept only when it is at most 16 bytes, dot included.
    const std::string ext =
        dot != std::string::npos && base.size() - dot <= 16 ? base.substr(dot) : std::string();
    std::string stem;
    for (std::size_t i = 0; i < base.size();) {
      const std::size_t n = charLengthAt(base, i);
      // The stem is cut at a character boundary, so that stem and extension fit 160 bytes.
      // Example: 300 bytes ending ".pdf" leave a stem of at most 156 bytes.
      if (stem.size() + n > 160 - ext.size()) break;
      stem.append(base, i, n);
      i += n;
    }
    base = stem + ext;
  }
  // A name with nothing left becomes "attachment".
  return base.empty() ? std::string("attachment") : base;
}

ReceivedMail readMail_(const StringList& lines) {
  ReceivedMail mail;
  std::vector<Header> headers;
  // The top headers are read twice: here for these fields, and again inside readEntity for the
  // structure.
  readHeaders(lines, headers);
  if (const Header* h = findHeader(headers, "subject"))
    mail.subject = oneLine(decodeHeaderText_(h->value));
  if (const Header* h = findHeader(headers, "from"))
    mail.from = oneLine(decodeHeaderText_(h->value));
  // The message id is not decoded, only made one line.
  if (const Header* h = findHeader(headers, "message-id")) mail.messageId = oneLine(h->value);

  Collected collected;
  // The whole message is the outermost entity, at depth 0, its last line ending a line.
  readEntity(lines, true, 0, collected);
  for (StringList& text : collected.plainTexts) {
    // Plain texts are separated by one empty line.
    if (!mail.memo.empty()) mail.memo.emplace_back();
    for (std::string& line : text) mail.memo.push_back(std::move(line));
  }
  // HTML is used only when there is no plain text; its lines are kept as converted, tags included.
  if (collected.plainTexts.empty() && collected.html) mail.memo = std::move(*collected.html);
  mail.attachments = std::move(collected.attachments);
  return mail;
}

}  // namespace vrk
