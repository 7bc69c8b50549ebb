#include "model/TreeBuild.h"

#include <bit>
#include <functional>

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

// The first node of each UID, in one flat table probed linearly: a fill of
// 100,000 nodes makes no allocation per node.
class FirstOfUID {
 public:
  explicit FirstOfUID(const std::vector<TreeLink>& nodes)
      : nodes_(nodes), slots_(std::bit_ceil(2 * nodes.size() + 2), -1) {
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
      if (nodes[i].uid.empty()) continue;
      int& slot = slotOf(nodes[i].uid);
      if (slot < 0) slot = i;  // the first one wins
    }
  }
  // The index of the first node with uid, -1 when there is none.
  int find(std::string_view uid) { return slotOf(uid); }

 private:
  int& slotOf(std::string_view uid) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = std::hash<std::string_view>{}(uid)&mask;
    while (slots_[i] >= 0 && nodes_[static_cast<std::size_t>(slots_[i])].uid != uid)
      i = (i + 1) & mask;
    return slots_[i];
  }

  const std::vector<TreeLink>& nodes_;
  std::vector<int> slots_;  // node indices, -1 free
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
