// vrk-tool menu-map: the menus, the tab pop-up and the tool bar as the window
// builds them, against a listing typed from the menu tables of the design.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/ToolTestSupport.h"

namespace vrk {
namespace {

using tooltest::runTool;
using tooltest::ToolRun;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ToolMenuMap, EveryItemsPathInOrderThenATabAndItsCommand) {
  const ToolRun run = runTool("menu-map");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> expected =
      linesOf(fileText(std::string(VRK_FIXTURES) + "/menu/menu-map-paths.txt"));
  std::vector<std::string> paths;
  for (const std::string& line : linesOf(run.out)) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    EXPECT_EQ(line.find('\t', tab + 1), std::string::npos) << line;
    EXPECT_GT(line.size(), tab + 1) << "no command: " << line;
    paths.push_back(line.substr(0, tab));
  }
  EXPECT_EQ(paths, expected);
  // A few commands as the window binds them.
  for (const char* line : {"Jump > Pop\tUIPopNode", "Window > Calc\tUIStartCalc",
                           "[Form] > Size&&Pos > 640x480\tUISizePos(640x480)",
                           "&Help > Manual(Internet J)\tUIShowManual", "T1 > &Debug\tT_Debug"})
    EXPECT_NE(run.out.find(std::string(line) + "\n"), std::string::npos) << line;
}

TEST(ToolMenuMap, TheHtmlPageIsTheManualTheBuildPutBesideTheProgram) {
  const ToolRun run = runTool("menu-map --html");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("<!DOCTYPE html>", 0), 0u);
  for (const char* part :
       {"<h2>[Form]</h2>", "<code>Size&amp;&amp;Pos &gt; 640x480</code>", "<h2>PanelTop</h2>",
        "<code>UnMark　ALL</code>", "<code>Associate &quot;mxa&quot;, &quot;maz&quot;</code>",
        "gnome-calculator, galculator or xcalc"})
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  // One row per item of the plain listing, plus one heading row per menu.
  const ToolRun plain = runTool("menu-map");
  std::size_t rows = 0, headings = 0;
  for (std::size_t at = run.out.find("<tr><td>"); at != std::string::npos;
       at = run.out.find("<tr><td>", at + 1))
    ++rows;
  for (std::size_t at = run.out.find("<h2>"); at != std::string::npos;
       at = run.out.find("<h2>", at + 1))
    ++headings;
  EXPECT_EQ(rows, linesOf(plain.out).size());
  EXPECT_EQ(headings, 17u);  // 15 menus with items, the tab pop-up and the tool bar
  const std::string manual =
      std::filesystem::path(VRK_TOOL_PATH).parent_path().string() + "/manual.html";
  EXPECT_EQ(fileText(manual), run.out) << manual;
}

TEST(ToolMenuMap, AnythingButHtmlIsBadUsage) {
  const ToolRun run = runTool("menu-map --pdf");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("usage: vrk-tool menu-map [--html]"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vrk
