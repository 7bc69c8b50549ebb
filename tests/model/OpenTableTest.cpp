// The flat hash tables against the standard map, through growth, erasing in
// the middle of runs and runs that wrap around the end of the table.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "model/OpenTable.h"

namespace vrk {
namespace {

TEST(AddressMap, AgreesWithTheStandardMapThroughAddsAndErases) {
  std::vector<int> objects(300);
  AddressMap<int, int> map;
  std::unordered_map<const int*, int> reference;
  std::mt19937 rng(7);
  for (int step = 0; step < 20000; ++step) {
    const int* key = &objects[rng() % objects.size()];
    const int value = static_cast<int>(rng() % 1000);
    switch (rng() % 3) {
      case 0:
        EXPECT_EQ(map.emplace(key, value), reference.emplace(key, value).second);
        break;
      case 1:
        EXPECT_EQ(map.erase(key), reference.erase(key) == 1);
        break;
      default: {
        const int* found = map.find(key);
        const auto it = reference.find(key);
        ASSERT_EQ(found != nullptr, it != reference.end());
        if (found) {
          EXPECT_EQ(*found, it->second);
        }
      }
    }
    ASSERT_EQ(map.size(), reference.size());
  }
  // Every entry left is still found after all the shifting.
  for (const auto& [key, value] : reference) {
    ASSERT_NE(map.find(key), nullptr);
    EXPECT_EQ(*map.find(key), value);
  }
}

// Slots with a chosen hash, so that equal hashes and wrapped runs are certain.
struct Chosen {
  std::uint64_t key = 0;
  int value = 0;
  bool used() const { return value != 0; }
  std::uint64_t hash() const { return key; }
};

TEST(OpenTable, EqualHashesAllStayFoundAndARunWrapsAroundTheEnd) {
  OpenTable<Chosen> table;
  table.reserve(8);
  const std::uint64_t last = ~std::uint64_t(0);  // the home of the last slot
  for (int value = 1; value <= 6; ++value) table.insert({value % 2 ? last : 0, value});
  std::vector<int> seen;
  table.find(last, [&](const Chosen& slot) {
    seen.push_back(slot.value);
    return false;  // on to the next of this hash
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 5}));
  // Erasing the first of the wrapped run moves the others up; all are found.
  table.erase(table.find(last, [](const Chosen& slot) { return slot.value == 1; }));
  for (const int value : {2, 3, 4, 5, 6})
    EXPECT_NE(table.find(value % 2 ? last : 0,
                         [value](const Chosen& slot) { return slot.value == value; }),
              nullptr)
        << value;
  EXPECT_EQ(table.size(), 5U);
}

}  // namespace
}  // namespace vrk
