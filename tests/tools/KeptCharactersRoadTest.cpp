// The road of characters code page 932 cannot hold, and of references typed
// as text: typed into the boxes, saved, read again, converted into every
// format and back, dumped, grepped, replaced, exported to HTML, printed to a
// PDF, mailed to a real SMTP server and received from a mail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/HolderFileIO.h"
#include "model/MemoHolder.h"
#include "model/ModelTestSupport.h"
#include "model/ShownLines.h"
#include "platform/SjisBridge.h"
#include "support/SmtpSink.h"
#include "text/Basic.h"
#include "tools/ToolTestSupport.h"

namespace vrk {
namespace {

using modeltest::FixedServices;
using modeltest::readFile;
using nlohmann::json;
using tooltest::runTool;
using tooltest::ToolRun;

struct Row {
  const char* what;
  std::string typed;  // UTF-8, as a box gives it
};
const Row kRows[] = {
    {"euro", "\u20AC"},
    {"e acute", "\u00E9"},
    {"u umlaut", "\u00FC"},
    {"en dash", "\u2013"},
    {"trade mark", "\u2122"},
    {"emoji, outside the basic plane", "\U0001F600"},
    {"hangul", "\uD55C"},
    {"simplified chinese", "\u7B80"},
    {"a reference typed as text", "&#8364;"},
    {"a malformed reference", "&#;"},
};

std::string nameOf(std::size_t i) { return "n" + std::to_string(i) + " " + kRows[i].typed; }
std::string memoOf(std::size_t i) { return "x " + kRows[i].typed + " y"; }
std::string q(const std::string& path) { return "'" + path + "'"; }

// Each row typed into a node's name, memo, comment and a field line; the
// lines go through the editor's commit.
StringList committed(const std::string& typed) {
  ShownLines shown;
  shown.fill_({}, "");
  return shown.commit_(typed);
}

// road.mxa with its holder Road beside it, written by vrk's writers.
struct Road {
  ScratchDir dir;
  std::string mxa = dir.file("road.mxa");
  std::string mxh = dir.file("Road.mxh");
  Road() {
    FixedServices services;
    TObjectParent list;
    auto made = std::make_unique<MemoHolder>(&list);
    MemoHolder& holder = *made;
    list.addChild_(std::move(made), "Road");
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
      std::unique_ptr<MemoNode> node = holder.createNode();
      node->aMemo = committed(memoOf(i));
      node->aComment = committed(kRows[i].typed);
      node->aFields = committed("Note=\"" + kRows[i].typed + "\"");
      holder.addNode_(std::move(node), committed(nameOf(i)).front());
    }
    holder.putField_("From", "\"me@example.org\"");
    EXPECT_GT(holder.saveFile_(mxh), 0);
    dir.write("road.mxa",
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<File name=\"road\">\r\n"
              "  <Holder name=\"Road\">\r\n    <Field FlagLoaded=\"false\" />\r\n  </Holder>\r\n"
              "</File>\r\n");
  }
};

json dump(const std::string& path) {
  const ToolRun run = runTool("dump " + q(path));
  EXPECT_EQ(run.status, 0) << path << "\n" << run.err;
  return run.status == 0 ? json::parse(run.out) : json();
}

// What the dump of a holder shows of row i's node.
void expectRowIn(const json& nodes, std::size_t i, const std::string& memo) {
  SCOPED_TRACE(kRows[i].what);
  ASSERT_GT(nodes.size(), i);
  const json& node = nodes[i];
  EXPECT_EQ(node["name"], nameOf(i));
  EXPECT_EQ(node["memo"], json::array({memo}));
  EXPECT_EQ(node["comment"], json::array({kRows[i].typed}));
  EXPECT_EQ(node["fields"][0], "Note=\"" + kRows[i].typed + "\"");
}

TEST(KeptCharactersRoad, SavedReadConvertedDumpedGreppedAndReplaced) {
  Road road;
  // In the file: references for the characters, "&amp;" for the typed ones.
  const std::string file = readFile(road.mxh);
  for (const char* written : {"x &#8364; y", "x &#128512; y", "x &#54620; y", "x &amp;#8364; y",
                              "x &amp;#; y", "Note=\"&#233;\""})
    EXPECT_NE(file.find(written), std::string::npos) << written;
  EXPECT_EQ(file.find('\x86'), std::string::npos);

  const json original = dump(road.mxa);
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    expectRowIn(original["holders"][0]["nodes"], i, memoOf(i));

  // Every format and back: the same nodes, and the holder file byte for byte.
  const std::string kFixed = " --time 20241208101010123 --seed 7";
  for (const char* format : {".mhz", ".mxh"}) {
    const std::string out = road.dir.file(std::string("Road-copy") + format);
    ASSERT_EQ(runTool("convert " + q(road.mxh) + " " + q(out) + kFixed).status, 0) << format;
    EXPECT_EQ(dump(out)["nodes"], original["holders"][0]["nodes"]) << format;
  }
  const std::string maz = road.dir.file("road.maz");
  ASSERT_EQ(runTool("convert " + q(road.mxa) + " " + q(maz) + kFixed).status, 0);
  std::filesystem::create_directory(road.dir.file("back"));
  const std::string back = road.dir.file("back/road.mxa");
  ASSERT_EQ(runTool("convert " + q(maz) + " " + q(back) + kFixed).status, 0);
  EXPECT_EQ(dump(back)["holders"][0]["nodes"], original["holders"][0]["nodes"]);
  // Its records byte for byte (the save counter counts on).
  const auto records = [](const std::string& text) { return text.substr(text.find("<Record")); };
  EXPECT_EQ(records(readFile(road.dir.file("back/Road.mxh"))), records(readFile(road.mxh)));

  // grep finds each row's memo line, and only it (a reference typed as text
  // is not the character it names).
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    SCOPED_TRACE(kRows[i].what);
    const ToolRun run = runTool("grep " + q(road.mxa) + " " + q(" " + kRows[i].typed + " "));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(memoOf(i)), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(memoOf(i == 0 ? 8 : 0)), std::string::npos) << run.out;
  }

  // Replace across the holder: each character by itself in brackets.
  FixedServices services;
  TObjectParent list;
  auto made = std::make_unique<MemoHolder>(&list);
  MemoHolder& holder = *made;
  list.addChild_(std::move(made), "Road");
  StringList errors;
  ASSERT_EQ(readHolderFile_(holder, road.mxh, errors), 0);
  StringList log;
  for (int n = 0; n < holder.countOfNodes(); ++n)
    for (const Row& row : kRows)
      holder.nodeAt_(n)->replaceKeyword_(utf8ToSjis(" " + row.typed + " "),
                                         utf8ToSjis(" [" + row.typed + "] "), log, false, false,
                                         true, false, false);
  EXPECT_EQ(log.size(), std::size(kRows));
  ASSERT_GT(holder.saveFile_(road.mxh), 0);
  const json replaced = dump(road.mxh);
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    expectRowIn(replaced["nodes"], i, "x [" + kRows[i].typed + "] y");
}

// The holder's page carries references, which a browser shows as the
// characters; a PDF printed from a node has them in its text layer, as
// pdftotext reads it. (Qt's PDF writer names no character outside the basic
// plane in the text layer: the emoji is drawn but not read back.)
TEST(KeptCharactersRoad, ExportedToHtmlAndPrinted) {
  Road road;
  const std::string page = road.dir.file("road.html");
  ASSERT_EQ(runTool("export-html " + q(road.mxa) + " Road " + q(page)).status, 0);
  const std::string html = readFile(page);
  for (const char* written :
       {"x &#8364; y", "x &#128512; y", "x &#31616; y", "x &amp;#8364; y", "x &amp;#; y"})
    EXPECT_NE(html.find(written), std::string::npos) << written;
  EXPECT_EQ(html.find('\x86'), std::string::npos);

  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs pdftotext (scripts/setup.sh)";
  const tooltest::NoLeakCheckInTool qtFonts;
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (kRows[i].typed == "\U0001F600") continue;
    SCOPED_TRACE(kRows[i].what);
    const std::string pdf = road.dir.file("n.pdf");
    ASSERT_EQ(runTool("print " + q(road.mxa) + " --pdf " + q(pdf) + " --holder Road --node " +
                      q(nameOf(i)))
                  .status,
              0);
    ASSERT_EQ(std::system(("pdftotext " + q(pdf) + " " + q(pdf + ".txt")).c_str()), 0);
    const std::string text = readFile(pdf + ".txt");
    std::string read;  // its blanks come as the font maps them
    for (char c : text)
      if (c != ' ' && c != '\t' && c != '\n' && c != '\f') read += c;
    EXPECT_NE(read.find("x" + kRows[i].typed + "y"), std::string::npos) << text;
  }
}

// Mailed to a real SMTP server (Debian's aiosmtpd), whose Python email package
// reads the same subject and text back; a mail Python writes becomes a node
// with the same text.
TEST(KeptCharactersRoad, MailedAndReceived) {
  if (!SmtpSink::available()) GTEST_SKIP() << "python3-aiosmtpd is not installed";
  std::string all, body;
  for (const Row& row : kRows) {
    all += (all.empty() ? "" : " ") + row.typed;
    body += "x " + row.typed + " y\r\n";
  }
  ScratchDir dir;
  FixedServices services;
  TObjectParent list;
  auto made = std::make_unique<MemoHolder>(&list);
  MemoHolder& holder = *made;
  list.addChild_(std::move(made), "Road");
  holder.putField_("From", "\"me@example.org\"");
  std::unique_ptr<MemoNode> node = holder.createNode();
  for (std::size_t i = 0; i < std::size(kRows); ++i) node->aMemo.push_back(utf8ToSjis(memoOf(i)));
  node->aFields = {"To=\"a@example.org\"", "Subject=\"" + utf8ToSjis(all) + "\""};
  holder.addNode_(std::move(node), "letter");
  const std::string mxh = dir.file("Road.mxh");
  ASSERT_GT(holder.saveFile_(mxh), 0);

  const SmtpSink sink(std::string(VRK_FIXTURES) + "/mail/smtp_sink.py");
  ASSERT_FALSE(sink.port().empty());
  const ToolRun sent = runTool("mail " + q(mxh) + " Road letter --send 127.0.0.1:" + sink.port());
  ASSERT_EQ(sent.status, 0) << sent.err;
  const json mail = json::parse(sink.mail(0));
  EXPECT_EQ(mail["charset"], "utf-8");
  EXPECT_EQ(mail["subject"], all);
  EXPECT_EQ(mail["body"], body);

  // Python writes a mail of the same text; it becomes a node holding it.
  const std::string eml = dir.file("in.eml");
  const std::string make =
      "/usr/bin/python3 -c 'import sys; from email.message import EmailMessage as M; m = M(); "
      "m[\"Subject\"] = sys.argv[1]; m[\"From\"] = \"a@example.org\"; "
      "m.set_content(sys.argv[2]); open(sys.argv[3], \"wb\").write(bytes(m))' " +
      q(all) + " " + q(body) + " " + q(eml);
  ASSERT_EQ(std::system(make.c_str()), 0);
  const ToolRun received = runTool("mail2node " + q(eml));
  ASSERT_EQ(received.status, 0) << received.err;
  const json got = json::parse(received.out);
  EXPECT_EQ(got["name"], all);
  std::vector<std::string> memo;
  for (std::size_t i = 0; i < std::size(kRows); ++i) memo.push_back(memoOf(i));
  EXPECT_EQ(got["memo"], json(memo));
}

}  // namespace
}  // namespace vrk
