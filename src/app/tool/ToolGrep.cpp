/*
 * Searches a .mxa or .mxv memo file for a keyword, in every holder or only in the one named by
 * --holder, and prints each hit as "holder:node:line" in UTF-8. The keyword and holder name are
 * converted to the stored text with utf8ToSjis before matching, and each hit is converted back for
 * output. A holder that cannot be loaded is reported and skipped. The exit status is 0 with hits,
 * kExitNoHit without hits, and kExitError on bad arguments or any read failure.
 */
#include "app/tool/ToolGrep.h"

#include <cstdio>
#include <iostream>
#include <optional>

#include "app/tool/ToolCommon.h"
#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "platform/Path.h"
#include "platform/SjisBridge.h"
#include "text/CharEX.h"
#include "text/StringEX.h"

namespace vrk::tool {
namespace {

// Exit status when the search ran but found nothing; kExitError marks a failure, so 0 alone means
// at least one hit.
constexpr int kExitNoHit = 1;
constexpr int kExitError = 2;

struct GrepArgs {
  std::string file;
  std::string keyword;  // UTF-8 as given
  bool ignoreCase = false;
  std::optional<std::string> holder;
};

// Options may come anywhere; exactly two other arguments (file, keyword) are needed. A repeated
// --holder keeps the last name.
bool parseGrepArgs(const std::vector<std::string>& args, GrepArgs& parsed) {
  std::vector<std::string> plain;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--ignore-case") {
      parsed.ignoreCase = true;
    } else if (args[i] == "--holder") {
      // The pre-increment consumes the option's value; "--holder" as the last argument makes the
      // call fail.
      if (++i == args.size()) return false;
      parsed.holder = args[i];
    } else {
      plain.push_back(args[i]);
    }
  }
  if (plain.size() != 2) return false;
  parsed.file = plain[0];
  parsed.keyword = plain[1];
  return true;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "vrk-tool: %s\n", message.c_str());
  return kExitError;
}

// Each hit as the all-holders grep window lists it.
int grepHolder(const MemoHolder& holder, const std::string& keyword, bool ignoreCase) {
  int hits = 0;
  StringList lines;
  for (int i = 0; i < holder.countOfNodes(); ++i) {
    const MemoNode& node = *holder.nodeAt_(i);
    // Cleared for each node, so every line printed belongs to the current node and the hit count
    // adds only that node's lines.
    lines.clear();
    node.grepKeyword_(keyword, ignoreCase, lines, true, true, true, true);
    // For holder "A" and node "N", a hit "x" prints as "A:N:x".
    const std::string head = holder.getName() + ":" + node.getName() + ":";
    for (const std::string& line : lines) std::cout << sjisToUtf8(head + line) << '\n';
    hits += static_cast<int>(lines.size());
  }
  return hits;
}

}  // namespace

int runGrep(const std::vector<std::string>& args) {
  GrepArgs parsed;
  if (!parseGrepArgs(args, parsed)) {
    std::fprintf(stderr, "usage: vrk-tool grep MEMOFILE KEYWORD [--ignore-case] [--holder NAME]\n");
    return kExitError;
  }
  const std::string keyword = utf8ToSjis(parsed.keyword);
  // Checked after conversion, so an empty KEYWORD argument is refused here.
  if (keyword.empty()) return fail("the keyword is empty");
  std::optional<std::string> holderName;
  if (parsed.holder) holderName = utf8ToSjis(*parsed.holder);
  const std::string path = fromOsPath_(parsed.file);

  MemoFile file;
  StringList errors;
  const std::string ext = lowerCase_(extractFileExt_(path));
  if (ext == ".mxa" || ext == ".mxv") {
    if (readMemoFile_(file, path, errors) != 0) {
      for (const std::string& line : errors) fail(sjisToUtf8(line));
      return fail("cannot read the memo file " + parsed.file);
    }
  } else {
    return fail("not a memo file (.mxa, .mxv): " + parsed.file);
  }

  bool failed = false;
  // True from the start when no holder was asked for, so the "no holder named" error can only come
  // from a --holder that matched nothing.
  bool holderFound = !holderName;
  int hits = 0;
  for (int i = 0; i < file.countOfHolders(); ++i) {
    MemoHolder& holder = *file.holderAt_(i);
    if (holderName && !sameText_(holder.getName(), *holderName)) continue;
    holderFound = true;
    StringList log;
    // A holder that fails to load does not stop the others; it only sets failed, which makes the
    // exit kExitError even if other holders had hits.
    if (file.ensureHolderLoaded_(holder, log) != 0 || holder.flagParseFailed) {
      for (const std::string& line : log) fail(sjisToUtf8(line));
      fail(sjisToUtf8("MemoHolder \"" + holder.getName() +
                      "\" could not be read: " + holder.getFileName()));
      failed = true;
      continue;
    }
    hits += grepHolder(holder, keyword, parsed.ignoreCase);
  }
  // Flushes the printed hits before the final checks, which may write to stderr and end the run.
  std::cout.flush();
  if (!holderFound) return fail("no holder named " + *parsed.holder);
  if (failed) return kExitError;
  return hits > 0 ? 0 : kExitNoHit;
}

}  // namespace vrk::tool
