#pragma once
// Where a writer puts the lines it makes: a list, one string per line, or one
// text with every line ended by CRLF as a file holds it, so that saving builds
// the file's bytes without a string per line. A sink is a handle: its copies
// write to the same place.
#include <initializer_list>
#include <string>
#include <string_view>

#include "text/StringList.h"

namespace vrk {

class LineSink {
 public:
  // Implicit, so that a list is handed to any writer as it is.
  LineSink(StringList& lines) : lines_(&lines) {}  // NOLINT(google-explicit-constructor)
  static LineSink joined(std::string& text) { return LineSink(text); }

  // The line to append to, until close() ends it. Only one line is open at a
  // time.
  std::string& open() { return text_ ? *text_ : lines_->emplace_back(); }
  void close() {
    if (text_) text_->append("\r\n");
  }
  // A whole line, made of parts.
  void add(std::initializer_list<std::string_view> parts) {
    std::string& line = open();
    for (const std::string_view part : parts) line.append(part);
    close();
  }

 private:
  explicit LineSink(std::string& text) : text_(&text) {}
  StringList* lines_ = nullptr;
  std::string* text_ = nullptr;
};

}  // namespace vrk
