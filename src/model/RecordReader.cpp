#include "model/RecordReader.h"

#include <iterator>
#include <utility>

#include "markup/TTAGNode.h"
#include "model/MemoHolder.h"
#include "text/StringEX.h"

namespace vrk {

bool RecordReader::begin(std::string_view word, MemoHolder& holder) {
  if (!word.starts_with("<Record")) return false;
  SplitTag tag = splitTag_(word);
  if (tag.name != "Record" || tag.isEmptyElement || tag.isEndTag) return false;
  writtenName_ = attrValue_(tag.attrs, "name");
  reset();
  node_ = holder.createNode();
  return true;
}

RecordReader::Step RecordReader::take(std::string_view word) {
  if (!word.starts_with('<')) {
    if (word.find('&') == std::string_view::npos)
      text().pending.append(word);
    else
      text().pending += unescapeXML_(word);
    return Step::kTaken;
  }
  // The words a writer makes read as the tag reader would, without splitting.
  if (word == "<BR/>") return lineBreak();
  if (word == "</Comment>" && inComment_) return endComment();
  if (word == "</Record>" && !inComment_) return endRecord();
  SplitTag tag = splitTag_(word);
  const std::string& name = tag.name;
  // An empty element is a leaf whatever else its word says, as the tag tree
  // reads it.
  if (tag.isEmptyElement && name == "BR") return lineBreak();
  if (!inComment_) {
    if (tag.isEmptyElement && name == "Field") {
      node_->readFieldAttrs_(std::move(tag.attrs));
      return Step::kTaken;
    }
    if (name == "Comment" && !tag.isEndTag) {
      // A later comment replaces an earlier one; the memo's pending text
      // stays for the lines after it.
      node_->aComment.emplace();
      inComment_ = !tag.isEmptyElement;
      return Step::kTaken;
    }
    if (tag.isEndTag && !tag.isEmptyElement && name == "Record") return endRecord();
  } else if (tag.isEndTag && !tag.isEmptyElement && name == "Comment") {
    return endComment();
  }
  reset();
  return Step::kRefused;
}

RecordReader::Step RecordReader::lineBreak() {
  Text& open = text();
  open.lines.push_back(std::move(open.pending));
  open.pending.clear();
  return Step::kTaken;
}

void RecordReader::Text::moveLinesTo(StringList& target) {
  // Gathered in a list that keeps its room, and handed over at the size they have.
  target.reserve(lines.size());
  std::move(lines.begin(), lines.end(), std::back_inserter(target));
  clear();
}

void RecordReader::Text::clear() {
  lines.clear();
  pending.clear();
}

RecordReader::Step RecordReader::endComment() {
  // Comment text after its last BR is no line.
  comment_.moveLinesTo(*node_->aComment);
  inComment_ = false;
  return Step::kTaken;
}

RecordReader::Step RecordReader::endRecord() {
  // Memo text after the last BR is no line either.
  memo_.moveLinesTo(node_->aMemo);
  node_->decodeContent();
  return Step::kClosed;
}

std::unique_ptr<MemoNode> RecordReader::finish() {
  std::unique_ptr<MemoNode> node = std::move(node_);
  reset();
  return node;
}

void RecordReader::reset() {
  node_.reset();
  memo_.clear();
  comment_.clear();
  inComment_ = false;
}

}  // namespace vrk
