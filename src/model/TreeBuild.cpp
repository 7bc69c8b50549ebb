#include "model/TreeBuild.h"

#include <cstdint>
#include <functional>

#include "model/OpenTable.h"

namespace vrk {
namespace {

std::uint64_t hashOfUID(std::string_view uid) {
  return mixHash_(std::hash<std::string_view>{}(uid));
}

// Roots of the partial forest with path halving: a node gets its parent once,
// while it is still a root, so linking it under p makes a cycle exactly when
// p's root is the node itself.
int findRoot(std::vector<int>& root, int i) {
  while (root[i] != i) {
    root[i] = root[root[i]];
    i = root[i];
  }
  return i;
}

// The first node of each UID, in one flat table: a fill of 100,000 nodes
// makes no allocation per node.
class FirstOfUID {
 public:
  explicit FirstOfUID(const std::vector<TreeLink>& nodes) : nodes_(nodes) {
    table_.reserve(nodes.size());
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
      const TreeLink& link = nodes[static_cast<std::size_t>(i)];
      // Reserved, the table never rehashes here: equal UIDs stand in the
      // order they came, so a lookup meets the first.
      if (!link.uid().empty()) table_.insert({link.uidHash(), i});
    }
  }
  // The index of the first node whose UID is link's parent, -1 when there is none.
  int findParent(const TreeLink& link) const {
    const Slot* slot = table_.find(link.parentHash(), [&](const Slot& s) {
      return nodes_[static_cast<std::size_t>(s.index)].uid() == link.parentID();
    });
    return slot ? slot->index : -1;
  }

 private:
  struct Slot {
    std::uint64_t uidHash = 0;
    int index = -1;
    bool used() const { return index >= 0; }
    std::uint64_t hash() const { return uidHash; }
  };
  const std::vector<TreeLink>& nodes_;
  OpenTable<Slot> table_;
};

}  // namespace

TreeLink::TreeLink(std::string_view uid, std::string_view parentID)
    : uid_(uid), parentID_(parentID), uidHash_(hashOfUID(uid)), parentHash_(hashOfUID(parentID)) {}

std::vector<int> computeTreeParents_(const std::vector<TreeLink>& nodes) {
  const int count = static_cast<int>(nodes.size());
  FirstOfUID byUID(nodes);
  std::vector<int> parent(nodes.size(), -1);
  std::vector<int> root(nodes.size());
  for (int i = 0; i < count; ++i) root[i] = i;
  for (int i = 0; i < count; ++i) {
    if (nodes[i].parentID().empty()) continue;
    const int p = byUID.findParent(nodes[i]);
    if (p < 0) continue;
    if (findRoot(root, p) == i) continue;  // p is i itself or below it
    parent[i] = p;
    root[i] = p;
  }
  return parent;
}

}  // namespace vrk
