/*
 * Tests reading indented brace-block text into a BraceTree and writing it back. The read helper
 * calls readBraces_ with braceSpecialList when the poser flag is set and with none otherwise. The
 * write helper calls writeBraces_ into a list that already holds a line, and the expected outputs
 * show that line replaced rather than kept. shape flattens a tree into one string so that whole
 * trees compare with one EXPECT_EQ. The cases cover table-driven round trips, statuses with their
 * line indexes, the depth cap and deep freeing, breaking through a counting agent, and generated
 * figure files whose second write must equal the first.
 */
#include "brace/BraceTree.h"

#include <gtest/gtest.h>

#include <random>

#include "model/AgentAPLAbs.h"

namespace vrk {
namespace {

// Break is pressed once the flag has been asked `breakAfter` times.
class CountingAgent final : public AgentAPLAbs {
 public:
  // The default of -1 means the flag is never set; 0 sets it on the first ask, 500 on the 501st.
  explicit CountingAgent(long breakAfter = -1) : breakAfter_(breakAfter) {}
  // Short-circuit: asked_ only counts once breakAfter_ is non-negative, and stays true for every
  // later ask.
  bool getFlagBreak() override { return breakAfter_ >= 0 && ++asked_ > breakAfter_; }
  // Records each message so a test can inspect them; always reports 0.
  int sendMessage_(std::string_view text) override {
    messages.emplace_back(text);
    return 0;
  }
  StringList messages;

 private:
  long breakAfter_;
  long asked_ = 0;
};

// The tree as one text: items by text, "[n]" for data of n lines, "~" for a
// long line, children in parentheses.
std::string shape(const BraceItem& item) {
  std::string out;
  // Siblings are joined by commas, and each child's marks follow its quoted text: "~" for a long
  // line, "[n]" for n data lines, then its own children in parentheses, recursively.
  for (std::size_t k = 0; k < item.children.size(); ++k) {
    const BraceItem& child = *item.children[k];
    if (k) out += ",";
    out += "'" + child.text + "'";
    if (child.kind == BraceItem::Kind::LongLine) out += "~";
    if (!child.data.empty()) out += "[" + std::to_string(child.data.size()) + "]";
    if (!child.children.empty()) out += "(" + shape(child) + ")";
  }
  return out;
}

BraceTree read(const StringList& lines, bool poser, BraceReadResult* result = nullptr) {
  BraceTree tree;
  BraceProgress progress(nullptr);
  // A null special list reads as PoserLike, where a special name such as "deltas" opens an
  // ordinary block instead of keeping its lines as data.
  const BraceReadResult r =
      readBraces_(tree, lines, poser ? &braceSpecialList() : nullptr, progress);
  if (result) *result = r;
  return tree;
}

StringList write(const BraceTree& tree) {
  // Seeded with a line so the expected output proves the writer replaces the list rather than
  // appending to it.
  StringList lines{"stale"};
  BraceProgress progress(nullptr);
  // 0 is the writer's success result; a break gives -1 (see the break test).
  EXPECT_EQ(writeBraces_(tree, lines, progress), 0);
  return lines;
}

struct ReadCase {
  const char* name;
  StringList lines;
  bool poser;
  std::string shape;
  StringList written;
};

TEST(BraceTree, ReadsAndWritesTheCases) {
  // 300 characters is long and 250 is not, so the long-line threshold lies between them; the
  // expected shape shows a backslash before the text, the "~" mark and one data line.
  const std::string line300(300, 'x');
  const ReadCase cases[] = {
      {"child block",
       {"A", "{", "B", "}"},
       false,
       "'A'('B')",
       {"{", "A", "\t{", "\tB", "\t}", "}"}},
      {"empty block", {"A", "{", "}"}, false, "'A'('')", {"{", "A", "\t{", "\t}", "}"}},
      {"blank line", {"A", "", "B"}, false, "'A',' ','B'", {"{", "A", " ", "B", "}"}},
      {"indent trimmed",
       {"  A \t", "\t{", "\t\tB", "\t}"},
       false,
       "'A'('B')",
       {"{", "A", "\t{", "\tB", "\t}", "}"}},
      {"block before any item", {"{", "A", "}"}, false, "'A'", {"{", "A", "}"}},
      {"unclosed block", {"A", "{", "B"}, false, "'A'('B')", {"{", "A", "\t{", "\tB", "\t}", "}"}},
      {"deltas kept whole",
       {"figure", "{", "deltas Body", "{", "d 1", "{", "x", "}", "", "}", "after", "}"},
       true,
       "'figure'('deltas Body'[7],'after')",
       {"{", "figure", "\t{", "\tdeltas Body", "\t\t{", "\t\td 1", "\t\t{", "\t\tx", "\t\t}",
        "\t\t", "\t\t}", "\tafter", "\t}", "}"}},
      {"deltas expands when PoserLike",
       {"deltas", "{", "d 1", "}"},
       false,
       "'deltas'('d 1')",
       {"{", "deltas", "\t{", "\td 1", "\t}", "}"}},
      {"special name without a block",
       {"GeomCustom", "", "next"},
       true,
       "'GeomCustom','next'",
       {"{", "GeomCustom", "next", "}"}},
      // A long line goes in once, a top-level item's data too.
      {"long line",
       {line300, "{", "B", "}"},
       false,
       "'\\" + line300 + "'~[1]('B')",
       {"{", line300, "\t{", "\tB", "\t}", "}"}},
      {"250 bytes stay plain",
       {std::string(250, 'y')},
       false,
       "'" + std::string(250, 'y') + "'",
       {"{", std::string(250, 'y'), "}"}},
  };
  // Each case must read completely, give the expected shape, write the expected lines (the top
  // level wrapped in braces, one tab per depth) and read back into the same shape.
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    BraceReadResult result;
    const BraceTree tree = read(c.lines, c.poser, &result);
    EXPECT_TRUE(result.isComplete());
    EXPECT_EQ(shape(tree.root), c.shape);
    const StringList written = write(tree);
    EXPECT_EQ(written, c.written);
    // What was written reads as the same tree.
    EXPECT_EQ(shape(read(written, c.poser).root), c.shape);
  }
}

// The block of a special name left open at the end keeps its lines; written,
// it is closed so that it does not take in the closing brace after it.
TEST(BraceTree, AnOpenSpecialBlockIsClosedWhenWritten) {
  // The open deltas block keeps "{" and "d 1" as its 2 data lines; the written copy adds "}", so
  // it reads back with 3, and a second write changes nothing.
  const BraceTree tree = read({"a", "{", "deltas", "{", "d 1"}, true);
  EXPECT_EQ(shape(tree.root), "'a'('deltas'[2])");
  const StringList once = write(tree);
  EXPECT_EQ(once,
            (StringList{"{", "a", "\t{", "\tdeltas", "\t\t{", "\t\td 1", "\t\t}", "\t}", "}"}));
  EXPECT_EQ(shape(read(once, true).root), "'a'('deltas'[3])");
  EXPECT_EQ(write(read(once, true)), once);
}

TEST(BraceTree, IncompleteReadsSayWhere) {
  struct Case {
    const char* name;
    StringList lines;
    BraceReadResult::Status status;
    std::size_t line;
    std::string shape;
  };
  const Case cases[] = {
      // Line 0 has no line before it to look at.
      {"close on line 0", {"}", "A"}, BraceReadResult::Status::StrayClose, 0, ""},
      {"stray close ends the top level",
       {"A", "}", "B"},
       BraceReadResult::Status::StrayClose,
       1,
       "'A'"},
      {"stray close as the last line is harmless",
       {"A", "}"},
       BraceReadResult::Status::Complete,
       2,
       "'A'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BraceReadResult result;
    const BraceTree tree = read(c.lines, false, &result);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.lineIndex, c.line);
    EXPECT_EQ(shape(tree.root), c.shape);
    // isComplete and an empty why() must always agree.
    EXPECT_EQ(result.isComplete(), result.why().empty());
  }
}

TEST(BraceTree, DeepNestingStopsAtTheCapAndFreesWithoutRecursion) {
  StringList lines;
  // 200000 nested blocks, far beyond the cap, so the read must stop with TooDeep.
  for (int k = 0; k < 200000; ++k) {
    lines.push_back("n");
    lines.push_back("{");
  }
  BraceReadResult result;
  {
    const BraceTree tree = read(lines, false, &result);
    EXPECT_EQ(result.status, BraceReadResult::Status::TooDeep);
    EXPECT_EQ(tree.countOfItems(), kBraceMaxDepth);  // one item at each depth
  }
  // Trees deeper than any the reader makes (edited ones) are freed and written.
  {
    BraceTree deep;
    BraceItem* at = &deep.root;
    // A chain of 300000 items freed at the end of this scope; a recursive destructor would
    // overflow the stack here.
    for (int k = 0; k < 300000; ++k) at = &at->add_(BraceItem::Kind::Plain, "n");
  }
  BraceTree deep;
  BraceItem* at = &deep.root;
  for (int k = 0; k < 3000; ++k) at = &at->add_(BraceItem::Kind::Plain, "n");
  StringList written;
  BraceProgress progress(nullptr);
  EXPECT_EQ(writeBraces_(deep, written, progress), 0);
  // One opening brace, 3000 item lines, an open and a close line for each of the 2999 items with a
  // child, and one closing brace; for a chain of 3 this gives 1+3+4+1 = 9.
  EXPECT_EQ(written.size(), 1 + 3000 + 2 * 2999 + 1u);
  // The second-to-last line closes the first item's block, at one tab.
  EXPECT_EQ(written[written.size() - 2], std::string(1, '\t') + "}");
}

TEST(BraceTree, BreakKeepsWhatWasReadAndStopsTheWriter) {
  StringList lines;
  for (int k = 0; k < 1000; ++k) lines.push_back("line " + std::to_string(k));
  BraceTree tree;
  CountingAgent agent(500);
  BraceProgress progress(&agent);
  // The agent breaks on its 501st ask, so the read stops part-way through the 1000 lines with the
  // first line still in the tree.
  const BraceReadResult result = readBraces_(tree, lines, nullptr, progress);
  EXPECT_EQ(result.status, BraceReadResult::Status::Broken);
  EXPECT_GT(tree.countOfItems(), 0u);
  EXPECT_LT(tree.countOfItems(), 1000u);
  EXPECT_EQ(tree.root.children.front()->text, "line 0");

  const BraceTree whole = read(lines, false);
  // Breaks on its first ask and on every ask after.
  CountingAgent breaking(0);
  BraceProgress writing(&breaking);
  StringList out;
  EXPECT_EQ(writeBraces_(whole, out, writing), -1);
  BraceTree empty;
  // Even an empty tree returns -1, so the writer asks the flag before there is any item to write.
  EXPECT_EQ(writeBraces_(empty, out, writing), -1);
}

// A generated figure file, nested blocks with Poser's bulky blocks among
// them: read, write, read keeps the tree; a second write changes nothing.
StringList generatedFigure(std::mt19937& rng, int items) {
  // Every file opens with the version block; depth 1 is inside the top-level brace.
  StringList lines{"{", "version", "\t{", "\tnumber 4.01", "\t}"};
  int depth = 1;
  for (int k = 0; k < items; ++k) {
    const std::string tabs(static_cast<std::size_t>(depth), '\t');
    // Eight choices: 0 opens an actor block, 1 closes one unless at depth 1, 2 writes a deltas
    // block of three lines, 3 a blank line, 4 a line of 262 to 281 characters after the tabs, and
    // 5 to 7 a keyword line.
    switch (rng() % 8) {
      case 0:
        lines.push_back(tabs + "actor body_" + std::to_string(k));
        lines.push_back(tabs + "{");
        ++depth;
        break;
      case 1:
        if (depth > 1) {
          --depth;
          lines.push_back(std::string(static_cast<std::size_t>(depth), '\t') + "}");
        }
        break;
      case 2:
        lines.push_back(tabs + "deltas PBMCC_" + std::to_string(k));
        lines.push_back(tabs + "\t{");
        for (int d = 0; d < 3; ++d) lines.push_back(tabs + "\td " + std::to_string(d) + " 0.1 0 0");
        lines.push_back(tabs + "\t}");
        break;
      case 3:
        lines.push_back("");
        break;
      case 4:
        lines.push_back(tabs + "v " + std::string(260 + rng() % 20, 'f'));
        break;
      default:
        lines.push_back(tabs + "keyword " + std::to_string(rng() % 1000));
    }
  }
  while (depth-- > 0) lines.push_back(std::string(static_cast<std::size_t>(depth), '\t') + "}");
  return lines;
}

TEST(BraceTree, GeneratedFilesKeepTheirTreeAndWriteStably) {
  // A fixed seed keeps the generated files the same on every run.
  std::mt19937 rng(28);
  for (bool poser : {true, false}) {
    for (int round = 0; round < 5; ++round) {
      SCOPED_TRACE(std::to_string(round) + (poser ? " Poser" : " PoserLike"));
      const StringList lines = generatedFigure(rng, 2000);
      BraceReadResult result;
      const BraceTree first = read(lines, poser, &result);
      // A failed read would make the comparisons meaningless, so the round stops here with the
      // reason.
      ASSERT_TRUE(result.isComplete()) << result.why();
      const StringList once = write(first);
      const BraceTree second = read(once, poser);
      EXPECT_EQ(shape(second.root), shape(first.root));
      EXPECT_EQ(write(second), once);
    }
  }
}

}  // namespace
}  // namespace vrk
