#pragma once
// Links of a page as a browser lists them: the href of every "a" element, in
// document order, resolved against the page's address. vrk-tool links prints
// them, and the tests hold the web views' link lists against it.
#include <string>
#include <string_view>

#include "text/StringList.h"

namespace vrk {

// The file: address of an absolute stored path, as a browser writes it
// (UTF-8, percent-encoded where an address may not hold the byte).
std::string fileUrl_(std::string_view path);

// A reference resolved against an absolute base address (RFC 3986), written
// as a browser does: "\" read as "/" in hierarchical addresses, the host in
// lower case, an empty path as "/", and bytes an address may not hold
// percent-encoded. Bytes are taken as they are: the caller gives the path
// and fragment in UTF-8 and the query in the page's own encoding, as a
// browser sends them.
std::string resolveUrl_(std::string_view base, std::string_view reference);

// The resolved hrefs of the page's "a" elements (a "base" element with an
// href moves the base), appended to links; their count. The page is
// Shift_JIS bytes, read by the tag reader's tokenizer.
int listPageLinks_(std::string_view page, const std::string& pageUrl, StringList& links);

}  // namespace vrk
