// Named objects, parent lists and the weak handle.
#include <gtest/gtest.h>

#include "model/AgentAPLAbs.h"
#include "model/MemoHolder.h"
#include "model/ModelTestSupport.h"
#include "model/TObjectParentEX.h"
#include "model/WeakRef.h"

namespace vrk {
namespace {

using modeltest::FixedServices;

// A parent list holding plain objects under the given names.
struct Family {
  // addChildSame_ keeps each name as given, so a Family may hold clashing names such as "same" and
  // "SAME".
  explicit Family(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
      auto child = std::make_unique<TObjectNamed>(&list);
      list.addChildSame_(std::move(child), name);
    }
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const ChildEntry& entry : list.aChildren) out.push_back(entry.name());
    return out;
  }
  TObjectNamed* at(std::size_t i) const { return list.aChildren.objectAt(i); }
  TObjectParentEX list;
};

TEST(TObjectParentUniqueChildName, OdometerAndNumberedForms) {
  struct Case {
    std::initializer_list<std::string_view> existing;
    std::string_view name;
    std::string_view expected;
  };
  // The last run of digits counts up like an odometer with carry: "x19y" becomes "x20y", and "a9"
  // wraps to "a0", which is taken, so it goes on to "a1". A name without digits gets a suffix that
  // starts at the position of the clashing child, so "Idea" at index 3 gives "Idea_03", and
  // "idea_04" when that is taken.
  const Case cases[] = {
      {{"x"}, "memo1", "memo1"},
      {{"memo1"}, "memo1", "memo2"},
      {{"memo1", "memo2"}, "MEMO1", "MEMO3"},
      {{"a", "b", "c", "Idea"}, "Idea", "Idea_03"},
      {{"a", "b", "c", "Idea", "Idea_03"}, "idea", "idea_04"},
      {{"a9", "a0"}, "a9", "a1"},
      {{"x19y"}, "x19y", "x20y"},
  };
  for (const Case& c : cases) {
    Family family(c.existing);
    EXPECT_EQ(family.list.uniqueChildName_(c.name), c.expected) << c.name;
  }
}

TEST(TObjectParentUniqueChildName, EndsWhenTheOdometerCyclesThroughTakenNames) {
  // a0..a9 are all taken: the odometer on "a9" only ever visits them.
  Family family({"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"});
  const std::string name = family.list.uniqueChildName_("a9");
  EXPECT_EQ(name, "a9_100");
  // Once the returned name is listed, the next request steps on to the following number.
  family.list.addChildSame_(std::make_unique<TObjectNamed>(), name);
  EXPECT_EQ(family.list.uniqueChildName_("a9"), "a9_101");
}

TEST(TObjectParent, RenameKeepsNamesUnique) {
  FixedServices services;
  Family family({"abc", "other"});
  TObjectNamed* abc = family.at(0);
  // putName_ answers the name it set, or empty when nothing changed; a change of letter case alone
  // on its own name is not applied.
  EXPECT_EQ(abc->putName_("ABC"), "");  // own name in other letter case: unchanged
  EXPECT_EQ(abc->getName(), "abc");
  EXPECT_EQ(abc->putName_("Other"), "Other_01");
  // An empty name is refused, and the child keeps "Other_01".
  EXPECT_EQ(abc->putName_(""), "");
  EXPECT_EQ(family.names(), (std::vector<std::string>{"Other_01", "other"}));
  EXPECT_EQ(family.list.findChild_("OTHER_01"), abc);
  EXPECT_EQ(family.list.findChild_("abc"), nullptr);
  // findChildTrim_ ignores surrounding blanks as well as letter case.
  EXPECT_EQ(family.list.findChildTrim_("  other_01 "), abc);
  // An object that is not listed has no name; one without owner is "noname".
  TObjectNamed stray(&family.list);
  EXPECT_EQ(stray.getName(), "");
  EXPECT_EQ(TObjectNamed().getName(), "noname");
  // None of these operations may post a message.
  EXPECT_TRUE(services.messages.messages.empty());
}

TEST(TObjectParent, DuplicateNamesFindTheFirstAndSurviveRemoval) {
  Family family({"same", "x", "SAME"});
  EXPECT_EQ(family.list.findChild_("same"), family.at(0));
  std::unique_ptr<TObjectNamed> first = family.list.removeChild_(family.at(0));
  ASSERT_TRUE(first);
  EXPECT_EQ(family.list.findChild_("same"), family.at(1));
  EXPECT_EQ(family.list.uniqueChildName_("same"), "same_01");
  // removeChild_ hands ownership back. The object lives on but has no name once unlisted, and
  // removing it again finds nothing.
  EXPECT_EQ(first->getName(), "");  // removed, not freed
  EXPECT_EQ(family.list.removeChild_(first.get()), nullptr);
}

// The name lives with the list that holds the child: the first list forgets
// it entirely, the second finds it under the name it gave.
TEST(TObjectParent, AChildMovedToAnotherListIsNamedByThatListOnly) {
  Family from({"a", "b"});
  Family to({"c"});
  TObjectNamed* moved = from.at(1);
  std::unique_ptr<TObjectNamed> taken = from.list.removeChild_(moved);
  // getName looks the name up in aOwner's list, as the unlisted stray above shows, so the owner is
  // pointed at the new list before adding.
  taken->aOwner = &to.list;
  // "C" clashes with "c" at index 0, which gives the suffix 00.
  EXPECT_EQ(to.list.addChild_(std::move(taken), "C"), "C_00");
  EXPECT_EQ(moved->getName(), "C_00");
  EXPECT_EQ(from.list.aChildren.nameOf(moved), nullptr);
  EXPECT_EQ(from.list.findChild_("b"), nullptr);
  EXPECT_EQ(to.list.findChild_("c_00"), moved);
  EXPECT_EQ(to.names(), (std::vector<std::string>{"c", "C_00"}));
}

TEST(TObjectParent, MovesUpAndDownWithinBounds) {
  Family family({"a", "b", "c"});
  TObjectNamed* a = family.at(0);
  TObjectNamed* c = family.at(2);
  // At either end the move is refused and the current index, 0 or 2, comes back; otherwise the new
  // index is returned. An object with no owner, or one its owner does not list, answers -1.
  EXPECT_EQ(a->moveUp(), 0);
  EXPECT_EQ(c->moveDown(), 2);
  EXPECT_EQ(a->moveDown(), 1);
  EXPECT_EQ(c->moveUp(), 1);
  EXPECT_EQ(family.names(), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(a->getName(), "a");
  TObjectNamed orphan;
  EXPECT_EQ(orphan.moveUp(), -1);
  TObjectNamed unlisted(&family.list);
  EXPECT_EQ(unlisted.moveDown(), -1);
}

TEST(TObjectParent, SortsOnRenameAndAddOnlyWhenAsked) {
  Family family({"b", "A", "c"});
  // Sorting does nothing until flagSort is set.
  family.list.sortChildren();
  EXPECT_EQ(family.names(), (std::vector<std::string>{"b", "A", "c"}));
  family.list.flagSort = true;
  family.list.flagAscending = false;
  family.list.sortChildren();
  EXPECT_EQ(family.names(), (std::vector<std::string>{"c", "b", "A"}));
  // With sorting on, addChild_ renames on a clash ("B" meets "b" at index 1, giving "B_01") and
  // also places the child in descending order.
  family.list.addChild_(std::make_unique<TObjectNamed>(&family.list), "B");
  EXPECT_EQ(family.names(), (std::vector<std::string>{"c", "B_01", "b", "A"}));
  family.list.insertChild_(0, std::make_unique<TObjectNamed>(&family.list), "a");
  EXPECT_EQ(family.list.aChildren.nameAt(0), "a_03");  // insert does not sort
  // A rename re-sorts the list, and in descending order "z" stays first.
  family.at(0)->putName_("z");
  EXPECT_EQ(family.names(), (std::vector<std::string>{"z", "c", "B_01", "b", "A"}));
  family.list.clear();
  // clear() also turns flagSort off.
  EXPECT_FALSE(family.list.flagSort);
  EXPECT_TRUE(family.list.aChildren.empty());
}

TEST(TObjectParent, AssignCopiesChildrenDeeplyUnderTheCopy) {
  Family source({"one", "two"});
  source.list.flagSort = true;
  // The copy keeps flagSort, and each copied child gets the new list as owner and keeps its name.
  auto copy = source.list.deepCopy();
  auto* list = dynamic_cast<TObjectParentEX*>(copy.get());
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->flagSort);
  ASSERT_EQ(list->aChildren.size(), 2u);
  EXPECT_NE(list->aChildren.objectAt(0), source.at(0));
  EXPECT_EQ(list->aChildren.objectAt(1)->aOwner, list);
  EXPECT_EQ(list->aChildren.objectAt(1)->getName(), "two");
}

TEST(TObjectNamed, BaseOperationsShowTheirMessages) {
  FixedServices services;
  TObjectNamed plain;
  TObjectNamed child(&plain);
  EXPECT_EQ(child.getName(), "");
  EXPECT_EQ(child.putName_("x"), "");
  EXPECT_TRUE(TObjectNamed::checkNIL(nullptr));
  EXPECT_FALSE(TObjectNamed::checkNIL(&plain));
  auto copy = plain.deepCopy();
  // The base deepCopy still returns an object, and it shares the original's owner.
  EXPECT_EQ(copy->aOwner, plain.aOwner);
  AgentAPLAbs agent;
  EXPECT_FALSE(agent.getFlagBreak());
  EXPECT_EQ(agent.sendMessage_("hi"), -1);
  EXPECT_EQ(agent.query_("getUIInternet"), "");
  // The expected messages follow the order of the calls above; checkNIL is called twice but
  // appears once.
  EXPECT_EQ(services.messages.messages,
            (std::vector<std::string>{
                "Should not execute. self.classname=TObjectNamed in TObjectNamed.getNameChild_ ",
                "Should not execute. TObjectNamed.putNameChild_as_ ", "TObjectNamed.checkNIL",
                utf8LiteralToSjis("このメソッドは実行できない。in TObjectNamed.deepCopy "),
                "Still not implemented. AgentAPLAbs.getFlagBreak ",
                "Still not implemented. AgentAPLAbs.sendMessage_ ",
                "Still not implemented. AgentAPLAbs.query_ "}));
}

TEST(WeakRef, AnswersNullForAFreedObjectInEveryCopy) {
  MemoHolder holder;
  holder.addNode_(holder.createNode(), "n");
  MemoNode* node = holder.firstNode();
  WeakRef<MemoNode> ref(node);
  WeakRef<MemoNode> copy = ref;
  WeakRef<MemoNode> none;
  EXPECT_EQ(ref.get(), node);
  EXPECT_TRUE(copy == ref);
  EXPECT_FALSE(none);
  // Clearing the holder's nodes frees the node, and every handle to it, copies included, then
  // answers null.
  holder.aNodes.clear();
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_FALSE(ref);
  // A handle made before, kept past the object and copied after, stays dead.
  ref = WeakRef<MemoNode>();
  WeakRef<MemoNode> later = copy;
  EXPECT_FALSE(later);
}

TEST(WeakRef, ANewObjectAtAFreedAddressIsNotTheOldOne) {
  MemoHolder holder;
  std::unique_ptr<MemoNode> first = holder.createNode();
  const WeakRef<MemoNode> old(first.get());
  // The node is freed through the unique_ptr alone, which is what the old handle must notice.
  first.reset();
  // The allocator mostly hands the freed block to the next node (not under
  // the address sanitizer, which holds freed blocks back).
  std::unique_ptr<MemoNode> second = holder.createNode();
  const WeakRef<MemoNode> fresh(second.get());
  EXPECT_EQ(fresh.get(), second.get());
  EXPECT_EQ(old.get(), nullptr);
  // Even when the new node reuses the freed address, the old handle stays null and never equals
  // the fresh one.
  EXPECT_FALSE(fresh == old);
}

}  // namespace
}  // namespace vrk
