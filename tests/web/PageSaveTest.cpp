// A page from the engine made Shift_JIS for saving.
#include <gtest/gtest.h>

#include "web/PageSave.h"

namespace vrk {
namespace {

struct Case {
  const char* name;
  std::string page;  // UTF-8, as the engine hands it over
  std::string saved;
};

TEST(PageForShiftJis, CharsetDeclaredAndUnheldCharactersAsReferences) {
  const Case cases[] = {
      {"meta charset rewritten", "<html><head><meta charset=\"utf-8\"></head><body>a</body></html>",
       "<html><head><meta charset=\"Shift_JIS\"></head><body>a</body></html>"},
      {"http-equiv rewritten",
       "<head><META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"></head>",
       "<head><meta charset=\"Shift_JIS\"></head>"},
      {"declaration added to the head", "<html><head><title>t</title></head></html>",
       "<html><head><meta charset=\"Shift_JIS\"><title>t</title></head></html>"},
      {"header is no head", "<header>h</header>", "<meta charset=\"Shift_JIS\"><header>h</header>"},
      {"Japanese converted", "<head></head>\xe6\x97\xa5\xe6\x9c\xac",
       "<head><meta charset=\"Shift_JIS\"></head>\x93\xfa\x96\x7b"},
      {"what CP932 lacks becomes a reference",
       "<head></head>\xf0\x9f\x98\x80 caf\xc3\xa9 \xe2\x82\xac",
       "<head><meta charset=\"Shift_JIS\"></head>&#128512; caf&#233; &#8364;"},
      {"raw bytes of the memo come back", "<head></head>\xef\x9e\x80",  // U+F780: byte 0x80
       "<head><meta charset=\"Shift_JIS\"></head>\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(pageForShiftJis_(c.page), c.saved) << c.name;
}

// The page is converted in pieces: a character across a piece's end stays whole.
TEST(PageForShiftJis, CharactersAcrossPiecesStayWhole) {
  std::string page = "<head></head>", expected = "<head><meta charset=\"Shift_JIS\"></head>";
  for (int i = 0; i < 5000; ++i) {
    page += "\xf0\x9f\x98\x80\xe6\x97\xa5";  // an emoji and 日
    expected += "&#128512;\x93\xfa";
  }
  EXPECT_EQ(pageForShiftJis_(page), expected);
}

}  // namespace
}  // namespace vrk
