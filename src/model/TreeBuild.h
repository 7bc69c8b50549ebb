#pragma once
// The outline of a holder from its nodes' UID and ParentNodeID fields.
#include <cstdint>
#include <string_view>
#include <vector>

namespace vrk {

// A node's UID (unquoted; may be empty) and ParentNodeID (unquoted; empty for
// a top-level node). Both are hashed as the link is made, while the caller has
// just read their bytes: a holder's fields lie all over the heap.
class TreeLink {
 public:
  TreeLink(std::string_view uid, std::string_view parentID);

  std::string_view uid() const { return uid_; }
  std::string_view parentID() const { return parentID_; }
  std::uint64_t uidHash() const { return uidHash_; }
  std::uint64_t parentHash() const { return parentHash_; }

 private:
  std::string_view uid_;
  std::string_view parentID_;
  std::uint64_t uidHash_;
  std::uint64_t parentHash_;
};

// The parent of each node as an index into `nodes`, -1 for top level. Nodes
// are visited in sequence (a snapshot, so a child listed before its parent
// still lands under it); a ParentNodeID names the first node with that UID; a
// link that would make a node its own ancestor is dropped, so cycles end up at
// top level. Children keep their sequence order under their parent.
std::vector<int> computeTreeParents_(const std::vector<TreeLink>& nodes);

}  // namespace vrk
