/*
 * Builds the HTML texts of the export commands. The holder, calendar and tree pages each fill an
 * HTMLGEN from the holder's nodes and call one of its page operations. The plain and single-node
 * pages reuse only its prologue and templates, and write the node bodies themselves. treeOrderOf_
 * rebuilds the outline from the UID and ParentNodeID fields, so makeTreeHTML_ can give HTMLGEN
 * depths without a tree view. The rest builds the holder index, splices child memos into a page
 * skeleton, lists the months of a calendar run and writes the lines to disk.
 */
#include "html/HolderHTML.h"

#include <unordered_map>

#include "html/HTMLGEN.h"
#include "markup/TTAGNode.h"
#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "model/ModelServices.h"
#include "model/TreeBuild.h"
#include "platform/Path.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/FileIO.h"
#include "text/ForeignChar.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

constexpr std::string_view kDoctype =
    "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">";

// Glossary and Number holders have no page.
bool hasHolderPage(const MemoHolder& holder) {
  // The field is compared with its quotes, so only the exact quoted values suppress the page.
  const std::string kind = holder.getField_("NewNodeName");
  return kind != "\"Glossary\"" && kind != "\"Number\"";
}

void writeDefaultNodeHead(const MemoNode& node, StringList& lines) {
  lines.emplace_back("<HR>");
  lines.push_back(node.getName() + " | <a href=\"#TOP\">TOP</a><BR>");
}

}  // namespace

// For Glossary and Number holders, it writes no lines and still returns 0.
int makeHolderHTML_(const MemoHolder& holder, StringList& lines) {
  if (!hasHolderPage(holder)) return 0;
  HTMLGEN gen;
  NodeList nodes;
  holder.setNodeList_(nodes);
  gen.setTemplates_(nodes);
  return gen.makeHTML_(holder.getName(), lines);
}

int makeCalendarHTML_(const MemoHolder& holder, StringList& lines, const LocalTime& date) {
  HTMLGEN gen;
  NodeList nodes;
  holder.setNodeList_(nodes);
  gen.setTemplates_(nodes);
  return gen.makeCalendarMonth_(holder.getName(), lines, date);
}

// Takes the holder's stored children directly instead of setNodeList_, so the nodes come in
// storage order. The contents is flat. Memo lines are XML-escaped without the per-type handling of
// writeNodeBody_.
int makePlainHTML_(const MemoHolder& holder, StringList& lines) {
  HTMLGEN gen;
  NodeList nodes;
  for (std::size_t i = 0; i < holder.aNodes.aChildren.size(); ++i)
    nodes.emplace_back(holder.aNodes.aChildren.nameAt(i),
                       static_cast<MemoNode*>(holder.aNodes.aChildren.objectAt(i)));
  gen.setTemplates_(nodes);
  gen.writePrologue_(holder.getName(), lines);
  const auto& entries = gen.entries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    lines.push_back("<a href=\"#" + std::to_string(i) + "\">" + entries[i].name + "</a><BR>");
  lines.emplace_back("<HR>");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const MemoNode& node = *entries[i].node;
    // The header and footer templates are expanded without a subject, so they speak of the holder
    // rather than the node being written.
    if (gen.slot(HTMLGEN::kNodeHeader))
      gen.expand_(HTMLGEN::kNodeHeader, nullptr, lines);
    else
      writeDefaultNodeHead(node, lines);
    lines.push_back("<a name=\"" + std::to_string(i) + "\"></a>");
    for (const std::string& line : node.aMemo) lines.push_back(escapeXML_(line) + "<BR>");
    gen.expand_(HTMLGEN::kNodeFooter, nullptr, lines);
  }
  gen.expand_(HTMLGEN::kBodyFooter, nullptr, lines);
  lines.emplace_back("</BODY>");
  lines.emplace_back("</HTML>");
  return 0;
}

// The holder is used only for templates and the anchor index. A node whose holder is no MemoHolder
// gets no templates and anchor -1.
int exportHTML_(const MemoNode* node, StringList& lines) {
  if (!node) {
    modelServices().messages->showMessage("self=nil in MemoNode.exportHTML_");
    return -1;
  }
  HTMLGEN gen;
  const MemoHolder* holder = dynamic_cast<const MemoHolder*>(node->getHolder());
  NodeList nodes;
  if (holder) holder->setNodeList_(nodes);
  gen.setTemplates_(nodes);
  gen.writePrologue_(node->getName(), lines);
  if (gen.slot(HTMLGEN::kNodeHeader)) {
    gen.expand_(HTMLGEN::kNodeHeader, nullptr, lines);
  } else {
    lines.emplace_back("<HR>");
    lines.push_back(node->getName());
  }
  lines.push_back("<a name=\"" + std::to_string(holder ? holder->indexOfNode_(node) : -1) +
                  "\"></a>");
  // Only image/jpeg gets an img tag here, while writeNodeBody_ takes any image type. The comment
  // is shown whenever it is non-empty, whatever FlagHTMLComment says.
  if (unquote_(node->getField_("Content-Transfer-Encoding")) == "URL") {
    lines.push_back("<a href=\"" + unquote_(node->getField_("Filename")) + "\">" + node->getName() +
                    "</a>");
  } else if (unquote_(node->getField_("Content-Type")) == "image/jpeg") {
    lines.push_back("<img SRC=\"" + localURLOf_(*node) + "\">");
  } else {
    for (const std::string& line : node->aMemo) lines.push_back(escapeXML_(line) + "<BR>");
  }
  if (node->aComment && !node->aComment->empty()) {
    lines.emplace_back("<blockquote>");
    lines.emplace_back("<HR>");
    for (const std::string& line : *node->aComment) lines.push_back(escapeXML_(line) + "<BR>");
    lines.emplace_back("</blockquote>");
  }
  gen.expand_(HTMLGEN::kNodeFooter, nullptr, lines);
  gen.expand_(HTMLGEN::kBodyFooter, nullptr, lines);
  lines.emplace_back("</BODY>");
  lines.emplace_back("</HTML>");
  return 0;
}

// computeTreeParents_ gives each node a parent index or a negative value. Negative ones are
// gathered in the extra bucket at index count, which acts as a root. A stack of (parent, next
// child) pairs then walks depth first. A node's depth is the stack size minus one when it is
// emitted, so top-level nodes get 0.
std::vector<std::pair<MemoNode*, int>> treeOrderOf_(const MemoHolder& holder) {
  const int count = holder.countOfNodes();
  std::vector<std::string> uids(count), parents(count);
  std::vector<TreeLink> links;
  links.reserve(count);
  for (int i = 0; i < count; ++i) {
    const MemoNode& node = *holder.nodeAt_(i);
    uids[i] = unquote_(node.getField_("UID"));
    parents[i] = unquote_(node.getField_("ParentNodeID"));
    links.emplace_back(uids[i], parents[i]);
  }
  const std::vector<int> parentOf = computeTreeParents_(links);
  std::vector<std::vector<int>> children(count + 1);  // the last: top level
  for (int i = 0; i < count; ++i) children[parentOf[i] < 0 ? count : parentOf[i]].push_back(i);
  // Depth first without recursion, children in sequence order.
  std::vector<std::pair<MemoNode*, int>> order;
  order.reserve(count);
  std::vector<std::pair<int, std::size_t>> stack{{count, 0}};
  while (!stack.empty()) {
    auto& [parent, next] = stack.back();
    if (next == children[parent].size()) {
      stack.pop_back();
      continue;
    }
    // next is advanced through the reference before the push below, which may reallocate the stack
    // and invalidate the reference.
    const int child = children[parent][next++];
    order.emplace_back(holder.nodeAt_(child), static_cast<int>(stack.size()) - 1);
    stack.emplace_back(child, 0);
  }
  return order;
}

// Gives HTMLGEN the nodes in tree order and replaces levelOf with a lookup in depthOf, so the
// contents nesting and the LEVEL templates follow the UID outline. An unknown node gets -1.
// depthOf is captured by reference and lives until makeHTML_ returns.
int makeTreeHTML_(const MemoHolder& holder, StringList& lines) {
  if (!hasHolderPage(holder)) return 0;
  const auto order = treeOrderOf_(holder);
  std::unordered_map<const MemoNode*, int> depthOf;
  NodeList nodes;
  for (const auto& [node, depth] : order) {
    depthOf[node] = depth;
    nodes.emplace_back(node->getName(), node);
  }
  HTMLGEN gen;
  gen.levelOf = [&depthOf](const MemoNode& node) {
    const auto found = depthOf.find(&node);
    return found == depthOf.end() ? -1 : found->second;
  };
  gen.setTemplates_(nodes);
  return gen.makeHTML_(holder.getName(), lines);
}

// Each link targets the left frame. Bars go between names only, so the last name has no bar after
// it.
void makeHolderListHTML_(const MemoFile& file, StringList& lines) {
  lines.insert(lines.end(), {std::string(kDoctype), "<HTML>", "<HEAD>", "</HEAD>", "<BODY>"});
  const int count = file.countOfHolders();
  for (int i = 0; i < count; ++i) {
    const std::string name = file.holderAt_(i)->getName();
    lines.push_back("<a href=\"list_" + name + ".html\" target=\"left\">" + name + "</a> " +
                    (i + 1 < count ? "|" : ""));
  }
  lines.insert(lines.end(), {"</BODY>", "</HTML>"});
}

// A comment word whose second blank-separated part is vrk.exe is replaced by childMemo's lines for
// the third part, or dropped when childMemo has none. Example: "<!-- vrk.exe Menu -->" splits into
// <!--, vrk.exe, Menu and -->, so Menu is looked up. Every other word, including comments with
// fewer than three parts, is copied as its own line.
void expandIncludes_(const StringList& memo, const ChildMemo& childMemo, StringList& lines) {
  StringList words;
  toWordList_(memo, words, false);
  StringList parts;
  for (const std::string& word : words) {
    if (word.compare(0, 4, "<!--") == 0) {
      splitText_(trim_(word), " \t", parts);
      // Blank-separated words: runs of blanks give empty parts, skipped.
      StringList blankWords;
      for (const std::string& part : parts)
        if (!part.empty()) blankWords.push_back(part);
      if (blankWords.size() >= 3 && blankWords[1] == "vrk.exe") {
        if (const std::optional<StringList> child = childMemo(blankWords[2]))
          lines.insert(lines.end(), child->begin(), child->end());
        continue;
      }
    }
    lines.push_back(word);
  }
}

// Months are numbered as year*12 + month-1, so a range can cross a year end: from month 11 to
// month 2 of the next year gives four entries. The first month keeps its own day. When last's
// month is earlier, the loop never runs.
std::vector<LocalTime> monthsOfRange_(const LocalTime& first, const LocalTime& last,
                                      bool onlyMonth) {
  if (onlyMonth) return {first};
  // Whole months are compared, so the end month is made whatever its day.
  const int begin = first.year * 12 + (first.month - 1);
  const int end = last.year * 12 + (last.month - 1);
  std::vector<LocalTime> months;
  LocalTime month = first;
  for (int at = begin; at <= end; ++at) {
    if (at > begin) {
      month.year = at / 12;
      month.month = at % 12 + 1;
      month.day = 1;
    }
    months.push_back(month);
  }
  return months;
}

// Returns -1 before writing anything when the path cannot be named for the system. Every line ends
// in CR LF, the last one included. The whole text then goes to writeFileAtomic_, whose result is
// returned.
int saveHTMLLines_(const StringList& lines, std::string_view path, std::string* error) {
  const std::optional<std::string> os = toOsPath_(path);
  if (!os) {
    if (error) *error = "cannot name " + std::string(path) + " in this system's encoding";
    return -1;
  }
  // The page is Shift_JIS: every character it cannot hold goes as a
  // reference, which a browser shows as the character, wherever the page took
  // it from (escaped memo lines already hold references; names, templates and
  // CSV cells go in as they are).
  std::string bytes;
  for (const std::string& line : lines)
    bytes.append(foreignCharsAsReferences_(line)).append("\r\n");
  return writeFileAtomic_(*os, bytes, error);
}

}  // namespace vrk
