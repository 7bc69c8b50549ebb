/*
 * Exports one holder of an opened input as an HTML file: a month calendar with --calendar, a tree
 * layout for a holder in tree view mode, and the plain holder page otherwise. The input is opened
 * through withOpenedInput, and --time installs a fixed clock through ScopedModelServices for the
 * whole export. On success it prints a JSON object listing the written file and the errors
 * collected from opening and writing, and exitWith decides the status from those errors.
 */
#include "app/tool/ToolHtml.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>

#include "app/tool/ToolCommon.h"
#include "app/tool/ToolModel.h"
#include "html/HolderHTML.h"
#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/ModelServices.h"
#include "platform/Path.h"
#include "platform/SjisBridge.h"

namespace vrk::tool {
namespace {

constexpr const char* kUsage =
    "usage: vrk-tool export-html MEMOFILE HOLDER OUT.html [--calendar YYYYMM] "
    "[--time YYYYMMDDhhnnsszzz]\n";

struct ExportArgs {
  std::vector<std::string> plain;
  std::optional<LocalTime> month;
  std::optional<LocalTime> time;
};

// Takes exactly six digits as YYYYMM: "202403" gives 202403, so year 2024, month 3, day 1;
// "202413" is refused by the month check.
std::optional<LocalTime> parseMonthArg(const std::string& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.size() != 6 || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  LocalTime month;
  month.year = value / 100;
  month.month = value % 100;
  month.day = 1;
  // Also catches a leading '-', which from_chars accepts: "-12345" yields year -123.
  if (month.year < 1 || month.month < 1 || month.month > 12) return std::nullopt;
  return month;
}

// An option without a following value is kept as a plain argument. Exactly three plain arguments
// must remain: the memo file, the holder name and the output path.
bool parseExportArgs(const std::vector<std::string>& args, ExportArgs& parsed) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--calendar" && hasValue) {
      parsed.month = parseMonthArg(args[++i]);
      if (!parsed.month) return false;
    } else if (args[i] == "--time" && hasValue) {
      parsed.time = parseTimeArg(args[++i]);
      if (!parsed.time) return false;
    } else {
      parsed.plain.push_back(args[i]);
    }
  }
  return parsed.plain.size() == 3;
}

}  // namespace

int runExportHtml(const std::vector<std::string>& args) {
  ExportArgs parsed;
  if (!parseExportArgs(args, parsed)) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  const std::string holderName = utf8ToSjis(parsed.plain[1]);
  const std::string out = fromOsPath_(parsed.plain[2]);
  std::optional<FixedClock> clock;
  if (parsed.time) clock.emplace(*parsed.time);
  // For this scope the model sees the fixed clock only when --time was given; the temporary
  // directory stays the current one.
  const ScopedModelServices scope(
      ModelServices{clock ? &*clock : nullptr, nullptr, nullptr, nullptr, modelServices().tempDir});
  StringList errors;
  StringList written;
  const int result =
      withOpenedInput(parsed.plain[0], errors, [&](MemoFile& file, MemoHolder* lone) {
        // An input that is a lone holder is exported whatever HOLDER names.
        MemoHolder* holder = lone ? lone : file.findHolder_(holderName);
        if (!holder) {
          std::fprintf(stderr, "vrk-tool: no holder named %s\n", parsed.plain[1].c_str());
          // A nonzero result makes the caller return before any JSON is printed.
          return kExitUsage;
        }
        // An unreadable holder is not an argument error: the reason goes to the errors, and the
        // JSON is still printed.
        if (holder->flagParseFailed || !holder->flagLoaded) {
          errors.push_back("not exported, its file could not be read: " + holder->getFileName());
          return 0;
        }
        StringList lines;
        if (parsed.month)
          makeCalendarHTML_(*holder, lines, *parsed.month);
        else if (holder->getModeNodesMngr() == "\"TreeView\"")
          makeTreeHTML_(*holder, lines);  // the order and depths a tree view shows
        else
          makeHolderHTML_(*holder, lines);
        std::string why;
        if (saveHTMLLines_(lines, out, &why) != 0)
          errors.push_back(why);
        else
          written.push_back(out);
        return 0;
      });
  // Failures from opening the input, or an unknown holder, end the run without JSON output.
  if (result != 0) return result;
  std::cout << "{\"written\":";
  writeJsonStrings(std::cout, written);
  std::cout << ",\"errors\":";
  writeJsonStrings(std::cout, errors);
  std::cout << "}\n";
  return exitWith(errors);
}

}  // namespace vrk::tool
