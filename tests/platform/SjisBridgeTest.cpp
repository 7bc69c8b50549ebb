#include "platform/SjisBridge.h"

#include <gtest/gtest.h>

#include "platform/SJ.h"

namespace vrk {
namespace {

TEST(SjisBridgeTest, DecodesAndEncodesKnownCharacters) {
  struct Case {
    const char* sjis;
    const char* utf8;
  } cases[] = {
      {"abc\\~", "abc\\~"},                              // 0x5C stays a backslash
      {"\x95\x5C", "\xE8\xA1\xA8"},                      // 表
      {"\x83\x5C", "\xE3\x82\xBD"},                      // ソ
      {"\x83\x7C", "\xE3\x83\x9D"},                      // ポ
      {"\xB1", "\xEF\xBD\xB1"},                          // half-width ｱ
      {"\x87\x40", "\xE2\x91\xA0"},                      // ① (NEC row 13)
      {"\x82\xA0\x82\xA2", "\xE3\x81\x82\xE3\x81\x84"},  // あい
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sjisToUtf8(c.sjis), c.utf8);
    EXPECT_EQ(utf8ToSjis(c.utf8), std::string(c.sjis));
  }
}

TEST(SjisBridgeTest, InvalidBytesSurviveTheRoundTrip) {
  // A lone lead byte at the end, a lead byte with an impossible trail, 0xFD-0xFF.
  const std::string cases[] = {"a\x82", "\x81\x20x", "\xFD\xFE\xFF", std::string("\x00\x82", 2),
                               "\x95\x5C\x81"};
  for (const auto& raw : cases) {
    const std::string utf8 = sjisToUtf8(raw);
    EXPECT_EQ(utf8ToSjis(utf8), raw);
    EXPECT_EQ(sjisToUtf8Strict(raw), std::nullopt);
  }
  EXPECT_EQ(sjisToUtf8Strict("\x95\x5C"), std::string("\xE8\xA1\xA8"));
}

TEST(SjisBridgeTest, KeepsCharactersOutsideTheCodePageAsCharactersOfTheirOwn) {
  // Kept as three pairs with the unassigned leads 0x86, 0x85, 0x85 and the
  // code point in base 125 in the trails (0x80 + digit).
  struct Case {
    const char* name;
    std::string utf8;
    std::string sjis;
  } cases[] = {
      {"euro", "5\xE2\x82\xAC", "5\x86\x80\x85\xC2\x85\xF2"},     // 8364 = 0,66,114
      {"e acute", "caf\xC3\xA9", "caf\x86\x80\x85\x81\x85\xEC"},  // 233 = 0,1,108
      {"emoji", "\xF0\x9F\x98\x80", "\x86\x88\x85\x9C\x85\x8C"},  // 128512 = 8,28,12
      {"yen sign: not the backslash CP932 would make of it", "\xC2\xA5",
       "\x86\x80\x85\x81\x85\xA8"},  // 165 = 0,1,40
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8ToSjis(c.utf8), c.sjis);
    EXPECT_EQ(sjisToUtf8(c.sjis), c.utf8);
  }
  EXPECT_EQ(sjisToUtf8Strict(utf8ToSjis("\xED\x95\x9C")), std::string("\xED\x95\x9C"));  // 한
  // A byte that is no UTF-8 (a file name in another encoding) is kept as
  // U+DC00 + byte: the system gets the byte back, a window U+FFFD.
  EXPECT_EQ(utf8ToSjis("a\xFF"), "a\x86\x83\x85\xCD\x85\xCB");
  EXPECT_EQ(sjisToUtf8Strict("a\x86\x83\x85\xCD\x85\xCB"), std::string("a\xFF"));
  EXPECT_EQ(sjisToUtf8("a\x86\x83\x85\xCD\x85\xCB"), "a\xEF\xBF\xBD");
}

TEST(SjisBridgeTest, EveryCharacterComesBackAsItself) {
  // Through the model and back, every Unicode scalar value: those CP932 maps
  // to the code of another character (¥, 〜, —) included. The private-use
  // plane U+F700-U+F7FF stands for raw bytes and is left out.
  const auto utf8Of = [](char32_t cp) {
    std::string out;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    } else if (cp < 0x10000) {
      out += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
              static_cast<char>(0x80 | (cp & 0x3F))};
    } else {
      out += {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
              static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    }
    return out;
  };
  int failures = 0;
  for (char32_t cp = 1; cp <= 0x10FFFF && failures < 10; cp += cp < 0x10000 ? 1 : 61) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xF700 && cp <= 0xF7FF)) continue;
    const std::string utf8 = utf8Of(cp);
    if (sjisToUtf8(utf8ToSjis(utf8)) != utf8) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp);
      ++failures;
    }
  }
}

TEST(SjisBridgeTest, EveryValidDoubleByteCodeRoundTripsThroughUnicode) {
  // Duplicate codes (NEC and IBM extensions) map to one Unicode character and
  // come back as one of them; everything else must come back unchanged.
  int changed = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string raw{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string back = utf8ToSjis(sjisToUtf8(raw));
      if (back != raw) {
        ++changed;
        EXPECT_TRUE((lead >= 0xED && lead <= 0xEE) || (lead >= 0xFA && lead <= 0xFC) ||
                    lead == 0x87)
            << std::hex << lead << " " << trail;
      }
    }
  }
  EXPECT_GT(changed, 0);
}

TEST(SjisLiteralTest, ConvertsOncePerSite) {
  const std::string& first = SJ("未知のタグを見つけた ");
  EXPECT_EQ(first,
            "\x96\xA2\x92\x6D\x82\xCC\x83\x5E\x83\x4F\x82\xF0\x8C\xA9\x82\xC2\x82\xAF\x82\xBD\x20");
  EXPECT_EQ(SJ(u8"表"), "\x95\x5C");
}

}  // namespace
}  // namespace vrk
