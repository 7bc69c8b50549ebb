/*
 * Tests of the mail message built from MailFields, whose texts are Shift JIS (code page 932)
 * strings, most made with utf8ToSjis. buildMailMessage_ turns the fields, the body lines and a
 * ready date string into the message's lines. mailRefusal_ checks the fields before any connection
 * and names the first fault. mailSender_ and mailRecipients_ give the bare envelope addresses, and
 * mailDate_ formats the date header. The checks cover header order, which headers are left out,
 * the choice between ISO-2022-JP and Base64 UTF-8, encoded words in headers, and the 998 and 76
 * character line limits.
 */
#include "mail/MailMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "model/Base64.h"
#include "platform/SjisBridge.h"
#include "text/JapaneseCodes.h"
#include "text/SjisSamples.h"

namespace vrk {
namespace {

// CC and ReplyTo are empty so the header tests can see them left out. BCC holds "hidden" so the
// tests can check that it counts as a recipient but never reaches a header line.
MailFields sampleFields() {
  MailFields f;
  f.subject = "Hello";
  f.to = "a@example.org, b@example.org";
  f.cc = "";
  f.bcc = "hidden@example.org";
  f.from = "me@example.org";
  f.replyTo = "";
  return f;
}

TEST(MailMessage, HeadersInOrderAndEmptyOnesLeftOut) {
  // The date string is copied into the header exactly, including its double space. The To list
  // loses the space after its comma, and even an ASCII subject becomes an iso-2022-jp encoded
  // word.
  const StringList lines = buildMailMessage_(sampleFields(), {"line", ".", "", sjis::kHyo},
                                             "Fri, 11 Dec 2026  17:40:05 +0900");
  EXPECT_EQ(lines, (StringList{
                       "From: <me@example.org>",
                       "To: a@example.org,b@example.org",
                       "Subject: =?iso-2022-jp?B?SGVsbG8=?=",
                       "X-Mailer: vrk.exe 001103",
                       "Date: Fri, 11 Dec 2026  17:40:05 +0900",
                       "Mime-Version: 1.0",
                       "Content-Type: text/plain; charset=iso-2022-jp",
                       "",
                       "line",
                       ".",  // stuffed by the transfer, not here
                       "",
                       "\x1B$B\x49\x3D\x1B(B",
                   }));

  MailFields withAll = sampleFields();
  // Blanks around entries are trimmed and the empty entry between the two commas is dropped. CC
  // therefore follows To at index 2, and Reply-To lands at index 5, after Subject and X-Mailer.
  withAll.cc = " c@example.org ,, ";
  withAll.replyTo = "r@example.org";
  const StringList more = buildMailMessage_(withAll, {}, "D");
  EXPECT_EQ(more[2], "CC: c@example.org");
  EXPECT_EQ(more[5], "Reply-To: r@example.org");
  for (const std::string& line : more) EXPECT_EQ(line.find("hidden"), std::string::npos) << line;
  // Recipients come in To, CC, BCC order, so BCC is included even though no header shows it.
  EXPECT_EQ(mailRecipients_(withAll),
            (StringList{"a@example.org", "b@example.org", "c@example.org", "hidden@example.org"}));
}

TEST(MailMessage, LongLinesAndSubjectsStayWithinTheLimits) {
  MailFields f = sampleFields();
  std::string subject;
  // Each kHyo is one two-byte character, so the subject is 250 of them plus 250 ASCII letters.
  for (int i = 0; i < 250; ++i) subject += sjis::kHyo + "x";  // 500 characters
  f.subject = subject;
  std::string body;
  for (int i = 0; i < 700; ++i) body += sjis::kA + "b";  // 2,100 bytes, JIS longer still
  const StringList lines = buildMailMessage_(f, {body}, "D");
  std::size_t subjectLines = 0;
  std::string bodyBack;
  bool inBody = false;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 998u);
    for (const char c : line) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << line;
    // A line starting with " =?" counts as a subject continuation only once the Subject line
    // itself has been seen.
    if (line.starts_with("Subject: ") || (subjectLines && line.starts_with(" =?"))) ++subjectLines;
    // inBody is set on the blank line after this check, so the blank line never joins the body.
    // Joining the converted lines must give back the single original line, so splitting it may
    // neither drop nor add characters.
    if (inBody) bodyBack += jisToSjis_(line);
    if (line.empty()) inBody = true;
  }
  EXPECT_GT(subjectLines, 10u);
  EXPECT_EQ(bodyBack, body);
}

TEST(MailMessage, RefusedBeforeConnectingWithTheBoxAndTheCharacterNamed) {
  struct Case {
    const char* what;
    void (*change)(MailFields&);
    // The expected text is matched as a substring of the refusal after it is converted to UTF-8.
    std::string says;  // UTF-8; empty when the mail may go
  } cases[] = {
      {"fine", [](MailFields&) {}, ""},
      {"only BCC is a recipient", [](MailFields& f) { f.to = ""; }, ""},
      {"display names of any script",
       [](MailFields& f) {
         // Only the address part of an entry is checked: non-ASCII display names and a quoted
         // comma are both accepted.
         f.from = utf8ToSjis("Jörg <me@x>");
         f.to = utf8ToSjis("\"Doe, Jane\" <a@x>, 山田 <y@x>, <b@x>");
       },
       ""},
      {"no From", [](MailFields& f) { f.from = "  "; }, "no From address"},
      {"two in From", [](MailFields& f) { f.from = "a@x, b@x"; }, "more than one address in From"},
      {"no recipient", [](MailFields& f) { f.to = f.bcc = " , "; },
       "no recipient in To, CC or BCC"},
      {"CR LF in an address", [](MailFields& f) { f.to = "a@x\r\nRCPT TO:<evil@x>"; },
       "the entry \"a@x\r\nRCPT TO:<evil@x>\" in To holds the control character 0x0D, which no "
       "address may hold"},
      {"angle bracket", [](MailFields& f) { f.cc = "a@x>"; },
       "the address \"a@x>\" in CC holds \">\", which no address may hold"},
      {"NUL", [](MailFields& f) { f.from = std::string("a\0b", 3); },
       std::string("the entry \"a") + '\0' + "b\" in From holds the control character 0x00"},
      {"Japanese", [](MailFields& f) { f.bcc = sjis::kHyo + "@x"; },
       "the address \"表@x\" in BCC holds \"表\", which no address may hold"},
      {"a character code page 932 lacks", [](MailFields& f) { f.to = utf8ToSjis("jörg@x"); },
       "the address \"jörg@x\" in To holds \"ö\", which no address may hold"},
      {"Reply-To is checked too", [](MailFields& f) { f.replyTo = utf8ToSjis("Zoë <ü@x>"); },
       "the address \"ü@x\" in ReplyTo holds \"ü\""},
      {"a name without an address", [](MailFields& f) { f.to = utf8ToSjis("Zoë <>"); },
       "the entry \"Zoë <>\" in To has no address"},
      {"a HELO name beyond ASCII", [](MailFields& f) { f.userId = utf8ToSjis("hôte"); },
       "UserID \"hôte\" holds \"ô\", which no host name may hold"},
  };
  // Each case applies its single change to a fresh copy of the sample fields.
  for (const Case& c : cases) {
    MailFields f = sampleFields();
    c.change(f);
    const std::string refusal = sjisToUtf8(mailRefusal_(f));
    if (c.says.empty())
      EXPECT_EQ(refusal, "") << c.what;
    else
      EXPECT_NE(refusal.find(c.says), std::string::npos) << c.what << ": " << refusal;
  }
}

// The body's bytes after the empty line, Base64 undone.
std::string utf8Body(const StringList& lines) {
  // The first empty line ends the headers. Everything after it is decoded as Base64, which is
  // meaningful only for a UTF-8 body.
  const auto blank = std::find(lines.begin(), lines.end(), std::string());
  std::string bytes;
  decodeBase64Lines_(std::span<const std::string>(blank + 1, lines.end()), bytes);
  return bytes;
}

bool hasLine(const StringList& lines, std::string_view line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The body is sent in JIS only if every line converts. Otherwise the whole body is UTF-8 in
// Base64, for example for NEC or IBM extensions, the user area, a raw ESC, or an unassigned pair.
TEST(MailMessage, TheBodyIsIsoJisOnlyWhenJisCarriesEveryLine) {
  struct Case {
    const char* what;
    std::string line;
    const char* utf8;  // what the UTF-8 body reads; nullptr: ISO-2022-JP
  } cases[] = {
      {"Japanese, half-width kana, ASCII", sjis::kHyo + "\xB6\xDE C:\\x ~", nullptr},
      {"characters code page 932 lacks", utf8ToSjis("Café 5€ naïve"), "Café 5€ naïve"},
      {"Hangul, simplified Chinese, an emoji", utf8ToSjis("한글 简体 😀"), "한글 简体 😀"},
      {"an NEC special (JIS row 13)", "\x87\x40", "①"},
      {"an NEC-selected IBM extension (row 89)", "\xED\x40", "纊"},
      {"an IBM extension", "\xFA\x40", "ⅰ"},
      {"the user-defined area", "\xF0\x40", "\xEE\x80\x80"},  // U+E000, as Python's cp932
      {"an escape of the text's own", "a\x1B$Bb", "a\x1B$Bb"},
      {"a pair code page 932 leaves unassigned", "\x81\xAD", ""},
  };
  for (const Case& c : cases) {
    const StringList lines = buildMailMessage_(sampleFields(), {c.line, "ok"}, "D");
    const bool jis = c.utf8 == nullptr;
    EXPECT_EQ(hasLine(lines, "Content-Type: text/plain; charset=iso-2022-jp"), jis) << c.what;
    EXPECT_EQ(hasLine(lines, "Content-Type: text/plain; charset=utf-8"), !jis) << c.what;
    EXPECT_EQ(hasLine(lines, "Content-Transfer-Encoding: base64"), !jis) << c.what;
    for (const std::string& line : lines) {
      // The 76 limit holds for the Base64 lines as well as the headers.
      EXPECT_LE(line.size(), 76u) << c.what;
      for (const char ch : line) ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << c.what;
    }
    // An empty utf8 field marks a case whose decoded body is not compared; it only has to leave
    // JIS.
    if (!jis && *c.utf8) {
      // Each body line ends in CR LF, the last one included.
      EXPECT_EQ(utf8Body(lines), std::string(c.utf8) + "\r\nok\r\n") << c.what;
    }
  }

  // A line of 3,000 bytes stays one line.
  const std::string longLine = utf8ToSjis(std::string(2999, 'a') + "é");
  // The 3,000-byte line is cut only in its Base64 text; once decoded it is still one line.
  EXPECT_EQ(utf8Body(buildMailMessage_(sampleFields(), {longLine}, "D")),
            std::string(2999, 'a') + "é\r\n");
}

TEST(MailMessage, ASubjectJisCannotCarryIsUtf8WordsOneToALine) {
  MailFields f = sampleFields();
  // The é and the emoji cannot be written in JIS, so the whole subject becomes a single UTF-8
  // encoded word.
  f.subject = utf8ToSjis("Résumé 会議 😀");
  EXPECT_TRUE(
      hasLine(buildMailMessage_(f, {}, "D"), "Subject: =?utf-8?B?UsOpc3Vtw6kg5Lya6K2wIPCfmIA=?="));

  std::string subject;
  for (int i = 0; i < 20; ++i) subject += "Résumé 会議 😀 ";
  f.subject = utf8ToSjis(subject);
  const StringList lines = buildMailMessage_(f, {}, "D");
  std::string back;
  int words = 0;
  for (const std::string& line : lines) {
    if (!line.starts_with("Subject: =?utf-8?B?") && !(words && line.starts_with(" =?utf-8?B?")))
      continue;
    EXPECT_LE(line.size(), 76u) << line;
    // The payload lies between "?B?" and the last "?=" on the line.
    const std::size_t start = line.find("?B?") + 3, end = line.rfind("?=");
    std::string bytes;
    decodeBase64Lines_(StringList{line.substr(start, end - start)}, bytes);
    // Each word must decode alone to valid UTF-8, so a fold never splits a multi-byte character.
    EXPECT_TRUE(isValidUtf8_(bytes)) << "a word cut inside a character: " << line;
    back += bytes;
    ++words;
  }
  EXPECT_GT(words, 5);
  // The spaces travel inside the encoded words, so joining the decoded words gives back the
  // subject exactly.
  EXPECT_EQ(back, subject);
}

TEST(MailMessage, DisplayNamesAreEncodedWordsOfWhatEachHeaderNeeds) {
  MailFields f = sampleFields();
  f.from = utf8ToSjis("Jörg Müller <me@example.org>");
  f.to = utf8ToSjis("山田 <y@example.jp>, a@example.org");
  f.cc = "\"Doe, Jane \\\"JD\\\"\" <j@example.org>";
  f.bcc = utf8ToSjis("Zoë <hidden@example.org>");
  // One name JIS cannot carry makes the whole header UTF-8.
  f.replyTo = utf8ToSjis("山田 <y@example.jp>, Zoë <z@example.org>");
  const StringList lines = buildMailMessage_(f, {"x"}, "D");
  // From needs UTF-8 for ö and ü, while To's name fits JIS. A quoted CC name is passed through
  // unchanged, escapes included.
  EXPECT_EQ(StringList(lines.begin(), lines.begin() + 3),
            (StringList{"From: =?utf-8?B?SsO2cmcgTcO8bGxlcg==?= <me@example.org>",
                        "To: =?iso-2022-jp?B?GyRCOzNFRBsoQg==?= <y@example.jp>,a@example.org",
                        "CC: \"Doe, Jane \\\"JD\\\"\" <j@example.org>"}));
  const auto replyTo =
      std::find(lines.begin(), lines.end(), "Reply-To: =?utf-8?B?5bGx55Sw?= <y@example.jp>,");
  ASSERT_NE(replyTo, lines.end());
  EXPECT_EQ(*(replyTo + 1), " =?utf-8?B?Wm/Dqw==?= <z@example.org>");
  // The sender is the bare address without the display name.
  EXPECT_EQ(mailSender_(f), "me@example.org");
  EXPECT_EQ(mailRecipients_(f),
            (StringList{"y@example.jp", "a@example.org", "j@example.org", "hidden@example.org"}));
  for (const std::string& line : lines) EXPECT_EQ(line.find("hidden"), std::string::npos) << line;

  // Many long names fold between words and addresses.
  f.to.clear();
  for (int i = 0; i < 8; ++i)
    f.to += utf8ToSjis("Zoë Ünïcödé-Ñame-" + std::to_string(i) + " <z" + std::to_string(i) +
                       "@example.org>, ");
  const StringList folded = buildMailMessage_(f, {"x"}, "D");
  const auto to = std::find_if(folded.begin(), folded.end(),
                               [](const std::string& line) { return line.starts_with("To: "); });
  ASSERT_NE(to, folded.end());
  int continued = 0;
  for (auto line = to + 1; line != folded.end() && line->starts_with(" "); ++line) ++continued;
  EXPECT_GT(continued, 4);
  for (auto line = to; line != to + 1 + continued; ++line) EXPECT_LE(line->size(), 76u) << *line;
  // That is 8 To entries plus one CC and one BCC address; the trailing ", " adds no empty
  // recipient.
  EXPECT_EQ(mailRecipients_(f).size(), 8u + 2u);  // and CC's and BCC's
}

TEST(MailMessage, DateHasEnglishNamesAndTheRealZone) {
  // The offset is given in minutes, so 540 becomes +0900 and -330 becomes -0530. The day is not
  // zero padded, while the time fields are.
  EXPECT_EQ(mailDate_({2026, 12, 11, 9, 5, 7, 0}, 540), "Fri, 11 Dec 2026  09:05:07 +0900");
  EXPECT_EQ(mailDate_({2027, 1, 3, 23, 0, 0, 0}, -330), "Sun, 3 Jan 2027  23:00:00 -0530");
  EXPECT_EQ(mailDate_({2024, 2, 29, 0, 0, 0, 0}, 0), "Thu, 29 Feb 2024  00:00:00 +0000");
}

}  // namespace
}  // namespace vrk
