// vrk-tool mail2node: a received mail as the node it becomes, with its
// attachments written. The decoding table itself is MailReaderPeer's; here
// one message shows the command wired, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ScratchDir.h"
#include "tools/ToolTestSupport.h"

namespace vrk {
namespace {

using nlohmann::json;
using tooltest::runTool;
using tooltest::ToolRun;

// Runs vrk-tool mail2node on mails written to scratch files and parses the JSON node it prints:
// name from the subject, memo lines from the text body, From among the fields, and the paths of
// written attachments in comment and files. kMessage is a two-part multipart mail with an
// ISO-2022-JP text part and a base64 attachment whose filename begins with ../, so the test can
// see where that file lands.
constexpr std::string_view kMessage =
    "From: =?utf-8?B?5bGx55Sw?= <y@example.jp>\r\n"
    "Subject: =?ISO-2022-JP?B?GyRCST0bKEI=?=\r\n"
    "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
    "--b\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\n\r\n\x1B$BI=\x1B(B\r\n"
    "--b\r\nContent-Type: application/octet-stream\r\n"
    "Content-Disposition: attachment; filename=\"../x.bin\"\r\n"
    "Content-Transfer-Encoding: base64\r\n\r\nAAEC\r\n--b--\r\n";

TEST(ToolMail2Node, TheNodeAsDumpShowsItWithTheFilesWritten) {
  ScratchDir dir;
  const std::string message = dir.write("m.eml", kMessage);
  std::filesystem::create_directory(dir.file("out"));
  // An existing x.bin makes the writer pick x_2.bin rather than overwrite it. The ../ in the
  // filename is dropped, so the file stays inside out.
  dir.write("out/x.bin", "old");
  const ToolRun run =
      runTool("mail2node '" + message + "' --attachments '" + dir.file("out") + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const json node = json::parse(run.out);
  EXPECT_EQ(node["name"], "表");
  EXPECT_EQ(node["memo"], json::array({"表"}));
  EXPECT_EQ(node["comment"], json::array({dir.file("out/x_2.bin")}));
  EXPECT_EQ(node["files"], json::array({dir.file("out/x_2.bin")}));
  bool from = false;
  // Fields is a list of name="value" strings, so From is searched for, not indexed.
  for (const auto& field : node["fields"]) from |= field == "From=\"山田 <y@example.jp>\"";
  EXPECT_TRUE(from) << node["fields"];
  EXPECT_TRUE(node.contains("content"));

  const ToolRun plain = runTool("mail2node '" + message + "'");  // nothing written
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(json::parse(plain.out)["files"], json::array());

  // No message argument, or a missing file, exits 2.
  EXPECT_EQ(runTool("mail2node").status, 2);
  EXPECT_EQ(runTool("mail2node '" + dir.file("missing.eml") + "'").status, 2);
  const ToolRun unwritable =
      runTool("mail2node '" + message + "' --attachments '" + dir.file("m.eml/sub") + "'");
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("x.bin"), std::string::npos) << unwritable.err;
}

TEST(ToolMail2Node, CharactersCodePage932LacksAreKept) {
  ScratchDir dir;
  const std::string message =
      dir.write("m.eml",
                "From: =?utf-8?B?SsO2cmcgTcO8bGxlcg==?= <j@example.org>\r\n"
                "Subject: =?utf-8?B?UsOpc3Vtw6kg5Lya6K2wIPCfmIA=?=\r\n"  // Résumé 会議 😀
                "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
                "Content-Transfer-Encoding: 8bit\r\n\r\nCafé 5€ naïve\r\n한글 简体 😀\r\n");
  // Characters that code page 932 lacks, in the subject, the body and From, come through unchanged
  // in the name, the memo and the fields.
  const ToolRun run = runTool("mail2node '" + message + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const json node = json::parse(run.out);
  EXPECT_EQ(node["name"], "Résumé 会議 😀");
  EXPECT_EQ(node["memo"], json::array({"Café 5€ naïve", "한글 简体 😀"}));
  bool from = false;
  for (const auto& field : node["fields"]) from |= field == "From=\"Jörg Müller <j@example.org>\"";
  EXPECT_TRUE(from) << node["fields"];
}

}  // namespace
}  // namespace vrk
