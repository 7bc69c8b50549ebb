// Memo holders in memory: new nodes, UIDs, removal, navigation, sorting,
// copies, file names, and walking the nodes through the virtual operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/ModelTestSupport.h"
#include "platform/Path.h"

namespace vrk {
namespace {

using modeltest::FixedServices;

// A holder listed under a name, as its memo file lists it.
struct Listed {
  explicit Listed(std::string_view name = "Ideas") {
    auto made = std::make_unique<MemoHolder>(&list);
    holder = made.get();
    list.addChild_(std::move(made), name);
  }
  // The node is made through the holder so its owner is set; the raw pointer stays valid because
  // the holder owns the node.
  MemoNode* add(std::string_view name, StringList memo = {}) {
    std::unique_ptr<MemoNode> node = holder->createNode();
    MemoNode* raw = node.get();
    raw->aMemo = std::move(memo);
    holder->addNode_(std::move(node), name);
    return raw;
  }
  StringList names() const {
    StringList out;
    // Names in the holder's node order, to compare order and generated suffixes at once.
    for (int i = 0; i < holder->countOfNodes(); ++i) out.push_back(holder->nodeAt_(i)->getName());
    return out;
  }

  TObjectParent list;
  MemoHolder* holder = nullptr;
};

// Each case makes two nodes in a row, so the second name shows how a clash with the first is
// resolved. A daily name already taken moves on to the next daily name instead of taking a suffix,
// unless FlagSameName allows repeats. The Number rule counts the nodes already present: with five,
// the new nodes get "00005" and "00006".
TEST(MemoHolderNewNode, NamingRules) {
  struct Case {
    const char* title;
    StringList fields;
    StringList existing;
    const char* current;  // name of the current node, or null
    StringList expected;  // names of two new nodes made one after the other
  };
  const Case cases[] = {
      {"daily twice on one day", {}, {}, nullptr, {"20241208", "20241209"}},
      {"daily with same names allowed",
       {"FlagSameName=\"true\""},
       {},
       nullptr,
       {"20241208", "20241208"}},
      {"daily in a pattern of its own",
       {"FormatDate=\"yyyy-mm-dd\""},
       {},
       nullptr,
       {"2024-12-08", "2024-12-09"}},
      {"number counts the nodes before",
       {"NewNodeName=\"Number\""},
       {"a", "b", "c", "d", "e"},
       nullptr,
       {"00005", "00006"}},
      {"number in a pattern",
       {"NewNodeName=\"number\"", "FormatNumber=\"No.%03d\""},
       {"a"},
       nullptr,
       {"No.001", "No.002"}},
      {"a pattern the formatter refuses counts as %.5d",
       {"NewNodeName=\"Number\"", "FormatNumber=\"%s%n\""},
       {"a"},
       nullptr,
       {"00001", "00002"}},
      {"glossary takes the current name",
       {"NewNodeName=\"Glossary\""},
       {"x", "Idea"},
       "Idea",
       {"Idea_01", "Idea_02"}},
      {"glossary without a current node",
       {"NewNodeName=\"Glossary\""},
       {},
       nullptr,
       {"*New*", "*New*_00"}},
      {"any other rule", {"NewNodeName=\"Weekly\""}, {}, nullptr, {"*New*", "*New*_00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A fresh FixedServices per case, so every case starts from the same services state and
    // expects the same names.
    FixedServices services;
    Listed listed;
    listed.holder->aFields = c.fields;
    for (const std::string& name : c.existing) listed.add(name);
    // findNode_ looks the current node up by name.
    if (c.current) listed.holder->putCurNode_(listed.holder->findNode_(c.current));
    const std::string first = listed.holder->newNode()->getName();
    const std::string second = listed.holder->newNode()->getName();
    EXPECT_EQ((StringList{first, second}), c.expected);
  }
}

// NewNodeOption chooses the node whose memo the new node copies: none, "Normal" or an unknown
// option give the "*" node; "plain" gives an empty memo; "current" gives the current node;
// "select" gives the node named by SelectNodeName, falling back to "*" when it is missing or
// unset.
TEST(MemoHolderNewNode, TemplateByOptionAndPlaceBeforeTheCurrentNode) {
  struct Case {
    const char* option;  // NewNodeOption, or null for none
    const char* selected;
    StringList memo;  // of the new node
  };
  const Case cases[] = {
      {nullptr, nullptr, {"star"}},      {"\"Normal\"", nullptr, {"star"}},
      {"\"plain\"", nullptr, {}},        {"\"current\"", nullptr, {"cee"}},
      {"\"select\"", "\"T\"", {"tee"}},  {"\"select\"", "\"missing\"", {"star"}},
      {"\"select\"", nullptr, {"star"}}, {"\"other\"", nullptr, {"star"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option ? c.option : "no option");
    FixedServices services;
    Listed listed;
    MemoHolder& holder = *listed.holder;
    listed.add("*", {"star"});
    MemoNode* current = listed.add("C", {"cee"});
    listed.add("T", {"tee"});
    if (c.option) holder.putField_("NewNodeOption", c.option);
    if (c.selected) holder.putField_("SelectNodeName", c.selected);
    holder.putCurNode_(current);

    // The new node is placed before the current node (index 1), and the current node stays
    // current.
    const MemoNode* made = holder.newNode();
    EXPECT_EQ(made->aMemo, c.memo);
    EXPECT_EQ(holder.indexOfNode_(made), 1);  // before the current node
    EXPECT_EQ(holder.getCurNode(), current);
    EXPECT_EQ(made->aOwner, &holder);
  }
}

TEST(MemoHolderNewNode, FreshCreatedOnlyWhenTheTemplateHasOneAndAnIndexedUid) {
  FixedServices services;
  Listed listed;
  MemoNode* star = listed.add("*");
  const MemoNode* plain = listed.holder->newNode();
  // The "*" template has no Created field yet, so the new node gets none.
  EXPECT_EQ(plain->getField_("Created"), "");
  EXPECT_EQ(listed.holder->indexOfNode_(plain), 1);  // appended: no current node

  star->putField_("Created", "\"19990101 000000000\"");
  const MemoNode* dated = listed.holder->newNode();
  // Once the template has Created, the new node takes the time from the services instead of the
  // template's value, and the template is left unchanged.
  EXPECT_EQ(dated->getField_("Created"), "\"20241208 101010123\"");
  EXPECT_EQ(star->getField_("Created"), "\"19990101 000000000\"");

  const std::string uid = unquote_(dated->getField_("UID"));
  EXPECT_EQ(uid.size(), 27u);
  // The UID begins with the same stamp as Created, with "_" separators, and ends in digits: 27
  // characters in all.
  EXPECT_TRUE(uid.starts_with("20241208_101010123_") && allDigits_(uid.substr(19))) << uid;
  EXPECT_NE(uid, unquote_(plain->getField_("UID")));
  // Looking the UID up in lower case finds the node, so UID lookup ignores letter case.
  EXPECT_EQ(listed.holder->findNodeByUID_(lowerCase_(uid)), dated);
}

TEST(MemoHolderUids, DuplicatesAndBlanksAreRepairedInNodeOrder) {
  FixedServices services;
  Listed listed;
  MemoNode* a = listed.add("a");
  MemoNode* b = listed.add("b");
  a->putField_("UID", "\"SAME\"");
  b->putField_("UID", "\"same\"");  // letter case is not a difference

  // "SAME" and "same" count as duplicates; the lookup returns the first node in order, and b's UID
  // is now a newly generated 27-character one, so the lookup itself repairs duplicates.
  EXPECT_EQ(listed.holder->findNodeByUID_("Same"), a);
  const std::string repaired = unquote_(b->getField_("UID"));
  EXPECT_EQ(repaired.size(), 27u);
  EXPECT_EQ(listed.holder->findNodeByUID_(repaired), b);

  MemoNode* c = listed.add("c");
  MemoNode* d = listed.add("d");
  c->putField_("UID", "\"SAME\"");
  StringList log;
  // checkUID_ logs each repair in node order: "genUniqUID:" for a duplicate and "genUID:" for a
  // node without a UID; d's field is 29 characters, the 27 of the UID plus its quotes.
  listed.holder->checkUID_(&log);
  EXPECT_EQ(log, (StringList{"genUniqUID:c", "genUID:d"}));
  EXPECT_EQ(d->getField_("UID").size(), 29u);
}

TEST(MemoHolderUids, AUidGivenAfterIndexingIsStillFound) {
  FixedServices services;
  Listed listed;
  MemoNode* parent = listed.add("parent");
  // newNode builds the UID index, so the parent's UID, given afterwards, is not yet in it;
  // getParentNode must still find the parent.
  MemoNode* child = listed.holder->newNode();  // the index now exists
  child->setParentNode_(parent);               // parent gets a UID the index lacks
  EXPECT_EQ(child->getParentNode(), parent);
  EXPECT_EQ(listed.holder->findNodeByUID_("no such uid"), nullptr);
}

TEST(MemoHolderRemoveNode, LeavesTheIndexAndTheCurrentNode) {
  FixedServices services;
  Listed listed;
  MemoHolder& holder = *listed.holder;
  MemoNode* a = holder.newNode();
  MemoNode* b = holder.newNode();
  const std::string uidA = unquote_(a->getField_("UID"));
  holder.putCurNode_(a);

  // removeNode_ hands ownership back; removing a node that is not current leaves the current node.
  std::unique_ptr<MemoNode> takenB = holder.removeNode_(b);
  EXPECT_EQ(takenB.get(), b);
  EXPECT_EQ(holder.getCurNode(), a);  // another node stays current
  std::unique_ptr<MemoNode> takenA = holder.removeNode_(a);
  EXPECT_EQ(holder.getCurNode(), nullptr);
  // The removed node still exists, owned by takenA, but its UID is no longer found through this
  // holder.
  EXPECT_EQ(holder.findNodeByUID_(uidA), nullptr);  // alive, but no longer this holder's
  EXPECT_EQ(holder.removeNode_(a), nullptr);
  EXPECT_EQ(holder.countOfNodes(), 0);

  MemoNode* c = listed.add("c");
  MemoNode* d = listed.add("d");
  holder.putCurNode_(c);
  // deleteNode_ clears the current node even when it deletes another one.
  EXPECT_NE(holder.deleteNode_(d), nullptr);
  EXPECT_EQ(holder.getCurNode(), nullptr);  // deleting always ends the current node
}

TEST(MemoHolderNavigation, EdgesAnswerNone) {
  Listed listed;
  MemoHolder& holder = *listed.holder;
  EXPECT_EQ(holder.firstNode(), nullptr);
  EXPECT_EQ(holder.lastNode(), nullptr);
  MemoNode* a = listed.add("a");
  MemoNode* b = listed.add("b");
  MemoNode* c = listed.add("c");
  // Made by the holder but never added, so it has no position for prevNode_, nextNode_ or
  // putCurNode_.
  const std::unique_ptr<MemoNode> stranger = holder.createNode();
  EXPECT_EQ(holder.prevNode_(a), nullptr);
  EXPECT_EQ(holder.prevNode_(b), a);
  EXPECT_EQ(holder.nextNode_(b), c);
  EXPECT_EQ(holder.nextNode_(c), nullptr);
  EXPECT_EQ(holder.prevNode_(stranger.get()), nullptr);
  EXPECT_EQ(holder.nextNode_(stranger.get()), nullptr);
  EXPECT_EQ(holder.nodeAt_(-1), nullptr);
  EXPECT_EQ(holder.nodeAt_(3), nullptr);
  EXPECT_EQ(holder.firstNode(), a);
  EXPECT_EQ(holder.lastNode(), c);
  // findNode_ ignores letter case.
  EXPECT_EQ(holder.findNode_("B"), b);
  EXPECT_EQ(holder.putCurNode_(stranger.get()), -1);
}

// Setting flagSort stores the field but does not reorder. insertNode_ at an explicit position does
// not sort either, so "z" and "0" stay where they were put; the next addNode_ sorts the whole
// list, and after putFlagAscending_(false) a rename sorts it in descending order.
TEST(MemoHolderSorting, OnlyAddingAndRenamingSort) {
  Listed listed;
  MemoHolder& holder = *listed.holder;
  listed.add("b");
  MemoNode* a = listed.add("a");
  holder.putFlagSort_(true);
  EXPECT_EQ(holder.getField_("flagSort"), "\"true\"");
  EXPECT_EQ(listed.names(), (StringList{"b", "a"}));  // setting it does not reorder

  holder.insertNode_(holder.createNode(), "0", 0);
  holder.insertNode_(holder.createNode(), "z", 0);
  EXPECT_EQ(listed.names(), (StringList{"z", "0", "b", "a"}));
  listed.add("c");
  EXPECT_EQ(listed.names(), (StringList{"0", "a", "b", "c", "z"}));
  holder.putFlagAscending_(false);
  a->putName_("y");
  EXPECT_EQ(listed.names(), (StringList{"z", "y", "c", "b", "0"}));
}

TEST(MemoHolderCopy, ClonesNodesAndKeepsTheCurrentPosition) {
  FixedServices services;
  Listed listed;
  MemoHolder& source = *listed.holder;
  listed.add("one", {"1"});
  source.putCurNode_(listed.add("two", {"2"}));
  source.CountSave = 5;
  source.flagLoaded = true;
  source.putField_("ModeNodesMngr", "\"TreeView\"");

  // deepCopy returns the base type; the cast checks that the copy is again a MemoHolder.
  const std::unique_ptr<TObjectNamed> copied = source.deepCopy();
  auto* copy = dynamic_cast<MemoHolder*>(copied.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->countOfNodes(), 2);
  // Nodes are cloned, not shared: the copy's node is a different object owned by the copy.
  EXPECT_NE(copy->nodeAt_(1), source.nodeAt_(1));
  EXPECT_EQ(copy->nodeAt_(1)->aOwner, copy);
  EXPECT_EQ(copy->nodeAt_(1)->getName(), "two");
  EXPECT_EQ(copy->nodeAt_(1)->aMemo, StringList{"2"});
  // The current node is kept by position: index 1 in the source becomes index 1 in the copy.
  EXPECT_EQ(copy->getCurNode(), copy->nodeAt_(1));
  // In the copy the nodes manager mode goes back to "Nodes" whatever the source had, flagLoaded is
  // kept and CountSave starts at 0.
  EXPECT_EQ(copy->getModeNodesMngr(), "\"Nodes\"");
  EXPECT_TRUE(copy->flagLoaded);
  EXPECT_EQ(copy->CountSave, 0);
}

// The holder file is the memo file's folder plus the holder name with "/" turned into "_", text
// after the last dot dropped, and FileExt or ".mxh" added. A Filename is used only with FlagExtra
// or with FlagAbsolutePath set to true; a relative one is resolved from the current directory.
TEST(MemoHolderFileNames, FromTheMemoFileFolderOrTheHoldersOwnPath) {
  struct Case {
    const char* memoFile;  // null: the holder has no memo file
    const char* holder;
    StringList fields;
    std::string expected;
  };
  const Case cases[] = {
      {"/m/work.mxa", "a/b", {}, "/m/a_b.mxh"},
      {"C:\\m\\work.mxa", "a/b", {}, "C:/m/a_b.mxh"},  // composed paths are written with "/"
      {"/m/work.mxa", "Notes.old", {}, "/m/Notes.mxh"},
      {"/m/work.mxa", "x", {"FileExt=\".mhz\""}, "/m/x.mhz"},
      {"/m/work.mxa", "x", {"FlagExtra=\"true\"", "Filename=\"/else/y.mxh\""}, "/else/y.mxh"},
      {"/m/work.mxa", "x", {"FlagExtra=\"true\""}, "/m/x.mxh"},
      {"/m/work.mxa", "x", {"Filename=\"/else/y.mxh\""}, "/m/x.mxh"},
      // Opened from a file of its own: saved back there.
      {"/m/work.mxa",
       "x",
       {"FlagAbsolutePath=\"true\"", "Filename=\"/else/y.mxh\""},
       "/else/y.mxh"},
      {"/m/work.mxa", "x", {"FlagAbsolutePath=\"false\"", "Filename=\"/else/y.mxh\""}, "/m/x.mxh"},
      // Never relative: a save would land wherever the current directory is.
      {"/m/work.mxa",
       "x",
       {"FlagExtra=\"true\"", "Filename=\"y.mxh\""},
       currentDirectory_() + "y.mxh"},
      // A memo file without a name yet has no folder: not the current one,
      // whose files belong to whatever else is there.
      {"", "x", {}, "x.mxh"},
      {nullptr, "x", {}, currentDirectory_() + "x.mxh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    MemoFile file;
    MemoHolder* holder = nullptr;
    // Built in every case but used only when the holder has no memo file.
    Listed listed(c.holder);
    if (c.memoFile) {
      if (*c.memoFile) file.putFileName_(c.memoFile);
      // The raw pointer is kept before ownership passes to the file, so the holder can still be
      // reached after addHolder_.
      holder = file.createHolder().release();
      file.addHolder_(std::unique_ptr<MemoHolder>(holder), c.holder);
    } else {
      holder = listed.holder;
    }
    holder->aFields = c.fields;
    EXPECT_EQ(holder->getFileName(), c.expected);
  }
}

// The holder file keeps a relative FileName as it was stored.
TEST(MemoHolderFileNames, ARelativeExtraFileNameIsWrittenAsStored) {
  Listed listed("x");
  listed.holder->aFields = {"FlagExtra=\"true\"", "Filename=\"sub\\y.mxh\""};
  StringList lines;
  // The field is written as "FileName" with the stored relative value, not the resolved one; with
  // an empty indent the line starts with two spaces.
  listed.holder->writeSettings_(lines, "");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  <Field FileName=\"sub\\y.mxh\"/>"),
            lines.end())
      << ::testing::PrintToString(lines);
}

// A holder is read-only when its memo file is; getFieldInherited_ checks the holder's own fields,
// then the memo file's, with the key matched regardless of letter case. The temp dir is the memo
// file's.
TEST(MemoHolderMemoFileSettings, ReadOnlyFieldsAndTempDirComeFromTheMemoFile) {
  MemoFile file;
  MemoHolder* holder = file.newHolderAt_(0);
  EXPECT_EQ(holder->getMemoFile(), &file);
  EXPECT_FALSE(holder->isReadOnlyHolder());
  file.putReadOnly_(true);
  file.putField_("Mail", "\"me@example.com\"");
  holder->putField_("Color", "\"clRed\"");
  EXPECT_TRUE(holder->isReadOnlyHolder());
  EXPECT_EQ(holder->getFieldInherited_("mail"), "\"me@example.com\"");
  EXPECT_EQ(holder->getFieldInherited_("Color"), "\"clRed\"");
  EXPECT_EQ(holder->getTempDir(), file.getTempDir());
  EXPECT_EQ(Listed().holder->getMemoFile(), nullptr);
}

TEST(MemoHolderCollections, MarksKeysAndValuesOverAllNodes) {
  Listed listed;
  MemoNode* a = listed.add("a");
  MemoNode* b = listed.add("b");
  a->aFields = {"Kind=\"memo\"", "flagMarked=\"true\""};
  b->aFields = {"kind=\"memo\"", "Tag=\"x\"", "Empty=\"\""};
  // Only a node whose flagMarked is "true" counts as marked.
  EXPECT_EQ(listed.holder->countOfMarked(), 1);
  NodeList marked;
  listed.holder->listMarked_(marked);
  EXPECT_EQ(marked, (NodeList{{"a", a}}));

  StringList keys{"TAG"};
  // Keys already present are skipped regardless of letter case: "Tag" matches "TAG" and "kind"
  // matches "Kind", so three keys are added: Kind, flagMarked and Empty.
  EXPECT_EQ(listed.holder->collectFieldKeys_(keys), 3);
  EXPECT_EQ(keys, (StringList{"TAG", "Kind", "flagMarked", "Empty"}));
  StringList values;
  // The key matches regardless of letter case and each value is collected once, so two "memo"
  // values give one entry.
  listed.holder->collectFieldValues_("kind", values);
  EXPECT_EQ(values, StringList{"memo"});
}

// The node list keeps a gap where it was last changed; random edits must
// agree with a plain vector at every step.
TEST(MemoHolderNodeListOrder, RandomEditsAgreeWithAPlainVector) {
  // A fixed seed makes the 5000 steps the same on every run, so a failing step number can be
  // reproduced.
  std::mt19937 rng(3);
  ChildList list;
  std::vector<std::pair<std::string, const TObjectNamed*>> plain;
  for (int step = 0; step < 5000; ++step) {
    const std::size_t n = plain.size();
    // An empty list always takes an insert; otherwise 5 of 12 kinds insert, 3 take, and one each
    // moves, renames, sorts or reserves.
    const unsigned kind = n == 0 ? 0 : rng() % 12;
    if (kind < 5) {
      // `at` may be up to n + 1; the list must treat a position past the end as the end, which is
      // what the clamped insert into `plain` models.
      const std::size_t at = rng() % (n + 2);
      auto object = std::make_unique<TObjectNamed>();
      const std::string name = "n" + std::to_string(rng() % 40);
      plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(std::min(at, n)),
                   {name, object.get()});
      list.insert(at, std::move(object), name);
    } else if (kind < 8) {
      const std::size_t at = rng() % n;
      ASSERT_EQ(list.take(at).get(), plain[at].second);
      plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (kind == 8) {
      const std::size_t from = rng() % n, to = rng() % n;
      list.move(from, to);
      const auto entry = plain[from];
      plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(from));
      plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(to), entry);
    } else if (kind == 9) {
      const std::size_t at = rng() % n;
      // The "N" prefix differs in letter case from "n", so sorting checks that names are compared
      // lower-cased.
      plain[at].first = "N" + std::to_string(rng() % 40);
      list.rename(at, plain[at].first);
    } else if (kind == 10 && rng() % 16 == 0) {
      list.sortByName(true);
      // The expected order is a stable sort on lower-cased names: equal names must keep their
      // relative order.
      std::stable_sort(plain.begin(), plain.end(), [](const auto& a, const auto& b) {
        return lowerCase_(a.first) < lowerCase_(b.first);
      });
    } else if (kind == 11) {
      list.reserve(n + rng() % 8);
    }
    ASSERT_EQ(list.size(), plain.size()) << step;
    std::size_t i = 0;
    for (const ChildEntry& entry : list) {
      ASSERT_EQ(entry.name(), plain[i].first) << step;
      ASSERT_EQ(entry.object.get(), plain[i++].second) << step;
    }
    if (plain.empty()) continue;
    const std::size_t probe = rng() % plain.size();
    // Besides the full walk, a random position checks indexOf and nameOf against the plain vector.
    ASSERT_EQ(list.indexOf(plain[probe].second), static_cast<int>(probe)) << step;
    ASSERT_EQ(*list.nameOf(plain[probe].second), plain[probe].first) << step;
  }
}

// A view that shows the nodes in reverse order.
class ReversedHolder : public MemoHolder {
 public:
  using MemoHolder::MemoHolder;
  MemoNode* nodeAt_(int index) const override {
    // Index 0 maps to the base's last node; an index at or past the count maps to a negative base
    // index, which returns null.
    return index < 0 ? nullptr : MemoHolder::nodeAt_(countOfNodes() - 1 - index);
  }
  int indexOfNode_(const MemoNode* node) const override {
    const int index = MemoHolder::indexOfNode_(node);
    return index < 0 ? -1 : countOfNodes() - 1 - index;
  }
};

// writeHolder_, checkUID_ and prevNode_ must reach nodes only through the overridden virtual
// methods: with the reversed view "second" is written first, the duplicate UID is repaired on
// "first" because it comes later in the view, and "second" is before "first".
TEST(MemoHolderViewOrder, TheModelWalksNodesThroughTheVirtualOperations) {
  FixedServices services;
  ReversedHolder holder;
  for (const char* name : {"first", "second"}) {
    auto node = holder.createNode();
    node->putField_("UID", "\"SAME\"");
    holder.addNode_(std::move(node), name);
  }
  StringList lines;
  holder.writeHolder_(lines, "");
  const auto at = [&lines](std::string_view record) {
    return std::find_if(lines.begin(), lines.end(),
                        [&](const std::string& l) { return l.find(record) != l.npos; });
  };
  EXPECT_LT(at("\"second\""), at("\"first\""));
  StringList log;
  holder.checkUID_(&log);
  EXPECT_EQ(log, StringList{"genUniqUID:first"});  // second in the view's order
  EXPECT_EQ(holder.prevNode_(holder.findNode_("first")), holder.findNode_("second"));
}

}  // namespace
}  // namespace vrk
