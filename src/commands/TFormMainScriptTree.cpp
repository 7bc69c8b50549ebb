// The commands on the nodes' order and places in the holder: the holder
// sorted and reversed, and the views' pop-up items: moving a node (top, up,
// down, bottom; in and out of a tree level), shadows and root nodes, the
// levels and children of the tree (lists, sorting, paths, new children,
// expanding), and the list's query node.
#include <algorithm>

#include "commands/TFormMainScript.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/Path.h"
#include "shell/CommandFrame.h"
#include "shell/MemoHolderUI.h"
#include "shell/MemoNodeUI.h"
#include "shell/NodeTree.h"
#include "shell/TFrameMemoNode.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// The flag set used by commands that change the holder's nodes. It is handed to runCommand_,
// together with any extra flags.
constexpr unsigned kChangeChecks =
    kCheckBusy | kCheckUIReadOnly | kCheckHolderReadOnly | kCommitBefore;

// The holder's nodes in index order, from 0 up to countOfNodes.
std::vector<MemoNode*> nodesOf(const MemoHolder& holder) {
  std::vector<MemoNode*> nodes;
  for (int i = 0; i < holder.countOfNodes(); ++i) nodes.push_back(holder.nodeAt_(i));
  return nodes;
}

// Treats every holder as a MemoHolderUI through static_cast and asks whether its view mode is
// TreeView.
bool inTree(const MemoHolder& holder) {
  return static_cast<const MemoHolderUI&>(holder).getMode() == NodesMode::TreeView;
}

// The nodes the move counts among: in the tree the node's siblings, else all.
std::vector<MemoNode*> neighboursOf(const MemoHolder& holder, const MemoNode& node) {
  std::vector<MemoNode*> nodes = nodesOf(holder);
  // In list mode every node of the holder counts as a neighbour.
  if (!inTree(holder)) return nodes;
  const MemoNode* parent = node.getParentNode();
  // Keeps the nodes with the same parent as node, including node itself. Root nodes match each
  // other through a null parent.
  std::erase_if(nodes,
                [parent](const MemoNode* other) { return other->getParentNode() != parent; });
  return nodes;
}

// Counts ancestors. The seen list stops the walk when a parent chain loops. For example, with A's
// parent B and B's parent A, depthOf(A) counts B, meets A again, and returns 1.
int depthOf(const MemoNode& node) {
  int depth = 0;
  std::vector<const MemoNode*> seen{&node};
  for (const MemoNode* up = node.getParentNode(); up; up = up->getParentNode()) {
    if (std::find(seen.begin(), seen.end(), up) != seen.end()) break;  // a loop in the file
    seen.push_back(up);
    ++depth;
  }
  return depth;
}

// Walks up from node's parent. The walk gives up after 100000 steps, so a looping parent chain
// ends with false.
bool isBelow(const MemoNode& node, const MemoNode& ancestor) {
  int steps = 0;
  for (const MemoNode* up = node.getParentNode(); up && steps < 100000; up = up->getParentNode())
    if (up == &ancestor)
      return true;
    else
      ++steps;
  return false;
}

// `moved` taken out of the order and put before (after) `anchor`.
void placeBeside(std::vector<MemoNode*>& order, MemoNode* moved, MemoNode* anchor, bool after) {
  // The moved node is erased first, so the anchor is searched in the order without it. With [A, B,
  // C], placing C before A gives [A, B], then [C, A, B]. An anchor that is not found puts the node
  // at the end.
  std::erase(order, moved);
  auto at = std::find(order.begin(), order.end(), anchor);
  if (after && at != order.end()) ++at;
  order.insert(at, moved);
}

// Compares names through lowerCase_, so the sort ignores case. stable_sort keeps equal names in
// their old relative order.
void sortByName(std::vector<MemoNode*>& nodes) {
  std::stable_sort(nodes.begin(), nodes.end(), [](const MemoNode* a, const MemoNode* b) {
    return lowerCase_(a->getName()) < lowerCase_(b->getName());
  });
}

// Gives nullptr both for a null node and for a node that is not a MemoNodeUI.
TNodeTreeItem* treeItemOf(MemoNode* node) {
  auto* ui = dynamic_cast<MemoNodeUI*>(node);
  return ui ? ui->aUITN : nullptr;
}

}  // namespace

// --- the holder's order

int TFormMainScript::reorderHolder_(std::string_view task,
                                    const std::function<void(std::vector<MemoNode*>&)>& reorder) {
  // Reorders the whole holder as one flat list, ignoring tree parents. The result is the node
  // count, or kRefusedBusy when the task scope does not begin.
  return runCommand_(*this, {task, kChangeChecks | kRefreshAfter}, [&] {
    MemoHolder* holder = getCurHolder();
    TaskScope scope(*this, task);
    if (!scope.began()) return kRefusedBusy;
    std::vector<MemoNode*> nodes = nodesOf(*holder);
    reorder(nodes);
    holder->reorderNodes_(nodes);
    holder->flagChanged = true;
    scope.end_("Done: " + std::string(task) + " " + std::to_string(nodes.size()));
    return static_cast<int>(nodes.size());
  });
}

int TFormMainScript::UISortMemoHolder() {
  return reorderHolder_("UISortMemoHolder",
                        [](std::vector<MemoNode*>& nodes) { sortByName(nodes); });
}

int TFormMainScript::UIReverseMemoHolder() {
  return reorderHolder_("UIReverseMemoHolder", [](std::vector<MemoNode*>& nodes) {
    std::reverse(nodes.begin(), nodes.end());
  });
}

// --- moving the node

int TFormMainScript::UIMoveNode_(NodeMove move) {
  // Returns -9 without a current node. Returns -1, with "Don't Move.", when moving up or to the
  // top from the first neighbour, or down or to the bottom from the last.
  return runCommand_(*this, {"UIMoveNode", kChangeChecks}, [&] {
    MemoHolder* holder = getCurHolder();
    MemoNode* node = getCurMemoNode();
    if (!node) return -9;
    const std::vector<MemoNode*> neighbours = neighboursOf(*holder, *node);
    const auto at = std::find(neighbours.begin(), neighbours.end(), node);
    // The node is always in neighbours, since it shares its own parent. With siblings [A, B, C]
    // and node B, index is 1, so neither first nor last holds.
    const std::size_t index = static_cast<std::size_t>(at - neighbours.begin());
    const bool first = index == 0;
    const bool last = index + 1 >= neighbours.size();
    if (((move == NodeMove::Top || move == NodeMove::Up) && first) ||
        ((move == NodeMove::Down || move == NodeMove::Bottom) && last)) {
      messageDoing_("Don't Move.");
      return -1;
    }
    // The move is applied to the holder's full order, relative to a sibling anchor. Up puts B just
    // before A, and Down puts B just after C; non-sibling nodes between them stay where they are.
    std::vector<MemoNode*> order = nodesOf(*holder);
    switch (move) {
      case NodeMove::Top:
        placeBeside(order, node, neighbours.front(), false);
        break;
      case NodeMove::Up:
        placeBeside(order, node, neighbours[index - 1], false);
        break;
      case NodeMove::Down:
        placeBeside(order, node, neighbours[index + 1], true);
        break;
      case NodeMove::Bottom:
        placeBeside(order, node, neighbours.back(), true);
        break;
    }
    holder->reorderNodes_(order);
    holder->flagChanged = true;
    Model2UI();
    messageDoing_("Done: Move " + node->getName());
    return 0;
  });
}

int TFormMainScript::UIMoveNodeLevel_(bool in) {
  // Works only in TreeView; otherwise it returns -1. Moving in makes the node a child of the
  // sibling before it, and the first sibling cannot move in. Moving out gives the node its
  // grandparent as parent and places it right after its former parent; a root node cannot move
  // out.
  return runCommand_(*this, {"UIMoveNodeLevel", kChangeChecks}, [&] {
    MemoHolder* holder = getCurHolder();
    MemoNode* node = getCurMemoNode();
    if (!node) return -9;
    if (!inTree(*holder)) {
      messageDoing_("Cancel: only in the TreeView");
      return -1;
    }
    std::vector<MemoNode*> order = nodesOf(*holder);
    if (in) {  // a child of the sibling before it
      const std::vector<MemoNode*> siblings = neighboursOf(*holder, *node);
      const auto at = std::find(siblings.begin(), siblings.end(), node);
      if (at == siblings.begin()) {
        messageDoing_("Don't Move.");
        return -1;
      }
      // The full order is left as it was for this case: the previous sibling already comes before
      // the node.
      node->setParentNode_(*(at - 1));
    } else {  // a sibling of its parent, after it
      MemoNode* parent = node->getParentNode();
      if (!parent) {
        messageDoing_("Don't Move.");
        return -1;
      }
      node->setParentNode_(parent->getParentNode());
      placeBeside(order, node, parent, true);
    }
    holder->reorderNodes_(order);  // the tree is filled again from the parents
    holder->flagChanged = true;
    Model2UI();
    messageDoing_("Done: Move " + node->getName());
    return 0;
  });
}

// --- new nodes

int TFormMainScript::UINewShadow() {
  return runCommand_(*this, {"UINewShadow", kChangeChecks}, [this] {
    MemoNode* target = getCurMemoNode();
    if (!target) return -9;
    // The target's UID is read unquoted. If it has none, a new one is generated and stored quoted
    // on the target, so the shadow has an id to refer to.
    std::string uid = unquote_(target->getField_("UID"));
    if (uid.empty()) {
      uid = getCurHolder()->genUniqUID();
      target->putField_("UID", quoted_(uid));
    }
    // The shadow is a new text node whose Filename points at the target. For UID X it holds
    // "MemoNode:UID=X" in quotes, and the shadow is named "Shadow " plus the target's name.
    // Returns -1 if the node cannot be made.
    MemoNode* shadow = newMemoNodeKind_("", NodeKind::Text);
    if (!shadow) return -1;
    shadow->putField_("Content-Transfer-Encoding", "\"Shadow\"");
    shadow->putField_("Filename", quoted_("MemoNode:UID=" + uid));
    getCurHolder()->putNameChild_as_(shadow, "Shadow " + target->getName());
    getCurHolder()->flagChanged = true;
    Model2UI();
    messageDoing_("Done: New Shadow " + target->getName());
    return 0;
  });
}

int TFormMainScript::UINewRootNode() {
  return runCommand_(*this, {"UINewRootNode", kChangeChecks}, [this] {
    // The new node is detached to the root level. Unlike UIMakeRootNode, no reorder is run before
    // the view is refreshed.
    MemoNode* node = newMemoNodeKind_("", NodeKind::Text);
    if (!node) return -1;
    node->setParentNode_(nullptr);
    getCurHolder()->flagChanged = true;
    Model2UI();
    messageDoing_("Done: New RootNode " + node->getName());
    return 0;
  });
}

int TFormMainScript::UIMakeRootNode() {
  return runCommand_(*this, {"UIMakeRootNode", kChangeChecks}, [this] {
    MemoNode* node = getCurMemoNode();
    if (!node) return -9;
    // After the parent is cleared, reorderNodes_ is called with the unchanged order so that the
    // tree is rebuilt from the new parents.
    node->setParentNode_(nullptr);
    getCurHolder()->reorderNodes_(nodesOf(*getCurHolder()));
    getCurHolder()->flagChanged = true;
    Model2UI();
    messageDoing_("Done: RootNode " + node->getName());
    return 0;
  });
}

int TFormMainScript::UINewChilds() {
  return runCommand_(*this, {"UINewChilds", kChangeChecks}, [this] {
    MemoNode* parent = getCurMemoNode();
    if (!parent) return -9;
    // Works on a copy of the current node's memo lines. Each non-blank line, trimmed, becomes the
    // name of a new text child. Memo lines "a", "", " b " give two children, "a" and "b". The loop
    // stops at the first node that cannot be made, and the result is the number made.
    const StringList names = parent->aMemo;
    int made = 0;
    for (const std::string& line : names) {
      const std::string name = trim_(line);
      if (name.empty()) continue;
      MemoNode* child = newMemoNodeKind_("", NodeKind::Text);
      if (!child) break;
      child->setParentNode_(parent);
      getCurHolder()->putNameChild_as_(child, name);
      ++made;
    }
    if (made > 0) getCurHolder()->flagChanged = true;
    Model2UI();
    messageDoing_("Done: New Childs " + std::to_string(made));
    return made;
  });
}

// --- the tree's levels and children

int TFormMainScript::UIListNodes_(NodeListing listing) {
  // Only inserts text at the selection, so there is no holder read-only check. Returns -9 without
  // a holder, or without a current node for Children and Descendants.
  return runCommand_(*this, {"UIListNodes", kCheckBusy | kCheckUIReadOnly | kCommitBefore}, [&] {
    MemoHolder* holder = getCurHolder();
    MemoNode* current = getCurMemoNode();
    if (!holder) return -9;
    const bool children = listing == NodeListing::Children || listing == NodeListing::Descendants;
    if (children && !current) return -9;
    StringList lines;
    // The base depth makes the current node's direct children start with no tab. With the current
    // node at depth 1, a grandchild at depth 3 gets 3 - 2 = 1 tab. All indents each name by its
    // full depth, and TopLevel lists depth-0 nodes only.
    const int base = current ? depthOf(*current) + 1 : 0;
    for (MemoNode* node : nodesOf(*holder)) {
      const int depth = depthOf(*node);
      switch (listing) {
        case NodeListing::TopLevel:
          if (depth == 0) lines.push_back(node->getName());
          break;
        case NodeListing::All:
          lines.push_back(std::string(static_cast<std::size_t>(depth), '\t') + node->getName());
          break;
        case NodeListing::Children:
          if (node->getParentNode() == current) lines.push_back(node->getName());
          break;
        case NodeListing::Descendants:
          if (isBelow(*node, *current))
            lines.push_back(std::string(static_cast<std::size_t>(depth - base), '\t') +
                            node->getName());
          break;
      }
    }
    // A non-zero result from the insert returns -1; otherwise the result is the number of lines
    // listed.
    if (insertAtSelection_(lines) != 0) return -1;
    messageDoing_("Done: List " + std::to_string(lines.size()));
    return static_cast<int>(lines.size());
  });
}

int TFormMainScript::UIUpdateLevel() {
  // Writes each node's tree depth, quoted, into its Level field; a node at depth 2 gets "\"2\"".
  // Nodes with inherited read-only are skipped, and so are fields that already match, so the
  // result counts only real changes.
  return runCommand_(*this, {"UIUpdateLevel", kChangeChecks | kRefreshAfter}, [this] {
    MemoHolder* holder = getCurHolder();
    int changed = 0;
    for (MemoNode* node : nodesOf(*holder)) {
      if (node->isReadOnlyInherited()) continue;
      const std::string level = quoted_(std::to_string(depthOf(*node)));
      if (node->getField_("Level") == level) continue;
      node->putField_("Level", level);
      ++changed;
    }
    if (changed > 0) holder->flagChanged = true;
    messageDoing_("Done: Update Level " + std::to_string(changed));
    return changed;
  });
}

int TFormMainScript::UIExpand_(bool expand, bool childOnly) {
  return runCommand_(*this, {"UIExpand", kCheckBusy}, [&] {
    MemoHolder* holder = getCurHolder();
    // tree is null when there is no holder or when the view is not a TTreeViewUI; the command then
    // cancels with -1.
    auto* tree = holder ? qobject_cast<TTreeViewUI*>(static_cast<MemoHolderUI*>(holder)->getView())
                        : nullptr;
    if (!tree || !inTree(*holder)) {
      messageDoing_("Cancel: only in the TreeView");
      return -1;
    }
    if (!childOnly) {
      expand ? tree->expandAll() : tree->collapseAll();
    } else if (TNodeTreeItem* item = treeItemOf(getCurMemoNode())) {
      if (expand)
        tree->expandRecursively(tree->indexFromItem(item));
      else
        item->setExpanded(false);
    }
    messageDoing_(expand ? "Done: Expand" : "Done: Unexpand");
    return 0;
  });
}

int TFormMainScript::reorderChildren_(std::string_view task, bool reverse) {
  // Gathers the current node's direct children and their slots in the full order, reorders the
  // children, and writes them back into the same slots, so other nodes never move. Order [P, c2,
  // X, c1] has slots 1 and 3; sorting gives [P, c1, X, c2].
  return runCommand_(*this, {task, kChangeChecks}, [&] {
    MemoHolder* holder = getCurHolder();
    MemoNode* parent = getCurMemoNode();
    if (!parent) return -9;
    std::vector<MemoNode*> order = nodesOf(*holder);
    std::vector<std::size_t> places;
    std::vector<MemoNode*> children;
    for (std::size_t i = 0; i < order.size(); ++i)
      if (order[i]->getParentNode() == parent) {
        places.push_back(i);
        children.push_back(order[i]);
      }
    if (reverse)
      std::reverse(children.begin(), children.end());
    else
      sortByName(children);
    for (std::size_t i = 0; i < places.size(); ++i) order[places[i]] = children[i];
    holder->reorderNodes_(order);
    holder->flagChanged = true;
    Model2UI();
    messageDoing_("Done: " + std::string(task) + " " + std::to_string(children.size()));
    return static_cast<int>(children.size());
  });
}

int TFormMainScript::changeNodes_(std::string_view task, bool childrenOnly,
                                  const std::function<void(MemoHolder&, MemoNode&)>& change) {
  // With childrenOnly, the change goes to the current node's direct children; otherwise only the
  // current node itself gets it. Inherited read-only nodes are skipped. Every node handed to
  // change is counted, even if change left it as it was.
  return runCommand_(*this, {task, kChangeChecks | kRefreshAfter}, [&] {
    MemoHolder* holder = getCurHolder();
    MemoNode* current = getCurMemoNode();
    if (!current) return -9;
    int changed = 0;
    for (MemoNode* node : nodesOf(*holder)) {
      if (childrenOnly ? node->getParentNode() != current : node != current) continue;
      if (node->isReadOnlyInherited()) continue;
      change(*holder, *node);
      ++changed;
    }
    if (changed > 0) holder->flagChanged = true;
    messageDoing_("Done: " + std::string(task) + " " + std::to_string(changed));
    return changed;
  });
}

int TFormMainScript::UISetParentVariable_(bool children) {
  // Applies makeParentRelative_ to the Filename field of the current node or of its children.
  return changeNodes_("Set $Parent", children,
                      [](MemoHolder&, MemoNode& node) { node.makeParentRelative_("Filename"); });
}

int TFormMainScript::UIChildSetRelativePath() {
  return changeNodes_("Set Relative Path", true, [](MemoHolder& holder, MemoNode& node) {
    // The Filename paths are made relative to the directory of the holder's own file.
    node.makePathRelative_("Filename", extractFilePath_(holder.getFileName()));
  });
}

int TFormMainScript::UIChildExtractFilename() {
  return changeNodes_("ExtractFilename", true, [](MemoHolder& holder, MemoNode& node) {
    // A child is renamed to the file-name part of its name, only when that part is non-empty and
    // different. It is counted by changeNodes_ either way.
    const std::string name = extractFileName_(node.getName());
    if (!name.empty() && name != node.getName()) holder.putNameChild_as_(&node, name);
  });
}

// --- the list's query node

int TFormMainScript::UISetQuery() {
  return runCommand_(*this, {"UISetQuery", kChangeChecks}, [this] {
    MemoNode* node = getCurMemoNode();
    if (!node) return -9;
    // The holder remembers the query node by name, quoted in its QueryNode field. UIJumpQuery
    // finds it by that name later.
    getCurHolder()->putField_("QueryNode", quoted_(node->getName()));
    getCurHolder()->flagChanged = true;
    messageDoing_("Done: Set Query " + node->getName());
    return 0;
  });
}

int TFormMainScript::UIJumpQuery() {
  return runCommand_(*this, {"UIJumpQuery", kCheckBusy | kCheckHolder | kCommitBefore}, [this] {
    const std::string name = unquote_(getCurHolder()->getField_("QueryNode"));
    // An empty stored name is not searched. Both an empty name and a name with no node give -1.
    MemoNode* query = name.empty() ? nullptr : getCurHolder()->findNode_(name);
    if (!query) {
      messageDoing_("Not found QueryNode \"" + name + "\"");
      return -1;
    }
    gotoMemoNode(query);
    messageDoing_("Done: Jump Query " + name);
    return 0;
  });
}

}  // namespace vrk
