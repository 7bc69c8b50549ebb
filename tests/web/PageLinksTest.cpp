// Links of a page resolved as a browser resolves them.
#include <gtest/gtest.h>

#include "web/PageLinks.h"

namespace vrk {
namespace {

// One row: a page's address, a reference written on that page, and the absolute address expected.
struct Resolve {
  const char* base;
  const char* reference;
  const char* expected;
};

TEST(ResolveUrl, AsABrowserWritesTheTarget) {
  // The rows cover relative paths, the root, a fragment, a query, an empty reference, backslashes,
  // trimming, scheme and host case, scheme-relative, same scheme without host, another scheme, dot
  // segments above the root, and non-ASCII bytes: UTF-8 in the path is percent-escaped, while a
  // query keeps its own bytes, escaped as they are.
  const Resolve cases[] = {
      {"file:///d/page.html", "x.html", "file:///d/x.html"},
      {"file:///d/e/page.html", "../x.html", "file:///d/x.html"},
      {"file:///d/e/page.html", "./f/../g/", "file:///d/e/g/"},
      {"file:///d/e/page.html", "/top.html", "file:///top.html"},
      {"file:///d/page.html", "#part", "file:///d/page.html#part"},
      {"file:///d/page.html?q=1", "", "file:///d/page.html?q=1"},
      {"file:///d/page.html", "?q=2", "file:///d/page.html?q=2"},
      {"file:///d/page.html", "sub\\x.html", "file:///d/sub/x.html"},  // "\" separates
      {"file:///d/page.html", " a b.html\t", "file:///d/a%20b.html"},  // trimmed, blank escaped
      {"file:///d/page.html", "HTTP://Example.COM", "http://example.com/"},
      {"http://h/a/b", "//other/x", "http://other/x"},
      {"http://h/a/b", "http:c", "http://h/a/c"},  // same scheme without host: relative
      {"http://h/a/b", "mailto:someone@h", "mailto:someone@h"},
      {"http://h/a/b", "../../../x", "http://h/x"},  // never above the root
      {"file:///d/page.html", "\xe6\x97\xa5.html", "file:///d/%E6%97%A5.html"},  // UTF-8 escaped
      {"file:///d/page.html", "x.html?k=\x93\xfa",
       "file:///d/x.html?k=%93%FA"},  // the query's own bytes
  };
  for (const Resolve& c : cases)
    EXPECT_EQ(resolveUrl_(c.base, c.reference), c.expected) << c.base << " + " << c.reference;
}

// Blanks and # are escaped; the Shift_JIS bytes of a local path become UTF-8 before escaping.
TEST(FileUrl, EscapesWhatAnAddressCannotHold) {
  EXPECT_EQ(fileUrl_("/tmp/a b/#1.html"), "file:///tmp/a%20b/%231.html");
  EXPECT_EQ(fileUrl_("/tmp/\x93\xfa.html"), "file:///tmp/%E6%97%A5.html");  // 日 in Shift_JIS
}

// Of six candidates only the four a elements with an href count: tag and attribute names in any
// case, a tag split over lines, single quotes, &amp; decoded, and a Shift_JIS href escaped as
// UTF-8; area, link and an a with only a name are skipped.
TEST(ListPageLinks, OnlyAnchorsWithAnHrefInDocumentOrder) {
  const std::string page =
      "<html><head><title>t</title></head><body>\r\n"
      "<A HREF=\"one.html\">1</A> <a name=\"anchor\">no href</a>\r\n"
      "<map name=\"m\"><area href=\"area.html\" shape=\"rect\" coords=\"0,0,1,1\"></map>\r\n"
      "<link href=\"style.css\"><a\r\n href='two.html?x=1&amp;y=2'>2</a>\r\n"
      "<a href=\"\x93\xfa\x96\x7b.html\">\x93\xfa\x96\x7b</a>\r\n"  // 日本 in Shift_JIS
      "<a href=\"http://127.0.0.1:1/\">r</a></body></html>\r\n";
  StringList links;
  EXPECT_EQ(listPageLinks_(page, "file:///site/index.html", links), 4);
  EXPECT_EQ(links, (StringList{"file:///site/one.html", "file:///site/two.html?x=1&y=2",
                               "file:///site/%E6%97%A5%E6%9C%AC.html", "http://127.0.0.1:1/"}));
}

// The first base, itself relative, is resolved against the page's address; the second base is
// ignored.
TEST(ListPageLinks, TheFirstBaseElementMovesTheBase) {
  StringList links;
  listPageLinks_("<base href=\"sub/\"><base href=\"/other/\"><a href=\"x.html\">x</a>",
                 "file:///site/index.html", links);
  EXPECT_EQ(links, StringList{"file:///site/sub/x.html"});
}

}  // namespace
}  // namespace vrk
