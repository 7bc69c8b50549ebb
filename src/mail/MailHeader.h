#pragma once
// Header texts of outgoing mail, and what ISO-2022-JP can carry.
#include <string>
#include <string_view>

#include "text/StringList.h"

namespace vrk {

// Whether ISO-2022-JP carries every character of the Shift_JIS text, so that
// a reader gets the same text back. It does not carry a character code page
// 932 lacks (kept in the model, text/ForeignChar.h), a byte code page 932
// leaves unassigned, a pair outside the rows of JIS X 0208 (the NEC and IBM
// extensions, the user-defined area), nor an escape or shift byte of the
// text itself, which would switch the reader's mode. Half-width katakana
// count as carried: they go as their full-width forms, as Japanese mail has
// always sent them.
bool jisCarries_(std::string_view text);

// The subject as encoded words "=?iso-2022-jp?B?...?=" of JIS that returns to
// ASCII. A subject whose JIS fits one word of at most 75 characters is one
// word (also plain ASCII); a longer one is cut between characters into such
// words, each a whole JIS text, joined by a folding line break ("\r\n ").
std::string encodeMailSubject_(std::string_view subject);

// The text as encoded words: "=?iso-2022-jp?B?...?=" when `jis`, else
// "=?utf-8?B?...?=" of its UTF-8. Each word is cut between characters and
// decodes on its own; none is longer than 66 characters, so that one fits a
// header line of 76 after its name ("Reply-To: ") or a folding space.
StringList encodedWords_(std::string_view text, bool jis);

// The subject header's value: encodeMailSubject_ when JIS carries it, else
// its UTF-8 words joined by folding line breaks ("\r\n ").
std::string encodeSubjectHeader_(std::string_view subject);

}  // namespace vrk
