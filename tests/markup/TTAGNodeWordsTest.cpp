// Tokenizer, tag splitting and attribute joining.
#include <gtest/gtest.h>

#include <random>
#include <string_view>

#include "markup/TTAGNode.h"

namespace vrk {
namespace {

// toWordList_ appends to its output, so a fresh list holds only this call's words.
StringList words(const StringList& lines, bool keepBreaks = false) {
  StringList out;
  toWordList_(lines, out, keepBreaks);
  return out;
}

// Outside quotes, line breaks vanish and text on both sides joins into one word. A break inside a
// double-quoted value stays as CRLF. Single quotes do not protect a ">". Trailing text is kept,
// but an unclosed tag or an open quote at the end is dropped. With keepBreaks, each line end
// outside a tag gives one "<CR/>" word, and blank lines keep their blanks.
TEST(TTAGNodeWordList, CutsLinesIntoTagAndTextWords) {
  struct Case {
    const char* what;
    StringList lines;
    bool keepBreaks;
    StringList expected;
  } cases[] = {
      {"memo lines", {"a<BR/>", "b<BR/>"}, false, {"a", "<BR/>", "b", "<BR/>"}},
      {"text joins across a break", {"x", "y<a>"}, false, {"xy", "<a>"}},
      {"blank line between tags", {"<a>", "", "<b>"}, false, {"<a>", "<b>"}},
      {"indentation", {"  <a>"}, false, {"<a>"}},
      {"quoted > stays in the tag", {"<Field k=\"a>b\" />"}, false, {"<Field k=\"a>b\" />"}},
      {"quoted break is kept", {"<a k=\"x", "y\">"}, false, {"<a k=\"x\r\ny\">"}},
      {"break inside a tag is removed", {"<a", "b>"}, false, {"<ab>"}},
      {"single quotes are plain", {"<a k='x>y'><b>"}, false, {"<a k='x>", "y'>", "<b>"}},
      {"trailing text and open tag dropped", {"a<b>c<d"}, false, {"a", "<b>", "c"}},
      {"unterminated quote dropped", {"<a>", "<b k=\"v>"}, false, {"<a>"}},
      {"Shift_JIS text", {"\x95\x5c\x83\x5c<BR/>"}, false, {"\x95\x5c\x83\x5c", "<BR/>"}},
      {"no lines", {}, false, {}},
      {"breaks kept outside tags", {"a", "<b>c"}, true, {"a", "<CR/>", "<b>", "c", "<CR/>"}},
      {"blank line kept untrimmed",
       {"<a>", "  ", "<b>"},
       true,
       {"<a>", "<CR/>", "  ", "<CR/>", "<b>", "<CR/>"}},
      {"break pairs",
       {"a\r\r\rb\n\rc<d>"},
       true,
       {"a", "<CR/>", "<CR/>", "b", "<CR/>", "c", "<d>", "<CR/>"}},
      {"no break word inside a tag", {"<a", "b>"}, true, {"<ab>", "<CR/>"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(words(c.lines, c.keepBreaks), c.expected) << c.what;
  }
}

// Words far longer than the room the scanner keeps are handed over whole; the
// words after them must not inherit anything of them.
TEST(TTAGNodeWordScanner, LongWordsComeOutWholeAndLeaveNothingBehind) {
  const std::string text(300000, 'x');
  const std::string blank(300000, ' ');
  const std::string tag = "<Field k=\"" + text + "\" />";
  struct Case {
    const char* what;
    std::string bytes;
    bool keepBreaks;
    StringList expected;
  } cases[] = {
      {"long text", text + "<BR/>y<BR/>", false, {text, "<BR/>", "y", "<BR/>"}},
      {"long tag", "a" + tag + "b<c>", false, {"a", tag, "b", "<c>"}},
      {"long blank run", "<a>" + blank + "<b>z<c>", false, {"<a>", "<b>", "z", "<c>"}},
      {"long line before a break", text + "\r\nq\r\n", true, {text, "<CR/>", "q", "<CR/>"}},
  };
  for (const Case& c : cases) {
    // Each case is fed in 4096-byte pieces and then in one piece. Both must give the same words,
    // so no long word may be cut at a piece edge or leak into the next word.
    for (const std::size_t piece : {std::size_t(1) << 12, c.bytes.size()}) {
      StringList out;
      WordScanner scanner(out, c.keepBreaks);
      for (std::size_t at = 0; at < c.bytes.size(); at += piece)
        scanner.feed(std::string_view(c.bytes).substr(at, piece));
      EXPECT_EQ(out, c.expected) << c.what << " in pieces of " << piece;
    }
  }
}

// Long runs are scanned in blocks of bytes; a byte at a time gives the same
// words wherever in a block the byte that ends a run lies.
TEST(TTAGNodeWordScanner, WholeTextsAndSingleBytesGiveTheSameWords) {
  // The alphabet holds every byte that ends or changes a run: brackets, double quote, both break
  // bytes, a blank and the slash.
  const std::string alphabet = "<>\"\r\na /";
  // A fixed seed makes every round reproducible by its round number.
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    std::string text(rng() % 200, 'a');
    // Only the first `kinds` alphabet bytes are used in a round, so some texts mix just '<' and
    // '>' into 'a' runs and others the whole set; about one byte in four is replaced.
    const std::size_t kinds = 1 + rng() % alphabet.size();
    for (char& c : text)
      if (rng() % 4 == 0) c = alphabet[rng() % kinds];
    // Odd rounds keep breaks, so both modes are compared.
    const bool keepBreaks = round % 2 == 1;
    StringList whole;
    WordScanner(whole, keepBreaks).feed(text);
    StringList single;
    WordScanner bytewise(single, keepBreaks);
    // Single bytes put every run end at a piece edge, which the whole-text feed never does.
    for (const char c : text) bytewise.feed(std::string_view(&c, 1));
    EXPECT_EQ(whole, single) << round;
  }
}

TEST(TTAGNodeWordList, AppendsToExistingWords) {
  StringList out{"old"};
  // Existing words are left in front of the new ones.
  toWordList_({"<a>"}, out, false);
  EXPECT_EQ(out, (StringList{"old", "<a>"}));
}

TEST(TTAGNodeSplitTag, NameAttributesAndFlags) {
  struct Case {
    const char* word;
    std::string name;
    StringList attrs;
    bool isEmptyElement;
    bool isEndTag;
  } cases[] = {
      {"<Record name = \"n\">", "Record", {"name=\"n\""}, false, false},
      {"<x a b>", "x", {"a=\"\"", "b"}, false, false},
      {"<x a= b c>", "x", {"a=\"\"", "b=\"\"", "c"}, false, false},
      {"<x k= \"v\" j ='w'>", "x", {"k=\"v\"", "j='w'"}, false, false},
      {"<x k=v \"q\" y>", "x", {"k=v", "\"q\"", "y"}, false, false},
      {"<Record name=\"&quot;q&quot;\">", "Record", {"name=\"\"q\"\""}, false, false},
      {"<x t=\"a &amp;lt; b\">", "x", {"t=\"a &lt; b\""}, false, false},
      {"<Field k=\"a b\" />", "Field", {"k=\"a b\""}, true, false},
      {"  <a\tb='1 2'>  ", "a", {"b='1 2'"}, false, false},
      {"<BR/>", "BR", {}, true, false},
      {"</Record>", "Record", {}, false, true},
      {"</ >", "", {}, false, true},
      {"<>", "", {}, false, false},
      {"<   />", "", {}, true, false},
      {"<!-- c -->", "!--", {"c=\"\"", "--"}, false, false},
      {"<?xml version=\"1.0\"?>", "?xml", {"version=\"1.0\"?"}, false, false},
  };
  for (const Case& c : cases) {
    // From the table: spaces around "=" are removed. A bare name before another bare name gets =""
    // while the last token stays bare. Entities are decoded one level only, so "&amp;lt;" becomes
    // "&lt;". A "/" before ">" sets isEmptyElement, and a leading "/" sets isEndTag. "<!--" and
    // "<?" get no special handling and become the name.
    const SplitTag tag = splitTag_(c.word);
    EXPECT_EQ(tag.name, c.name) << c.word;
    EXPECT_EQ(tag.attrs, c.attrs) << c.word;
    EXPECT_EQ(tag.isEmptyElement, c.isEmptyElement) << c.word;
    EXPECT_EQ(tag.isEndTag, c.isEndTag) << c.word;
  }
}

TEST(TTAGNodeJoinAttrs, TrimsTokensAndKeepsTheLastOneAsItIs) {
  // Tokens are trimmed, and a lone "=" joins the tokens on either side. The last token "bare" gets
  // no ="" appended.
  EXPECT_EQ(joinAttrs_({" k ", " = ", " \"v\" ", " bare "}), (StringList{"k=\"v\"", "bare"}));
  // A token starting with "=" attaches its value to the token before it, giving "k=v".
  EXPECT_EQ(joinAttrs_({"k", "=v"}), (StringList{"k=v"}));
  EXPECT_EQ(joinAttrs_({}), StringList{});
}

}  // namespace
}  // namespace vrk
