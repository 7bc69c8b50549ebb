/*
 * Tests how raw mail becomes Shift_JIS subject, sender, memo lines and attachments, and how an
 * attachment list and a read mail become files and a memo node. Most tests call one reader helper
 * on literal bytes and compare the result after turning it back to UTF-8 with sjisToUtf8, or
 * against literals turned into Shift_JIS with sj. The peer test runs a Python generator that
 * writes .eml files and an expected.json table into a scratch folder. Each message then goes
 * through readMail_ and writeMailAttachments_, and the results are compared row by row with that
 * table.
 */
#include "mail/MailReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "mail/MailNode.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/Path.h"
#include "platform/SjisBridge.h"
#include "support/ScratchDir.h"
#include "text/Basic.h"
#include "text/FileIO.h"

namespace vrk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Expected values are built in Shift_JIS because every reader result is Shift_JIS; comparing
// against raw UTF-8 literals would fail on any non-ASCII text.
std::string sj(std::string_view utf8) { return utf8LiteralToSjis(utf8); }

// readMail_ takes lines, not bytes, so file contents and literals are split with the same line
// splitter the program uses.
StringList linesOf(std::string_view text) {
  StringList lines;
  bytesToLines_(text, lines);
  return lines;
}

// Each pair of hex digits becomes one byte; a trailing odd digit is dropped because the loop needs
// i + 1 < size. For example "4a6" gives only 0x4A. std::stoi throws on a pair that is not hex.
std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

std::string readBytes(const std::string& path) {
  std::string bytes;
  readFileBytes_(path, bytes);
  return bytes;
}

// VRK_FIXTURES is a build-time macro naming the fixture folder, so the script is found wherever
// the test runs from.
std::string generator() { return std::string(VRK_FIXTURES) + "/mail/make_mails.py"; }

// Every message the generator writes, read by us and by Python's email
// package: subject, sender, memo and the attachment files must agree.
TEST(MailReaderPeer, EveryGeneratedMessageReadsAsPythonReadsIt) {
  ScratchDir dir;
  // Both paths sit in single quotes so that a folder name with spaces still reaches Python as one
  // argument.
  const std::string command = "/usr/bin/python3 '" + generator() + "' '" + dir.path() + "'";
  // A failing generator stops this test before it tries to parse a table that was never written.
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dir.file("expected.json"));
  const json table = json::parse(in);
  // A floor of 15 rows keeps a generator that writes an almost empty table from passing the test
  // by checking nothing.
  ASSERT_GE(table.size(), 15u);
  for (const json& row : table) {
    const std::string file = row["file"];
    SCOPED_TRACE(file);
    const ReceivedMail mail = readMail_(linesOf(readBytes(dir.file("eml/" + file))));
    // A null name in the table means the message has no Subject header, so the subject must be
    // absent rather than empty.
    if (row["name"].is_null())
      EXPECT_FALSE(mail.subject.has_value());
    else
      EXPECT_EQ(sjisToUtf8(mail.subject.value_or("(none)")), row["name"].get<std::string>());
    EXPECT_EQ(sjisToUtf8(mail.from), row["from"].get<std::string>());
    std::vector<std::string> memo;
    for (const std::string& line : mail.memo) memo.push_back(sjisToUtf8(line));
    EXPECT_EQ(memo, row["memo"].get<std::vector<std::string>>());

    // Each message writes into its own folder, so equal attachment names in two messages cannot
    // push each other onto numbered names.
    const std::string folder = dir.file("files-" + file);
    const WrittenAttachments written = writeMailAttachments_(mail.attachments, folder);
    EXPECT_TRUE(written.errors.empty());
    ASSERT_EQ(written.paths.size(), row["files"].size());
    for (std::size_t i = 0; i < written.paths.size(); ++i) {
      const json& expected = row["files"][i];
      // Written paths are Shift_JIS, so the expected folder-plus-name path is converted with sj
      // before it is compared.
      EXPECT_EQ(written.paths[i], sj(folder + "/" + expected["name"].get<std::string>()));
      // toOsPath_ turns the Shift_JIS path back into the name the file system uses; the file's
      // bytes must equal the table's hex exactly.
      EXPECT_EQ(readBytes(*toOsPath_(written.paths[i])), fromHex(expected["hex"]));
    }
  }
}

TEST(MailReader, HeaderTextDecodesWordsAndKeepsTheRest) {
  const struct {
    const char* raw;
    const char* decoded;  // UTF-8
  } cases[] = {
      {"plain text", "plain text"},
      {"=?utf-8?B?5pel5pys?=", "日本"},
      {"=?UTF-8?q?a_b=3Dc?=", "a b=c"},
      // Blanks between encoded words are no text; before and after they are.
      {"x =?utf-8?B?5pel?= \t =?utf-8?B?5pys?= y", "x 日本 y"},
      // One character split between two words of one charset.
      {"=?utf-8?B?5g==?= =?utf-8?B?l6U=?=", "日"},
      {"=?iso-2022-jp?B?GyRCJDwbKEI=?=", "ぜ"},  // JIS 24 5C: "\" inside the pair
      {"=?utf-8*ja?Q?=E6=97=A5?=", "日"},        // RFC 2231 language
      {"=?bogus-charset?Q?abc?=", "abc"},
      {"=?utf-8?X?abc?=", "=?utf-8?X?abc?="},  // not a word: kept as it is
      {"=?utf-8?Q?broken", "=?utf-8?Q?broken"},
      {"raw \xE6\x97\xA5 utf-8", "raw 日 utf-8"},
      {"raw \x1B$B$<\x1B(B jis", "raw ぜ jis"},
  };
  // Each raw header is decoded to Shift_JIS and compared in UTF-8, so cases that start in UTF-8,
  // JIS or another charset all end up on one scale.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(sjisToUtf8(decodeHeaderText_(c.raw)), c.decoded);
  }
}

TEST(MailReader, ParametersFollowRfc2231AndQuoting) {
  const struct {
    const char* value;
    const char* name;
    const char* expected;  // UTF-8; nullptr: absent
  } cases[] = {
      {"attachment; filename=\"a b.txt\"", "filename", "a b.txt"},
      {"attachment; FileName=plain.txt", "filename", "plain.txt"},
      {"attachment; filename=\"q\\\"uote;d.txt\"", "filename", "q\"uote;d.txt"},
      {"attachment; filename*=utf-8''%E6%97%A5.txt", "filename", "日.txt"},
      {"attachment; filename*=iso-8859-1'en'%A7.txt", "filename", "§.txt"},
      {"a; filename*0*=utf-8''%E6%97; filename*1*=%A5; filename*2=.txt", "filename", "日.txt"},
      {"a; filename=\"=?utf-8?B?5pel?=.txt\"", "filename", "日.txt"},
      {"text/plain; charset=\"ISO-2022-JP\"", "charset", "ISO-2022-JP"},
      {"text/plain", "charset", nullptr},
      // A Shift_JIS trail byte 5C inside quotes is no escape ("表.txt").
      {"a; filename=\"\x95\x5C.txt\"; size=3", "filename", "表.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::optional<std::string> value = headerParameter_(c.value, c.name);
    // A nullptr in the table means the parameter is missing and must come back as nullopt, not as
    // an empty string.
    if (!c.expected) {
      EXPECT_FALSE(value.has_value());
      continue;
    }
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(sjisToUtf8(*value), c.expected);
  }
}

TEST(MailReader, AttachmentNamesBecomeSafeBaseNames) {
  const struct {
    const char* name;
    const char* safe;
  } cases[] = {
      {"report.pdf", "report.pdf"},
      {"../../etc/passwd", "passwd"},
      {"/abs/evil.sh", "evil.sh"},
      {"C:\\Users\\x\\doc.txt", "doc.txt"},
      {"a\x01"
       "b\nc.txt",
       "abc.txt"},
      {"", "attachment"},
      {"..", "attachment"},
      {"dir/", "attachment"},
      {"  .  ", "attachment"},
  };
  // Path parts, whether split by slash or backslash, are cut off and control bytes are removed.
  // Names that are empty, only dots or blanks, or end in a separator become "attachment".
  for (const auto& c : cases) EXPECT_EQ(safeAttachmentName_(c.name), c.safe) << c.name;
  // A trail byte 5C is no folder separator.
  EXPECT_EQ(safeAttachmentName_("\x95\x5C.txt"), "\x95\x5C.txt");
  // A 500-byte stem is cut to at most 160 bytes, and the cut keeps the ".pdf" extension at the
  // end.
  EXPECT_LE(safeAttachmentName_(std::string(500, 'x') + ".pdf").size(), 160u);
  EXPECT_TRUE(safeAttachmentName_(std::string(500, 'x') + ".pdf").ends_with(".pdf"));
}

TEST(MailReader, TransferEncodingsDecode) {
  // "a=3Db=" ends in a soft break, so it joins the next line without CRLF, giving "a=b". "c =20"
  // becomes "c" plus two spaces and a CRLF. "=ZZ" is not a valid escape and stays as it is.
  EXPECT_EQ(decodeQuotedPrintable_({"a=3Db=", "c =20", "=E6=97=A5=ZZ"}),
            "a=bc  \r\n\xE6\x97\xA5=ZZ\r\n");
  // The lines are joined before decoding: "aGVsbG8g" + "d29y" + "bGQ=" decodes to "hello world".
  EXPECT_EQ(decodeBase64Mail_({"aGVsbG8g", "d29y", "bGQ="}), "hello world");
  // Seven characters with no "=" padding still give the whole "hello", not just the four bytes
  // that a full quantum would give.
  EXPECT_EQ(decodeBase64Mail_({"aGVsbG8"}),
            "hell"
            "o");  // padding missing
  std::string name;
  // The name comes from the begin line through the out-pointer. In "#8V%T", '#' says 3 bytes
  // follow, which decode to "cat". The "`" line holds zero bytes before "end".
  EXPECT_EQ(decodeUuencode_({"begin 644 cat.txt", "#8V%T", "`", "end"}, &name), "cat");
  EXPECT_EQ(name, "cat.txt");
}

TEST(MailReader, CharsetsOfBodies) {
  EXPECT_EQ(mailTextToSjis_("\x1B$BI=\x1B(B", "iso-2022-jp"), sj("表"));
  EXPECT_EQ(mailTextToSjis_("\xA4\xA2", "EUC-JP"), sj("あ"));
  EXPECT_EQ(mailTextToSjis_("\x95\x5C", "Shift_JIS"), sj("表"));
  // A character Shift_JIS cannot hold is kept (as the bridge keeps it).
  EXPECT_EQ(mailTextToSjis_("\xE8\xA1\xA8\xF0\x9F\x98\x80", "utf-8"), utf8ToSjis("表😀"));
  EXPECT_EQ(mailTextToSjis_("caf\xE9", "iso-8859-1"), utf8ToSjis("café"));
  // A byte that is not valid UTF-8 becomes the geta mark 〓 rather than passing through.
  EXPECT_EQ(mailTextToSjis_("\xFF", "utf-8"), sj("〓"));
  EXPECT_EQ(mailTextToSjis_("\xA7", "iso-8859-1"), sj("§"));
  // The UTF-16BE pair 04 30 is U+0430, which code page 932 holds, so it converts to a real
  // character.
  EXPECT_EQ(mailTextToSjis_("\x04\x30", "UTF-16BE"), sj("а"));  // Cyrillic a, in CP932
  // The bridge's raw-byte plane is no way to put a control byte into a memo.
  EXPECT_EQ(mailTextToSjis_("\xEF\x9C\x8A", "utf-8"), sj("〓"));
  // Without a charset: JIS escapes, then UTF-8, else the bytes as they are.
  EXPECT_EQ(mailTextToSjis_("\xE8\xA1\xA8", ""), sj("表"));
  // These bytes are not valid UTF-8 and carry no JIS escape, so they are taken as Shift_JIS
  // unchanged.
  EXPECT_EQ(mailTextToSjis_("\x95\x5C", ""), sj("表"));
}

TEST(MailReader, HeadersUnfoldAndDotsAndEmptyBodiesStay) {
  // The tab-led line continues Subject and is joined to it with one space. The blank line ends the
  // headers, and the body keeps "..", which the reader does not unstuff.
  const ReceivedMail mail =
      readMail_({"Subject: one", "\ttwo", "From: a@b", "Message-ID: <x@y>", "", "..", "", "last"});
  EXPECT_EQ(*mail.subject, "one two");
  EXPECT_EQ(mail.messageId, "<x@y>");
  EXPECT_EQ(mail.memo, (StringList{"..", "", "last"}));  // unstuffing is the dialogue's

  // A message with headers only and no blank line gives no subject and an empty memo.
  const ReceivedMail bare = readMail_({"From: a@b"});
  EXPECT_FALSE(bare.subject.has_value());
  EXPECT_TRUE(bare.memo.empty());
  // A subject with a line break inside an encoded word stays one line.
  EXPECT_EQ(*readMail_({"Subject: =?utf-8?Q?a=0D=0Ab?="}).subject, "a  b");
}

TEST(MailReader, NestingIsCappedAndACutMultipartKeepsItsParts) {
  StringList lines{"Subject: deep"};
  // Each level opens a new boundary and its first delimiter at once, so the nesting runs far past
  // any depth the reader follows.
  for (int i = 0; i < 5000; ++i) {
    lines.push_back("Content-Type: multipart/mixed; boundary=b" + std::to_string(i));
    lines.push_back("");
    lines.push_back("--b" + std::to_string(i));
  }
  lines.push_back("");
  lines.push_back("inner");
  const ReceivedMail deep = readMail_(lines);
  // Past the depth cap, "inner" is not read as text; everything left becomes the single attachment
  // checked next.
  EXPECT_TRUE(deep.memo.empty());
  ASSERT_EQ(deep.attachments.size(), 1u);  // the rest as one opaque part

  const ReceivedMail cut =
      readMail_({"Content-Type: multipart/mixed; boundary=x", "", "--x", "", "first", "--x",
                 "Content-Type: text/plain", "", "second, cut off"});
  EXPECT_EQ(cut.memo, (StringList{"first", "", "second, cut off"}));
}

TEST(MailNode, AttachmentsNeverReplaceAFileOrFollowALink) {
  ScratchDir dir;
  dir.write("a.txt", "old");
  // a_2.txt is a link to a file that does not exist, so writing through it would create "target".
  fs::create_symlink(dir.file("target"), dir.file("a_2.txt"));
  const WrittenAttachments written = writeMailAttachments_(
      {{"a.txt", "text/plain", "new"}, {"../a.txt", "", "newer"}}, dir.path());
  EXPECT_TRUE(written.errors.empty());
  EXPECT_EQ(written.paths, (StringList{dir.file("a_3.txt"), dir.file("a_4.txt")}));
  EXPECT_EQ(readBytes(dir.file("a.txt")), "old");
  // "target" not existing shows that the link was passed over, not written through.
  EXPECT_FALSE(fs::exists(dir.file("target")));
  EXPECT_EQ(readBytes(dir.file("a_4.txt")), "newer");

  ::chmod(dir.path().c_str(), 0500);
  // The folder is made read-only so the write must fail. The mode is set back at once so the
  // scratch folder can still be removed.
  const WrittenAttachments refused = writeMailAttachments_({{"b.txt", "", "x"}}, dir.path());
  ::chmod(dir.path().c_str(), 0700);
  // Root ignores directory permissions, so the refusal is checked only for other users.
  if (::geteuid() != 0) {  // root writes anyway
    EXPECT_TRUE(refused.paths.empty());
    ASSERT_EQ(refused.errors.size(), 1u);
    // The error carries the system's own message text, so a permission failure is named as such.
    EXPECT_NE(refused.errors[0].find("Permission denied"), std::string::npos);
  }
}

TEST(MailNode, TheNodeTakesSubjectSenderMemoAndFiles) {
  MemoHolder holder;
  holder.newNode()->aMemo = {"kept"};
  holder.putCurNode_(holder.firstNode());  // a typed node would go before it
  ReceivedMail mail;
  mail.subject = sj("件名");
  mail.from = "\"Yamada\" <y@example.jp>";
  mail.memo = {"line"};
  MemoNode* node = newMailNode_(holder, mail, {"/tmp/x/a.pdf"});
  EXPECT_EQ(node->getName(), sj("件名"));
  // The sender is stored as the From field, wrapped in one pair of quotes, with its own quotes
  // left as they are.
  EXPECT_EQ(node->getField_("From"), "\"\"Yamada\" <y@example.jp>\"");
  EXPECT_EQ(node->aMemo, StringList{"line"});
  // Attachment paths go into the node's comment lines, one per file.
  EXPECT_EQ(node->aComment, StringList{"/tmp/x/a.pdf"});
  EXPECT_TRUE(holder.flagChanged);
  EXPECT_EQ(holder.lastNode(), node);
  EXPECT_EQ(holder.firstNode()->aMemo, StringList{"kept"});

  // No subject: the holder's naming rule names it; two of one subject stay apart.
  ReceivedMail none;
  // A mail with no subject and no sender still gets a non-empty name from the holder, and its From
  // field stays empty.
  MemoNode* unnamed = newMailNode_(holder, none, {});
  EXPECT_FALSE(unnamed->getName().empty());
  EXPECT_TRUE(unnamed->getField_("From").empty());
  // A third node with the same subject gets a name that differs from the first one's.
  EXPECT_NE(newMailNode_(holder, mail, {})->getName(), node->getName());
}

}  // namespace
}  // namespace vrk
