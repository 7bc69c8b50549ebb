#pragma once
// The one bridge between the model's Shift_JIS (code page 932) bytes and UTF-8.
// Both directions keep every character and byte:
//
// - A byte of the model that is not valid CP932 becomes a private-use code
//   point (U+F700 + byte) that encodes back to the same byte.
// - A character CP932 cannot hold (é, €, 한, 😀) is kept in the model as six
//   bytes of its own (text/ForeignChar.h): three pairs whose lead bytes CP932
//   leaves unassigned, holding the code point. The model's Shift_JIS
//   operations carry them as they are; the files hold them as character
//   references ("&#8364;"), which the markup escapers write and read.
// - A byte of UTF-8 input that is no UTF-8 (a file name in another encoding)
//   is kept as the code point U+DC00 + byte, as Python's surrogateescape
//   does, and decodes back to that byte for the system.
#include <optional>
#include <string>
#include <string_view>

namespace vrk {

constexpr char32_t kRawBytePlane = 0xF700;

std::string sjisToUtf8(std::string_view sjis);

// The length of the UTF-8 character at text[i] and its code point; 0 when the
// bytes there are no UTF-8 (an overlong form, a surrogate or a code point past
// U+10FFFF included).
std::size_t utf8CharAt_(std::string_view text, std::size_t i, char32_t& cp);
// Whether the bytes are UTF-8.
bool isValidUtf8_(std::string_view text);

// For names handed to the system: nullopt when a byte is not valid CP932; a
// kept byte of a name that is no UTF-8 is that byte again (sjisToUtf8 shows
// it as U+FFFD, so that its text is always UTF-8).
std::optional<std::string> sjisToUtf8Strict(std::string_view sjis);

// Every character kept: what CP932 holds as its bytes, the rest as above.
std::string utf8ToSjis(std::string_view utf8);

// For literals the program itself writes: they always convert, so a failure is a
// programming error and aborts loudly.
std::string utf8LiteralToSjis(std::string_view utf8);

}  // namespace vrk
