/*
 * Gives Prompter its non-virtual front. Each method packs its arguments into a Prompt and hands it
 * through put() to the implementation's prompt(). It then turns the Reply into the caller's form,
 * mostly nullopt for Cancel or for an answer out of range. put() keeps the count that
 * countOfOpen() reports, raised for exactly as long as prompt() runs, nested prompts included.
 */
#include "platform/WindowPorts.h"

#include "text/Basic.h"

namespace vrk {

Reply Prompter::put(const Prompt& question) {
  ++open_;
  // The guard's destructor lowers the count on every way out of prompt(), a normal return and a
  // thrown exception alike.
  struct Close {
    int& open;
    ~Close() { --open; }
  } close{open_};
  return prompt(question);
}

Answer Prompter::ask(BoxKind box, const std::string& text, Buttons buttons) {
  Prompt question;
  question.box = box;
  question.buttons = buttons;
  question.text = text;
  return put(question).answer;
}

std::optional<int> Prompter::askNamed(BoxKind box, const std::string& text, const StringList& names,
                                      int defaultIndex) {
  // The fields go in declaration order: kind, box, buttons, title, text, initial, filter, items.
  // The default button travels as its name in initial.
  Prompt question{Prompt::Kind::Buttons, box, {}, {}, text, {}, {}, names};
  if (defaultIndex >= 0 && defaultIndex < static_cast<int>(names.size()))
    question.initial = names[defaultIndex];
  const Reply reply = put(question);
  // An index outside names answers nullopt just as Cancel does, so the caller can index names with
  // the result directly.
  if (reply.answer == Answer::Cancel || reply.index < 0 ||
      reply.index >= static_cast<int>(names.size()))
    return std::nullopt;
  return reply.index;
}

std::optional<std::string> Prompter::inputText(const std::string& title, const std::string& label,
                                               const std::string& initial) {
  const Reply reply = put(Prompt{Prompt::Kind::Input, {}, {}, title, label, initial, {}, {}});
  if (reply.answer == Answer::Cancel) return std::nullopt;
  return reply.text;
}

std::optional<StringList> Prompter::inputLines(const std::string& title, const std::string& label,
                                               const StringList& initial) {
  Prompt question{Prompt::Kind::Input, {}, {}, title, label, {}, {}, {}};
  question.multiLine = true;
  // The lines are joined with "\n" between them and none after the last: {"a", "b"} becomes
  // "a\nb".
  for (std::size_t i = 0; i < initial.size(); ++i) question.initial += (i ? "\n" : "") + initial[i];
  const Reply reply = put(question);
  if (reply.answer == Answer::Cancel) return std::nullopt;
  StringList lines;
  // The edited text is split back into lines by bytesToLines_.
  bytesToLines_(reply.text, lines);
  return lines;
}

std::optional<std::string> Prompter::inputSecret(const std::string& title,
                                                 const std::string& label) {
  Prompt question{Prompt::Kind::Input, {}, {}, title, label, {}, {}, {}};
  question.secret = true;
  const Reply reply = put(question);
  if (reply.answer == Answer::Cancel) return std::nullopt;
  return reply.text;
}

std::optional<std::string> Prompter::openFileName(const std::string& title,
                                                  const std::string& initial,
                                                  const std::string& filter) {
  const Reply reply = put(Prompt{Prompt::Kind::OpenFile, {}, {}, title, {}, initial, filter, {}});
  // A dialog that answers Ok with no path counts as cancelled.
  if (reply.answer == Answer::Cancel || reply.text.empty()) return std::nullopt;
  return reply.text;
}

std::optional<std::string> Prompter::saveFileName(const std::string& title,
                                                  const std::string& initial,
                                                  const std::string& filter) {
  const Reply reply = put(Prompt{Prompt::Kind::SaveFile, {}, {}, title, {}, initial, filter, {}});
  if (reply.answer == Answer::Cancel || reply.text.empty()) return std::nullopt;
  return reply.text;
}

std::optional<std::string> Prompter::directory(const std::string& title,
                                               const std::string& initial) {
  const Reply reply = put(Prompt{Prompt::Kind::Directory, {}, {}, title, {}, initial, {}, {}});
  if (reply.answer == Answer::Cancel || reply.text.empty()) return std::nullopt;
  return reply.text;
}

std::optional<int> Prompter::choose(const std::string& title, const std::string& label,
                                    const StringList& items, int current) {
  Prompt question{Prompt::Kind::Choice, {}, {}, title, label, {}, {}, items};
  // An out-of-range current leaves initial empty, so no item is proposed by name.
  if (current >= 0 && current < static_cast<int>(items.size())) question.initial = items[current];
  const Reply reply = put(question);
  if (reply.answer == Answer::Cancel || reply.index < 0 ||
      reply.index >= static_cast<int>(items.size()))
    return std::nullopt;
  return reply.index;
}

std::optional<std::uint32_t> Prompter::chooseColour(const std::string& title,
                                                    std::uint32_t initial) {
  Prompt question{Prompt::Kind::Colour, {}, {}, title, {}, {}, {}, {}};
  question.colour = initial;
  const Reply reply = put(question);
  if (reply.answer == Answer::Cancel) return std::nullopt;
  // Only the low 24 bits (blue, green, red) are kept; the top byte is cleared whatever the
  // implementation answers.
  return reply.colour & 0x00FFFFFF;
}

std::optional<FontChoice> Prompter::chooseFont(const std::string& title,
                                               const FontChoice& initial) {
  // The font's name rides in initial and its size in size; the reply hands them back in text and
  // size.
  Prompt question{Prompt::Kind::Font, {}, {}, title, {}, initial.name, {}, {}};
  question.size = initial.size;
  const Reply reply = put(question);
  // A reply without a name, or without a positive size, counts as cancelled.
  if (reply.answer == Answer::Cancel || reply.text.empty() || reply.size <= 0) return std::nullopt;
  return FontChoice{reply.text, reply.size};
}

}  // namespace vrk
