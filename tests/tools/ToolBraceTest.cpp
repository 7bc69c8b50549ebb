// vrk-tool brace, run as a user would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/ScratchDir.h"
#include "tools/ToolTestSupport.h"

namespace {

using vrk::tooltest::runTool;
using vrk::tooltest::ToolRun;

TEST(ToolBraceTest, PoserKeepsTheDeltasBlockWholeAndAStrayBraceExitsOne) {
  const std::string figure = std::string(VRK_FIXTURES) + "/brace/figure.cr2";
  const ToolRun poser = runTool("brace " + figure + " --poser");
  ASSERT_EQ(poser.status, 0);
  const auto doc = nlohmann::json::parse(poser.out);
  EXPECT_EQ(doc["items"], 5);
  const auto& deltas = doc["root"][1]["children"][0];
  EXPECT_EQ(deltas["kind"], "block");
  EXPECT_EQ(deltas["data"], nlohmann::json::parse(R"(["{","d 1 0 0","}"])"));

  const ToolRun like = runTool("brace " + figure);
  ASSERT_EQ(like.status, 0);
  EXPECT_EQ(nlohmann::json::parse(like.out)["items"], 6);

  vrk::ScratchDir dir;
  const ToolRun stray = runTool("brace " + dir.write("stray.txt", "A\r\n}\r\nB\r\n"));
  EXPECT_EQ(stray.status, 1);
  const auto broken = nlohmann::json::parse(stray.out);
  EXPECT_EQ(broken["items"], 1);
  ASSERT_EQ(broken["errors"].size(), 1u);
  EXPECT_NE(broken["errors"][0].get<std::string>().find("line 2"), std::string::npos);
}

}  // namespace
