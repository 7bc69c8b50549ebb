/*
 * Turns CSV lines into memo nodes. csvColumns_ reads the column names from the second line, and
 * importCsvRecords_ makes one node per later line, storing each value under the key from
 * csvFieldKey_ in the form from csvFieldValue_. Character references are turned back into
 * characters before any line is split.
 */
#include "model/CsvImport.h"

#include "model/MemoBasic.h"
#include "model/MemoHolder.h"
#include "text/CharEX.h"
#include "text/ForeignChar.h"
#include "text/Format.h"
#include "text/StringEX.h"

namespace vrk {

StringList csvColumns_(const StringList& lines) {
  StringList columns;
  if (lines.size() <= 2 || isBlank_(lines[1])) return columns;
  splitText_(trim_(fromCharReferences_(lines[1])), ",", columns);
  for (std::string& column : columns) column = trim_(column);
  return columns;
}

std::string csvFieldValue_(std::string_view value) {
  const std::string text = trim_(value);
  if (text.empty()) return "\"\"";
  // A value such as " abc " is trimmed and then quoted.
  if (!startsWith_(text, "\"")) return quoted_(text);
  // A lone quote, or one without its closing partner.
  if (text.size() < 2 || !endsWith_(text, "\"")) return quoted_(text);
  return text;
}

std::string csvFieldKey_(const StringList& columns, std::size_t j) {
  std::string name = j < columns.size() ? trim_(columns[j]) : std::string();
  // What would end the key or break the field line is replaced; none of these
  // bytes is a trail byte.
  for (char& c : name)
    if (c == '=' || c == '"' || c == '\'' || c == '<' || c == '>' || c == '&' || c == ' ' ||
        c == '\t')
      c = '_';
  if (!name.empty()) return name;
  // Column 0 gives "01" and column 99 gives "100"; if the formatting fails, the plain number is
  // used.
  return formatInteger_("%.2d", static_cast<std::int64_t>(j) + 1).value_or(std::to_string(j + 1));
}

int importCsvRecords_(const StringList& lines, MemoHolder& holder) {
  const StringList columns = csvColumns_(lines);
  if (columns.empty()) return 0;
  int made = 0;
  StringList values;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    MemoNode* node = holder.newNode();
    // When no node can be made the import stops, and the nodes already made stay in the holder and
    // are counted.
    if (!node) break;
    // The node is made and counted before its line is split, so a line with no usable values still
    // yields a node.
    ++made;
    splitText_(fromCharReferences_(lines[i]), ",", values);
    for (std::size_t j = 0; j < values.size() && j < columns.size(); ++j)
      node->putField_(csvFieldKey_(columns, j), csvFieldValue_(values[j]));
  }
  return made;
}

}  // namespace vrk
