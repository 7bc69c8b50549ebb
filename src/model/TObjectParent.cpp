/*
 * Keeps a parent's children in a gap buffer with two indexes. byName_ maps the case-folded hash of
 * each name to its object, and listed_ maps each object to that hash, while the name itself lives
 * in the object's listedName_. Neither index holds positions, so move and sortByName reorder
 * entries without reindexing. They only close the gap first with moveGap(size()). Insertion places
 * an entry and then indexes it, and removal unindexes it before the gap swallows it. TObjectParent
 * adds the naming policy: uniqueChildName_ picks a free name for addChild_, insertChild_ and
 * renames, while the Same variants and assign_ keep names as given.
 */
#include "model/TObjectParent.h"

#include <algorithm>
#include <utility>

#include "text/CharEX.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// "%.2d" of a non-negative number.
std::string twoDigits(std::size_t n) {
  // For example, 5 gives "05" and 123 gives "123".
  return std::string(n < 10 ? "0" : "").append(std::to_string(n));
}

// Odometer steps tried on a taken name before numbered forms take over.
constexpr std::size_t kOdometerSteps = 100;

}  // namespace

// --- ChildList

namespace {

// Slots added when the list grows: a quarter, so that adding stays amortised
// constant.
std::size_t growth(std::size_t count) { return std::max<std::size_t>(16, count / 4); }

}  // namespace

ChildList::~ChildList() { clear(); }

// Precondition: i is at most size().
void ChildList::moveGap(std::size_t i, bool room) {
  const auto slot = [this](std::size_t s) {
    return slots_.begin() + static_cast<std::ptrdiff_t>(s);
  };
  if (room && gapBegin_ == gapEnd_) {
    // Grown in one pass, the new gap already at i: every entry moves once.
    const std::size_t count = size();
    // Example: three entries and no gap, i = 1. grown has 3 + 16 = 19 slots. Entry 0 goes to slot
    // 0 and entries 1 and 2 to slots 17 and 18, so the gap is [1, 17).
    std::vector<ChildEntry> grown(count + growth(count));
    std::move(slot(0), slot(i), grown.begin());
    std::move(slot(i), slots_.end(), grown.end() - static_cast<std::ptrdiff_t>(count - i));
    slots_ = std::move(grown);
    gapBegin_ = i;
    gapEnd_ = slots_.size() - (count - i);
    return;
  }
  const std::size_t length = gapEnd_ - gapBegin_;
  if (length == 0) {  // nothing to move, and a self-move would empty the entries
    gapBegin_ = gapEnd_ = i;
    return;
  }
  // Example: gap [2, 5) and i = 4. The two entries in slots 5 and 6 move into slots 2 and 3, and
  // the gap becomes [4, 7). When i is below the gap, the entries from i up to the gap move right
  // instead.
  if (i < gapBegin_)
    std::move_backward(slot(i), slot(gapBegin_), slot(gapEnd_));
  else if (i > gapBegin_)
    std::move(slot(gapEnd_), slot(gapEnd_ + (i - gapBegin_)), slot(gapBegin_));
  gapBegin_ = i;
  gapEnd_ = i + length;
}

namespace {

// The hash of a name with its single-byte letters lower-cased, so that names
// that sameText_ finds equal hash alike.
std::uint64_t nameHash(std::string_view name) {
  // FNV-1a offset basis and prime. Only one-byte characters are folded ('A', 65, becomes 'a', 97),
  // so the bytes of a two-byte character keep their case, and "Memo" and "MEMO" hash alike.
  std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = charLengthAt(name, i);
    for (const char c : name.substr(i, length)) {
      const char folded = length == 1 && c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
      h = (h ^ static_cast<unsigned char>(folded)) * 0x100000001b3ULL;
    }
    i += length;
  }
  return mixHash_(h);
}

}  // namespace

// Reads at(i), so the entry must already be placed and named.
void ChildList::index(std::size_t i) {
  TObjectNamed* object = at(i).object.get();
  const std::uint64_t hash = nameHash(object->listedName_);
  byName_.insert({hash, object});
  listed_.insertNew(object, hash);  // a child is listed once
}

// Uses the hash kept in listed_ instead of hashing the name again. The byName_ slot is picked by
// object identity, since several children can share a hash. A child that is not listed is ignored.
void ChildList::unindex(std::size_t i) {
  const TObjectNamed* object = at(i).object.get();
  const std::uint64_t* hash = listed_.find(object);
  if (!hash) return;
  NameSlot* slot = byName_.find(*hash, [object](const NameSlot& s) { return s.object == object; });
  if (slot) byName_.erase(slot);
  listed_.erase(object);
}

template <class Match>
const ChildList::NameSlot* ChildList::findName(std::string_view name, Match&& match) const {
  // The hash only narrows the search. sameText_ settles collisions, and match picks among equal
  // names.
  return byName_.find(nameHash(name), [&](const NameSlot& slot) {
    return sameText_(slot.object->listedName_, name) && match(slot);
  });
}

std::size_t ChildList::nearHint(const TObjectNamed* child) const {
  // At hint_ 0, hint_ - 1 wraps to the largest size_t and fails the range test. A stale hint is
  // harmless, since every candidate is checked against the child.
  for (const std::size_t i : {hint_, hint_ + 1, hint_ - 1}) {
    if (i < size() && at(i).object.get() == child) return hint_ = i;
  }
  return std::string::npos;
}

int ChildList::indexOf(const TObjectNamed* child) const {
  if (const std::size_t near = nearHint(child); near != std::string::npos)
    return static_cast<int>(near);
  // The address index turns away children of other lists without a scan. A listed child away from
  // the hint still costs a linear walk.
  if (!listed_.find(child)) return -1;
  for (std::size_t i = 0; i < size(); ++i)
    if (at(i).object.get() == child) return static_cast<int>(hint_ = i);
  return -1;
}

const std::string* ChildList::nameOf(const TObjectNamed* child) const {
  // Asked of the address first: a child listed elsewhere, or none, is not read.
  if (nearHint(child) == std::string::npos && !listed_.find(child)) return nullptr;
  return &child->listedName_;
}

bool ChildList::hasName(std::string_view name) const {
  return findName(name, [](const NameSlot&) { return true; }) != nullptr;
}

TObjectNamed* ChildList::findFirst(std::string_view name) const {
  TObjectNamed* first = nullptr;
  bool several = false;
  // The callback answers false at the first match, so the search goes on. It answers true at the
  // second, which stops it.
  findName(name, [&](const NameSlot& slot) {
    several = first != nullptr;
    if (!first) first = slot.object;
    return several;  // stops at the second
  });
  // With one match the table's answer is the only one. With several, the table's order need not be
  // list order, so the list is walked.
  if (!several) return first;
  for (const ChildEntry& entry : *this)  // equal names: the first in list order
    if (sameText_(entry.name(), name)) return entry.object.get();
  return nullptr;
}

void ChildList::place(std::size_t i, std::unique_ptr<TObjectNamed> child) {
  moveGap(i, true);
  // The first gap slot is filled and the gap shrinks by one. Indexing is left to the caller.
  slots_[gapBegin_++] = ChildEntry{std::move(child)};
}

void ChildList::insert(std::size_t index, std::unique_ptr<TObjectNamed> child, std::string name) {
  // The name is set before placing, and indexing comes after, because index reads the entry at its
  // position.
  index = std::min(index, size());
  child->listedName_ = std::move(name);
  place(index, std::move(child));
  this->index(index);
}

ChildList::Staged::Staged(std::unique_ptr<TObjectNamed> child, std::string name)
    : child_(std::move(child)), nameHash_(nameHash(name)) {
  child_->listedName_ = std::move(name);
}

std::pair<std::string, std::unique_ptr<TObjectNamed>> ChildList::Staged::unstage() {
  std::string name = std::exchange(child_->listedName_, std::string());
  return {std::move(name), std::move(child_)};
}

bool ChildList::appendAll(StagedList& children, bool sameNames) {
  // Refused when names may clash with existing entries, since appendAll never renames.
  if (!sameNames && !empty()) return false;
  std::vector<NameSlot> names;
  std::vector<std::pair<const TObjectNamed*, std::uint64_t>> addresses;
  names.reserve(children.size());
  addresses.reserve(children.size());
  for (const Staged& staged : children) {
    names.push_back({staged.nameHash_, staged.child_.get()});
    addresses.emplace_back(staged.child_.get(), staged.nameHash_);
  }
  const bool indexed = byName_.insertAll(
      std::move(names), [sameNames](const NameSlot& listed, const NameSlot& added) {
        return !sameNames && sameText_(listed.object->listedName_, added.object->listedName_);
      });
  if (!indexed) {  // two names alike, in a list that was empty
    // Safe only because this branch runs with an empty list, so byName_ held nothing else.
    byName_.clear();
    return false;
  }
  listed_.insertAllNew(addresses);
  // Room is made before placing, so the slots grow at most once.
  reserve(size() + children.size());
  for (Staged& staged : children) place(size(), std::move(staged.child_));
  // The staged entries now hold only moved-from pointers.
  children.clear();
  return true;
}

std::unique_ptr<TObjectNamed> ChildList::take(std::size_t index) {
  // Unindexing reads the entry at its position, so it must come before the gap moves. Afterwards
  // the entry sits in slot gapEnd_ and is absorbed into the gap.
  unindex(index);
  moveGap(index, false);
  std::unique_ptr<TObjectNamed> taken = std::move(slots_[gapEnd_++].object);
  taken->listedName_.clear();
  return taken;
}

void ChildList::rename(std::size_t index, std::string name) {
  // Unindexes under the old hash before the name changes.
  unindex(index);
  at(index).object->listedName_ = std::move(name);
  this->index(index);
}

void ChildList::move(std::size_t from, std::size_t to) {
  moveGap(size(), false);  // the entries in one run at the front
  const auto at = [this](std::size_t i) { return slots_.begin() + static_cast<std::ptrdiff_t>(i); };
  // Example: A B C D with from 1 and to 3 becomes A C D B.
  if (from < to)
    std::rotate(at(from), at(from + 1), at(to + 1));
  else
    std::rotate(at(to), at(from), at(from + 1));
}

void ChildList::sortByName(bool ascending) {
  moveGap(size(), false);
  const auto first = slots_.begin();
  const auto last = first + static_cast<std::ptrdiff_t>(size());
  std::vector<std::pair<std::string, ChildEntry>> keyed;
  keyed.reserve(size());
  for (auto it = first; it != last; ++it)
    keyed.emplace_back(lowerCase_(it->name()), std::move(*it));
  // Keys are lower-cased once each. The stable sort keeps equal names in list order, but the
  // reverse for descending order flips them too.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) slots_[i] = std::move(keyed[i].second);
  if (!ascending) std::reverse(first, last);
}

void ChildList::reserve(std::size_t count) {
  // The indexes are reserved even when the slots already suffice.
  byName_.reserve(count);
  listed_.reserve(count);
  if (slots_.size() >= count) return;
  // Moving the gap to the end first makes the new slots join it.
  moveGap(size(), false);
  // The new slots widen the gap at the end, with the slack of growing, so that
  // the first insertions afterwards do not grow the list again.
  slots_.resize(count + growth(count));
  gapEnd_ = slots_.size();
}

void ChildList::clear() {
  byName_.clear();
  listed_.clear();
  // The children are destroyed only when doomed leaves scope, after the list and its indexes
  // already read as empty. clear on the moved-from vector makes it empty for sure.
  std::vector<ChildEntry> doomed = std::move(slots_);
  slots_.clear();
  gapBegin_ = gapEnd_ = 0;
}

// --- TObjectParent

int TObjectParent::clear() {
  aChildren.clear();
  return 0;
}

std::string TObjectParent::getNameChild_(const TObjectNamed* child) const {
  // Empty for a child that is not listed here.
  const std::string* name = aChildren.nameOf(child);
  return name ? *name : std::string();
}

std::string TObjectParent::putNameChild_as_(TObjectNamed* child, std::string_view name) {
  const int index = aChildren.indexOf(child);
  // A change of letter case only is ignored, like an empty name or a child not listed. The child's
  // own name is thereby excluded before hasName is asked.
  if (name.empty() || index < 0 || sameText_(aChildren.nameAt(index), name)) return {};
  std::string newName = aChildren.hasName(name) ? uniqueChildName_(name) : std::string(name);
  aChildren.rename(index, newName);
  return newName;
}

std::unique_ptr<TObjectNamed> TObjectParent::deepCopy() const {
  // A subclass that does not override this gets a plain TObjectParent copy.
  auto copy = std::make_unique<TObjectParent>(aOwner);
  copy->assign_(*this);
  return copy;
}

void TObjectParent::assign_(const TObjectNamed& source) {
  if (&source == this) return;
  TObjectNamed::assign_(source);
  aChildren.clear();
  const auto* parent = dynamic_cast<const TObjectParent*>(&source);
  if (!parent) return;
  // Each child is deep-copied and owned by this copy under its name as listed, so duplicate names
  // carry over unchanged. A source that is not a TObjectParent leaves the list empty.
  for (const ChildEntry& entry : parent->aChildren) {
    std::unique_ptr<TObjectNamed> copy = entry.object->deepCopy();
    copy->aOwner = this;
    addChildSame_(std::move(copy), entry.name());
  }
}

std::string TObjectParent::insertChild_(std::size_t index, std::unique_ptr<TObjectNamed> child,
                                        std::string_view name) {
  std::string unique = uniqueChildName_(name);
  insertChildSame_(index, std::move(child), unique);
  return unique;
}

std::string TObjectParent::addChild_(std::unique_ptr<TObjectNamed> child, std::string_view name) {
  return insertChild_(aChildren.size(), std::move(child), name);
}

bool TObjectParent::addChildren_(ChildList::StagedList& children, bool sameNames) {
  return aChildren.appendAll(children, sameNames);
}

std::string TObjectParent::uniqueChildName_(std::string_view name) const {
  if (!aChildren.hasName(name)) return std::string(name);
  std::string candidate =
      hasDigit_(name)
          ? incDigits_(name)
          : std::string(name) + "_" +
                twoDigits(static_cast<std::size_t>(aChildren.indexOf(aChildren.findFirst(name))));
  // The odometer alone can cycle through taken names (a9, a0, ... a8); the
  // numbered forms that follow end, since the list is finite.
  for (std::size_t counter = 0; aChildren.hasName(candidate);) {
    ++counter;
    // Tries 1 to 99 advance the odometer. From try 100 the name becomes "memo_100", "memo_101",
    // and so on, each form new.
    candidate = counter < kOdometerSteps ? incDigits_(candidate)
                                         : std::string(name) + "_" + twoDigits(counter);
  }
  return candidate;
}

TObjectNamed* TObjectParent::findChild_(std::string_view name) const {
  return aChildren.findFirst(name);
}

// A linear scan that trims both the wanted name and each listed one; letter case is ignored.
TObjectNamed* TObjectParent::findChildTrim_(std::string_view name) const {
  const std::string wanted = trim_(name);
  for (const ChildEntry& entry : aChildren)
    if (sameText_(trim_(entry.name()), wanted)) return entry.object.get();
  return nullptr;
}

// The name is not checked, so it may duplicate another child's.
void TObjectParent::insertChildSame_(std::size_t index, std::unique_ptr<TObjectNamed> child,
                                     std::string_view name) {
  aChildren.insert(index, std::move(child), std::string(name));
}

void TObjectParent::addChildSame_(std::unique_ptr<TObjectNamed> child, std::string_view name) {
  insertChildSame_(aChildren.size(), std::move(child), name);
}

int TObjectParent::moveChildUp_(const TObjectNamed* child) {
  const int index = aChildren.indexOf(child);
  // Answers -1 for a child not listed, and 0 for the first child, which stays where it is.
  // Otherwise the answer is the new index.
  if (index <= 0) return index;
  aChildren.move(index, index - 1);
  return index - 1;
}

int TObjectParent::moveChildDown_(const TObjectNamed* child) {
  const int index = aChildren.indexOf(child);
  // The last child stays and answers its own index.
  if (index < 0 || index + 1 >= static_cast<int>(aChildren.size())) return index;
  aChildren.move(index, index + 1);
  return index + 1;
}

std::unique_ptr<TObjectNamed> TObjectParent::removeChild_(const TObjectNamed* child) {
  const int index = aChildren.indexOf(child);
  // The caller takes ownership. The child leaves both indexes and its listed name is cleared.
  return index < 0 ? nullptr : aChildren.take(index);
}

}  // namespace vrk
