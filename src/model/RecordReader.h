#pragma once
// The words of one Record element read straight into a new node, without a
// tag tree, for the shape nearly every record has: Field and BR elements, text,
// and a Comment of text and BR elements. Any other word is refused; the caller
// then gives the record's words to the tag tree reader, which reads every
// shape (and reports every fault) the same way this one would have.
#include <memory>
#include <string>
#include <string_view>

#include "model/MemoNode.h"

namespace vrk {

class MemoHolder;

class RecordReader {
 public:
  enum class Step { kTaken, kClosed, kRefused };

  // Answers whether word opens a record this reader takes; if so it starts
  // reading into a new node of holder.
  bool begin(std::string_view word, MemoHolder& holder);
  bool reading() const { return node_ != nullptr; }
  // One word after the opening one. After kClosed the node is complete; after
  // kRefused the reader is idle again.
  Step take(std::string_view word);
  // The name attribute as written, and the node read, after kClosed.
  const std::string& writtenName() const { return writtenName_; }
  std::unique_ptr<MemoNode> finish();

 private:
  void reset();
  Step lineBreak();
  Step endComment();
  Step endRecord();
  // The lines of the memo or of the comment, and the text since their last BR.
  struct Text {
    StringList lines;
    std::string pending;
    void moveLinesTo(StringList& target);
    void clear();  // keeps the room
  };
  Text& text() { return inComment_ ? comment_ : memo_; }

  std::unique_ptr<MemoNode> node_;
  std::string writtenName_;
  Text memo_;
  Text comment_;
  bool inComment_ = false;
};

}  // namespace vrk
