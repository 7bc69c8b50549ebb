#pragma once
// The windows' side effects that are not the model's: message boxes and
// dialogs, the desktop shell, child processes. Texts and paths are Shift_JIS
// (stored paths); the real implementations convert at the last step. Tests
// plug in doubles (tests/support), so that a modal flow runs in a test.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "text/StringList.h"

namespace vrk {

// A message box's buttons; a box offers a set of them and answers one.
enum class Answer : unsigned { Ok = 1, Yes = 2, No = 4, Cancel = 8, YesToAll = 16 };
using Buttons = unsigned;
constexpr Buttons operator|(Answer a, Answer b) {
  return static_cast<Buttons>(a) | static_cast<Buttons>(b);
}
constexpr Buttons operator|(Buttons a, Answer b) { return a | static_cast<Buttons>(b); }

enum class BoxKind { Information, Warning, Confirmation, Error };

// One question put to the user.
struct Prompt {
  // Buttons: a message box whose buttons are named by items, with Cancel
  // (Escape) beside them; initial names the default button.
  enum class Kind { Message, Input, OpenFile, SaveFile, Directory, Choice, Colour, Font, Buttons };
  Kind kind = Kind::Message;
  BoxKind box = BoxKind::Information;  // Message only
  Buttons buttons = static_cast<Buttons>(Answer::Ok);
  std::string title;
  std::string text;          // the message, or the label of an input or choice
  std::string initial;       // proposed text, path or folder
  std::string filter;        // file dialogs: "Memo file (*.mxa);;All (*)"
  StringList items;          // Choice, Buttons
  bool secret = false;       // Input: typed characters are not shown (a password)
  bool multiLine = false;    // Input: a text of lines, "\n" between them
  std::uint32_t colour = 0;  // Colour: the one proposed, 0x00BBGGRR
  int size = 0;              // Font: the point size proposed (initial: the name)
};

// The user's answer. A dialog that is cancelled answers Cancel.
struct Reply {
  Answer answer = Answer::Cancel;
  std::string text;          // the text entered, or the path or folder chosen
  int index = -1;            // Choice, Buttons
  std::uint32_t colour = 0;  // Colour: the one chosen, 0x00BBGGRR
  int size = 0;              // Font: the point size chosen (text: the name)
};

// A font as the dialogs hand it over: its name (Shift_JIS) and point size.
struct FontChoice {
  std::string name;
  int size = 0;
  bool operator==(const FontChoice&) const = default;
};

class Prompter {
 public:
  virtual ~Prompter() = default;

  // Answers the button chosen.
  Answer ask(BoxKind box, const std::string& text, Buttons buttons);
  void inform(const std::string& text) { ask(BoxKind::Information, text, Buttons(Answer::Ok)); }
  void error(const std::string& text) { ask(BoxKind::Error, text, Buttons(Answer::Ok)); }
  // A box with buttons of the caller's naming, in order, and Cancel: the
  // index of the one chosen, nullopt on Cancel (Escape). Enter chooses the
  // button at defaultIndex.
  std::optional<int> askNamed(BoxKind box, const std::string& text, const StringList& names,
                              int defaultIndex);
  // nullopt when cancelled.
  std::optional<std::string> inputText(const std::string& title, const std::string& label,
                                       const std::string& initial);
  // Lines edited in a text box: the lines of the text, nullopt when cancelled.
  std::optional<StringList> inputLines(const std::string& title, const std::string& label,
                                       const StringList& initial);
  // The same, the characters hidden while typed (a password, never stored).
  std::optional<std::string> inputSecret(const std::string& title, const std::string& label);
  std::optional<std::string> openFileName(const std::string& title, const std::string& initial,
                                          const std::string& filter);
  std::optional<std::string> saveFileName(const std::string& title, const std::string& initial,
                                          const std::string& filter);
  std::optional<std::string> directory(const std::string& title, const std::string& initial);
  std::optional<int> choose(const std::string& title, const std::string& label,
                            const StringList& items, int current);
  // The colour dialog (0x00BBGGRR); nullopt when cancelled.
  std::optional<std::uint32_t> chooseColour(const std::string& title, std::uint32_t initial);
  // The font dialog; nullopt when cancelled or no font was named.
  std::optional<FontChoice> chooseFont(const std::string& title, const FontChoice& initial);

  // Prompts open right now. A real dialog runs its own event loop, in which
  // timers and idle work must not act behind the user's back.
  int countOfOpen() const { return open_; }

 protected:
  virtual Reply prompt(const Prompt& question) = 0;

 private:
  Reply put(const Prompt& question);
  int open_ = 0;
};

class DesktopShell {
 public:
  virtual ~DesktopShell() = default;
  // Opens a document, folder or web address with its associated program.
  // 0, or -1.
  virtual int openDocument(const std::string& target, const std::string& workingDir) = 0;
  // A file browser on the folder. 0, or -1.
  virtual int explore(const std::string& directory) = 0;
  // Starts a program without waiting for it. 0, or -1.
  virtual int startDetached(const std::string& program, const StringList& arguments,
                            const std::string& workingDir) = 0;
};

// A program started by ProcessRunner::start, still ours to wait for.
class RunningProcess {
 public:
  // Letting go of a program that still runs stops waiting for it, never the
  // program: it runs on (the user may have work open in it) and is reaped
  // when it ends.
  virtual ~RunningProcess() = default;
  // The exit code once the program has ended (as run() reports it), nullopt
  // while it runs. Never blocks.
  virtual std::optional<int> poll() = 0;
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Starts the program without waiting, so that the caller can wait with
  // its events running; it gets no standard input and shares our output.
  // Null when it could not be started (as run() answers -1).
  virtual std::unique_ptr<RunningProcess> start(const std::string& program,
                                                const StringList& arguments,
                                                const std::string& workingDir) = 0;
  // Runs the program and waits for its end; its standard output and error go
  // to *output when given. The exit code, or -1 when it could not run.
  // The output is read until every process holding it has closed it (also
  // children the program left running); the program gets no standard input.
  // The real one is PosixProcessRunner (platform/PosixProcessRunner.h).
  virtual int run(const std::string& program, const StringList& arguments,
                  const std::string& workingDir, std::string* output) = 0;

  // How a watched run ended.
  struct Watched {
    int code = -1;        // as run() answers it: -1 when it could not start
    bool broken = false;  // pump asked to stop: the program's group was ended
    bool capped = false;  // the output passed the cap; the rest was read and dropped
  };
  // Runs the program like run(), in a process group of its own, reading its
  // output as it comes while pump() lets the caller's events run. When pump
  // answers false (Break), the whole group gets SIGTERM, and SIGKILL when it
  // has not ended half a second later. At most `cap` bytes are kept.
  virtual Watched runWatched(const std::string& program, const StringList& arguments,
                             const std::string& workingDir, std::string& output, std::size_t cap,
                             const std::function<bool()>& pump) = 0;
};

}  // namespace vrk
