#pragma once
// The client side of a POP3 conversation as a state machine: the transport
// feeds it the server's lines and events and sends the command lines it
// answers. No sockets here, so every path runs in tests against scripted
// replies, and the window and the command line share one dialogue.
//
// USER, PASS, STAT and LIST log in and count; receive() then retrieves the
// messages in order, handing each one whole (dot-stuffing undone) to the
// owner as an event and waiting for stored() before it goes on. A message is
// marked for deletion (DELE) only once the owner has stored it, and the
// deletions take effect only with QUIT: the owner saves first, and ends with
// quit(false) (RSET, then QUIT) when it could not.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/StringList.h"

namespace vrk {

enum class PopSecurity {
  None,      // plain text, as servers on port 110 speak it
  StartTls,  // plain greeting, then STLS before the login
  Tls,       // TLS from the first byte (port 995)
};

// "none", "stls" or "tls" (any case; empty is none); nullopt otherwise.
std::optional<PopSecurity> popSecurityOf_(std::string_view text);

// Messages larger than this (as LIST tells) are skipped, named in the log.
inline constexpr std::size_t kMaxPopMessageBytes = 32u << 20;

struct PopActions {
  StringList lines;  // each to be sent with CR LF
  bool startTls = false;
  bool close = false;
};

class PopDialogue {
 public:
  enum class State {
    Greeting,
    StartingTls,  // STLS sent, or TLS being negotiated
    User,
    Pass,
    Stat,
    List,
    Ready,       // logged in, counted, nothing under way
    Retrieving,  // RETR sent, lines coming
    Storing,     // a message handed over, waiting for stored()
    Deleting,    // DELE sent
    Resetting,   // RSET sent, QUIT follows
    Quitting,
    Closed,
  };

  struct Event {
    enum class Kind {
      LoggedIn,       // number: the count of messages
      Message,        // number, lines: one message; answer with stored()
      Skipped,        // number, text: too large
      MessageFailed,  // number, text: -ERR on RETR or DELE, or cut off
      Finished,       // the retrieval ended (all done, or after a break)
      Failed,         // text: the session cannot go on (login refused, connection lost)
    };
    Kind kind;
    int number = 0;
    StringList lines;
    std::string text;
  };

  // `user` and `password` are sent as they are: the UTF-8 of what was typed.
  PopDialogue(PopSecurity security, std::string user, std::string password,
              std::size_t messageCap = kMaxPopMessageBytes);

  // Events of the transport.
  PopActions received(std::string_view line);
  PopActions tlsStarted();
  // The connection ended or the transport gave up waiting; `why` is its text.
  void closed(std::string_view why);

  // Retrieves messages 1 to count in order once logged in (at once when
  // Ready, else as soon as the login is through); each stored one is deleted
  // with deleteOnRead.
  PopActions receive(bool deleteOnRead);
  // The owner's answer to a Message event: true once the message is kept.
  PopActions stored(bool kept);
  // Ends the retrieval after the current message.
  void requestBreak() { breakRequested_ = true; }
  // QUIT, which commits the deletions; with commit false RSET comes first.
  PopActions quit(bool commit);

  // What happened since the last take. Any call may leave events (stored()
  // the end of the retrieval, say): the owner takes them after each one.
  std::vector<Event> takeEvents() { return std::exchange(events_, {}); }

  State state() const { return state_; }
  bool loggedIn() const { return loggedIn_; }
  int count() const { return count_; }
  int deleted() const { return deleted_; }
  int current() const { return current_; }
  // The last step in words for the status line ("RETR 3"); never the password.
  const std::string& step() const { return step_; }

 private:
  PopActions command(std::string line, std::string step, State next);
  PopActions login();
  PopActions next();
  PopActions fail(std::string why);
  void messageLine(std::string_view line);

  PopSecurity security_;
  std::string user_, password_;
  std::size_t messageCap_;
  State state_ = State::Greeting;
  bool loggedIn_ = false;
  bool receiving_ = false, receiveAsked_ = false;
  bool deleteOnRead_ = false;
  bool breakRequested_ = false;
  bool firstReplyLine_ = false;  // the +OK/-ERR line of a multi-line reply is next
  int count_ = 0;
  int current_ = 0;
  int deleted_ = 0;
  std::vector<std::size_t> sizes_;  // by message number - 1; 0 when unknown
  StringList message_;
  std::size_t messageBytes_ = 0;
  bool overflow_ = false;
  std::string step_;
  std::vector<Event> events_;
};

}  // namespace vrk
