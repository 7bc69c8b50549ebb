#pragma once
// Hash tables in one flat array (open addressing, linear probing): no
// allocation per entry, and a lookup mostly touches one cache line. Erasing
// shifts the entries after it back, so no tombstones build up. The table may
// have any size: a hash picks its home slot by its high bits.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vrk {

// Spreads the bits of a word over the whole word.
constexpr std::uint64_t mixHash_(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

inline std::uint64_t hashOfAddress_(const void* p) {
  return mixHash_(reinterpret_cast<std::uintptr_t>(p));
}

// Slot answers used() and hash(); a default-made Slot is free.
template <class Slot>
class OpenTable {
 public:
  std::size_t size() const { return count_; }

  // Room for count entries, and some more, without growing: a table filled
  // by a read takes the user's next additions without a rehash of it all.
  void reserve(std::size_t count) {
    if (count > capacityFor(slots_.size())) rehash(count + count / 3 + 16);
  }
  void clear() {
    slots_.clear();
    count_ = 0;
  }

  // The first slot of hash's run where match(slot) holds, or null.
  template <class Match>
  Slot* find(std::uint64_t hash, Match&& match) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home(hash);; i = next(i)) {
      Slot& slot = slots_[i];
      if (!slot.used()) return nullptr;
      if (slot.hash() == hash && match(slot)) return &slot;
    }
  }
  template <class Match>
  const Slot* find(std::uint64_t hash, Match&& match) const {
    return const_cast<OpenTable*>(this)->find(hash, std::forward<Match>(match));
  }

  // Adds slot (used, with its hash) beside any with the same hash.
  Slot& insert(Slot slot) {
    if (count_ + 1 > capacityFor(slots_.size())) rehash(slots_.size() * 2 + 16);
    ++count_;
    return place(std::move(slot));
  }

  // Adds many slots at once, in the order of their home slots, so that a
  // large table is filled in one sweep rather than at random places. A slot
  // for which clash(slot in the table, new slot) holds, the two having the
  // same hash, stops the filling: false, with the slots before it added.
  template <class Clash>
  bool insertAll(std::vector<Slot> added, Clash&& clash) {
    reserve(count_ + added.size());
    for (Slot& slot : inHomeOrder(std::move(added))) {
      std::size_t i = home(slot.hash());
      for (; slots_[i].used(); i = next(i))
        if (slots_[i].hash() == slot.hash() && clash(slots_[i], slot)) return false;
      slots_[i] = std::move(slot);
      ++count_;
    }
    return true;
  }

  // Frees a slot that find answered.
  void erase(Slot* slot) {
    std::size_t hole = static_cast<std::size_t>(slot - slots_.data());
    for (std::size_t i = next(hole); slots_[i].used(); i = next(i)) {
      // An entry moves into the hole unless its home lies after the hole (in
      // the probing order up to where it stands).
      const std::size_t want = home(slots_[i].hash());
      const bool homeAfterHole = hole <= i ? hole < want && want <= i : hole < want || want <= i;
      if (homeAfterHole) continue;
      slots_[hole] = std::move(slots_[i]);
      hole = i;
    }
    slots_[hole] = Slot();
    --count_;
  }

 private:
  // At most four entries in five slots.
  static std::size_t capacityFor(std::size_t size) { return size - size / 5; }
  std::size_t home(std::uint64_t hash) const {
    return static_cast<std::size_t>((static_cast<unsigned __int128>(hash) * slots_.size()) >> 64);
  }
  std::size_t next(std::size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }

  Slot& place(Slot slot) {
    std::size_t i = home(slot.hash());
    while (slots_[i].used()) i = next(i);
    slots_[i] = std::move(slot);
    return slots_[i];
  }
  // The slots by the high bits of their hashes, which order their homes in
  // any table, in one counting pass (stable).
  static std::vector<Slot> inHomeOrder(std::vector<Slot> batch) {
    if (batch.size() < 2) return batch;
    const int bits = static_cast<int>(std::min<std::size_t>(16, std::bit_width(batch.size())));
    const auto bucket = [bits](const Slot& slot) {
      return static_cast<std::size_t>(slot.hash() >> (64 - bits));
    };
    std::vector<std::size_t> starts((std::size_t{1} << bits) + 1);
    for (const Slot& slot : batch) ++starts[bucket(slot) + 1];
    for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
    std::vector<Slot> ordered(batch.size());
    for (Slot& slot : batch) ordered[starts[bucket(slot)]++] = std::move(slot);
    return ordered;
  }
  void rehash(std::size_t size) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
    for (Slot& slot : old)
      if (slot.used()) place(std::move(slot));
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

// Values by the address of their key object.
template <class Key, class Value>
class AddressMap {
 public:
  std::size_t size() const { return table_.size(); }
  void reserve(std::size_t count) { table_.reserve(count); }
  void clear() { table_.clear(); }

  Value* find(const Key* key) {
    Slot* slot = table_.find(hashOfAddress_(key), [key](const Slot& s) { return s.key == key; });
    return slot ? &slot->value : nullptr;
  }
  const Value* find(const Key* key) const { return const_cast<AddressMap*>(this)->find(key); }
  // Adds the entry unless key has one; answers whether it was added.
  bool emplace(const Key* key, Value value) {
    if (find(key)) return false;
    table_.insert(Slot{key, std::move(value)});
    return true;
  }
  // Adds the entry of a key known to have none.
  void insertNew(const Key* key, Value value) { table_.insert(Slot{key, std::move(value)}); }
  // The same for many keys at once.
  void insertAllNew(const std::vector<std::pair<const Key*, Value>>& entries) {
    std::vector<Slot> batch;
    batch.reserve(entries.size());
    for (const auto& [key, value] : entries) batch.push_back(Slot{key, value});
    table_.insertAll(std::move(batch), [](const Slot&, const Slot&) { return false; });
  }
  bool erase(const Key* key) {
    Slot* slot = table_.find(hashOfAddress_(key), [key](const Slot& s) { return s.key == key; });
    if (slot) table_.erase(slot);
    return slot != nullptr;
  }

 private:
  struct Slot {
    const Key* key = nullptr;
    Value value{};
    bool used() const { return key != nullptr; }
    std::uint64_t hash() const { return hashOfAddress_(key); }
  };
  OpenTable<Slot> table_;
};

}  // namespace vrk
