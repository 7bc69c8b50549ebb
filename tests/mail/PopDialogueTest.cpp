/*
 * Drives the POP3 dialogue with no socket. Wire stands in for both the transport and the owner: it
 * feeds server lines to received(), records the lines sent, reports TLS as started when asked, and
 * answers every Message event with stored(). The tests check the order of commands (STLS before
 * USER, DELE only after a stored message, RSET before QUIT after a failed save), along with the
 * kinds of events, size limits, breaks and failures. logIn plays a standard greeting through LIST,
 * so each test starts from a logged-in dialogue.
 */
#include "mail/PopDialogue.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vrk {
namespace {

using Kind = PopDialogue::Event::Kind;

// Plays the transport and the owner: collects what the client sends, stores
// each message (or refuses to, for the messages in `refuse`).
struct Wire {
  // The dialogue is taken by value and moved in, so the Wire alone drives it.
  explicit Wire(PopDialogue d) : dialogue(std::move(d)) {}

  PopDialogue dialogue;
  StringList sent;
  std::vector<PopDialogue::Event> events;
  bool tls = false;
  bool closed = false;
  // Message numbers the owner pretends it could not store; stored(false) is sent for these.
  std::vector<int> refuse;

  // Sent lines are recorded first. A TLS request is answered with tlsStarted() and that answer's
  // actions are applied recursively. Then close is noted and the events raised so far are handled.
  void apply(PopActions actions) {
    for (std::string& line : actions.lines) sent.push_back(std::move(line));
    if (actions.startTls) {
      tls = true;
      apply(dialogue.tlsStarted());
    }
    if (actions.close) closed = true;
    for (PopDialogue::Event& event : dialogue.takeEvents()) {
      // Kind and number are read before the event is moved into the list, since the move may leave
      // it empty.
      const bool message = event.kind == Kind::Message;
      const int number = event.number;
      events.push_back(std::move(event));
      if (message)
        apply(dialogue.stored(std::find(refuse.begin(), refuse.end(), number) == refuse.end()));
    }
  }
  void server(std::initializer_list<std::string_view> lines) {
    // Server lines arrive one at a time, as a transport would deliver them.
    for (std::string_view line : lines) apply(dialogue.received(line));
  }
  // Sent lines are returned and cleared, so each check sees only what was sent since the previous
  // take().
  StringList take() { return std::exchange(sent, {}); }
  std::vector<Kind> kinds() const {
    std::vector<Kind> list;
    for (const auto& e : events) list.push_back(e.kind);
    return list;
  }
  // Greeting, USER, PASS, STAT and LIST with the given sizes.
  void logIn(std::initializer_list<std::string_view> sizes) {
    server({"+OK ready"});
    EXPECT_EQ(take(), StringList{"USER me"});
    server({"+OK"});
    EXPECT_EQ(take(), StringList{"PASS secret"});
    // step() names the command whose reply is awaited; after PASS is sent it reports "PASS".
    EXPECT_EQ(dialogue.step(), "PASS");
    server({"+OK logged in"});
    EXPECT_EQ(take(), StringList{"STAT"});
    // The STAT reply announces as many messages as there are sizes; the total octet count 999 is
    // not checked.
    apply(dialogue.received("+OK " + std::to_string(sizes.size()) + " 999"));
    // With zero messages no LIST is sent, so there is nothing more to play.
    if (sizes.size() == 0) return;
    EXPECT_EQ(take(), StringList{"LIST"});
    server({"+OK"});
    int n = 0;
    // LIST lines are numbered from 1 and ended by a lone ".".
    for (std::string_view size : sizes)
      apply(dialogue.received(std::to_string(++n) + " " + std::string(size)));
    server({"."});
  }
};

TEST(PopDialogue, MessagesAreDeletedOnlyAfterTheyAreStoredAndQuitCommits) {
  Wire wire{PopDialogue(PopSecurity::None, "me", "secret")};
  wire.logIn({"20", "30"});
  ASSERT_EQ(wire.kinds(), std::vector<Kind>{Kind::LoggedIn});
  EXPECT_EQ(wire.dialogue.count(), 2);
  wire.refuse = {2};  // the owner could not keep the second one
  wire.apply(wire.dialogue.receive(true));
  EXPECT_EQ(wire.take(), StringList{"RETR 1"});
  // The "+OK" status line is not part of the message. "..dot" and ".." are unstuffed to ".dot" and
  // ".", and the lone "." ends the message.
  wire.server({"+OK 20 octets", "Subject: one", "", "..dot", "..", "end", "."});
  ASSERT_EQ(wire.events.size(), 2u);
  EXPECT_EQ(wire.events[1].lines, (StringList{"Subject: one", "", ".dot", ".", "end"}));
  EXPECT_EQ(wire.take(), StringList{"DELE 1"});
  wire.server({"+OK deleted"});
  EXPECT_EQ(wire.take(), StringList{"RETR 2"});
  wire.server({"+OK", "Subject: two", "."});
  // Message 2 was refused, so no DELE follows, and with no message left nothing else is sent
  // before Finished.
  EXPECT_TRUE(wire.take().empty());  // not kept: not deleted
  EXPECT_EQ(wire.kinds().back(), Kind::Finished);
  EXPECT_EQ(wire.dialogue.deleted(), 1);

  // The owner saved: QUIT commits.
  wire.apply(wire.dialogue.quit(true));
  EXPECT_EQ(wire.take(), StringList{"QUIT"});
  wire.server({"+OK bye"});
  EXPECT_TRUE(wire.closed);
}

TEST(PopDialogue, AFailedSaveResetsBeforeQuitting) {
  Wire wire{PopDialogue(PopSecurity::None, "me", "secret")};
  wire.logIn({"5"});
  wire.apply(wire.dialogue.receive(true));
  wire.server({"+OK", "x", "."});
  // RETR 1 and DELE 1 arrive in one take() because stored() is answered inside the same apply().
  EXPECT_EQ(wire.take(), (StringList{"RETR 1", "DELE 1"}));
  wire.server({"+OK"});
  // quit(false) reports a failed save: RSET undoes the deletion first, QUIT follows, and deleted()
  // drops to 0.
  wire.apply(wire.dialogue.quit(false));
  EXPECT_EQ(wire.take(), StringList{"RSET"});
  wire.server({"+OK"});
  EXPECT_EQ(wire.take(), StringList{"QUIT"});
  EXPECT_EQ(wire.dialogue.deleted(), 0);
}

TEST(PopDialogue, RefusalsDropsAndLimits) {
  {  // -ERR on one RETR: named, not deleted; the rest go on.
    Wire wire{PopDialogue(PopSecurity::None, "me", "secret")};
    wire.logIn({"5", "5"});
    wire.apply(wire.dialogue.receive(true));
    // An -ERR to RETR 1 moves on to RETR 2 without a DELE.
    wire.server({"-ERR no such message"});
    EXPECT_EQ(wire.take(), (StringList{"RETR 1", "RETR 2"}));
    ASSERT_EQ(wire.events[1].kind, Kind::MessageFailed);
    EXPECT_EQ(wire.events[1].number, 1);
    EXPECT_NE(wire.events[1].text.find("-ERR no such message"), std::string::npos);
  }
  {  // A drop in the middle of a message: no message, no DELE.
    Wire wire{PopDialogue(PopSecurity::None, "me", "secret")};
    wire.logIn({"5"});
    wire.apply(wire.dialogue.receive(true));
    wire.server({"+OK", "Subject: half"});
    // closed() returns no actions, so apply({}) runs only to collect the events the drop raised.
    wire.dialogue.closed("the server closed the connection");
    wire.apply({});
    EXPECT_EQ(wire.kinds(), (std::vector<Kind>{Kind::LoggedIn, Kind::MessageFailed, Kind::Failed}));
    EXPECT_EQ(wire.take(), StringList{"RETR 1"});
  }
  {  // Too large by LIST: skipped and named; too large while coming: dropped.
    // The fourth argument caps the size at 100 bytes, so message 1, listed at 101, is skipped
    // before any RETR.
    Wire wire{PopDialogue(PopSecurity::None, "me", "secret", 100)};
    wire.logIn({"101", "50"});
    wire.apply(wire.dialogue.receive(false));
    EXPECT_EQ(wire.take(), StringList{"RETR 2"});
    EXPECT_EQ(wire.events[1].kind, Kind::Skipped);
    EXPECT_NE(wire.events[1].text.find("message 1 of 101 bytes"), std::string::npos);
    // The 200-byte line exceeds the cap while the message arrives, even though LIST gave 50, so
    // the message fails instead of being stored.
    wire.server({"+OK", std::string(200, 'x'), "."});
    EXPECT_EQ(wire.kinds().back(), Kind::Finished);
    EXPECT_EQ(wire.events[2].kind, Kind::MessageFailed);
  }
  {  // Break: after the current message.
    Wire wire{PopDialogue(PopSecurity::None, "me", "secret")};
    wire.logIn({"5", "5", "5"});
    wire.apply(wire.dialogue.receive(false));
    // The break is asked for while RETR 1 is pending; the current message finishes and no RETR 2
    // is sent.
    wire.dialogue.requestBreak();
    wire.server({"+OK", "one", "."});
    EXPECT_EQ(wire.take(), StringList{"RETR 1"});
    EXPECT_EQ(wire.kinds().back(), Kind::Finished);
  }
}

TEST(PopDialogue, ALoginRefusedIsAuthenticationFailed) {
  Wire wire{PopDialogue(PopSecurity::None, "me", "wrong")};
  // receive() before the login is remembered and does not send anything early.
  wire.apply(wire.dialogue.receive(true));  // asked before the login: waits for it
  wire.server({"+OK ready", "+OK", "-ERR [AUTH] Authentication failed."});
  // An -ERR to PASS ends the session with QUIT, and no STAT is sent.
  EXPECT_EQ(wire.take(), (StringList{"USER me", "PASS wrong", "QUIT"}));
  ASSERT_EQ(wire.kinds(), std::vector<Kind>{Kind::Failed});
  // The server text after "-ERR " follows the fixed "Authentication failed: " prefix.
  EXPECT_EQ(wire.events[0].text, "Authentication failed: [AUTH] Authentication failed.");
  EXPECT_FALSE(wire.dialogue.loggedIn());
  // The password must appear in no event text.
  for (const auto& event : wire.events) EXPECT_EQ(event.text.find("wrong"), std::string::npos);
}

TEST(PopDialogue, StlsComesBeforeTheLoginAndARefusalEndsIt) {
  Wire wire{PopDialogue(PopSecurity::StartTls, "me", "secret")};
  wire.server({"+OK ready"});
  // With StartTls, STLS is sent right after the greeting, before USER.
  EXPECT_EQ(wire.take(), StringList{"STLS"});
  wire.server({"+OK begin TLS"});
  // The +OK to STLS asks Wire for TLS; Wire's tlsStarted() call is what lets USER go out.
  EXPECT_TRUE(wire.tls);
  EXPECT_EQ(wire.take(), StringList{"USER me"});

  Wire refused{PopDialogue(PopSecurity::StartTls, "me", "secret")};
  // An -ERR to STLS ends with QUIT and a Failed event, and TLS is never started.
  refused.server({"+OK ready", "-ERR no TLS here"});
  EXPECT_EQ(refused.take(), (StringList{"STLS", "QUIT"}));
  EXPECT_EQ(refused.kinds(), std::vector<Kind>{Kind::Failed});
  EXPECT_FALSE(refused.tls);

  // popSecurityOf_ maps a setting name to a security mode: empty gives None, and an unknown name
  // such as "ssl" gives nullopt.
  EXPECT_EQ(popSecurityOf_("STLS"), PopSecurity::StartTls);
  EXPECT_EQ(popSecurityOf_(""), PopSecurity::None);
  EXPECT_EQ(popSecurityOf_("ssl"), std::nullopt);
}

TEST(PopDialogue, AnEmptyMailboxFinishesAtOnce) {
  // With Tls the dialogue sends no STLS, so the plain logIn script fits unchanged.
  Wire wire{PopDialogue(PopSecurity::Tls, "me", "secret")};
  wire.logIn({});
  // With no messages, receive() raises Finished at once and sends nothing.
  wire.apply(wire.dialogue.receive(true));
  EXPECT_EQ(wire.kinds(), (std::vector<Kind>{Kind::LoggedIn, Kind::Finished}));
  EXPECT_TRUE(wire.take().empty());
}

}  // namespace
}  // namespace vrk
