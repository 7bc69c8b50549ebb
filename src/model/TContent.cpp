/*
 * Turns MIME text and files into a content object's data and parts, and provides small helpers for
 * holder files. parseMIME_ hands the lines to parseEntity_, which reads the headers and keeps one
 * of two things. A single part keeps its body in aData, base64-decoded or joined with CRLF. A
 * multipart keeps its parts as named children under aParts, each parsed by parseEntity_ again.
 * loadFile_ and loadStream_ fill aData straight from bytes. The free functions build a blank
 * bitmap, tell UTF-8 text from Shift_JIS text, write a link page and split shadow addresses.
 */
#include "model/TContent.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <tuple>

#include "model/Base64.h"
#include "platform/Path.h"
#include "platform/SjisBridge.h"
#include "text/CharEX.h"
#include "text/FileIO.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// Every line ends in CRLF, the last one too: {"a", "b"} gives "a\r\nb\r\n", six bytes, all
// reserved before the loop.
std::string joinLinesCRLF(std::span<const std::string> lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The trimmed text after `key` in `text` with one pair of enclosing double
// quotes removed; nullopt when `key` does not occur (the search keeps case).
std::optional<std::string> valueAfter(const std::string& text, std::string_view key) {
  // For `multipart/mixed; boundary="xyz"` and key "boundary=", this yields xyz.
  const std::size_t at = findText_(text, key);
  if (at == std::string::npos) return std::nullopt;
  return unquote_(trim_(std::string_view(text).substr(at + key.size())));
}

}  // namespace

TContent::TContent(TObjectNamed* owner) : TObjectNamed(owner) {}

TContent::~TContent() = default;

// Only the parts go; aData, fileName and the header values stay.
int TContent::clear() {
  aParts.reset();
  return 0;
}

std::unique_ptr<TObjectNamed> TContent::deepCopy() const {
  // The copy gets the same owner as this content, not this content itself.
  auto copy = std::make_unique<TContent>(aOwner);
  copy->assign_(*this);
  return copy;
}

void TContent::assign_(const TObjectNamed& source) {
  const auto* content = dynamic_cast<const TContent*>(&source);
  // Copying from itself or from something that is not a content changes nothing.
  if (!content || content == this) return;
  fileName = content->fileName;
  aData = content->aData;
  aParts.reset();
  if (content->aParts) {
    // The parts are copied into a new parent owned by this content, so the copy shares no child
    // with the source.
    aParts = std::make_unique<TObjectParent>(this);
    aParts->assign_(*content->aParts);
  }
  contentType = content->contentType;
  transferEncoding = content->transferEncoding;
  flagEndsEarly = content->flagEndsEarly;
}

void TContent::parseMIME_(const StringList& lines) { parseEntity_(lines, 0); }

// Every parse starts from an empty entity, so that nothing of an earlier one
// (a multipart type, longer data) leaks into this one.
void TContent::parseEntity_(LineSpan lines, int depth) {
  aParts.reset();
  aData.reset();
  fileName.clear();
  contentType.clear();
  transferEncoding.clear();
  flagEndsEarly = false;
  // Blank lines before the first header are skipped.
  auto line = lines.begin();
  while (line != lines.end() && isBlank_(*line)) ++line;

  // A line beginning with a blank or tab continues the header before it.
  StringList headers;
  for (; line != lines.end() && !isBlank_(*line); ++line) {
    const char first = (*line)[0];
    // A continuation line is appended with its leading blank kept. If there is no header yet, it
    // starts one of its own.
    if ((first == ' ' || first == '\t') && !headers.empty())
      headers.back() += *line;
    else
      headers.push_back(*line);
  }
  if (line != lines.end()) ++line;  // the blank line that ends the headers
  const LineSpan body(line, lines.end());

  std::string delimiter;
  for (const std::string& header : headers) {
    const std::size_t colon = findCharOf_(header, ":");
    if (colon == std::string::npos) continue;
    const std::string name = lowerCase_(std::string_view(header).substr(0, colon));
    const std::string value = trim_(std::string_view(header).substr(colon + 1));
    if (name == "content-type") {
      // Each Content-Type header starts over, so the last one decides the type and the delimiter.
      delimiter.clear();
      const std::size_t semicolon = findCharOf_(value, ";");
      if (semicolon == std::string::npos) {
        // A type without parameters is kept as written; only one with parameters is lowercased.
        contentType = value;
        continue;
      }
      contentType = lowerCase_(std::string_view(value).substr(0, semicolon));
      if (!contentType.starts_with("multipart")) continue;
      const auto boundary = valueAfter(value.substr(semicolon + 1), "boundary=");
      // The delimiter is only set when the boundary is not empty. A multipart without one ends up
      // with neither data nor parts.
      if (boundary && !boundary->empty()) delimiter = "--" + *boundary;
    } else if (name == "content-transfer-encoding") {
      transferEncoding = lowerCase_(value);
    } else if (name == "content-disposition") {
      if (auto file = valueAfter(value, "filename=")) fileName = std::move(*file);
    }
  }

  if (!contentType.starts_with("multipart")) {
    if (transferEncoding == "base64") {
      decodeBase64Lines_(body, aData.emplace());
      // This marks the data as already decoded.
      transferEncoding = "binary";
    } else {
      aData = joinLinesCRLF(body);
    }
  } else if (!delimiter.empty()) {
    parseMultipartBody_(body, delimiter, depth);
  }
}

void TContent::parseMultipartBody_(LineSpan body, const std::string& delimiter, int depth) {
  const std::string closing = delimiter + "--";
  std::optional<std::size_t> partStart;  // none before the first delimiter
  for (std::size_t i = 0; i < body.size(); ++i) {
    // The substring test skips most body lines before the cost of trimming.
    if (body[i].find(delimiter) == std::string::npos) continue;  // cheap test before trimming
    const std::string trimmed = trim_(body[i]);
    // The trimmed line must equal the delimiter or its closing form. A line that only contains the
    // delimiter stays body text.
    if (trimmed != delimiter && trimmed != closing) continue;
    // Lines before the first delimiter, the preamble, never become a part.
    if (partStart) {
      auto part = std::make_unique<TContent>();
      const LineSpan partLines = body.subspan(*partStart, i - *partStart);
      // Below kMaxMimeDepth a part is parsed as an entity. Deeper nesting is kept as raw CRLF
      // text, so recursion stays bounded.
      if (depth < kMaxMimeDepth)
        part->parseEntity_(partLines, depth + 1);
      else
        part->aData = joinLinesCRLF(partLines);
      // The child's name is its file name, else its type, else "text/plain".
      std::string name = trim_(part->fileName);
      if (name.empty()) name = part->contentType;
      if (name.empty()) name = "text/plain";
      if (!aParts) aParts = std::make_unique<TObjectParent>(this);
      part->aOwner = aParts.get();
      aParts->addChild_(std::move(part), name);
    }
    if (trimmed == closing) return;
    partStart = i + 1;
  }
  // This is reached only when no closing delimiter came. A trailing part after the last delimiter
  // is dropped.
  flagEndsEarly = true;  // what follows the last delimiter is no whole part
}

int TContent::loadFile_(std::string_view path) {
  const std::optional<std::string> osPath = toOsPath_(path);
  // -2 means the path cannot be used or read, -1 means it does not exist, and any other result is
  // the byte count. fileName and aData change only on success.
  if (!osPath) return -2;
  struct stat info {};
  if (::stat(osPath->c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR ? -1 : -2;
  // This keeps the final cast to int from overflowing.
  if (info.st_size > std::numeric_limits<int>::max()) return -2;  // the size must fit the result
  std::string bytes;
  if (readFileBytes_(*osPath, bytes) != 0) return -2;
  fileName = std::string(path);
  aData = std::move(bytes);
  return static_cast<int>(aData->size());
}

int TContent::loadStream_(std::string_view bytes) {
  aData.emplace(bytes);
  return static_cast<int>(aData->size());
}

int TContent::encodeBase64_(const std::optional<std::string>& stream, LineSink out,
                            std::string_view lineEnd) {
  // Both base64 helpers return -1 without data and leave their output untouched.
  if (!stream) return -1;
  encodeBase64Lines_(*stream, out, lineEnd);
  return 0;
}

int TContent::decodeBase64_(std::optional<std::string>& stream, const StringList& lines) {
  if (!stream) return -1;
  decodeBase64Lines_(lines, *stream);
  return 0;
}

std::string makeBlankBmp() {
  constexpr std::uint32_t kSide = 30;
  // (30 * 3 + 3) / 4 * 4 = 92, so each row holds 90 pixel bytes and 2 padding bytes. The file is
  // 54 + 92 * 30 = 2814 bytes.
  constexpr std::uint32_t kRowBytes = (kSide * 3 + 3) / 4 * 4;  // rows padded to 4 bytes
  constexpr std::uint32_t kHeaderBytes = 14 + 40;
  constexpr std::uint32_t kPixelBytes = kRowBytes * kSide;
  std::string bmp;
  bmp.reserve(kHeaderBytes + kPixelBytes);
  const auto put = [&bmp](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  bmp += "BM";
  put(kHeaderBytes + kPixelBytes, 4);  // file size
  put(0, 4);                           // reserved
  put(kHeaderBytes, 4);                // offset of the pixels
  put(40, 4);                          // BITMAPINFOHEADER
  put(kSide, 4);                       // width
  put(kSide, 4);                       // height (bottom-up)
  put(1, 2);                           // planes
  put(24, 2);                          // bits per pixel
  put(0, 4);                           // no compression
  put(kPixelBytes, 4);
  put(2835, 4);  // 72 dpi
  put(2835, 4);
  put(0, 4);  // colours used
  put(0, 4);  // important colours
  for (std::uint32_t row = 0; row < kSide; ++row) {
    // Each row is 90 bytes of 0xFF, so every pixel is white.
    bmp.append(kSide * 3, '\xFF');
    bmp.append(kRowBytes - kSide * 3, '\0');
  }
  return bmp;
}

bool isUtf8Text_(const StringList& lines) {
  // The result is true only when every line is valid UTF-8 and at least one line fails strict
  // Shift_JIS. An empty list gives false.
  bool sjis = true;
  for (const std::string& line : lines) {
    if (!isValidUtf8_(line)) return false;
    if (sjis && !sjisToUtf8Strict(line)) sjis = false;
  }
  return !sjis;
}

void writeLinkHTML_(StringList& lines, std::string_view nodeName, std::string_view rawFilename) {
  const std::string title = escapeXML_(nodeName);
  // A Filename stored without quotes would otherwise end the href at its first blank.
  const std::string href = quote_(rawFilename);
  // The page is appended after any lines already there, thirteen lines in all.
  lines.insert(
      lines.end(),
      {"<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">", "<html>", "  <head>",
       "    <meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">",
       "    <meta name=\"GENERATOR\" content=\"vrk.exe\">", "    <title>" + title + "</title>",
       "  </head>", "  <body>", "    <a href=" + href + " >", "      " + title, "    </a>",
       "  </body>", "</html>"});
}

ShadowAddress parseShadowAddress_(std::string_view filenameUnquoted) {
  ShadowAddress address;
  // The filename is split at its first colon into a head and the rest.
  const SplitPair headRest = splitAt_(filenameUnquoted, ":");
  const std::string& head = headRest.first;
  const std::string& rest = headRest.second;
  std::string key;
  if (sameText_(head, "MemoHolder")) {
    address.kind = ShadowAddress::Kind::holder;
    // "MemoHolder:<name>:<key>" gives the holder name and the key.
    std::tie(address.holderName, key) = splitAt_(rest, ":");
  } else if (sameText_(head, "MemoNode")) {
    address.kind = ShadowAddress::Kind::node;
    // After "MemoNode:", only the text up to the next colon is the key.
    key = splitAt_(rest, ":").first;
  } else {
    // Any other head leaves the address at its default values.
    return address;
  }
  address.byUID = startsWith_(key, "UID=");
  // "MemoNode:UID=42:x" gives kind node, byUID true and key "42". Without "UID=", the key is kept
  // whole.
  address.key = address.byUID ? key.substr(4) : key;
  return address;
}

}  // namespace vrk
