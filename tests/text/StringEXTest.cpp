/*
 * Tests the Shift_JIS-aware string helpers against tables of cases: quoting and unquoting, HTML
 * and XML entities, splitting into pairs and lists, file names made from texts and addresses, and
 * digit tests and counters. Escaping is also checked against a byte-by-byte walk over random
 * texts. The double-byte samples from SjisSamples make sure that a trail byte is never taken for a
 * quote, a delimiter or an entity character.
 */
#include "text/StringEX.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>

#include "text/SjisSamples.h"

namespace vrk {
namespace {

using namespace sjis;

// A one-byte text made only of the quote counts as both opening and closing and is returned as it
// is. kHyo is taken as a whole character, not as a closing quote, so both quotes are added.
TEST(StringEXTest, QuoteAddsOnlyTheMissingQuotes) {
  struct Case {
    std::string text;
    char q;
    std::string quoted;
  } cases[] = {
      {"", '"', "\"\""},     {"\"", '"', "\""},
      {"a", '"', "\"a\""},   {"\"a", '"', "\"a\""},
      {"a\"", '"', "\"a\""}, {"\"a\"", '"', "\"a\""},
      {"x", '\'', "'x'"},    {kHyo, '\\', "\\" + kHyo + "\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(quote_(c.text, c.q), c.quoted) << c.text;
}

// The opening quote is removed even when the closing one is missing, but a lone closing quote
// stays. With "\"\"\"", one quote goes from each end and the middle one remains.
TEST(StringEXTest, UnquoteNeedsTheOpeningQuote) {
  struct Case {
    std::string text;
    char q;
    std::string plain;
  } cases[] = {
      {"\"a\"", '"', "a"}, {"\"a", '"', "a"},     {"a\"", '"', "a\""}, {"\"", '"', ""},
      {"\"\"", '"', ""},   {"\"\"\"", '"', "\""}, {"", '"', ""},       {"\\" + kSo, '\\', kSo},
  };
  for (const Case& c : cases) EXPECT_EQ(unquote_(c.text, c.q), c.plain) << c.text;
}

// HTML turns only a leading space into "&nbsp;" and leaves '"' alone. XML escapes '"' but leaves
// spaces alone. Already escaped text is escaped again, so "&lt;" becomes "&amp;lt;".
TEST(StringEXTest, Entities) {
  struct Case {
    std::string text, html, xml;
  } cases[] = {
      {" a<b", "&nbsp;a&lt;b", " a&lt;b"},
      {"  a", "&nbsp; a", "  a"},
      {"a&b>\"c\"", "a&amp;b&gt;\"c\"", "a&amp;b&gt;&quot;c&quot;"},
      {"&lt;", "&amp;lt;", "&amp;lt;"},
      {kHyo + "<", kHyo + "&lt;", kHyo + "&lt;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapeHTML_(c.text), c.html);
    EXPECT_EQ(escapeXML_(c.text), c.xml);
    EXPECT_EQ(unescapeXML_(c.xml), c.text);
  }
  // Half a character would claim the entity, the closing quote or "<BR/>"
  // written after it; a lead byte before a trail byte stays.
  EXPECT_EQ(escapeXML_("a\x83\"b\x83"), "a&quot;b");
  // The first 0x83 is followed by '<', which is below 0x40, so it is dropped; the later 0x83 0x40
  // is a whole character and is kept.
  EXPECT_EQ(escapeXML_("\x83<\x83\x40"), "&lt;\x83\x40");
  EXPECT_EQ(escapeXML_("\x83\x81\""), "\x83\x81&quot;");  // a trail byte is never a lead
}

// Character by character, as a reader walks the text: a lead byte takes the
// byte after it unless that one is below 0x40 or missing, and is then dropped.
std::string escapedByWalking(std::string_view text, bool quotes) {
  // Built one output character at a time, so that a dropped lead byte never joins up with the
  // entity that follows it.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Lead bytes are 0x81 to 0x9F and 0xE0 to 0xFC. 0x81 is also a valid trail byte, so "\x81\x81"
    // is one character.
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      // When the lead byte is dropped, i is not advanced past the next byte, so the next iteration
      // sees it alone. For example, "\x83<" gives "&lt;".
      if (i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x40)
        out.append(text.substr(i++, 2));
      continue;
    }
    // quotes selects XML, where '"' becomes "&quot;". HTML leaves it as it is.
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"' && quotes)
      out += "&quot;";
    else
      out += static_cast<char>(c);
  }
  return out;
}

TEST(StringEXTest, EscapingLongTextsAgreesWithAWalkByCharacter) {
  // Runs of lead bytes that are trails too (0x81 0x81 is one character), the
  // bytes on both sides of 0x40, and entity characters, in texts long enough to
  // be scanned in blocks, with the one to look at anywhere in a block.
  const std::string alphabet = "\x81\x9F\xE0\xFC\x40\x5C\x7F\x80\xA0\xFD&<>\" a0";
  // A fixed seed makes every round the same on each run, so the round number in a failure points
  // to one text.
  std::mt19937 rng(7);
  for (int round = 0; round < 20000; ++round) {
    // Lengths of 0 to 69 bytes, to reach across block boundaries.
    std::string text(rng() % 70, ' ');
    // Only the first `kinds` letters of the alphabet are used. A small `kinds` gives texts made
    // only of lead bytes and 0x40 or similar bytes.
    const std::size_t kinds = 1 + rng() % alphabet.size();  // some texts lack the rarer bytes
    for (char& c : text) c = alphabet[rng() % kinds];
    EXPECT_EQ(escapeXML_(text), escapedByWalking(text, true)) << round;
    const std::string html = escapedByWalking(text, false);
    if (!html.starts_with(' ')) {  // else it starts with "&nbsp;"
      EXPECT_EQ(escapeHTML_(text), html) << round;
    }
  }
}

// The five entities (amp, lt, gt, quot, nbsp) are matched without regard to case. Each "&" is
// decoded once, so "&amp;lt;" gives "&lt;", not "<". Other names such as "&copy;" stay as they
// are, and a numeric reference is decoded.
TEST(StringEXTest, UnescapeDecodesFiveEntitiesInOnePassEach) {
  struct Case {
    std::string text, plain;
  } cases[] = {
      {"&AMP;", "&"},
      {"&amp;lt;", "&lt;"},
      {"&amp;amp;", "&amp;"},
      {"&Lt;&GT;&QuOt;&NBSP;x", "<>\" x"},
      {"&copy; &#38;", "&copy; &"},
      {"a<b", "a<b"},
      // A lead byte takes the "&" after it; a pair of them does not.
      {"\x83&amp;", "\x83&amp;"},
      {"\x83\x81&amp;", "\x83\x81&"},
      {"\x81\x81\x81&lt;&gt;", "\x81\x81\x81&lt;>"},
  };
  // Unlike escaping, the reader here pairs a lead byte with the byte after it. In the last case
  // the first two 0x81 pair off, the third takes '&', so "lt;" stays text and only "&gt;" is
  // decoded.
  for (const Case& c : cases) EXPECT_EQ(unescapeXML_(c.text), c.plain) << c.text;
}

// The split is at the first delimiter outside a double-byte character. The rest is trimmed of
// blanks, the head is not. With no delimiter, the whole text is the head and the rest is empty.
TEST(StringEXTest, SplitPairs) {
  struct Case {
    SplitPair (*split)(std::string_view, std::string_view);
    std::string text, delimiters, head, rest;
  } cases[] = {
      {splitAt_, "a" + kHyo + "\\ b ", "\\", "a" + kHyo, "b"},
      {splitAt_, kPo + "|" + kPo, "|", kPo, kPo},
      {splitAt_, " x , y", ",", " x ", "y"},
      {splitAt_, "x,", ",", "x", ""},
      {splitAt_, "xy", ",", "xy", ""},
      {splitQuotedAt_, "  a \"b c\" d ", " ", "a", "\"b c\" d"},
      {splitQuotedAt_, "\"x, y\" , z", ",", "\"x, y\" ", "z"},
      {splitQuotedAt_, "'it''s, ok',x", ",", "'it''s, ok'", "x"},
      {splitQuotedAt_, "\"open, run", ",", "\"open, run", ""},
      {splitQuotedAt_, kPo + "|b", "|", kPo, "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.split(c.text, c.delimiters), SplitPair(c.head, c.rest)) << c.text;
  }
}

// A leading blank gives an empty word. The rest is trimmed at both ends, but its inner blanks are
// kept.
TEST(StringEXTest, SplitWordAtFirstBlankOrTab) {
  struct Case {
    std::string text, word, rest;
  } cases[] = {
      {"", "", ""},       {"a b  c ", "a", "b  c"}, {" a b", "", "a b"},
      {"a\tb", "a", "b"}, {"abc ", "abc", ""},      {"abc", "abc", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(splitWord_(c.text), SplitPair(c.word, c.rest)) << c.text;
}

// A trailing delimiter adds no empty last token, yet "," alone gives one empty token, and an empty
// text gives none. splitText_ ignores quotes, and splitQuoted_ keeps them in the tokens.
TEST(StringEXTest, SplitLists) {
  struct Case {
    void (*split)(std::string_view, std::string_view, StringList&);
    std::string text, delimiters;
    StringList tokens;
  } cases[] = {
      {splitText_, "a,,b,", ",", {"a", "", "b"}},
      {splitText_, " a , b ", ",", {"a", " b "}},
      {splitText_, "", ",", {}},
      {splitText_, ",", ",", {""}},
      {splitText_, "\"a,b\"", ",", {"\"a", "b\""}},
      {splitText_, kSo + "\\x;y", "\\;", {kSo, "x", "y"}},
      {splitQuoted_, "a \"b c\" d", " ", {"a", "\"b c\"", "d"}},
      {splitQuoted_, "a  b", " ", {"a", "", "b"}},
      {splitQuoted_, "\"x \"\"y\"\" z\",w", ",", {"\"x \"\"y\"\" z\"", "w"}},
      {splitQuoted_, "'a,\"b',c", ",", {"'a,\"b'", "c"}},
      {splitQuoted_, "x,\"never, closed", ",", {"x", "\"never, closed"}},
      {splitQuoted_, kHyo + "\\" + kSo + "\\", "\\", {kHyo, kSo}},
      {splitQuoted_, "a, b ", ",", {"a", " b "}},
  };
  for (const Case& c : cases) {
    // Filled with "stale" first, so each split must clear the list before adding to it.
    StringList list = {"stale"};
    c.split(c.text, c.delimiters, list);
    EXPECT_EQ(list, c.tokens) << c.text;
  }
}

TEST(StringEXTest, SafeFileNameReplacesOnlySingleByteCharacters) {
  EXPECT_EQ(safeFileName_("a\\b/c:d,e;f*g?h\"i<j>k|l.txt"), "a_b_c_d_e_f_g_h_i_j_k_l.txt");
  const std::string japanese = kHyo + kSo + kPo;
  // The bytes of double-byte characters are never replaced.
  EXPECT_EQ(safeFileName_(japanese + "|" + japanese), japanese + "_" + japanese);
}

// The scheme's colon and slashes, the other slashes and '<' '>' are removed, while '?' stays. An
// address whose last ending is in the known list gets "_index.html", while one ending in '/' gets
// "index.html" directly. A blank address becomes "space.html".
TEST(StringEXTest, UrlToFileName) {
  struct Case {
    std::string address, name;
  } cases[] = {
      {" \t", "space.html"},
      {"http://www.example.co.jp", "httpwww.example.co.jp_index.html"},
      {"http://WWW.EXAMPLE.COM", "httpWWW.EXAMPLE.COM_index.html"},
      {"http://example.com/", "httpexample.comindex.html"},
      {"http://x.org/cgi/a.cgi?q=1", "httpx.orgcgia.cgi?q=1"},
      {"http://x.org/page.html", "httpx.orgpage.html"},
      {"<a.b>.zw", "a.b.zw_index.html"},  // last of the endings
      {"site.vg", "site.vg_index.html"},  // out of alphabetical order
      {"site.name", "site.name_index.html"},
      {"site.xyz", "site.xyz"},
      {"name.", "name._index.html"},
      {"noext", "noext"},
      {"c:\\" + kHyo + "\\x.jp", "c" + kHyo + "x.jp_index.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(urlToFileName_(c.address), c.name) << c.address;
}

// '/' and ':' lie on either side of '0' to '9' and are not digits. An empty text has no digit, yet
// allDigits_ is true for it.
TEST(StringEXTest, DigitTests) {
  struct Case {
    std::string text;
    bool has, all;
    std::string digits;
  } cases[] = {
      {"", false, true, ""},
      {"a1b2", true, false, "12"},
      {"0123456789", true, true, "0123456789"},
      {kHyo + "/:", false, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hasDigit_(c.text), c.has) << c.text;
    EXPECT_EQ(allDigits_(c.text), c.all) << c.text;
    EXPECT_EQ(digitsOf_(c.text), c.digits) << c.text;
  }
}

// incDigits_ and decDigits_ count the last digit, carrying only through the digits next to it and
// wrapping, never adding a digit: "a99" gives "a00". incTens_ and decTens_ count the digit before
// the last one, even across other characters. In "ab5cd7" that is the 5, so incTens_ gives
// "ab6cd7".
TEST(StringEXTest, Odometer) {
  struct Case {
    std::string text, inc, dec, incTens, decTens;
  } cases[] = {
      {"a9", "a0", "a8", "a9", "a9"},
      {"a99", "a00", "a98", "a09", "a89"},
      {"a00", "a01", "a99", "a10", "a90"},
      {"a10", "a11", "a09", "a20", "a00"},
      {"x19y", "x20y", "x18y", "x29y", "x09y"},
      {"file05", "file06", "file04", "file15", "file95"},
      {"file95", "file96", "file94", "file05", "file85"},
      {"7", "8", "6", "7", "7"},
      {"ab5cd7", "ab5cd8", "ab5cd6", "ab6cd7", "ab4cd7"},
      {"9-9", "9-0", "9-8", "0-9", "8-9"},
      {"abc", "abc", "abc", "abc", "abc"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(incDigits_(c.text), c.inc) << c.text;
    EXPECT_EQ(decDigits_(c.text), c.dec) << c.text;
    EXPECT_EQ(incTens_(c.text), c.incTens) << c.text;
    EXPECT_EQ(decTens_(c.text), c.decTens) << c.text;
  }
}

}  // namespace
}  // namespace vrk
