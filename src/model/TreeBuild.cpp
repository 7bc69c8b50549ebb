#include "model/TreeBuild.h"

#include <cstdint>
#include <functional>

#include "model/OpenTable.h"

namespace vrk {
namespace {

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
      const std::string_view uid = nodes[static_cast<std::size_t>(i)].uid;
      // Reserved, the table never rehashes here: equal UIDs stand in the
      // order they came, so a lookup meets the first.
      if (!uid.empty()) table_.insert({hashOf(uid), i});
    }
  }
  // The index of the first node with uid, -1 when there is none.
  int find(std::string_view uid) const {
    const Slot* slot = table_.find(hashOf(uid), [&](const Slot& s) {
      return nodes_[static_cast<std::size_t>(s.index)].uid == uid;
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
  static std::uint64_t hashOf(std::string_view uid) {
    return mixHash_(std::hash<std::string_view>{}(uid));
  }

  const std::vector<TreeLink>& nodes_;
  OpenTable<Slot> table_;
};

}  // namespace

std::vector<int> computeTreeParents_(const std::vector<TreeLink>& nodes) {
  const int count = static_cast<int>(nodes.size());
  FirstOfUID byUID(nodes);
  std::vector<int> parent(nodes.size(), -1);
  std::vector<int> root(nodes.size());
  for (int i = 0; i < count; ++i) root[i] = i;
  for (int i = 0; i < count; ++i) {
    if (nodes[i].parentID.empty()) continue;
    const int p = byUID.find(nodes[i].parentID);
    if (p < 0) continue;
    if (findRoot(root, p) == i) continue;  // p is i itself or below it
    parent[i] = p;
    root[i] = p;
  }
  return parent;
}

}  // namespace vrk
