/*
 * Turns console output into memo lines, converting to Shift_JIS only the lines that are valid
 * UTF-8 and not plain ASCII.
 */
#include "platform/ConsoleText.h"

#include "platform/SjisBridge.h"

namespace vrk {

std::string consoleLineToSjis_(std::string_view line) {
  bool ascii = true;
  for (char c : line) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii || !isValidUtf8_(line)) return std::string(line);
  return utf8ToSjis(line);
}

void appendConsoleLines_(StringList& lines, std::string_view output) {
  std::string line;
  for (char c : output) {
    if (c == '\n') {
      lines.push_back(consoleLineToSjis_(line));
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  // Output that ends in LF adds no empty last line, and "a\r\nb" gives the lines a and b.
  if (!line.empty()) lines.push_back(consoleLineToSjis_(line));
}

}  // namespace vrk
