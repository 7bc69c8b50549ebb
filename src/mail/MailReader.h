#pragma once
// Reading a received mail: headers unfolded, encoded words (RFC 2047, B and
// Q, any charset) and encoded parameters (RFC 2231) decoded, multipart
// bodies walked to a capped depth, base64, quoted-printable and x-uuencode
// undone, and every text turned into Shift_JIS. What comes out is what a
// node is made of: subject, sender, memo lines and the attached files.
//
// Input is the message's lines without their line ends, as the POP3
// dialogue delivers them (dot-stuffing already undone) or as a file holds
// them. Nothing here fails: a malformed part is read as far as it goes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/StringList.h"

namespace vrk {

// Multiparts nested deeper than this are kept as one opaque attachment, so a
// crafted message cannot nest without end.
inline constexpr int kMaxMailDepth = 16;

// Bytes in `charset` (any name iconv knows; ISO-2022-JP, Shift_JIS, EUC-JP
// and US-ASCII by our own converters) as Shift_JIS. A character code page 932
// cannot hold is kept as such (text/ForeignChar.h); a byte that makes no
// character becomes the geta mark "〓". An empty or unknown charset reads ISO-2022-JP when the text
// holds its escapes, else UTF-8 when the text is valid UTF-8, else Shift_JIS.
std::string mailTextToSjis_(std::string_view bytes, std::string_view charset);

// A header value with its encoded words decoded (adjacent words of one
// charset joined before decoding, blanks between words dropped) and raw
// 8-bit or JIS text read as mailTextToSjis_ reads it without a charset.
std::string decodeHeaderText_(std::string_view value);

// Content-Transfer-Encoding "quoted-printable" and "base64" of a body's
// lines; both lenient: what is not valid is passed on (QP) or skipped (base64).
std::string decodeQuotedPrintable_(const StringList& lines);
std::string decodeBase64Mail_(const StringList& lines);
// The bytes between "begin MODE NAME" and "end"; `name` gets NAME (may be empty).
std::string decodeUuencode_(const StringList& lines, std::string* name = nullptr);

// A parameter of a structured header ("Content-Type: text/plain; charset=x"),
// the name in any letter case, with RFC 2231 continuations and charsets and
// RFC 2047 words decoded, as Shift_JIS. nullopt when it is not there.
std::optional<std::string> headerParameter_(std::string_view value, std::string_view name);

// A name taken from mail reduced to one safe base name (no folder part, no
// control bytes, not "." or ".."); "attachment" when nothing usable is left.
std::string safeAttachmentName_(std::string_view name);

struct MailAttachment {
  std::string name;  // safe base name, Shift_JIS
  std::string contentType;
  std::string data;  // decoded bytes
};

struct ReceivedMail {
  std::optional<std::string> subject;  // decoded; nullopt without a Subject header
  std::string from;                    // decoded
  std::string messageId;
  // The text/plain parts that are no attachment, joined by an empty line;
  // without one the first text/html part's text.
  StringList memo;
  std::vector<MailAttachment> attachments;
};

ReceivedMail readMail_(const StringList& lines);

}  // namespace vrk
