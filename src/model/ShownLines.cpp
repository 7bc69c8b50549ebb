#include "model/ShownLines.h"

#include <deque>
#include <unordered_map>

namespace vrk {
namespace {

// The box's lines; no lines for no text.
std::vector<std::string_view> splitBox(std::string_view text) {
  std::vector<std::string_view> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

std::string boxText_(const StringList& lines, bool utf8) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += utf8 ? lines[i] : sjisToUtf8(lines[i]);
  }
  return text;
}

void ShownLines::fill_(const StringList& lines, std::string_view boxText) {
  stored = lines;
  text = std::string(boxText);
  shown.clear();
  for (std::string_view line : splitBox(boxText)) shown.emplace_back(line);
  if (shown.size() != stored.size()) {
    // The box joined or split lines: compare with each line on its own.
    shown.clear();
    for (const std::string& line : stored) shown.push_back(utf8 ? line : sjisToUtf8(line));
  }
}

StringList ShownLines::commit_(std::string_view edited) const {
  if (edited == text) return stored;
  const std::vector<std::string_view> lines = splitBox(edited);
  const std::size_t count = lines.size();
  const std::size_t shownCount = shown.size();
  // Lines kept at the front and at the back keep their place; those in
  // between find their stored bytes by their text, each stored line once.
  std::size_t head = 0;
  while (head < count && head < shownCount && lines[head] == shown[head]) ++head;
  std::size_t tail = 0;
  while (tail < count - head && tail < shownCount - head &&
         lines[count - 1 - tail] == shown[shownCount - 1 - tail])
    ++tail;
  std::unordered_map<std::string_view, std::deque<std::size_t>> unused;
  for (std::size_t i = head; i < shownCount - tail; ++i) unused[shown[i]].push_back(i);

  StringList out;
  out.reserve(count);
  for (std::size_t i = 0; i < head; ++i) out.push_back(stored[i]);
  for (std::size_t i = head; i < count - tail; ++i) {
    auto found = unused.find(lines[i]);
    if (found != unused.end() && !found->second.empty()) {
      out.push_back(stored[found->second.front()]);
      found->second.pop_front();
      continue;
    }
    out.push_back(utf8 ? std::string(lines[i]) : utf8ToSjis(lines[i]));
  }
  for (std::size_t i = shownCount - tail; i < shownCount; ++i) out.push_back(stored[i]);
  return out;
}

}  // namespace vrk
