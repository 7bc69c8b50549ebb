/*
 * Implements the POP3 client state machine declared in PopDialogue.h: received() reads each server
 * line according to state_, and the private command() helper records the next state and status
 * step before returning the one line to send. The login runs through USER, PASS, STAT and LIST and
 * fills count_ and sizes_. receive() and next() then walk the messages from 1 to count_;
 * messageLine() gathers RETR lines under the size cap, and stored() either sends DELE or moves on.
 * quit() chooses between closing outright, RSET then QUIT, or plain QUIT. Every outcome is pushed
 * onto events_ for the owner to take.
 */
#include "mail/PopDialogue.h"

#include <algorithm>
#include <charconv>

#include "platform/SjisBridge.h"
#include "text/CharEX.h"

namespace vrk {
namespace {

// A status line counts as positive only when it begins with "+OK"; "-ERR", an empty line or
// anything else is a refusal.
bool isOk(std::string_view line) { return line.starts_with("+OK"); }

// The first number of the text after "+OK " (STAT's count), or of a LIST line.
std::optional<std::size_t> numberAt(std::string_view text, std::size_t& from) {
  while (from < text.size() && text[from] == ' ') ++from;
  // Skips blanks, then parses decimal digits at `from` and moves `from` past them. For "+OK 2 320"
  // with from = 3 it yields 2 and leaves from = 5. A missing number, or one too large for size_t,
  // gives nullopt.
  std::size_t value = 0;
  const auto [end, ec] = std::from_chars(text.data() + from, text.data() + text.size(), value);
  if (ec != std::errc()) return std::nullopt;
  from = static_cast<std::size_t>(end - text.data());
  return value;
}

}  // namespace

// Surrounding blanks and letter case are ignored, so " TLS " reads as Tls.
std::optional<PopSecurity> popSecurityOf_(std::string_view text) {
  const std::string word = lowerCase_(trimView_(text));
  if (word.empty() || word == "none") return PopSecurity::None;
  if (word == "stls") return PopSecurity::StartTls;
  if (word == "tls") return PopSecurity::Tls;
  return std::nullopt;
}

PopDialogue::PopDialogue(PopSecurity security, std::string user, std::string password,
                         std::size_t messageCap)
    : security_(security),
      user_(std::move(user)),
      password_(std::move(password)),
      messageCap_(messageCap),
      step_("Connecting") {}

// The state changes before the line goes out, so the server's reply is read in the new state.
PopActions PopDialogue::command(std::string line, std::string step, State next) {
  step_ = std::move(step);
  state_ = next;
  PopActions actions;
  actions.lines.push_back(std::move(line));
  return actions;
}

// Moving to Quitting means the later closed() call adds no second failure.
PopActions PopDialogue::fail(std::string why) {
  events_.push_back({Event::Kind::Failed, current_, {}, std::move(why)});
  receiving_ = false;
  return command("QUIT", "QUIT", State::Quitting);
}

PopActions PopDialogue::login() {
  // The step shows the name converted to Shift_JIS, while the line sent carries the UTF-8 bytes
  // unchanged.
  return command("USER " + user_, "USER " + utf8ToSjis(user_), State::User);
}

PopActions PopDialogue::tlsStarted() {
  // Ignored unless STLS was accepted. Only then does the login begin, now inside TLS.
  if (state_ != State::StartingTls) return {};
  return login();
}

void PopDialogue::closed(std::string_view why) {
  // Repeated calls do nothing. A close that follows QUIT is expected and records no failure.
  if (state_ == State::Closed) return;
  const State was = state_;
  state_ = State::Closed;
  if (was == State::Quitting) return;
  const std::string reason = "the connection ended: " + std::string(why);
  // A cut-off retrieval is reported twice: once as the current message's failure and once as the
  // session's failure.
  if (was == State::Retrieving)
    events_.push_back({Event::Kind::MessageFailed, current_, {}, reason});
  events_.push_back({Event::Kind::Failed, current_, {}, reason});
  receiving_ = false;
  message_.clear();
}

PopActions PopDialogue::received(std::string_view line) {
  // A trailing CR is dropped in case the transport left it on the line.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  switch (state_) {
    case State::Greeting:
      if (!isOk(line)) return fail("the server refused the connection: " + std::string(line));
      if (security_ == PopSecurity::StartTls) return command("STLS", "STLS", State::StartingTls);
      return login();
    case State::StartingTls:
      if (!isOk(line)) return fail("STLS refused: " + std::string(line));
      {
        // The state stays StartingTls until the transport calls tlsStarted().
        PopActions actions;
        actions.startTls = true;
        return actions;
      }
    case State::User:
    case State::Pass:
      if (!isOk(line)) {
        // Refused name or password: the server's words say which, when it tells.
        const std::string_view words =
            trimView_(line.substr(std::min<std::size_t>(4, line.size())));
        return fail(words.empty() ? "Authentication failed"
                                  : "Authentication failed: " + std::string(words));
      }
      if (state_ == State::User) {
        // The state is set by hand so that only the word "PASS" appears as the step.
        step_ = "PASS";  // the password itself never reaches a step, a log or a message
        state_ = State::Pass;
        PopActions actions;
        actions.lines.push_back("PASS " + password_);
        return actions;
      }
      return command("STAT", "STAT", State::Stat);
    case State::Stat: {
      if (!isOk(line)) return fail("STAT refused: " + std::string(line));
      // Reading starts after "+OK". The cap of one million keeps the sizes_ allocation bounded.
      std::size_t at = 3;
      const std::optional<std::size_t> count = numberAt(line, at);
      if (!count || *count > 1'000'000)
        return fail("the server answered \"" + std::string(line) + "\"");
      count_ = static_cast<int>(*count);
      sizes_.assign(*count, 0);
      // With an empty mailbox LIST is skipped. A pending receive() then starts at once and
      // finishes immediately with a count of 0.
      if (count_ == 0) {
        loggedIn_ = true;
        state_ = State::Ready;
        events_.push_back({Event::Kind::LoggedIn, 0, {}, {}});
        return receiveAsked_ ? receive(deleteOnRead_) : PopActions{};
      }
      firstReplyLine_ = true;
      return command("LIST", "LIST", State::List);
    }
    case State::List: {
      if (firstReplyLine_) {
        firstReplyLine_ = false;
        // On -ERR the code falls through to Ready with every size left at 0, so no message is
        // skipped for its size.
        if (isOk(line)) return {};
        // No sizes: every message is taken as it comes.
      } else if (line != ".") {
        std::size_t at = 0;
        const std::optional<std::size_t> number = numberAt(line, at);
        const std::optional<std::size_t> size = numberAt(line, at);
        // Malformed lines and message numbers outside 1..count are ignored.
        if (number && size && *number >= 1 && *number <= sizes_.size()) sizes_[*number - 1] = *size;
        return {};
      }
      loggedIn_ = true;
      state_ = State::Ready;
      events_.push_back({Event::Kind::LoggedIn, count_, {}, {}});
      return receiveAsked_ ? receive(deleteOnRead_) : PopActions{};
    }
    case State::Retrieving:
      if (firstReplyLine_) {
        firstReplyLine_ = false;
        if (isOk(line)) return {};
        // A refused RETR fails only that message; next() goes on to the following one.
        events_.push_back({Event::Kind::MessageFailed,
                           current_,
                           {},
                           "RETR " + std::to_string(current_) + " refused: " + std::string(line)});
        return next();
      }
      if (line != ".") {
        messageLine(line);
        return {};
      }
      // An oversized message is read through to its "." so the following reply lines stay in step,
      // then it is dropped.
      if (overflow_) {
        events_.push_back({Event::Kind::MessageFailed,
                           current_,
                           {},
                           "message " + std::to_string(current_) + " is larger than " +
                               std::to_string(messageCap_) + " bytes"});
        message_.clear();
        return next();
      }
      state_ = State::Storing;
      // message_ is emptied when it is moved into the event. Nothing more is sent until stored()
      // is called.
      events_.push_back({Event::Kind::Message, current_, std::exchange(message_, {}), {}});
      return {};
    case State::Deleting:
      // Only DELEs the server accepts are counted; quit() uses this count to decide whether RSET
      // is needed.
      if (isOk(line))
        ++deleted_;
      else
        events_.push_back({Event::Kind::MessageFailed,
                           current_,
                           {},
                           "DELE " + std::to_string(current_) + " refused: " + std::string(line)});
      return next();
    case State::Resetting:
      // Any reply to RSET, positive or not, clears the count and leads to QUIT.
      deleted_ = 0;
      return command("QUIT", "QUIT", State::Quitting);
    case State::Quitting: {
      state_ = State::Closed;
      PopActions actions;
      actions.close = true;
      return actions;
    }
    case State::Ready:
    case State::Storing:
    case State::Closed:
      return {};  // nothing asked: a stray line
  }
  return {};
}

void PopDialogue::messageLine(std::string_view line) {
  // "..x" becomes ".x"; a lone "." never reaches this function.
  if (line.starts_with('.')) line.remove_prefix(1);  // dot-stuffing
  // Each line counts with 2 bytes for its CR LF. With a cap of 100 and 48-byte lines, the running
  // totals are 50, 100, 150, so the third line sets overflow. Lines after that are counted but not
  // kept.
  messageBytes_ += line.size() + 2;
  if (messageBytes_ > messageCap_) overflow_ = true;
  if (!overflow_) message_.emplace_back(line);
}

PopActions PopDialogue::receive(bool deleteOnRead) {
  // The flag is set even when not Ready, so it also governs a retrieval already under way.
  deleteOnRead_ = deleteOnRead;
  if (state_ != State::Ready) {
    // Asked before the login is through: begins once it is.
    receiveAsked_ = state_ != State::Closed && state_ != State::Quitting && !loggedIn_;
    return {};
  }
  receiveAsked_ = false;
  receiving_ = true;
  breakRequested_ = false;
  current_ = 0;
  return next();
}

PopActions PopDialogue::next() {
  // Each pass advances current_ before reading sizes_, so numbering starts at 1. An unknown size
  // of 0 is never over the cap. A break takes effect only between messages.
  state_ = State::Ready;
  while (receiving_ && !breakRequested_ && current_ < count_) {
    ++current_;
    const std::size_t size = sizes_[static_cast<std::size_t>(current_ - 1)];
    if (size > messageCap_) {
      events_.push_back({Event::Kind::Skipped,
                         current_,
                         {},
                         "message " + std::to_string(current_) + " of " + std::to_string(size) +
                             " bytes is larger than " + std::to_string(messageCap_) +
                             " bytes: left on the server"});
      continue;
    }
    message_.clear();
    messageBytes_ = 0;
    overflow_ = false;
    firstReplyLine_ = true;
    return command("RETR " + std::to_string(current_), "RETR " + std::to_string(current_),
                   State::Retrieving);
  }
  if (receiving_) {
    receiving_ = false;
    // Finished is pushed once, carrying the last message number reached.
    events_.push_back({Event::Kind::Finished, current_, {}, {}});
  }
  return {};
}

PopActions PopDialogue::stored(bool kept) {
  // A DELE is sent only for a message that was kept and only when deleteOnRead is set; otherwise
  // the retrieval moves on.
  if (state_ != State::Storing) return {};
  if (kept && deleteOnRead_)
    return command("DELE " + std::to_string(current_), "DELE " + std::to_string(current_),
                   State::Deleting);
  return next();
}

PopActions PopDialogue::quit(bool commit) {
  // Clearing both flags stops any further RETR and cancels a pending receive().
  receiving_ = false;
  receiveAsked_ = false;
  switch (state_) {
    case State::Closed:
    case State::Quitting:
    case State::Resetting:
      return {};
    case State::Greeting:
    case State::StartingTls:
    case State::User:
    case State::Pass: {
      // Nothing to commit yet: QUIT would wait for the reply to a command
      // under way, so the connection just ends.
      state_ = State::Closed;
      PopActions actions;
      actions.close = true;
      return actions;
    }
    default:
      break;
  }
  // A reply still due (RETR, DELE) would be taken for the answer to RSET or
  // QUIT: the connection just ends, which commits nothing.
  const bool midReply = state_ == State::Retrieving || state_ == State::Deleting ||
                        state_ == State::Stat || state_ == State::List;
  if (midReply) {
    state_ = State::Closed;
    PopActions actions;
    actions.close = true;
    return actions;
  }
  // RSET is sent only when there are deletions to undo; otherwise QUIT commits them.
  if (!commit && deleted_ > 0) return command("RSET", "RSET", State::Resetting);
  return command("QUIT", "QUIT", State::Quitting);
}

}  // namespace vrk
