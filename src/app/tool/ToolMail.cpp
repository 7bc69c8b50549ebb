/*
 * Provides two mail commands. mail turns a node's fields and memo into a mail message; it prints
 * the message with CRLF line ends, or with --send it delivers the message over plain SMTP, where
 * SmtpDialogue decides each line and TcpLineClient carries it. mail2node reads an .eml file, can
 * write its attachments into a folder, builds a new node from the message in a throwaway holder,
 * and prints that node as JSON with the written files and errors appended.
 */
#include "app/tool/ToolMail.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>

#include "app/tool/ToolCommon.h"
#include "app/tool/ToolModel.h"
#include "mail/MailMessage.h"
#include "mail/MailNode.h"
#include "mail/MailReader.h"
#include "mail/SmtpDialogue.h"
#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/Clock.h"
#include "platform/Path.h"
#include "platform/SjisBridge.h"
#include "platform/TcpLineClient.h"
#include "text/Basic.h"
#include "text/FileIO.h"

namespace vrk::tool {
namespace {

// Used as the TcpLineClient timeout, in milliseconds, for each reply.
constexpr int kReplyTimeoutMs = 30'000;

int usage() {
  std::fprintf(stderr, "usage: vrk-tool mail MEMOFILE HOLDER NODE [--send HOST:PORT]\n");
  return kExitUsage;
}

// Converts the stored-text reason to UTF-8 for stderr and returns kExitIncomplete.
int failed(const std::string& why) {
  std::fprintf(stderr, "vrk-tool: %s\n", sjisToUtf8(why).c_str());
  return kExitIncomplete;
}

// The buffer is zeroed and one byte shorter than its size is passed, so the name stays
// NUL-terminated even when it is cut off; on failure the name is "localhost".
std::string hostName() {
  char name[256] = {};
  return ::gethostname(name, sizeof name - 1) == 0 ? name : "localhost";
}

// Runs one mail through the server, then QUIT. True once the server took it.
bool sendOver(TcpLineClient& client, SmtpDialogue& dialogue, SmtpDialogue::Mail mail,
              std::string& why) {
  bool quitting = false;
  // Writes every line the dialogue asks for; false on a write error or when the dialogue asks to
  // close the connection.
  const auto apply = [&](const SmtpActions& actions) {
    for (const std::string& line : actions.lines)
      if (!client.writeLine(line, why)) return false;
    return !actions.close;
  };
  if (!apply(dialogue.send(std::move(mail)))) return false;
  // Feeds each server reply to the dialogue until the connection ends or apply says stop. Once the
  // mail is taken and the dialogue is Ready again, QUIT is sent, and quitting makes sure that
  // happens only once.
  for (;;) {
    const std::optional<std::string> line = client.readLine(why);
    if (!line) {
      // Tells the dialogue the connection is gone, with the read error as the reason.
      dialogue.closed(why);
      break;
    }
    if (!apply(dialogue.received(*line))) break;
    if (dialogue.lastMailSent().has_value() && !quitting &&
        dialogue.state() == SmtpDialogue::State::Ready) {
      quitting = true;
      if (!apply(dialogue.quit())) break;
    }
  }
  // The dialogue's own failure replaces the socket reason only when the mail was not taken.
  if (!dialogue.lastFailure().empty() && dialogue.lastMailSent() != true)
    why = dialogue.lastFailure();
  // lastMailSent() is optional: no answer yet counts as not sent.
  return dialogue.lastMailSent() == true;
}

// The node's mail on stdout, or sent to `server` ("host:port"): 0 when done.
int mailOf(const MemoNode& node, const std::optional<std::string>& server) {
  const MailFields fields = mailFieldsOfNode_(node);
  // Fields that cannot make a mail stop the command before any message is built.
  if (const std::string refusal = mailRefusal_(fields); !refusal.empty()) return failed(refusal);
  const SystemClock& clock = SystemClock::instance();
  const StringList message =
      buildMailMessage_(fields, node.aMemo, mailDate_(clock.now(), clock.utcOffsetMinutes()));
  if (!server) {
    for (const std::string& line : message) std::cout << line << "\r\n";
    return 0;
  }
  // From the command line the mail goes out in plain text: a server that
  // wants TLS or a password is reached from the window.
  if (smtpSecurityOf_(fields.security) != SmtpSecurity::None || !fields.smtpUser.empty())
    return failed("the node asks for TLS or a login, which vrk-tool mail --send does not do");
  const std::optional<MailServer> address = mailServerOf_(*server, false);
  if (!address) return failed("not a server: " + *server);
  TcpLineClient client(kReplyTimeoutMs);
  std::string why;
  if (!client.connect(address->host, address->port, why)) return failed("Connect Faile: " + why);
  // The dialogue is given the node's userId, or this machine's host name when that is empty.
  SmtpDialogue dialogue(fields.userId.empty() ? hostName() : fields.userId, SmtpSecurity::None,
                        std::nullopt);
  if (!sendOver(client, dialogue, {mailSender_(fields), mailRecipients_(fields), message}, why))
    return failed(why);
  std::fprintf(stderr, "Success\n");
  return 0;
}

}  // namespace

int runMail(const std::vector<std::string>& args) {
  // Accepts exactly three arguments, or five with --send as the fourth, so --send must follow
  // NODE.
  if (args.size() != 3 && !(args.size() == 5 && args[3] == "--send")) return usage();
  const std::string holderName = utf8ToSjis(args[1]);
  const std::string nodeName = utf8ToSjis(args[2]);
  StringList errors;
  const int result = withOpenedInput(args[0], errors, [&](MemoFile& file, MemoHolder*) {
    MemoHolder* holder = file.findHolder_(holderName);
    if (!holder) return failed("no holder named " + holderName);
    MemoNode* node = holder->findNode_(nodeName);
    if (!node) return failed("no node named " + nodeName + " in " + holderName);
    return mailOf(*node, args.size() == 5 ? std::optional(args[4]) : std::nullopt);
  });
  // A nonzero result from opening or mailing wins; otherwise the errors collected while opening
  // decide.
  return result != 0 ? result : exitWith(errors);
}

int runMail2Node(const std::vector<std::string>& args) {
  std::string folder;
  std::string message;
  bool bad = false;
  // Stops at the first bad argument: a second plain argument, an unknown option, or --attachments
  // without a value.
  for (std::size_t i = 0; i < args.size() && !bad; ++i) {
    if (args[i] == "--attachments" && i + 1 < args.size())
      folder = args[++i];
    else if (message.empty() && !args[i].starts_with("--"))
      message = args[i];
    else
      bad = true;
  }
  if (message.empty() || bad) {
    std::fprintf(stderr, "usage: vrk-tool mail2node MSG.eml [--attachments DIR]\n");
    return kExitUsage;
  }
  std::string bytes, why;
  if (readFileBytes_(message, bytes, &why) != 0) {
    std::fprintf(stderr, "vrk-tool: %s\n", why.c_str());
    return kExitUsage;
  }
  StringList lines;
  bytesToLines_(bytes, lines);
  // Frees the raw bytes before the lines are parsed, so the message is not held twice.
  std::string().swap(bytes);
  const ReceivedMail mail = readMail_(lines);

  StringList errors;
  WrittenAttachments written;
  // Without --attachments nothing is written, and the node and "files" get no paths.
  if (!folder.empty()) {
    written = writeMailAttachments_(mail.attachments, fromOsPath_(folder));
    errors = written.errors;
  }
  // A local holder owns the new node; node points into it and is used only while holder lives.
  MemoHolder holder;
  const MemoNode* node = newMailNode_(holder, mail, written.paths);
  std::ostringstream json;
  writeNodeJson(json, *node);
  std::string text = json.str();
  // writeNodeJson ends the node object with '}'; removing it lets "files" and "errors" become
  // members of the same object.
  text.pop_back();  // the node's closing brace: "files" and "errors" join it
  std::cout << text << ",\"files\":";
  writeJsonStrings(std::cout, written.paths);
  std::cout << ",\"errors\":";
  writeJsonStrings(std::cout, errors);
  std::cout << "}\n";
  return exitWith(errors);
}

}  // namespace vrk::tool
