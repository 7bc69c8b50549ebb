/*
 * Adds optional name sorting to a parent's children. Each override lets the base class do the
 * work, then calls sortChildren, which reorders only while flagSort is set. The two flags are
 * copied by assign_ and reset to unsorted, ascending by clear.
 */
#include "model/TObjectParentEX.h"

namespace vrk {

int TObjectParentEX::clear() {
  flagSort = false;
  flagAscending = true;
  return TObjectParent::clear();
}

// A new name can move the child, so the list is sorted again after the rename.
std::string TObjectParentEX::putNameChild_as_(TObjectNamed* child, std::string_view name) {
  std::string given = TObjectParent::putNameChild_as_(child, name);
  sortChildren();
  return given;
}

std::unique_ptr<TObjectNamed> TObjectParentEX::deepCopy() const {
  auto copy = std::make_unique<TObjectParentEX>(aOwner);
  copy->assign_(*this);
  return copy;
}

void TObjectParentEX::assign_(const TObjectNamed& source) {
  TObjectParent::assign_(source);
  // A source that is a plain parent leaves this object's flags as they were.
  if (const auto* sorted = dynamic_cast<const TObjectParentEX*>(&source)) {
    flagSort = sorted->flagSort;
    flagAscending = sorted->flagAscending;
  }
}

std::string TObjectParentEX::addChild_(std::unique_ptr<TObjectNamed> child, std::string_view name) {
  std::string given = TObjectParent::addChild_(std::move(child), name);
  sortChildren();
  return given;
}

bool TObjectParentEX::addChildren_(ChildList::StagedList& children, bool sameNames) {
  const bool swept = TObjectParent::addChildren_(children, sameNames);
  if (swept && !sameNames) sortChildren();
  return swept;
}

void TObjectParentEX::sortChildren() {
  if (flagSort) aChildren.sortByName(flagAscending);
}

}  // namespace vrk
