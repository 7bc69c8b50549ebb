// Characters code page 932 cannot hold, inside Shift_JIS text: one character
// to the character-aware primitives, a character reference in the markup.
#include "text/ForeignChar.h"

#include <gtest/gtest.h>

#include "text/CharEX.h"
#include "text/SjisSamples.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

using namespace sjis;

// As the model keeps them (computed apart: lead 86, then 85 twice, the code
// point in base 125 in the trails 0x80 + digit).
const std::string kEuro = "\x86\x80\x85\xC2\x85\xF2";   // U+20AC = 8364
const std::string kEmoji = "\x86\x88\x85\x9C\x85\x8C";  // U+1F600 = 128512
const std::string kYen = "\x86\x80\x85\x81\x85\xA8";    // U+00A5 = 165, not "\"

TEST(ForeignCharTest, MarkupWritesAndReadsReferences) {
  struct Case {
    const char* name;
    std::string model, markup;
  } cases[] = {
      {"a kept character", "5" + kEuro, "5&#8364;"},
      {"outside the basic plane", kEmoji + "!", "&#128512;!"},
      {"next to a double-byte character", kHyo + kEuro + kHyo, kHyo + "&#8364;" + kHyo},
      {"the user's own reference stays text", "&#8364;", "&amp;#8364;"},
      {"and so does one of a kept character's digits", kEuro + "&#", "&#8364;&amp;#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(escapeXML_(c.model), c.markup);
    EXPECT_EQ(escapeHTML_(c.model), c.markup);
    EXPECT_EQ(unescapeXML_(c.markup), c.model);
  }
  // Every spelling of a reference reads as the character; what code page 932
  // holds as itself becomes its own bytes, ¥ stays ¥.
  for (const char* spelling : {"&#x20AC;", "&#X20ac;", "&#08364;"})
    EXPECT_EQ(unescapeXML_(spelling), kEuro) << spelling;
  EXPECT_EQ(unescapeXML_("&#65;&#x8868;"), "A" + kHyo);
  EXPECT_EQ(unescapeXML_("&#165;"), kYen);
  // Malformed references stay as they are.
  for (const char* text :
       {"&#;", "&#x;", "&#x110000;", "&#55296;", "&#0;", "&#12", "&#63365;", "&#99999999999;"})
    EXPECT_EQ(unescapeXML_(text), text) << text;
}

TEST(ForeignCharTest, LongTextsEscapeAsACharacterWalkDoes) {
  // Kept characters at every offset of the sixteen-byte blocks.
  std::string model, markup;
  for (int i = 0; i < 40; ++i) {
    const std::string filler(static_cast<std::size_t>(i % 7), 'x');
    model += filler + kEuro + kHyo + "&";
    markup += filler + "&#8364;" + kHyo + "&amp;";
  }
  EXPECT_EQ(escapeXML_(model), markup);
  EXPECT_EQ(unescapeXML_(markup), model);
}

TEST(ForeignCharTest, IsOneCharacterToTheCharacterAwarePrimitives) {
  const std::string text = "a" + kEuro + kEmoji + "8";
  EXPECT_EQ(charLengthAt(text, 1), kForeignCharLength);
  for (std::size_t at = 2; at < 7; ++at) EXPECT_FALSE(isCharBoundary(text, at)) << at;
  EXPECT_TRUE(isCharBoundary(text, 7));
  // Its bytes never match a part of another character or of itself.
  EXPECT_EQ(findText_(text, kEmoji), 7u);
  EXPECT_EQ(findText_(kEuro + kEuro, kEuro.substr(2) + kEuro.substr(0, 2)), std::string::npos);
  EXPECT_EQ(replaceAll_(text, kEuro, "E"), "aE" + kEmoji + "8");
  EXPECT_EQ(lowerCase_("A" + kEuro), "a" + kEuro);
  // The odometer never counts inside it.
  EXPECT_EQ(incDigits_("Item 5" + kEuro), "Item 6" + kEuro);
  EXPECT_EQ(digitsOf_(kEuro + "12"), "12");
  EXPECT_TRUE(hasForeignChar("x" + kEuro));
  EXPECT_FALSE(hasForeignChar(kHyo + "\x86\x80"));  // half of one is no character
}

TEST(ForeignCharTest, PlainTextCarriesReferencesAndKeepsLiteralOnes) {
  struct Case {
    const char* name;
    std::string model, plain;
  } cases[] = {
      {"a kept character", "5" + kEuro, "5&#8364;"},
      {"a literal reference", "&#8364;", "&amp;#8364;"},
      {"a literal escaped reference", "&amp;#8364;", "&amp;amp;#8364;"},
      {"other ampersands as they are", "a&b &amp; &#65; &#", "a&b &amp; &#65; &#"},
      {"no ampersand", kHyo + "text", kHyo + "text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(withCharReferences_(c.model), c.plain);
    EXPECT_EQ(fromCharReferences_(c.plain), c.model);
  }
  EXPECT_EQ(foreignCharsAsReferences_("&#8364; " + kEuro), "&#8364; &#8364;");
}

}  // namespace
}  // namespace vrk
