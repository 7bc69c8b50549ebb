#pragma once
// A plain-text mail built from the send window's fields and a memo: the
// header lines, an empty line, the body lines. Texts inside are Shift_JIS as
// everywhere; what leaves here is 7-bit. A text ISO-2022-JP carries goes in
// it, as Japanese mail expects; any other goes as UTF-8, so that no
// character is lost or changed on the way.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/LocalTime.h"
#include "text/StringList.h"

namespace vrk {

// The fields of the send window as typed; To, CC and BCC may hold several
// addresses separated by commas.
struct MailFields {
  std::string smtpServer, subject, to, cc, bcc, from, replyTo, userId;
  std::string security, smtpUser;  // "SMTPSecurity" ("none", "starttls", "tls"), "SMTPUser"
  std::string dateTimeSended;
};

class MemoNode;

// The window's fields as a node gives them, without their quotes: each found
// on the node, else its holder, else the memo file; the subject falls back to
// the node's name; "DateTimeSended" from the node alone.
MailFields mailFieldsOfNode_(const MemoNode& node);

// "host", "host:port" (port 1-65535); the port defaults by security (25, or
// 465 for TLS from the start). nullopt when the text names no server.
struct MailServer {
  std::string host;
  int port = 25;
};
std::optional<MailServer> mailServerOf_(std::string_view text, bool tlsFromStart);

inline constexpr std::string_view kMailer = "vrk.exe 001103";

// One entry of an address box: "a@example.org", "<a@example.org>" or a
// display name before the address in angle brackets ("Zoë <z@example.org>",
// "\"Doe, Jane\" <j@example.org>"). The name is unquoted; both trimmed.
struct MailAddress {
  std::string name, address;
  bool operator==(const MailAddress&) const = default;
};

// The entries of a box: split at commas outside double quotes, trimmed,
// empty entries left out.
std::vector<MailAddress> mailAddresses_(std::string_view box);

// Why the fields cannot make a mail, before any connection: no From or more
// than one, no recipient, an entry without an address, an address holding
// CR, LF, NUL, "<", ">" or an 8-bit character (which would end a command line,
// open another address or need a server that takes such addresses), or a
// UserID (the HELO name) that is no ASCII. The text names the box, the entry
// and the character. Empty when fine.
std::string mailRefusal_(const MailFields& fields);

// The From address: the envelope's sender.
std::string mailSender_(const MailFields& fields);
// Every To, CC and BCC address in that order: the envelope's recipients.
StringList mailRecipients_(const MailFields& fields);

// "Fri, 11 Dec 2026  17:40:05 +0900": English names, as mail requires, and
// the zone the clock gives.
std::string mailDate_(const LocalTime& time, int utcOffsetMinutes);

// The whole message, one line a list entry, without line ends. BCC appears in
// no header. Lines are not dot-stuffed: that belongs to the transfer.
//
// The body is ISO-2022-JP when JIS carries every line (jisCarries_); its lines
// whose JIS passes 998 octets are cut between characters, each piece a line
// of its own that returns to ASCII. Any other body is UTF-8 in Base64, which
// keeps every line whole however long, and takes CJK text at a third of what
// quoted-printable would. The subject and each header of display names
// decide the same way for their encoded words; the subject's words stand one
// to a line, an address header that holds encoded words is folded to lines
// of 76 characters, any other only past 998.
StringList buildMailMessage_(const MailFields& fields, const StringList& memo,
                             std::string_view date);

}  // namespace vrk
