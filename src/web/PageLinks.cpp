/*
 * Resolves the link targets of an HTML page against the page's address in the manner of RFC 3986.
 * splitUrl breaks an address into scheme, authority, path, query and fragment, and resolveUrl_
 * combines a reference with a base part by part. removeDotSegments and merge build the path, and
 * joinUrl puts the parts back together with percent-escapes. listPageLinks_ scans the page's
 * opening tags, lets the first base element with an href replace the page address, and appends
 * each resolved a href; paths and fragments are turned from Shift_JIS into UTF-8, while queries
 * keep the page's bytes.
 */
#include "web/PageLinks.h"

#include <vector>

#include "markup/TTAGNode.h"
#include "platform/SjisBridge.h"
#include "text/CharEX.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

struct UrlParts {
  std::string scheme;  // lower case, without ":"
  std::string authority;
  bool hasAuthority = false;
  std::string path;
  std::string query;
  bool hasQuery = false;
  std::string fragment;
  bool hasFragment = false;
};

// A letter first, then letters, digits, '+', '-' or '.'.
bool isSchemeChar(char c, bool first) {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

UrlParts splitUrl(std::string_view url) {
  UrlParts parts;
  std::size_t colon = 0;
  while (colon < url.size() && isSchemeChar(url[colon], colon == 0)) ++colon;
  // Only a run of scheme characters directly followed by ':' is a scheme: in "a/b:c" the run stops
  // at '/', so there is no scheme and the whole text stays path.
  if (colon > 0 && colon < url.size() && url[colon] == ':') {
    parts.scheme = lowerCase_(url.substr(0, colon));
    url.remove_prefix(colon + 1);
  }
  // The fragment is split off before the query, so a '?' after '#' belongs to the fragment.
  if (const auto hash = url.find('#'); hash != std::string_view::npos) {
    parts.hasFragment = true;
    parts.fragment = std::string(url.substr(hash + 1));
    url = url.substr(0, hash);
  }
  if (const auto mark = url.find('?'); mark != std::string_view::npos) {
    parts.hasQuery = true;
    parts.query = std::string(url.substr(mark + 1));
    url = url.substr(0, mark);
  }
  // The authority runs to the first '/' after "//"; "//host" gives authority "host" and an empty
  // path.
  if (url.substr(0, 2) == "//") {
    parts.hasAuthority = true;
    url.remove_prefix(2);
    const auto slash = url.find('/');
    parts.authority = std::string(url.substr(0, slash));
    url = slash == std::string_view::npos ? std::string_view() : url.substr(slash);
  }
  parts.path = std::string(url);
  return parts;
}

// RFC 3986 5.2.4.
std::string removeDotSegments(std::string_view path) {
  // Segments are kept as views into path; ".." drops the last kept one and is ignored at the top,
  // so "/a/b/../c/." gives "/a/c/" and "/.." gives "/".
  std::vector<std::string_view> out;
  const bool absolute = !path.empty() && path.front() == '/';
  std::size_t at = absolute ? 1 : 0;
  bool endsAsFolder = false;
  // Using <= lets a trailing '/' yield a final empty segment, which is kept, so "a/" comes back as
  // "a/".
  while (at <= path.size()) {
    const auto slash = path.find('/', at);
    const std::string_view segment =
        path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
    endsAsFolder = false;
    if (segment == "..") {
      if (!out.empty()) out.pop_back();
      endsAsFolder = true;
    } else if (segment == ".") {
      endsAsFolder = true;
    } else {
      out.push_back(segment);
    }
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  std::string result = absolute ? "/" : "";
  for (std::size_t i = 0; i < out.size(); ++i)
    result += std::string(out[i]) + (i + 1 < out.size() ? "/" : "");
  // A trailing "." or ".." leaves a folder path ("/a/b/.." gives "/a/"), but no '/' is added after
  // an empty last segment, whose '/' is already there: "a//." gives "a/".
  if (endsAsFolder && !out.empty() && !out.back().empty()) result += '/';
  return result;
}

std::string merge(const UrlParts& base, std::string_view path) {
  // A base with an authority and an empty path merges as though its path were "/".
  if (base.hasAuthority && base.path.empty()) return "/" + std::string(path);
  const auto slash = base.path.rfind('/');
  // The reference replaces everything after the base's last '/', and a base path without any '/'
  // is dropped whole: base "/a/b" with "c" gives "/a/c".
  return (slash == std::string::npos ? std::string() : base.path.substr(0, slash + 1)) +
         std::string(path);
}

// Percent-encodes what an address part may not hold; "%" stays (an escape
// already made).
std::string escape(std::string_view text, std::string_view unsafe) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes up to space, DEL and above, and the listed characters become '%' and two upper-case
    // hex digits, so a space becomes "%20"; '%' itself is escaped only where a caller lists it.
    if (byte <= 0x20 || byte >= 0x7F || unsafe.find(c) != std::string_view::npos) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

bool isHierarchical(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "file" || scheme == "ftp";
}

std::string joinUrl(const UrlParts& parts) {
  std::string url = parts.scheme + ":";
  // The whole authority is lower-cased, any user part included.
  if (parts.hasAuthority) url += "//" + lowerCase_(parts.authority);
  std::string path = parts.path;
  if (parts.hasAuthority && path.empty() && isHierarchical(parts.scheme)) path = "/";
  url += escape(path, "\"<>`{}");
  if (parts.hasQuery) url += "?" + escape(parts.query, "\"<>'");
  if (parts.hasFragment) url += "#" + escape(parts.fragment, "\"<>`");
  return url;
}

std::string trimmedReference(std::string_view reference) {
  // A browser drops blanks and control bytes around the address and tabs and
  // line breaks inside it.
  std::string text = trim_(reference);
  std::erase_if(text, [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
  return text;
}

// The page's reference with its path and fragment in UTF-8 and its query
// in the page's own bytes.
std::string referenceOfPage(std::string_view href) {
  const auto hash = href.find('#');
  const std::string_view beforeHash = href.substr(0, hash);
  const auto mark = beforeHash.find('?');
  // Only the path and the fragment go through sjisToUtf8; the query, '?' included, is appended
  // unchanged.
  std::string out = sjisToUtf8(beforeHash.substr(0, mark));
  if (mark != std::string_view::npos) out += std::string(beforeHash.substr(mark));
  if (hash != std::string_view::npos) out += "#" + sjisToUtf8(href.substr(hash + 1));
  return out;
}

}  // namespace

std::string fileUrl_(std::string_view path) {
  std::string utf8 = sjisToUtf8(path);
  for (char& c : utf8)
    if (c == '\\') c = '/';
  if (utf8.empty() || utf8.front() != '/') utf8.insert(utf8.begin(), '/');
  return "file://" + escape(utf8, "\"<>`{}#?%");
}

std::string resolveUrl_(std::string_view base, std::string_view reference) {
  UrlParts ref = splitUrl(trimmedReference(reference));
  const UrlParts baseParts = splitUrl(base);
  // The reference's own scheme decides, else the base's.
  const std::string& scheme = ref.scheme.empty() ? baseParts.scheme : ref.scheme;
  if (isHierarchical(scheme)) {
    // "\" separates like "/" up to the query; a "http:x" relative to a http
    // base is relative.
    for (char& c : ref.path)
      if (c == '\\') c = '/';
    if (ref.scheme == baseParts.scheme && !ref.hasAuthority && isHierarchical(scheme)) {
      ref.scheme.clear();
      if (ref.path.substr(0, 2) == "//")
        ref = splitUrl(trimmedReference(reference).substr(scheme.size() + 1));
    }
  }
  UrlParts target;
  // A reference that still has a scheme is taken whole, with only its dot segments removed.
  if (!ref.scheme.empty()) {
    target = ref;
    target.path = removeDotSegments(ref.path);
  } else {
    target.scheme = baseParts.scheme;
    if (ref.hasAuthority) {
      target.hasAuthority = true;
      target.authority = ref.authority;
      target.path = removeDotSegments(ref.path);
      target.hasQuery = ref.hasQuery;
      target.query = ref.query;
    } else {
      target.hasAuthority = baseParts.hasAuthority;
      target.authority = baseParts.authority;
      if (ref.path.empty()) {
        target.path = baseParts.path;
        target.hasQuery = ref.hasQuery || baseParts.hasQuery;
        target.query = ref.hasQuery ? ref.query : baseParts.query;
      } else {
        // A path starting with '/' replaces the base's path; any other path is first joined to the
        // base's folder.
        target.path =
            removeDotSegments(ref.path.front() == '/' ? ref.path : merge(baseParts, ref.path));
        target.hasQuery = ref.hasQuery;
        target.query = ref.query;
      }
    }
    // In every case the fragment is the reference's, and the base's fragment is dropped.
    target.hasFragment = ref.hasFragment;
    target.fragment = ref.fragment;
  }
  return joinUrl(target);
}

int listPageLinks_(std::string_view page, const std::string& pageUrl, StringList& links) {
  StringList words;
  WordScanner(words, false).feed(page);
  std::string base = pageUrl;
  bool baseSeen = false;
  int count = 0;
  for (const std::string& word : words) {
    // Only opening tags pass: words of at least three bytes that start with '<' but not with "</"
    // or "<!".
    if (word.size() < 3 || word.front() != '<' || word[1] == '/' || word[1] == '!') continue;
    const SplitTag tag = splitTag_(word);
    const std::string name = lowerCase_(tag.name);
    if (name != "a" && name != "base") continue;
    std::string href;
    bool hasHref = false;
    for (const std::string& attr : tag.attrs) {
      const auto equal = attr.find('=');
      // Only the first attribute named href, in any letter case, is used, and later ones are
      // ignored.
      if (equal == std::string::npos || !sameText_(trim_(attr.substr(0, equal)), "href")) continue;
      const std::string value = trim_(attr.substr(equal + 1));
      // The value is unquoted with ' when it starts with one, else with ".
      href = unquote_(value, !value.empty() && value.front() == '\'' ? '\'' : '"');
      hasHref = true;
      break;
    }
    // Elements without an href are skipped, and a base without one does not take the place of the
    // first base.
    if (!hasHref) continue;
    if (name == "base") {
      // Only the first base element counts, as in a browser.
      if (!baseSeen) base = resolveUrl_(pageUrl, referenceOfPage(href));
      baseSeen = true;
      continue;
    }
    // Links before the base element are resolved against the page address, because the base
    // changes only from that point on.
    links.push_back(resolveUrl_(base, referenceOfPage(href)));
    ++count;
  }
  // The count covers only the links added by this call; entries already in links are kept.
  return count;
}

}  // namespace vrk
