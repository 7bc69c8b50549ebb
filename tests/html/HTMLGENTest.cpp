// The page generator: template slots and their choice, node bodies, the
// holder page against a golden file, and the CSV page.
#include "html/HTMLGEN.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "html/HolderHTML.h"
#include "html/HtmlTestSupport.h"
#include "model/MemoFile.h"

namespace vrk {
namespace {

using htmltest::Notes;
using htmltest::SiteHolder;
using htmltest::sj;
using modeltest::FixedServices;

// The page is saved through saveHTMLLines_ and compared byte for byte with the fixture. Any change
// to the generated markup, spacing, line ends or encoding fails this test until the fixture is
// replaced.
TEST(HTMLGEN, TreeHolderPageMatchesTheGoldenPage) {
  FixedServices services;
  SiteHolder site;
  StringList lines;
  EXPECT_EQ(makeTreeHTML_(site.holder, lines), 0);
  ScratchDir dir;
  std::string error;
  // On failure saveHTMLLines_ answers non-zero and fills error, which the assertion prints.
  ASSERT_EQ(saveHTMLLines_(lines, dir.file("site.html"), &error), 0) << error;
  EXPECT_EQ(modeltest::readFile(dir.file("site.html")),
            modeltest::readFile(VRK_FIXTURES "/html/tree-holder.html"));
}

TEST(HTMLGEN, XmllintReadsTheGoldenPageAsHTML) {
  // The shell's command -v exits non-zero when xmllint is not on the PATH, and the test is then
  // skipped.
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xmllint is not installed (scripts/setup.sh installs libxml2-utils)";
  // 2>&1 folds xmllint's diagnostics into the pipe, so a clean parse means both exit status 0 and
  // no output at all.
  const std::string command =
      "xmllint --html --noout --encode UTF-8 " VRK_FIXTURES "/html/tree-holder.html 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[512];
  while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << out;
  EXPECT_EQ(out, "");
}

// The page file is Shift_JIS: what that cannot hold reaches it as a reference
// wherever the page took it from (a name, an escaped memo, a raw template, a
// CSV cell, a memo taken as HTML), and a reference the user typed in an
// escaped memo stays text.
TEST(HTMLGEN, SavedPageCarriesWhatShiftJisLacksAsReferences) {
  FixedServices services;
  Notes notes("Caf\x86\x80\x85\x81\x85\xEC");  // Café
  const std::string euro = "\x86\x80\x85\xC2\x85\xF2", smile = "\x86\x88\x85\x9C\x85\x8C";
  notes.add("*HTML BODY HEADER", {"<P>\x86\x83\x85\xBD\x85\xF8 %HOLDER.NAME%</P>"});  // 한
  notes.add(euro + " " + smile, {"price 5" + euro + " " + smile, "typed &#8364;"});
  notes
      .add("table", {"\x86\x82\x85\x82\x85\xF4,x"})  // 简
      ->aFields = {"Content-Type=\"text/csv\""};
  notes
      .add("raw", {"<b>\x86\x80\x85\xC3\x85\xEB</b>"})  // ™
      ->aFields = {"FlagHTMLMemoAddBR=\"false\""};
  StringList lines;
  // Each expected line is sought with CRLF on both sides, so it must be a whole line of the saved
  // file. The typed reference comes back as &amp;#8364; because an escaped memo escapes its
  // ampersand.
  ASSERT_EQ(makeHolderHTML_(notes.holder, lines), 0);
  ScratchDir dir;
  std::string error;
  ASSERT_EQ(saveHTMLLines_(lines, dir.file("page.html"), &error), 0) << error;
  const std::string page = modeltest::readFile(dir.file("page.html"));
  for (const char* line :
       {"  <TITLE>Caf&#233;</TITLE>", "<P>&#54620; Caf&#233;</P>",
        "<a href=\"#0\">&#8364; &#128512;</a><BR>",
        "&#8364; &#128512; | <a href=\"#TOP\">TOP</a><BR>", "price 5&#8364; &#128512;<BR>",
        "typed &amp;#8364;<BR>", "    <td>&#31616;</td>", "<b>&#8482;</b>"})
    EXPECT_NE(page.find(std::string("\r\n") + line + "\r\n"), std::string::npos) << line;
  // The byte that begins each of this test's inputs must appear nowhere in the saved page, so no
  // input was copied into it unconverted.
  EXPECT_EQ(page.find('\x86'), std::string::npos) << page;
}

// A holder without templates gets the default page.
TEST(HTMLGEN, DefaultPageWithoutTemplates) {
  FixedServices services;
  Notes notes("plain");
  notes.add("one", {"x"});
  notes.add("  ", {});  // blank name: an entry with an empty label
  StringList lines;
  EXPECT_EQ(makeHolderHTML_(notes.holder, lines), 0);
  // Without templates the page has a bare META, the holder name as its title and an index of links
  // ending in <HR>. Then each node gets an <HR>, its name with a TOP link, its anchor and its memo
  // lines ending in <BR>. The blank name links with an empty label, but its header keeps both
  // spaces before " | ", and its empty memo adds no lines.
  EXPECT_EQ(lines,
            (StringList{"<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">",
                        "<HTML>", "<HEAD>", "  <META>", "  <TITLE>plain</TITLE>", "</HEAD>",
                        "<BODY>", "<a href=\"#0\">one</a><BR>", "<a href=\"#1\"></a><BR>", "<HR>",
                        "<HR>", "one | <a href=\"#TOP\">TOP</a><BR>", "<a name=\"0\"></a>", "x<BR>",
                        "<HR>", "   | <a href=\"#TOP\">TOP</a><BR>", "<a name=\"1\"></a>",
                        "</BODY>", "</HTML>"}));
}

// Which nodes fill which slots, and which are left out.
TEST(HTMLGEN, TemplateNamesAreExactAfterTrimming) {
  FixedServices services;
  Notes notes("n");
  MemoNode* first = notes.add("*HTML HEAD", {"first"});
  // The surrounding spaces and tab are trimmed, so this node also names the head slot; as the
  // later one, it replaces first.
  MemoNode* second = notes.add("  *HTML HEAD\t", {"second"});
  notes.add("*html head", {"other case"});
  notes.add("*Grep*", {});
  MemoNode* content = notes.add("content", {});
  MemoNode* settings = notes.add("*HTML", {});
  NodeList nodes;
  notes.holder.setNodeList_(nodes);
  HTMLGEN gen;
  gen.setTemplates_(nodes);
  EXPECT_NE(first, second);
  EXPECT_EQ(gen.slot(HTMLGEN::kHead), second);  // the last one wins
  EXPECT_EQ(gen.slot(HTMLGEN::kHTML), settings);
  // Matching is case-sensitive, so "*html head" fills no slot, yet like "*Grep*" it is not an
  // entry either; only content is.
  ASSERT_EQ(gen.entries().size(), 1u);
  EXPECT_EQ(gen.entries()[0].node, content);
  EXPECT_TRUE(gen.flagComment());
  // FlagHTMLComment turns comments off only for the quoted value "false"; an unquoted false leaves
  // the default, true.
  for (const auto& [value, flag] :
       std::vector<std::pair<std::string, bool>>{{"\"false\"", false}, {"false", true}}) {
    settings->aFields = {"FlagHTMLComment=" + value};
    gen.setTemplates_(nodes);
    EXPECT_EQ(gen.flagComment(), flag) << value;
  }
  // Every slot's key begins with "*HTML"; the kURLMemoNode key is also checked whole.
  for (int s = 0; s < HTMLGEN::kCountOfSlots; ++s)
    EXPECT_EQ(HTMLGEN::keyOf(HTMLGEN::Slot(s)).substr(0, 5), "*HTML");
  EXPECT_EQ(HTMLGEN::keyOf(HTMLGEN::kURLMemoNode), "*HTML URL MemoNode");
}

// The header (and footer) a node gets: A/B by its field when that template
// exists, else the level template of its depth 0..3, else the plain one.
TEST(HTMLGEN, HeaderAndFooterChoice) {
  FixedServices services;
  Notes notes("n");
  MemoNode* plain = notes.add("*HTML NODE HEADER", {});
  MemoNode* a = notes.add("*HTML NODE HEADER A", {});
  MemoNode* level1 = notes.add("*HTML NODE HEADER LEVEL=1", {});
  MemoNode* level3 = notes.add("*HTML NODE HEADER LEVEL=3", {});
  MemoNode* footB = notes.add("*HTML NODE FOOTER B", {});
  MemoNode* footPlain = notes.add("*HTML NODE FOOTER", {});
  MemoNode* node = notes.add("node", {});
  NodeList nodes;
  notes.holder.setNodeList_(nodes);
  HTMLGEN gen;
  int level = 0;
  // Replacing levelOf lets each case set the depth directly, without building a tree.
  gen.levelOf = [&level](const MemoNode&) { return level; };
  gen.setTemplates_(nodes);
  struct Case {
    const char* field;
    int level;
    MemoNode* header;
    MemoNode* footer;
  };
  // A HTML_HEADER of "A" at level 3 picks the A template over LEVEL=3. "B" falls back to the depth
  // rule, since only a B footer exists. The unquoted A is not taken as A, and level 5 has no level
  // template, so the plain header is used. Footers follow the same rule, so only HTML_FOOTER="B"
  // picks footB.
  const Case cases[] = {
      {"", -1, plain, footPlain},
      {"", 0, plain, footPlain},
      {"", 1, level1, footPlain},
      {"", 3, level3, footPlain},
      {"", 4, plain, footPlain},  // no level template past 3
      {"HTML_HEADER=\"A\"", 3, a, footPlain},
      {"HTML_HEADER=\"B\"", 1, level1, footPlain},  // no B header: the depth rule
      {"HTML_HEADER=A", 5, plain, footPlain},       // raw value without quotes
      {"HTML_FOOTER=\"B\"", 1, level1, footB},
  };
  for (const Case& c : cases) {
    node->aFields = {c.field};
    level = c.level;
    EXPECT_EQ(gen.getNodeHeader_(*node), c.header) << c.field << " level " << c.level;
    EXPECT_EQ(gen.getNodeFooter_(*node), c.footer) << c.field << " level " << c.level;
  }
}

TEST(HTMLGEN, NodeBodies) {
  FixedServices services;
  Notes notes("n");
  MemoNode* node = notes.add("the node", {});
  // One generator serves every case without setTemplates_, so no template takes part. Each case
  // sets fields, memo and comment anew.
  HTMLGEN gen;
  struct Case {
    const char* what;
    StringList fields;
    StringList memo;
    std::optional<StringList> comment;
    bool withComment;
    StringList body;
  };
  const Case cases[] = {
      {"text, escaped",
       {},
       {" <b>", "x&y"},
       std::nullopt,
       true,
       {"&nbsp;&lt;b&gt;<BR>", "x&amp;y<BR>"}},
      {"memo taken as HTML", {"FlagHTMLMemoAddBR=\"false\""}, {"<b>x</b>"}, {}, true, {"<b>x</b>"}},
      {"flag without quotes is not false",
       {"FlagHTMLMemoAddBR=false"},
       {"<b>"},
       {},
       true,
       {"&lt;b&gt;<BR>"}},
      {"image without size",
       {"Content-Type=\"image/png\"", "Filename=\"D:\\dir\\a.png\""},
       {"m"},
       {},
       true,
       {"<a href=\"file:///D|/dir/a.png\"><img SRC=\"file:///D|/dir/a.png\"  ></a>"}},
      {"image with link and height",
       {"Content-Type=\"image/gif\"", "Filename=\"rel\\a.gif\"", "Height=\"7\"",
        "Link=\"http://x/\""},
       {},
       {},
       true,
       {"<a href=\"http://x/\"><img SRC=\"rel/a.gif\"  Height=7></a>"}},
      {"two-character Filename unchanged",
       {"Content-Type=\"image/png\"", "Filename=\"D:\""},
       {},
       {},
       true,
       {"<a href=\"D:\"><img SRC=\"D:\"  ></a>"}},
      {"URL keeps its Filename",
       {"Content-Transfer-Encoding=\"URL\"", "Filename=\"C:\\a b.html\""},
       {"m"},
       {},
       true,
       {"<a href=\"C:\\a b.html\">the node</a>"}},
      {"CSV",
       {"Content-Type=\"text/csv\""},
       {"x, y ,z ", ""},
       {},
       true,
       {"<table BORDER>", "  <tr>", "    <td>x</td>", "    <td>y</td>", "    <td>z </td>",
        "  </tr>", "  <tr>", "  </tr>", "</table>"}},
      {"comment quoted",
       {},
       {},
       StringList{"a<b", " c"},
       true,
       {"<blockquote>", "<HR>", "a&lt;b<BR>", "&nbsp;c<BR>", "</blockquote>"}},
      {"comment off for the page", {}, {}, StringList{"a"}, false, {}},
      {"blank comment writes nothing", {}, {}, StringList{" ", "", "\t"}, true, {}},
      {"comment taken as HTML",
       {"FlagHTMLCommentAddBR=\"false\""},
       {},
       StringList{"<i>c</i>"},
       true,
       {"<i>c</i>"}},
  };
  // A URL node writes a link to its Filename, backslashes kept, labelled with its name and not its
  // memo. A comment goes into a blockquote after an <HR>, unless withComment is false or every
  // comment line is blank.
  for (const Case& c : cases) {
    node->aFields = c.fields;
    node->aMemo = c.memo;
    node->aComment = c.comment;
    StringList lines;
    gen.writeNodeBody_(*node, lines, c.withComment);
    EXPECT_EQ(lines, c.body) << c.what;
  }
}

TEST(HTMLGEN, URLMemoNodeSwitchWritesTheAddressNodesOwnMemo) {
  FixedServices services;
  Notes notes("n");
  // This template's memo never reaches the page. The URL node's own memo is written instead, with
  // %NODE.NAME% expanded to "site".
  notes.add("*HTML URL MemoNode", {"never written"});
  MemoNode* url = notes.add("site", {"<a href=\"x\">%NODE.NAME%</a>"});
  url->aFields = {"Content-Transfer-Encoding=\"URL\"", "Filename=\"x\""};
  StringList lines;
  makeHolderHTML_(notes.holder, lines);
  // The body of the URL node fills the two lines just before the page's closing tags.
  const StringList tail(lines.end() - 4, lines.end());
  EXPECT_EQ(tail, (StringList{"<HR>", "<a href=\"x\">site</a>", "</BODY>", "</HTML>"}));
}

// Glossary and Number holders have no page; other kinds do.
TEST(HTMLGEN, PageKindOfAHolder) {
  FixedServices services;
  Notes notes("n");
  notes.add("a", {});
  // Only the quoted values "Glossary" and "Number" of NewNodeName leave both page makers' output
  // empty. An unquoted Glossary, no field, or any other value gives a page.
  for (const auto& [kind, empty] :
       std::vector<std::pair<std::string, bool>>{{"", false},
                                                 {"\"Daily\"", false},
                                                 {"\"Glossary\"", true},
                                                 {"\"Number\"", true},
                                                 {"Glossary", false},
                                                 {"\"Other\"", false}}) {
    notes.holder.aFields = {kind.empty() ? std::string() : "NewNodeName=" + kind};
    StringList lines;
    // Even with no page written, the answer is still 0.
    EXPECT_EQ(makeHolderHTML_(notes.holder, lines), 0);
    EXPECT_EQ(lines.empty(), empty) << kind;
    lines.clear();
    makeTreeHTML_(notes.holder, lines);
    EXPECT_EQ(lines.empty(), empty) << kind;
  }
}

// The plain page and the node page know six templates, all spoken of their
// holder: %NODE.NAME% in the node header is the holder's name.
TEST(HTMLGEN, PlainAndNodePagesExpandTemplatesForTheHolder) {
  FixedServices services;
  Notes notes("diary");
  notes.add("*HTML NODE HEADER", {"<H2>%NODE.NAME%</H2>"});
  notes.add("*HTML NODE HEADER A", {"never: not one of the six"});
  notes.add("*HTML", {"never"});
  MemoNode* node = notes.add("day", {"a<b"});
  node->aFields = {"Content-Type=\"text/csv\""};  // contents play no part
  node->aComment = StringList{"c"};
  StringList plain;
  EXPECT_EQ(makePlainHTML_(notes.holder, plain), 0);
  // begin()+7 skips the head lines. The node header expands %NODE.NAME% to "diary", the holder's
  // name, while "*HTML NODE HEADER A" and "*HTML" go unused. The CSV type is ignored and the memo
  // is escaped. The plain page writes no comment.
  EXPECT_EQ(StringList(plain.begin() + 7, plain.end()),
            (StringList{"<a href=\"#0\">day</a><BR>", "<HR>", "<H2>diary</H2>",
                        "<a name=\"0\"></a>", "a&lt;b<BR>", "</BODY>", "</HTML>"}));
  StringList page;
  EXPECT_EQ(exportHTML_(node, page), 0);
  // The node page anchors the node by its place in the holder: day is the fourth node added, so
  // its index is 3. Unlike the plain page, it quotes the comment.
  EXPECT_EQ(StringList(page.begin() + 3, page.end()),
            (StringList{"  <META>", "  <TITLE>day</TITLE>", "</HEAD>", "<BODY>", "<H2>diary</H2>",
                        "<a name=\"3\"></a>", "a&lt;b<BR>", "<blockquote>", "<HR>", "c<BR>",
                        "</blockquote>", "</BODY>", "</HTML>"}));
  // On the node page a picture becomes a bare img with no link around it, unlike in
  // writeNodeBody_.
  node->aFields = {"Content-Type=\"image/jpeg\"", "Filename=\"C:\\p.jpg\""};
  page.clear();
  exportHTML_(node, page);
  EXPECT_EQ(page[9], "<img SRC=\"file:///C|/p.jpg\">");
}

TEST(HTMLGEN, NodePageWithoutANodeFails) {
  FixedServices services;
  StringList lines;
  // A null node answers -1, leaves lines empty and reports through the message service.
  EXPECT_EQ(exportHTML_(nullptr, lines), -1);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(services.messages.messages,
            (std::vector<std::string>{"self=nil in MemoNode.exportHTML_"}));
}

TEST(HTMLGEN, CsvPage) {
  StringList lines;
  // An empty CSV cell becomes &nbsp;. The file name becomes the caption, and the last argument
  // becomes the GENERATOR meta value.
  csvToHTMLPage_({"a,,b"}, lines, "t.csv", "vrk 1.0");
  EXPECT_EQ(lines, (StringList{"<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">",
                               "<html>", "<head>",
                               "   <meta http-equiv=\"Content-Type\" content=\"text/html; "
                               "charset=Shift_JIS\">",
                               "   <meta name=\"GENERATOR\" content=\"vrk 1.0\">", "</head>",
                               "<body>", "<center><table BORDER >", "<caption>t.csv</caption>",
                               "  <tr>", "    <td>a</td>", "    <td>&nbsp;</td>", "    <td>b</td>",
                               "  </tr>", "</table></center>", "</body>", "</html>"}));
}

TEST(HTMLGEN, HolderIndexPage) {
  MemoFile file;
  file.addHolder_(file.createHolder(), "A");
  file.addHolder_(file.createHolder(), "B");
  StringList lines;
  // Each holder links to list_<name>.html with target "left". " |" separates the entries, and the
  // last one ends in a single space.
  makeHolderListHTML_(file, lines);
  EXPECT_EQ(
      lines,
      (StringList{"<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">", "<HTML>",
                  "<HEAD>", "</HEAD>", "<BODY>", "<a href=\"list_A.html\" target=\"left\">A</a> |",
                  "<a href=\"list_B.html\" target=\"left\">B</a> ", "</BODY>", "</HTML>"}));
}

TEST(HTMLGEN, IncludeDirectivesTakeTheChildsMemo) {
  const auto child = [](const std::string& name) -> std::optional<StringList> {
    if (name == "Menu") return StringList{"<ul>", "<li>x"};
    return std::nullopt;
  };
  StringList lines;
  // A "<!-- vrk.exe Name -->" directive is replaced by the named child's memo lines, and the text
  // before it goes on a line of its own. Other comments stay, but the text after them starts a new
  // line. A directive whose child the lookup does not find, here Gone, leaves no line.
  expandIncludes_(
      {"<html><!-- vrk.exe Menu -->", "<!-- hello --> text", "<!--  vrk.exe Gone -->", "</html>"},
      child, lines);
  EXPECT_EQ(lines, (StringList{"<html>", "<ul>", "<li>x", "<!-- hello -->", " text", "</html>"}));
}

}  // namespace
}  // namespace vrk
