/*
 * Builds HTML pages as line lists from a holder's nodes. setTemplates_ puts each node either into
 * one of twenty template slots, when its trimmed name matches a "*HTML ..." key exactly, or into
 * the ordered content entries. makeHTML_ and makeCalendarMonth_ both start with writePrologue_.
 * They pick each node's header and footer templates through getNodeHeader_ and getNodeFooter_, and
 * they write each node's body with writeNodeBody_. Slot and entry pointers are borrowed from the
 * node list, so the nodes must outlive the page operation; setTemplates_ calls clear_ itself
 * before filling.
 */
#include "html/HTMLGEN.h"

#include <algorithm>
#include <chrono>

#include "model/MemoNode.h"
#include "model/ModelServices.h"
#include "text/CharEX.h"
#include "text/Format.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// This doctype line opens every page written here, the standalone CSV page included.
constexpr std::string_view kDoctype =
    "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">";

// The order must match the Slot enum exactly. keyOf and setTemplates_ turn an index here into a
// slot, so a key out of place would send its template into the wrong slot.
constexpr std::array<std::string_view, HTMLGEN::kCountOfSlots> kKeys = {
    "*HTML",
    "*HTML HEAD",
    "*HTML BODY",
    "*HTML BODY HEADER",
    "*HTML BODY FOOTER",
    "*HTML NODE HEADER",
    "*HTML NODE FOOTER",
    "*HTML NODE HEADER LEVEL=0",
    "*HTML NODE HEADER LEVEL=1",
    "*HTML NODE HEADER LEVEL=2",
    "*HTML NODE HEADER LEVEL=3",
    "*HTML NODE FOOTER LEVEL=0",
    "*HTML NODE FOOTER LEVEL=1",
    "*HTML NODE FOOTER LEVEL=2",
    "*HTML NODE FOOTER LEVEL=3",
    "*HTML NODE HEADER A",
    "*HTML NODE HEADER B",
    "*HTML NODE FOOTER A",
    "*HTML NODE FOOTER B",
    "*HTML URL MemoNode",
};

// Puts CR LF between lines but not after the last one, so a one-line list comes back unchanged and
// an empty list gives an empty string. It is used to test a comment for blankness and to fold the
// BODY memo into one tag.
std::string joinCRLF(const StringList& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

// Turns a calendar day into a LocalTime at midnight, so that grid cells can be compared with the
// dates parsed from node names.
LocalTime fromDays(std::chrono::sys_days days) {
  const std::chrono::year_month_day ymd{days};
  LocalTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = t.minute = t.second = t.millisecond = 0;
  return t;
}

// Compares only the date part; the time fields of both sides are ignored.
bool sameDay(const LocalTime& a, const LocalTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Keeps the last two decimal digits with a leading zero: 7 gives "07" and 112 gives "12".
std::string twoDigits(int n) { return std::string{char('0' + n / 10 % 10), char('0' + n % 10)}; }

}  // namespace

std::string_view HTMLGEN::keyOf(Slot slot) { return kKeys[slot]; }

// By default the depth comes from the node's own getLevel. makeTreeHTML_ replaces levelOf with
// depths worked out from UID links.
HTMLGEN::HTMLGEN() : levelOf([](const MemoNode& node) { return node.getLevel(); }) {}

// Empties every slot and drops the content entries. flagHTMLComment is left alone here;
// setTemplates_ resets it.
void HTMLGEN::clear_() {
  aSlots.fill(nullptr);
  aEntries.clear();
}

// Walks the nodes in list order and skips null ones. A name that is empty or does not start with
// '*' becomes a content entry. A '*' name that matches no key exactly is dropped: it is neither
// content nor template.
void HTMLGEN::setTemplates_(const NodeList& nodes) {
  clear_();
  flagHTMLComment = true;
  for (const auto& [listed, node] : nodes) {
    if (!node) continue;
    std::string name = trim_(node->getName());
    if (name.empty() || name[0] != '*') {
      aEntries.push_back({std::move(name), node});
      continue;
    }
    const auto key = std::find(kKeys.begin(), kKeys.end(), name);
    if (key != kKeys.end()) aSlots[key - kKeys.begin()] = node;  // the last one wins
  }
  // The field value is compared together with its quote marks, so only the exact quoted text
  // "false" turns comments off.
  if (aSlots[kHTML] && aSlots[kHTML]->getField_("FlagHTMLComment") == "\"false\"")
    flagHTMLComment = false;
}

// Picks the header in priority order. An explicit HTML_HEADER of "A" or "B" wins when that slot is
// filled. Next comes the LEVEL=n template for depths 0 to 3, then the generic NODE HEADER, which
// may itself be null. Example: a node at depth 2 with no HTML_HEADER and no LEVEL=2 template falls
// through to NODE HEADER.
MemoNode* HTMLGEN::getNodeHeader_(const MemoNode& node) const {
  const std::string choice = node.getField_("HTML_HEADER");
  if (choice == "\"A\"" && aSlots[kNodeHeaderA]) return aSlots[kNodeHeaderA];
  if (choice == "\"B\"" && aSlots[kNodeHeaderB]) return aSlots[kNodeHeaderB];
  const int level = levelOf(node);
  // Depths outside 0..3, such as -1 for a node with no tree item or 5 for deep nesting, skip the
  // level slots.
  if (level >= 0 && level <= 3 && aSlots[kNodeHeaderLevel0 + level])
    return aSlots[kNodeHeaderLevel0 + level];
  return aSlots[kNodeHeader];
}

// Mirrors getNodeHeader_, using the HTML_FOOTER field and the footer slots.
MemoNode* HTMLGEN::getNodeFooter_(const MemoNode& node) const {
  const std::string choice = node.getField_("HTML_FOOTER");
  if (choice == "\"A\"" && aSlots[kNodeFooterA]) return aSlots[kNodeFooterA];
  if (choice == "\"B\"" && aSlots[kNodeFooterB]) return aSlots[kNodeFooterB];
  const int level = levelOf(node);
  if (level >= 0 && level <= 3 && aSlots[kNodeFooterLevel0 + level])
    return aSlots[kNodeFooterLevel0 + level];
  return aSlots[kNodeFooter];
}

// Chooses one rendering by fields, and the first match wins. A URL transfer encoding gives a link
// to Filename; an image type gives a linked img tag; text/csv gives a bordered table.
// FlagHTMLMemoAddBR "false" copies the memo raw; otherwise each memo line is escaped and ends in
// <BR>. The comment follows only when withComment is set.
void HTMLGEN::writeNodeBody_(const MemoNode& node, StringList& lines, bool withComment) const {
  const std::string& name = node.getName();
  std::string type = unquote_(node.getField_("Content-Type"));
  // A node with no fields, or with no Content-Type, is treated as plain text.
  if (node.aFields.empty() || type.empty()) type = "text";
  const std::string encoding = unquote_(node.getField_("Content-Transfer-Encoding"));
  const std::string file = unquote_(node.getField_("Filename"));
  if (encoding == "URL") {
    lines.push_back("<a href=\"" + file + "\">" + name + "</a>");
  } else if (type.compare(0, 5, "image") == 0) {
    const std::string url = localURLOf_(node);
    const std::string width = unquote_(node.getField_("Width"));
    const std::string height = unquote_(node.getField_("Height"));
    // An empty Width or Height leaves its attribute out, which leaves only extra spaces in the
    // tag.
    const std::string w = width.empty() ? std::string() : "Width=" + width;
    const std::string h = height.empty() ? std::string() : "Height=" + height;
    const std::string image = "<img SRC=\"" + url + "\" " + w + " " + h + ">";
    const std::string link = unquote_(node.getField_("Link"));
    // The image links to its Link field when one is set, and otherwise to the image itself.
    lines.push_back("<a href=\"" + (link.empty() ? url : link) + "\">" + image + "</a>");
  } else if (type == "text/csv") {
    lines.push_back("<table BORDER>");
    csvToTableRows_(node.aMemo, lines);
    lines.push_back("</table>");
  } else if (node.getField_("FlagHTMLMemoAddBR") == "\"false\"") {
    lines.insert(lines.end(), node.aMemo.begin(), node.aMemo.end());
  } else {
    for (const std::string& line : node.aMemo) lines.push_back(escapeHTML_(line) + "<BR>");
  }
  // The comment is joined before the blank test, so a comment made only of blank lines writes
  // nothing.
  if (!withComment || !node.aComment || isBlank_(joinCRLF(*node.aComment))) return;
  // With FlagHTMLCommentAddBR "false", the comment lines go out unescaped and without the
  // blockquote frame.
  if (node.getField_("FlagHTMLCommentAddBR") == "\"false\"") {
    lines.insert(lines.end(), node.aComment->begin(), node.aComment->end());
    return;
  }
  lines.push_back("<blockquote>");
  lines.push_back("<HR>");
  for (const std::string& line : *node.aComment) lines.push_back(escapeHTML_(line) + "<BR>");
  lines.push_back("</blockquote>");
}

// With a subject, the template is expanded against that node, so the node's fields fill it.
// Without one, it is expanded against its holder, or against itself when it has no holder.
void HTMLGEN::expand_(Slot s, const MemoNode* subject, StringList& lines) const {
  const MemoNode* tmpl = aSlots[s];
  if (!tmpl) return;
  if (subject) {
    tmpl->expandTemplate_(*subject, lines);
  } else {
    // The page's own templates speak of the holder that holds them.
    const TObjectNamed* holder = tmpl->getHolder();
    tmpl->expandTemplate_(holder ? *holder : static_cast<const TObjectNamed&>(*tmpl), lines);
  }
}

// When the HEAD template is present, it replaces the default META and TITLE lines entirely, and
// title is then unused. The BODY template's memo is trimmed and becomes the attributes of the body
// tag: a memo of bgcolor=white gives <BODY bgcolor=white>.
void HTMLGEN::writePrologue_(std::string_view title, StringList& lines) const {
  lines.emplace_back(kDoctype);
  lines.emplace_back("<HTML>");
  lines.emplace_back("<HEAD>");
  if (aSlots[kHead]) {
    expand_(kHead, nullptr, lines);
  } else {
    lines.emplace_back("  <META>");
    lines.push_back("  <TITLE>" + std::string(title) + "</TITLE>");
  }
  lines.emplace_back("</HEAD>");
  if (aSlots[kBody])
    lines.push_back("<BODY " + trim_(joinCRLF(aSlots[kBody]->aMemo)) + ">");
  else
    lines.emplace_back("<BODY>");
  expand_(kBodyHeader, nullptr, lines);
}

// Writes the prologue and a nested table of contents linking to numbered anchors, then each
// entry's header, anchor, body and footer, then the BODY FOOTER. Anchor numbers are entry indices,
// so the contents links and the anchors must both follow aEntries order. Always returns 0.
int HTMLGEN::makeHTML_(std::string_view title, StringList& lines) const {
  writePrologue_(title, lines);
  // Table of contents. A node without a tree item (depth -1) counts as top
  // level, so a list view's page is not indented at all.
  int running = 0;
  for (std::size_t i = 0; i < aEntries.size(); ++i) {
    // Negative depths are clamped to 0.
    const int depth = std::max(levelOf(*aEntries[i].node), 0);
    // Example: depths 0, 1, 1, 0 open one blockquote before the second entry and close it before
    // the fourth.
    if (depth < running)
      lines.insert(lines.end(), running - depth, "</blockquote>");
    else if (depth > running)
      lines.emplace_back("<blockquote>");
    lines.push_back("<a href=\"#" + std::to_string(i) + "\">" + aEntries[i].name + "</a><BR>");
    running = depth;
  }
  // Closes whatever nesting is left after the last entry, so the contents ends at top level.
  if (running > 0) lines.insert(lines.end(), running, "</blockquote>");
  lines.emplace_back("<HR>");
  for (std::size_t i = 0; i < aEntries.size(); ++i) {
    const MemoNode& node = *aEntries[i].node;
    // When a URL MemoNode template exists, a URL-encoded node is written by expanding the node
    // against itself. Its header, anchor, body and footer are all skipped.
    if (aSlots[kURLMemoNode] && unquote_(node.getField_("Content-Transfer-Encoding")) == "URL") {
      node.expandTemplate_(node, lines);
      continue;
    }
    // With no header template at all, the default is a rule, then the name with a link back to
    // TOP.
    if (const MemoNode* header = getNodeHeader_(node)) {
      header->expandTemplate_(node, lines);
    } else {
      lines.emplace_back("<HR>");
      lines.push_back(node.getName() + " | <a href=\"#TOP\">TOP</a><BR>");
    }
    lines.push_back("<a name=\"" + std::to_string(i) + "\"></a>");
    writeNodeBody_(node, lines, flagHTMLComment);
    if (const MemoNode* footer = getNodeFooter_(node)) footer->expandTemplate_(node, lines);
  }
  expand_(kBodyFooter, nullptr, lines);
  lines.emplace_back("</BODY>");
  lines.emplace_back("</HTML>");
  return 0;
}

// Lays out a Sunday-first grid and lists, under each day, the entries whose names parse to that
// date. It then writes those entries in grid order under anchors numbered from 0. Unlike
// makeHTML_, it uses only the generic NODE HEADER and FOOTER. Always returns 0.
int HTMLGEN::makeCalendarMonth_(std::string_view title, StringList& lines,
                                const LocalTime& date) const {
  using namespace std::chrono;
  writePrologue_(title, lines);
  const year_month ym{year{date.year}, month{static_cast<unsigned>(date.month)}};
  const sys_days first{ym / day{1}};
  const sys_days last{ym / std::chrono::last};
  // c_encoding is 0 for Sunday, so subtracting it steps back to the week's Sunday. A month that
  // starts on a Wednesday (3) starts the grid three days earlier.
  const sys_days start = first - days{weekday{first}.c_encoding()};

  lines.emplace_back("<CENTER>");
  lines.push_back(std::to_string(date.year) + "/" + twoDigits(date.month));
  lines.insert(lines.end(),
               {"<TABLE BORDER>", "<TR BGColor=#EEEEEE>",
                "  <TD BGColor=#FFEEEE><DIV align=center>SUN</DIV></TD>",
                "  <TD><DIV align=center>MON</DIV></TD>", "  <TD><DIV align=center>TUE</DIV></TD>",
                "  <TD><DIV align=center>WED</DIV></TD>", "  <TD><DIV align=center>THU</DIV></TD>",
                "  <TD><DIV align=center>FRI</DIV></TD>",
                "  <TD BGColor=#EEFFEE><DIV align=center>SAT</DIV></TD>", "</TR>"});

  // Each node's date once; a name that is no valid date lands nowhere.
  const LocalTime now = modelServices().clock->now();
  // The dates are parsed once up front, because every grid day rescans all entries. The clock
  // fills in any missing year, month or day.
  std::vector<std::optional<LocalTime>> dates;
  dates.reserve(aEntries.size());
  for (const Entry& entry : aEntries) dates.push_back(getDateOfName_(entry.node->getName(), now));

  std::vector<const MemoNode*> linked;
  bool lastWritten = false;
  int k = 0;
  // The loop stops after a Saturday, once at least 32 cells are written and the month's last day
  // is done. Example: a 28-day month that starts on Sunday ends on a Saturday at cell 28, yet the
  // grid runs one more week to cell 35 because of the 32-cell minimum.
  for (sys_days d = start;; d += days{1}) {
    const unsigned weekdayOf = weekday{d}.c_encoding();
    const LocalTime cell = fromDays(d);
    if (k % 7 == 0) lines.emplace_back("<TR>");
    const char* opening = weekdayOf == 0   ? "  <TD BGColor=#FFEEEE>"
                          : weekdayOf == 6 ? "  <TD BGColor=#EEFFEE>"
                                           : "  <TD>";
    // The 1st of a month shows as MM/DD, such as 03/01, to mark where a month begins inside the
    // grid. Other days show just the number.
    const std::string label = cell.day == 1 ? twoDigits(cell.month) + "/" + twoDigits(cell.day)
                                            : std::to_string(cell.day);
    lines.push_back(opening + std::string("<DIV align=right>") + label + "</DIV>");
    for (std::size_t i = 0; i < aEntries.size(); ++i) {
      if (!dates[i] || !sameDay(*dates[i], cell)) continue;
      // The cell shows the name without its first word, which is the date. A name that is only the
      // date shows "*".
      std::string rest = trim_(splitWord_(aEntries[i].node->getName()).second);
      if (rest.empty()) rest = "*";
      // The anchor number is the count linked so far, which matches the order the bodies are
      // written below. Days of the neighbouring months at the grid edges are matched too.
      lines.push_back("<a href=\"#" + std::to_string(linked.size()) + "\">" + rest + "</a><BR>");
      linked.push_back(aEntries[i].node);
    }
    lines.emplace_back("</TD>");
    if (k % 7 == 6) lines.emplace_back("</TR>");
    ++k;
    if (d == last) lastWritten = true;
    if (weekdayOf == 6 && k >= 32 && lastWritten) break;
  }
  lines.insert(lines.end(), {"</TABLE>", "</CENTER>", "<HR>"});
  for (std::size_t j = 0; j < linked.size(); ++j) {
    const MemoNode& node = *linked[j];
    if (aSlots[kNodeHeader]) {
      expand_(kNodeHeader, &node, lines);
    } else {
      lines.emplace_back("<HR>");
      lines.push_back(node.getName() + " | <a href=\"#TOP\">TOP</a><BR>");
    }
    lines.push_back("<a name=\"" + std::to_string(j) + "\"></a>");
    writeNodeBody_(node, lines, flagHTMLComment);
    expand_(kNodeFooter, &node, lines);
  }
  expand_(kBodyFooter, nullptr, lines);
  lines.emplace_back("</BODY>");
  lines.emplace_back("</HTML>");
  return 0;
}

// Takes the first word of the name, keeps up to eight of its digits, and reads them as year, month
// and day groups of 4, 2 and 2 digits; a missing or zero group takes its value from now. Example:
// the word "1/2/3" gives digits 123, read as year 123 with month and day from now, because
// separators are not honoured. A word with no digits gives today.
std::optional<LocalTime> HTMLGEN::getDateOfName_(std::string_view name, const LocalTime& now) {
  const std::string word = trim_(splitWord_(name).first);
  std::string digits;
  for (char c : word) {
    if (digits.size() == 8) break;
    if (c >= '0' && c <= '9') digits += c;
  }
  auto group = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < std::min(digits.size(), from + count); ++i)
      value = value * 10 + (digits[i] - '0');
    return value;
  };
  LocalTime date;
  date.year = group(0, 4);
  date.month = group(4, 2);
  date.day = group(6, 2);
  if (date.year == 0) date.year = now.year;
  if (date.month == 0) date.month = now.month;
  if (date.day == 0) date.day = now.day;
  date.hour = date.minute = date.second = date.millisecond = 0;
  // Only upper bounds need checking, since zeros were already replaced. A day past the month's
  // end, such as 31 in a 30-day month, gives no value.
  if (date.month > 12 || date.day > daysInMonth(date.year, date.month)) return std::nullopt;
  return date;
}

std::string localURLOf_(const MemoNode& node) {
  std::string url = replaceAll_(unquote_(node.getField_("Filename")), "\\", "/");
  if (url.size() > 2 && url[1] == ':') url = "file:///" + url.substr(0, 1) + "|" + url.substr(2);
  return url;
}

// Writes one row per memo line, empty lines included. An empty cell gets &nbsp; so that the
// bordered table still draws it.
void csvToTableRows_(const StringList& memo, StringList& lines) {
  StringList cells;
  for (const std::string& line : memo) {
    lines.emplace_back("  <tr>");
    splitText_(line, ",", cells);
    for (const std::string& cell : cells)
      lines.push_back("    <td>" + (cell.empty() ? std::string("&nbsp;") : cell) + "</td>");
    lines.emplace_back("  </tr>");
  }
}

// The page declares Shift_JIS, the encoding saveHTMLLines_ writes. The caption and generator are
// inserted as given, without escaping.
void csvToHTMLPage_(const StringList& memo, StringList& lines, std::string_view caption,
                    std::string_view generator) {
  lines.insert(
      lines.end(),
      {std::string(kDoctype), "<html>", "<head>",
       "   <meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">",
       "   <meta name=\"GENERATOR\" content=\"" + std::string(generator) + "\">", "</head>",
       "<body>", "<center><table BORDER >", "<caption>" + std::string(caption) + "</caption>"});
  csvToTableRows_(memo, lines);
  lines.insert(lines.end(), {"</table></center>", "</body>", "</html>"});
}

}  // namespace vrk
