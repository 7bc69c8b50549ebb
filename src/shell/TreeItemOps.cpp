/*
 * Moves, copies, expands and walks node tree items, using explicit stacks instead of recursion.
 * Every move runs through moveKeepingExpansion, which blocks the tree's signals and expands the
 * moved items again afterwards. Moves first check with isSelfOrBelow that an item is never placed
 * inside its own subtree. copySubtree_ pumps the event loop and reports progress at most every
 * kProgressMs. Outline numbers and levels both count from the top level, using parentOrRoot so
 * that top-level items have an index in the hidden root.
 */
#include "shell/TreeItemOps.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

#include "shell/MemoNodeUI.h"
#include "text/Format.h"

namespace vrk {
namespace {

// At most one progress report, and one event-loop pass, per half second.
constexpr qint64 kProgressMs = 500;

bool isSelfOrBelow(const TNodeTreeItem* item, const TNodeTreeItem* top) {
  // True when item is top itself or any ancestor of it. A null item is false.
  for (; item; item = item->parent())
    if (item == top) return true;
  return false;
}

void detach(TNodeTreeItem* item) {
  // parentOrRoot also covers top-level items. An item with no parent at all is left where it is.
  if (TNodeTreeItem* parent = item->parentOrRoot()) parent->takeChild(parent->indexOfChild(item));
}

// Taking items out of a tree forgets which of them were expanded: moves run
// through here, silently, and expand those items again afterwards.
template <class Move>
void moveKeepingExpansion(TTreeViewUI* tree, std::vector<TNodeTreeItem*> moved, Move&& move) {
  // Signals stay blocked through the move and the re-expansion, so listeners see neither step.
  const QSignalBlocker quiet(tree);
  std::vector<TNodeTreeItem*> expanded;
  // Walks the moved items and all their descendants, because detaching collapses the whole
  // subtree.
  while (!moved.empty()) {
    TNodeTreeItem* item = moved.back();
    moved.pop_back();
    if (item->isExpanded()) expanded.push_back(item);
    for (int i = 0; i < item->childCount(); ++i) moved.push_back(item->child(i));
  }
  move();
  for (TNodeTreeItem* item : expanded) item->setExpanded(true);
}

int setChildrenExpanded(TNodeTreeItem* item, bool recurse, bool expand) {
  int changed = 0;
  std::vector<TNodeTreeItem*> parents{item};
  while (!parents.empty()) {
    TNodeTreeItem* parent = parents.back();
    parents.pop_back();
    for (int i = 0; i < parent->childCount(); ++i) {
      TNodeTreeItem* child = parent->child(i);
      // Leaves are skipped and not counted. With children A (has children, collapsed) and B
      // (leaf), expanding gives 1.
      if (child->childCount() == 0) continue;
      if (child->isExpanded() != expand) {
        child->setExpanded(expand);
        ++changed;
      }
      // With recurse, every child that has children is descended into, whether or not it changed.
      if (recurse) parents.push_back(child);
    }
  }
  return changed;
}

std::string progressLine(TNodeTreeItem* item, const TNodeTreeItem* from) {
  const std::string name = nameOfItem_(*item);
  // A direct child of the source gets its full outline number from the top, such as "1/3 name".
  // Deeper items get "Level=2-0 name", with the index counted from 0.
  if (item->parent() == from) return outlineNumber_(item, 1, "", name);
  return "Level=" + std::to_string(levelOf_(item)) + "-" +
         std::to_string(item->parent()->indexOfChild(item)) + " " + name;
}

TNodeTreeItem* atSameLevel(TNodeTreeItem* item, bool forward) {
  if (!item || !item->treeView()) return nullptr;
  const int level = levelOf_(item);
  // Walks in tree order and stops at the first item of the same depth, or null when none is found.
  const auto step = forward ? nextInTreeOrder_ : previousInTreeOrder_;
  for (TNodeTreeItem* other = step(item); other; other = step(other))
    if (levelOf_(other) == level) return other;
  return nullptr;
}

// Beside anchor, offset 0 before it, 1 after it.
void placeBeside(TNodeTreeItem* item, TNodeTreeItem* anchor, int offset) {
  // Refused when the anchor is the item or lies under it. Such a move would put the item inside
  // itself.
  if (!item || !anchor || !anchor->treeView() || isSelfOrBelow(anchor, item)) return;
  moveKeepingExpansion(anchor->treeView(), {item}, [&] {
    detach(item);
    TNodeTreeItem* parent = anchor->parentOrRoot();
    // The index is read after detaching. With [X, A], placing X after A gives A index 0, and X
    // goes to 1.
    parent->insertChild(parent->indexOfChild(anchor) + offset, item);
  });
}

}  // namespace

void placeAfter_(TNodeTreeItem* item, TNodeTreeItem* anchor) { placeBeside(item, anchor, 1); }

void placeBefore_(TNodeTreeItem* item, TNodeTreeItem* anchor) { placeBeside(item, anchor, 0); }

int levelOf_(const TNodeTreeItem* item) {
  int level = 0;
  // Top-level items are level 0, because their parent() is null.
  for (const TNodeTreeItem* up = item->parent(); up; up = up->parent()) ++level;
  return level;
}

bool isSelfOrBelow_(const TNodeTreeItem* item, const TNodeTreeItem* top) {
  return isSelfOrBelow(item, top);
}

void placeUnder_(TNodeTreeItem* item, TNodeTreeItem* parent) {
  if (!item || !parent || isSelfOrBelow(parent, item)) return;
  // Already the last child of that parent: nothing to move.
  if (item->parent() == parent && parent->indexOfChild(item) == parent->childCount() - 1) return;
  moveKeepingExpansion(parent->treeView(), {item}, [&] {
    detach(item);
    parent->addChild(item);
  });
}

void liftChildren_(TNodeTreeItem* item) {
  TNodeTreeItem* parent = item->parentOrRoot();
  // A parentless item or one without children is left alone.
  if (!parent || item->childCount() == 0) return;
  std::vector<TNodeTreeItem*> children;
  for (int i = 0; i < item->childCount(); ++i) children.push_back(item->child(i));
  moveKeepingExpansion(item->treeView(), children, [&] {
    const std::vector<TNodeTreeItem*> taken = item->takeChildren();
    // The children follow the item under its parent, in their order. The item is left with no
    // children.
    parent->insertChildren(parent->indexOfChild(item) + 1, taken);
  });
}

int expandChildren_(TNodeTreeItem* item, bool recurse) {
  return setChildrenExpanded(item, recurse, true);
}

int collapseChildren_(TNodeTreeItem* item, bool recurse) {
  return setChildrenExpanded(item, recurse, false);
}

int copySubtree_(TNodeTreeItem* from, TNodeTreeItem* to, bool selectedOnly,
                 const TreeProgress& progress) {
  // A target inside the source would also copy its own new copies, so it is refused and 0 is
  // returned.
  if (!from || !to || isSelfOrBelow(to, from)) return 0;  // it would copy its own copies
  QElapsedTimer sinceProgress;
  sinceProgress.start();
  int copied = 0;
  std::vector<std::pair<TNodeTreeItem*, TNodeTreeItem*>> parents{{from, to}};
  while (!parents.empty()) {
    const auto [source, target] = parents.back();
    parents.pop_back();
    for (int i = 0; i < source->childCount(); ++i) {
      TNodeTreeItem* child = source->child(i);
      // The selection filters only the source's direct children. Everything under a selected child
      // is copied.
      if (selectedOnly && source == from && !child->isSelected()) continue;
      auto* copy = new TNodeTreeItem(*child->node, child->name(), false);
      target->addChild(copy);
      // Each copy becomes the target of its original's children, so siblings keep their order at
      // every level.
      parents.emplace_back(child, copy);
      ++copied;
      if (sinceProgress.elapsed() >= kProgressMs) {
        // Lets the window repaint during long copies before the progress line is passed on.
        QCoreApplication::processEvents();
        if (progress) progress(progressLine(child, from));
        sinceProgress.restart();
      }
    }
  }
  // Counts the copies made at every depth.
  return copied;
}

void descendants_(TNodeTreeItem* item, NodeList& list) {
  std::vector<TNodeTreeItem*> pending;
  const auto pushChildren = [&](TNodeTreeItem* parent) {
    // Pushed in reverse so the first child is popped first, which gives a pre-order list in tree
    // order without the item itself.
    for (int i = parent->childCount() - 1; i >= 0; --i) pending.push_back(parent->child(i));
  };
  pushChildren(item);
  while (!pending.empty()) {
    TNodeTreeItem* next = pending.back();
    pending.pop_back();
    list.emplace_back(nameOfItem_(*next), next->node);
    pushChildren(next);
  }
}

TNodeTreeItem* prevAtLevel_(TNodeTreeItem* item) { return atSameLevel(item, false); }

TNodeTreeItem* nextAtLevel_(TNodeTreeItem* item) { return atSameLevel(item, true); }

void reverseChildren_(TNodeTreeItem* item) {
  std::vector<TNodeTreeItem*> children;
  for (int i = 0; i < item->childCount(); ++i) children.push_back(item->child(i));
  moveKeepingExpansion(item->treeView(), children, [&] {
    std::vector<TNodeTreeItem*> taken = item->takeChildren();
    std::reverse(taken.begin(), taken.end());
    // Blocked signals and restored expansion cover the reversal, as they do every other move.
    item->insertChildren(0, taken);
  });
}

std::string outlineNumber_(TNodeTreeItem* item, int base, std::string_view format,
                           std::string_view suffix) {
  std::vector<int> positions;
  for (TNodeTreeItem* up = item; up; up = up->parent()) {
    TNodeTreeItem* parent = up->parentOrRoot();
    // One position per level, innermost first. An item with no parent or root takes 0.
    positions.push_back(parent ? parent->indexOfChild(up) : 0);
  }
  std::string out;
  // Printed from the top down. The 3rd child of the 2nd top-level item, with base 1, reads "2/3".
  for (auto position = positions.rbegin(); position != positions.rend(); ++position) {
    if (position != positions.rbegin()) out += "/";
    const int number = *position + base;
    out += format.empty() ? std::to_string(number)
                          : formatInteger_(format, number).value_or("*EConvertError*");
  }
  if (!suffix.empty()) out.append(" ").append(suffix);
  return out;
}

}  // namespace vrk
