/*
 * Turns a UTF-8 page into Shift_JIS bytes whose charset declaration agrees. The first meta tag
 * mentioning a charset is replaced by the Shift_JIS meta. A page without one gets that meta after
 * its head start tag. The whole page is then converted and passed through
 * foreignCharsAsReferences_.
 */
#include "web/PageSave.h"

#include "platform/SjisBridge.h"
#include "text/CharEX.h"
#include "text/ForeignChar.h"

namespace vrk {
namespace {

constexpr std::string_view kDeclaration = "<meta charset=\"Shift_JIS\">";

// The end of the tag that begins at `at`.
std::size_t tagEnd(const std::string& page, std::size_t at) {
  const std::size_t end = page.find('>', at);
  return end == std::string::npos ? page.size() : end + 1;
}

// Replaces the first charset declaration; false when there is none.
bool rewriteDeclaration(std::string& page) {
  const std::string lower = lowerCase_(page);
  // Any meta tag holding "charset" anywhere matches, so an http-equiv tag with content="...;
  // charset=..." is replaced whole; the function returns after the first replacement.
  for (std::size_t at = lower.find("<meta"); at != std::string::npos;
       at = lower.find("<meta", at + 1)) {
    const std::size_t end = tagEnd(page, at);
    const std::string_view tag = std::string_view(lower).substr(at, end - at);
    if (tag.find("charset") == std::string_view::npos) continue;
    page.replace(at, end - at, kDeclaration);
    return true;
  }
  return false;
}

}  // namespace

std::string pageForShiftJis_(std::string_view utf8Page) {
  std::string page(utf8Page);
  if (!rewriteDeclaration(page)) {
    const std::string lower = lowerCase_(page);
    // "<head" counts only when '>' or whitespace follows it, or it ends the text. Without a head
    // the declaration goes at offset 0; "<html><head><title>" gets it just before "<title>".
    std::size_t head = lower.find("<head");
    // "<header" is no head.
    while (head != std::string::npos && head + 5 < lower.size() && lower[head + 5] != '>' &&
           lower[head + 5] != ' ' && lower[head + 5] != '\t' && lower[head + 5] != '\n' &&
           lower[head + 5] != '\r')
      head = lower.find("<head", head + 1);
    page.insert(head == std::string::npos ? 0 : tagEnd(page, head), kDeclaration);
  }
  return foreignCharsAsReferences_(utf8ToSjis(page));
}

}  // namespace vrk
