// vrk-tool export-html: the holder page of a memo file's holder, written as
// the HTML command writes it.
#include <gtest/gtest.h>

#include <filesystem>

#include "html/HtmlTestSupport.h"
#include "tools/ToolTestSupport.h"

namespace vrk {
namespace {

using tooltest::runTool;
using tooltest::ToolRun;

// site.mxa with its holder Site (the golden page's tree) saved beside it.
struct SiteFolder {
  // Saves holder Site and its memo file site.mxa in a scratch directory, then runs vrk-tool
  // export-html on them. The page is checked against a golden file, and the calendar layout is
  // checked for one month. Bad arguments exit 2 with usage text and an unknown holder exits 2; an
  // output path that is a directory exits 1 with an empty written list. dir is declared before mxa
  // so dir.file can run in its initialiser.
  ScratchDir dir;
  std::string mxa = dir.file("site.mxa");
  SiteFolder() {
    modeltest::FixedServices services;
    htmltest::SiteHolder site(mxa);
    std::string why;
    // The holder is saved under its own file name before the memo file that lists it; why carries
    // the reason when either save returns a negative value.
    EXPECT_GE(site.holder.saveFile_(site.holder.getFileName(), &why), 0) << why;
    StringList log;
    EXPECT_GE(site.memoFile.saveAs_(mxa, log, &why), 0) << why;
  }
};

TEST(ToolHtml, TreeHolderGivesTheGoldenPage) {
  SiteFolder f;
  const std::string out = f.dir.file("page.html");
  const ToolRun run =
      runTool("export-html '" + f.mxa + "' Site '" + out + "' --time 20241208101010123");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "{\"written\":[\"" + out + "\"],\"errors\":[]}\n");
  EXPECT_EQ(modeltest::readFile(out), modeltest::readFile(VRK_FIXTURES "/html/tree-holder.html"));
}

TEST(ToolHtml, CalendarMonth) {
  SiteFolder f;
  const std::string out = f.dir.file("cal.html");
  const ToolRun run = runTool("export-html '" + f.mxa + "' Site '" + out +
                              "' --calendar 200902 --time 20241208101010123");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string page = modeltest::readFile(out);
  EXPECT_NE(page.find("\r\n2009/02\r\n<TABLE BORDER>\r\n"), std::string::npos);
  EXPECT_NE(page.find("<DIV align=right>02/01</DIV>"), std::string::npos);
}

TEST(ToolHtml, UsageAndFailures) {
  SiteFolder f;
  // No arguments, a missing output file, month 13 and a --time too short each exit 2 with usage.
  for (const std::string& args : {std::string("export-html"), "export-html '" + f.mxa + "' Site",
                                  "export-html '" + f.mxa + "' Site x.html --calendar 200913",
                                  "export-html '" + f.mxa + "' Site x.html --time 2024"}) {
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_NE(run.err.find("usage"), std::string::npos) << args;
  }
  EXPECT_EQ(runTool("export-html '" + f.mxa + "' Nowhere '" + f.dir.file("x.html") + "'").status,
            2);
  // An unknown holder leaves no page behind.
  EXPECT_FALSE(std::filesystem::exists(f.dir.file("x.html")));
  // A folder where the page should go: nothing written, the cause reported.
  std::filesystem::create_directory(f.dir.file("taken.html"));
  const ToolRun run =
      runTool("export-html '" + f.mxa + "' Site '" + f.dir.file("taken.html") + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("\"written\":[]"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("taken.html"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vrk
