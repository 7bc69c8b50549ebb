#include "brace/BraceTree.h"

#include <algorithm>

#include "model/AgentAPLAbs.h"
#include "text/CharEX.h"
#include "text/StringEX.h"

namespace vrk {

BraceItem::~BraceItem() {
  // Children are moved out before they die, so no destructor goes deeper than one level.
  std::vector<std::unique_ptr<BraceItem>> pending = std::move(children);
  while (!pending.empty()) {
    std::unique_ptr<BraceItem> item = std::move(pending.back());
    pending.pop_back();
    for (auto& child : item->children) pending.push_back(std::move(child));
    item->children.clear();
  }
}

BraceItem& BraceItem::add_(Kind kind_, std::string text_, StringList data_) {
  children.push_back(std::make_unique<BraceItem>(kind_, std::move(text_), std::move(data_)));
  return *children.back();
}

std::size_t BraceTree::countOfItems() const {
  std::size_t count = 0;
  std::vector<const BraceItem*> pending{&root};
  while (!pending.empty()) {
    const BraceItem* item = pending.back();
    pending.pop_back();
    count += item->children.size();
    for (const auto& child : item->children) pending.push_back(child.get());
  }
  return count;
}

// --- progress

bool BraceProgress::isBroken() { return agent_ && agent_->getFlagBreak(); }

void BraceProgress::pump() {
  if (pump_) pump_();
}

void BraceProgress::message_(std::string_view text) {
  if (agent_) agent_->sendMessage_(text);
}

void BraceProgress::step_(long every, const std::function<std::string()>& text) {
  ++steps_;
  if (steps_ % every != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - reported_ <= std::chrono::milliseconds(1000)) return;
  reported_ = now;
  pump();
  message_(text());
}

bool BraceProgress::stepCheck_(long every) {
  if ((steps_ + 1) % every != 0) return false;
  pump();
  return isBroken();
}

// --- reading

const StringList& braceSpecialList() {
  static const StringList names{"deltas", "geomcustom", "vertsgroup"};
  return names;
}

std::string BraceReadResult::why() const {
  const std::string line = std::to_string(lineIndex + 1);
  switch (status) {
    case Status::Complete:
      return {};
    case Status::Broken:
      return "Break: tree read up to line " + line + "; it is not written back";
    case Status::StrayClose:
      return "\"}\" without \"{\" at line " + line + "; the lines after it are not in the tree";
    case Status::TooDeep:
      return "blocks nested deeper than " + std::to_string(kBraceMaxDepth) + " at line " + line;
  }
  return {};
}

namespace {

std::string countText(std::size_t at, std::size_t count, std::string_view tail) {
  return std::to_string(at) + "/" + std::to_string(count) + std::string(tail);
}

// The block after a special name, from line `from` on: its lines trimmed,
// braces included. Answers the line to read next.
std::size_t collectBlock(const StringList& lines, std::size_t from, StringList& data,
                         BraceProgress& progress) {
  const std::size_t count = lines.size();
  int depth = 0;
  std::size_t j = from;
  while (j < count) {
    progress.step_(400, [&] { return countText(j + 1, count, "*"); });
    std::string line = trim_(lines[j]);
    if (line == "{") {
      ++depth;
    } else if (line == "}" && depth > 0) {
      data.push_back(std::move(line));
      ++j;
      if (--depth == 0) break;
      continue;
    } else if (depth == 0 && !line.empty()) {
      break;  // the block is over before it began: the line is read normally
    } else if (depth == 0) {
      ++j;  // a blank line between the name and its block
      continue;
    }
    data.push_back(std::move(line));
    ++j;
  }
  return j;
}

bool isSpecial(const std::string& text, const StringList* special) {
  if (!special) return false;
  const std::string word = lowerCase_(splitWord_(text).first);
  return std::find(special->begin(), special->end(), word) != special->end();
}

}  // namespace

BraceReadResult readBraces_(BraceTree& tree, const StringList& lines, const StringList* special,
                            BraceProgress& progress) {
  tree.root.children.clear();
  BraceReadResult result;
  // Each open block: the item it belongs to, and the item added last in it
  // (the owner of a block that opens next).
  // Each open block: the item it belongs to and that item's depth (the top
  // level's items are 1 deep), and the item added last in it (the owner of
  // a block that opens next).
  struct Level {
    BraceItem* parent;
    std::size_t depth;
    BraceItem* last;
  };
  std::vector<Level> levels{{&tree.root, 0, &tree.root}};
  const auto stop = [&](BraceReadResult::Status status, std::size_t at) {
    result.status = status;
    result.lineIndex = at;
    return result;
  };
  progress.pump();
  if (progress.isBroken()) return stop(BraceReadResult::Status::Broken, 0);
  const std::size_t count = lines.size();
  std::size_t i = 0;
  while (i < count) {
    progress.step_(100, [&] { return countText(i + 1, count, ""); });
    if (progress.isBroken()) return stop(BraceReadResult::Status::Broken, i);
    std::string text = trim_(lines[i]);
    Level& level = levels.back();
    if (text == "{") {
      const std::size_t depth = level.last == level.parent ? level.depth : level.depth + 1;
      if (depth >= kBraceMaxDepth) return stop(BraceReadResult::Status::TooDeep, i);
      levels.push_back({level.last, depth, level.last});
      ++i;
      if (levels.size() <= 3) {  // a block of the top level or of its items
        progress.pump();
        if (progress.isBroken()) return stop(BraceReadResult::Status::Broken, i);
      }
      continue;
    }
    if (text == "}") {
      // An empty block still shows under its owner, as an item without text.
      if (i > 0 && trim_(lines[i - 1]) == "{") level.parent->add_(BraceItem::Kind::Plain, "");
      ++i;
      if (levels.size() == 1) {
        if (i < count) return stop(BraceReadResult::Status::StrayClose, i - 1);
        break;
      }
      levels.pop_back();
      continue;
    }
    BraceItem* added;
    if (text.empty()) {
      added = &level.parent->add_(BraceItem::Kind::Plain, " ");
      ++i;
    } else if (isSpecial(text, special)) {
      StringList data;
      i = collectBlock(lines, i + 1, data, progress);
      added = &level.parent->add_(BraceItem::Kind::Block, std::move(text), std::move(data));
    } else if (text.size() < kBraceLongLine) {
      added = &level.parent->add_(BraceItem::Kind::Plain, std::move(text));
      ++i;
    } else {
      added = &level.parent->add_(BraceItem::Kind::LongLine, "\\" + text, StringList{text});
      ++i;
    }
    level.last = added;
  }
  result.lineIndex = i;
  return result;
}

// --- writing

namespace {

// The empty-block mark: the block's own braces stand for it.
bool isEmptyBlockMark(const BraceItem& item) {
  return item.kind == BraceItem::Kind::Plain && item.text.empty() && item.data.empty() &&
         item.children.empty();
}

// A long line goes in once, as the line itself (its "\" is only shown).
std::string lineOf(const BraceItem& item) {
  if (item.kind == BraceItem::Kind::LongLine && !item.text.empty() && item.text[0] == '\\')
    return item.text.substr(1);
  return item.text;
}

// A block kept whole, each line trimmed; one left open at the end of the
// memo it came from is closed, so that it does not take in the braces
// written after it.
void writeBlockLines(const StringList& data, const std::string& indent, StringList& lines) {
  std::size_t open = 0;
  for (const std::string& line : data) {
    std::string text = trim_(line);
    if (text == "{") ++open;
    if (text == "}" && open > 0) --open;
    lines.push_back(indent + text);
  }
  for (; open > 0; --open) lines.push_back(indent + "}");
}

}  // namespace

int writeBraces_(const BraceTree& tree, StringList& lines, BraceProgress& progress) {
  lines.clear();
  if (tree.root.children.empty()) return -1;
  lines.push_back("{");
  // Each open block: its owner, the next child to write, the tabs before its lines.
  struct Block {
    const BraceItem* owner;
    std::size_t next;
    std::size_t depth;
  };
  std::vector<Block> blocks{{&tree.root, 0, 0}};
  while (!blocks.empty()) {
    Block& block = blocks.back();
    const std::string indent(block.depth, '\t');
    const auto& children = block.owner->children;
    if (block.next == children.size()) {
      lines.push_back(indent + "}");
      blocks.pop_back();
      continue;
    }
    const std::size_t at = block.next++;
    const BraceItem& item = *children[at];
    if (progress.stepCheck_(50)) return -1;
    if (!isEmptyBlockMark(item)) lines.push_back(indent + lineOf(item));
    if (item.kind == BraceItem::Kind::Block) writeBlockLines(item.data, indent + "\t", lines);
    progress.step_(20, [&] { return countText(at + 1, children.size(), " ") + item.text; });
    if (!item.children.empty()) {
      lines.push_back(indent + "\t{");
      blocks.push_back({&item, 0, block.depth + 1});  // `block` is not used after this
    }
  }
  return 0;
}

}  // namespace vrk
