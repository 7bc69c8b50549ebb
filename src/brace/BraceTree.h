#pragma once
// Brace-structured memos (figure and scene files of the Poser kind): a line
// "{" opens a block that belongs to the line before it, a line "}" closes it.
// The reader turns memo lines into a tree of items, the writer turns a tree
// back into lines. Both walk without recursion, so that crafted nesting
// cannot overflow the stack, and the reader stops at a depth cap.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/StringList.h"

namespace vrk {

class AgentAPLAbs;

// One item of the tree. A Block keeps the lines of a bulky block unexpanded
// (braces included, trimmed); a LongLine item shows "\" + the line and keeps
// the line itself as its data.
struct BraceItem {
  enum class Kind { Plain, Block, LongLine };
  Kind kind = Kind::Plain;
  std::string text;
  StringList data;
  std::vector<std::unique_ptr<BraceItem>> children;

  BraceItem() = default;
  BraceItem(Kind kind_, std::string text_, StringList data_ = {})
      : kind(kind_), text(std::move(text_)), data(std::move(data_)) {}
  // Frees the subtree without recursion.
  ~BraceItem();
  BraceItem(const BraceItem&) = delete;
  BraceItem& operator=(const BraceItem&) = delete;
  BraceItem(BraceItem&&) = default;
  BraceItem& operator=(BraceItem&&) = default;

  BraceItem& add_(Kind kind_, std::string text_, StringList data_ = {});
};

// The tree: the children of root are the top-level items.
struct BraceTree {
  BraceItem root;
  std::size_t countOfItems() const;
};

// Progress and Break of a walk: the agent's break flag and status line, and
// a pump that lets pending window events run (none in the tool).
class BraceProgress {
 public:
  explicit BraceProgress(AgentAPLAbs* agent, std::function<void()> pumpEvents = {})
      : agent_(agent), pump_(std::move(pumpEvents)) {}
  bool isBroken();
  void pump();
  // One step more; every `every` steps, when a second has passed since the
  // last report, events run and the status line shows text().
  void step_(long every, const std::function<std::string()>& text);
  // Every `every` steps: events run; answers true when Break was pressed.
  bool stepCheck_(long every);
  void message_(std::string_view text);
  long steps() const { return steps_; }

 private:
  AgentAPLAbs* agent_;
  std::function<void()> pump_;
  long steps_ = 0;
  std::chrono::steady_clock::time_point reported_ = std::chrono::steady_clock::now();
};

// Lines longer than this show as "\" + the line with the line kept as data.
constexpr std::size_t kBraceLongLine = 251;
// Items nested deeper than this are not read.
constexpr std::size_t kBraceMaxDepth = 1000;

// The block names kept unexpanded in "Poser" nodes.
const StringList& braceSpecialList();

struct BraceReadResult {
  enum class Status { Complete, Broken, StrayClose, TooDeep };
  Status status = Status::Complete;
  std::size_t lineIndex = 0;  // the line reading stopped at
  bool isComplete() const { return status == Status::Complete; }
  // Why a tree that did not read completely must not be written back; empty when complete.
  std::string why() const;
};

// Reads lines into tree (emptied first). special: the block names kept
// unexpanded (null: every block expands).
BraceReadResult readBraces_(BraceTree& tree, const StringList& lines, const StringList* special,
                            BraceProgress& progress);

// Writes the tree into lines (emptied first): "{", the top-level items and
// their subtrees, each level one tab deeper, "}". -1 for an empty tree, and
// when Break was pressed (lines then hold a part); else 0.
int writeBraces_(const BraceTree& tree, StringList& lines, BraceProgress& progress);

}  // namespace vrk
