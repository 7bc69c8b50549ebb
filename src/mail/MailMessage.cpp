/*
 * Turns a node's mail fields into the lines of a plain-text message and checks them before
 * sending. mailRefusal_ names the first entry or value that cannot be sent; buildMailMessage_
 * writes headers through addressHeader and addFolded, and the body as ISO-2022-JP or, when JIS
 * cannot carry it, Base64 of UTF-8. Parsing and checking both split boxes with entriesOf, so they
 * see the same entries.
 */
#include "mail/MailMessage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "mail/MailHeader.h"
#include "model/Base64.h"
#include "model/MemoNode.h"
#include "platform/SjisBridge.h"
#include "text/CharEX.h"
#include "text/JapaneseCodes.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// RFC 5322's limit of a line without its CR LF, and RFC 2047's of a line that
// holds encoded words.
constexpr std::size_t kMaxLineOctets = 998;
constexpr std::size_t kEncodedLineOctets = 76;
// A longer display name goes as encoded words, which fold.
constexpr std::size_t kMaxQuotedName = 60;

bool isUnsafeInAddress(unsigned char c) {
  // An angle bracket would end or open the bracketed address, a line break or NUL would split the
  // header, and bytes from 0x80 are not ASCII.
  return c == '\r' || c == '\n' || c == '\0' || c == '<' || c == '>' || c >= 0x80;
}

bool breaksALine(unsigned char c) { return c == '\r' || c == '\n' || c == '\0'; }

// The character at i for a message: a control byte by its code.
std::string describedChar(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  // Control bytes are named by code rather than quoted: a CR reads as the control character 0x0D.
  if (c < 0x20 || c == 0x7F) {
    char code[32];
    std::snprintf(code, sizeof code, "the control character 0x%02X", c);
    return code;
  }
  return "\"" + std::string(text.substr(i, charLengthAt(text, i))) + "\"";
}

// The entries of a box, split at commas outside double quotes (a backslash
// inside them takes the next character as it is), trimmed, empty ones left
// out. Character by character: a trail byte can be "\\".
std::vector<std::string_view> entriesOf(std::string_view box) {
  std::vector<std::string_view> entries;
  const auto add = [&](std::size_t from, std::size_t to) {
    const std::string_view entry = trimView_(box.substr(from, to - from));
    if (!entry.empty()) entries.push_back(entry);
  };
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < box.size(); i += charLengthAt(box, i)) {
    if (box[i] == '"') {
      quoted = !quoted;
    } else if (quoted && box[i] == '\\' && i + 1 < box.size()) {
      // Skips the backslash; the loop step then passes the whole escaped character, so the box
      // "a\",b" stays one entry.
      i += 1;
    } else if (!quoted && box[i] == ',') {
      add(start, i);
      start = i + 1;
    }
  }
  // Unbalanced quotes run to the end, so any comma after an unclosed quote stays inside the last
  // entry.
  add(start, box.size());
  return entries;
}

// A display name without its double quotes and backslashes.
std::string unquotedName(std::string_view name) {
  if (name.size() < 2 || name.front() != '"' || name.back() != '"') return std::string(name);
  std::string out;
  const std::string_view inside = name.substr(1, name.size() - 2);
  for (std::size_t i = 0; i < inside.size();) {
    if (inside[i] == '\\' && i + 1 < inside.size()) ++i;
    const std::size_t length = charLengthAt(inside, i);
    out.append(inside.substr(i, length));
    i += length;
  }
  return out;
}

MailAddress addressOf(std::string_view entry) {
  const std::size_t open = entry.rfind('<');
  // Without a final > after some <, the whole entry is the address: "a@x" gives no name; "Zoë
  // <z@x>" gives Zoë and the text between the last < and the final >.
  if (entry.back() != '>' || open == std::string_view::npos) return {{}, std::string(entry)};
  return {unquotedName(trimView_(entry.substr(0, open))),
          std::string(trimView_(entry.substr(open + 1, entry.size() - open - 2)))};
}

void addHeader(StringList& lines, std::string_view name, const std::string& value) {
  if (value.empty()) return;
  lines.push_back(std::string(name).append(": ").append(value));
}

// A header whose value may hold folding line breaks ("\r\n "): a line each.
void addFolded(StringList& lines, const std::string& header) {
  std::size_t start = 0;
  // Each continuation line keeps its leading blank: "Subject: A\r\n B" gives "Subject: A" and "
  // B".
  for (std::size_t fold = header.find("\r\n"); fold != std::string::npos;
       start = fold + 2, fold = header.find("\r\n", start))
    lines.push_back(header.substr(start, fold - start));
  lines.push_back(header.substr(start));
}

// A display name as the words of a phrase: a short one of printable ASCII in
// double quotes, any other as encoded words.
StringList phraseOf(const std::string& name, bool jis) {
  if (name.empty()) return {};
  // Signed or not, a char from 0x80 falls outside 0x20 to 0x7E, so any non-ASCII name, like any
  // over 60 bytes, goes as encoded words.
  bool printable = name.size() <= kMaxQuotedName;
  for (const char c : name) printable = printable && c >= 0x20 && c <= 0x7E;
  if (!printable) return encodedWords_(name, jis);
  std::string quoted = "\"";
  for (const char c : name) {
    if (c == '"' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  return {quoted + "\""};
}

// "To: a@x,Zoë <z@x>" with the names as phrases, folded before an address
// that does not fit the line (and between the words of a name longer than a
// line): at 76 when it holds encoded words, else only past 998. The names of
// one header go as ISO-2022-JP words when JIS carries them all.
// `angled`: an address without a name in angle brackets too (From).
std::string addressHeader(std::string_view name, const std::vector<MailAddress>& addresses,
                          bool angled) {
  bool jis = true;
  // One name JIS cannot carry sends every name of this header as UTF-8 words.
  for (const MailAddress& a : addresses) jis = jis && jisCarries_(a.name);
  std::vector<StringList> groups;  // per address: the words of its name, then the address
  bool encoded = false;
  for (const MailAddress& a : addresses) {
    StringList& words = groups.emplace_back(phraseOf(a.name, jis));
    // Only an encoded word brings the line limit down to 76.
    for (const std::string& word : words) encoded = encoded || word.starts_with("=?");
    words.push_back(a.name.empty() && !angled ? a.address : "<" + a.address + ">");
    // Each group but the last ends with a comma; no blank follows it unless the line folds.
    if (&a != &addresses.back()) words.back().push_back(',');
  }
  const std::size_t limit = encoded ? kEncodedLineOctets : kMaxLineOctets;
  std::string header = std::string(name) + ": ";
  std::size_t lineStart = 0;
  bool lineHasWord = false;
  const auto fold = [&] {
    header.append("\r\n ");
    // lineStart points at the blank after the break, so the new line's length counts that blank.
    lineStart = header.size() - 1;
  };
  for (const StringList& words : groups) {
    std::size_t length = words.size() - 1;  // the blanks between the words
    for (const std::string& word : words) length += word.size();
    if (lineHasWord && header.size() - lineStart + length > limit) fold();
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::size_t blank = i > 0 ? 1 : 0;
      // Inside a group the blank before a word counts, and a word that would pass the limit starts
      // a new line in place of that blank.
      if (i > 0 && header.size() - lineStart + blank + words[i].size() > limit)
        fold();
      else if (i > 0)
        header.push_back(' ');
      header.append(words[i]);
      lineHasWord = true;
    }
  }
  return header;
}

}  // namespace

MailFields mailFieldsOfNode_(const MemoNode& node) {
  const auto inherited = [&node](std::string_view key) {
    return unquote_(node.getFieldInherited_(key));
  };
  MailFields f;
  f.smtpServer = inherited("SMTPServer");
  f.subject = inherited("Subject");
  if (f.subject.empty()) f.subject = node.getName();
  f.to = inherited("To");
  f.cc = inherited("CC");
  f.bcc = inherited("BCC");
  f.from = inherited("From");
  f.replyTo = inherited("ReplyTo");
  f.userId = inherited("UserID");
  f.security = inherited("SMTPSecurity");
  f.smtpUser = inherited("SMTPUser");
  // Every field but DateTimeSended is inherited; DateTimeSended is read from this node alone.
  f.dateTimeSended = unquote_(node.getField_("DateTimeSended"));
  return f;
}

std::optional<MailServer> mailServerOf_(std::string_view text, bool tlsFromStart) {
  const std::string_view trimmed = trimView_(text);
  MailServer server;
  // The default port follows the security mode: "host:587" gives 587, "host" gives 465 or 25, and
  // "host:", "host:x" or ":25" give nullopt.
  server.port = tlsFromStart ? 465 : 25;
  const std::size_t colon = trimmed.rfind(':');
  server.host = std::string(trimmed.substr(0, colon));
  if (colon != std::string_view::npos) {
    const std::string_view digits = trimmed.substr(colon + 1);
    int port = 0;
    for (const char c : digits) {
      // Checked before each multiply, port is at most 65535 there, so at most 655359 after, within
      // int; the next digit or the check below refuses it.
      if (c < '0' || c > '9' || port > 65535) return std::nullopt;
      port = port * 10 + (c - '0');
    }
    if (digits.empty() || port < 1 || port > 65535) return std::nullopt;
    server.port = port;
  }
  if (server.host.empty()) return std::nullopt;
  for (const char c : server.host)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x80)
      return std::nullopt;
  return server;
}

std::vector<MailAddress> mailAddresses_(std::string_view box) {
  std::vector<MailAddress> addresses;
  for (const std::string_view entry : entriesOf(box)) addresses.push_back(addressOf(entry));
  return addresses;
}

std::string mailSender_(const MailFields& fields) {
  // Only the first From address is used; mailRefusal_ refuses more than one.
  const std::vector<MailAddress> from = mailAddresses_(fields.from);
  return from.empty() ? std::string() : from.front().address;
}

StringList mailRecipients_(const MailFields& fields) {
  StringList recipients;
  // In To, CC, BCC order with duplicates kept; BCC addresses appear only here, as
  // buildMailMessage_ writes no BCC header.
  for (const std::string* box : {&fields.to, &fields.cc, &fields.bcc})
    for (MailAddress& a : mailAddresses_(*box)) recipients.push_back(std::move(a.address));
  return recipients;
}

std::string mailRefusal_(const MailFields& fields) {
  const std::pair<const char*, const std::string*> boxes[] = {{"From", &fields.from},
                                                              {"To", &fields.to},
                                                              {"CC", &fields.cc},
                                                              {"BCC", &fields.bcc},
                                                              {"ReplyTo", &fields.replyTo}};
  // Boxes are checked in this order and the first problem ends the check, so the message names one
  // entry.
  for (const auto& [box, text] : boxes) {
    const std::string in = std::string(" in ") + box;
    for (const std::string_view entry : entriesOf(*text)) {
      // The whole entry is searched, name included, since a name also lands in a header line.
      for (std::size_t i = 0; i < entry.size(); i += charLengthAt(entry, i))
        if (breaksALine(static_cast<unsigned char>(entry[i])))
          return "the entry \"" + std::string(entry) + "\"" + in + " holds " +
                 describedChar(entry, i) + ", which no address may hold";
      const std::string address = addressOf(entry).address;
      if (address.empty())
        return "the entry \"" + std::string(entry) + "\"" + in + " has no address";
      for (std::size_t i = 0; i < address.size(); i += charLengthAt(address, i))
        if (isUnsafeInAddress(static_cast<unsigned char>(address[i])))
          return "the address \"" + address + "\"" + in + " holds " + describedChar(address, i) +
                 ", which no address may hold";
    }
  }
  // These counts come after the per-entry checks, so a bad entry is reported before a missing or
  // doubled sender.
  const std::size_t senders = mailAddresses_(fields.from).size();
  if (senders == 0) return "no From address";
  if (senders > 1) return "more than one address in From";
  if (mailRecipients_(fields).empty()) return "no recipient in To, CC or BCC";
  // The HELO name: a host name, so ASCII.
  const std::string helloName = trim_(fields.userId);
  for (std::size_t i = 0; i < helloName.size(); i += charLengthAt(helloName, i)) {
    const auto c = static_cast<unsigned char>(helloName[i]);
    if (c < 0x20 || c >= 0x7F)
      return "UserID \"" + helloName + "\" holds " + describedChar(helloName, i) +
             ", which no host name may hold";
  }
  return {};
}

std::string mailDate_(const LocalTime& time, int utcOffsetMinutes) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Sign and magnitude are written apart: 540 minutes gives +0900, -330 gives -0530.
  const int offset = std::abs(utcOffsetMinutes);
  char text[64];
  // kDays starts at Sunday, so dayOfWeek is read as 0 for Sunday; (month - 1) % 12 maps month 1 to
  // Jan.
  std::snprintf(text, sizeof text, "%s, %d %s %04d  %02d:%02d:%02d %c%02d%02d",
                kDays[time.dayOfWeek()], time.day, kMonths[(time.month - 1) % 12], time.year,
                time.hour, time.minute, time.second, utcOffsetMinutes < 0 ? '-' : '+', offset / 60,
                offset % 60);
  return text;
}

StringList buildMailMessage_(const MailFields& fields, const StringList& memo,
                             std::string_view date) {
  StringList lines;
  // Headers go in a fixed order, From first and Date after Reply-To; From is written even with an
  // empty box, as just "From: ".
  addFolded(lines, addressHeader("From", mailAddresses_(fields.from), true));
  for (const auto& [name, box] : {std::pair{"To", &fields.to}, std::pair{"CC", &fields.cc}})
    if (const std::vector<MailAddress> list = mailAddresses_(*box); !list.empty())
      addFolded(lines, addressHeader(name, list, false));
  if (!fields.subject.empty()) addFolded(lines, "Subject: " + encodeSubjectHeader_(fields.subject));
  addHeader(lines, "X-Mailer", std::string(kMailer));
  if (const std::vector<MailAddress> list = mailAddresses_(fields.replyTo); !list.empty())
    addFolded(lines, addressHeader("Reply-To", list, false));
  addHeader(lines, "Date", std::string(date));
  lines.push_back("Mime-Version: 1.0");
  // One memo line that JIS cannot carry sends the whole body as UTF-8 in Base64.
  if (std::all_of(memo.begin(), memo.end(),
                  [](const std::string& line) { return jisCarries_(line); })) {
    lines.push_back("Content-Type: text/plain; charset=iso-2022-jp");
    lines.push_back("");
    // A line longer than 998 bytes of JIS is cut into pieces, each its own line.
    for (const std::string& line : memo)
      for (std::string& piece : sjisToJisPieces_(line, kMaxLineOctets, OneByteSet::Ascii))
        lines.push_back(std::move(piece));
    return lines;
  }
  lines.push_back("Content-Type: text/plain; charset=utf-8");
  lines.push_back("Content-Transfer-Encoding: base64");
  lines.push_back("");
  std::string text;
  // CR LF after every line, the last included, keeps the memo's line breaks in the decoded body.
  for (const std::string& line : memo) text.append(sjisToUtf8(line)).append("\r\n");
  encodeBase64Lines_(text, lines);
  return lines;
}

}  // namespace vrk
