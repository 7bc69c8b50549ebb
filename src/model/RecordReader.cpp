#include "model/RecordReader.h"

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
      pending().append(word);
    else
      pending() += unescapeXML_(word);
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
      // The memo's pending text stays for the lines after the comment.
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
  (inComment_ ? *node_->aComment : node_->aMemo).push_back(std::move(pending()));
  pending().clear();
  return Step::kTaken;
}

RecordReader::Step RecordReader::endComment() {
  // Comment text after its last BR is no line.
  inComment_ = false;
  commentPending_.clear();
  return Step::kTaken;
}

RecordReader::Step RecordReader::endRecord() {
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
  memoPending_.clear();
  commentPending_.clear();
  inComment_ = false;
}

}  // namespace vrk
