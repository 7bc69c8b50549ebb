/*
 * Reads one file of brace-structured lines into a BraceTree and prints a single JSON object of its
 * line count, item count, errors and item tree on stdout. `--poser` reads with
 * `braceSpecialList()`, otherwise with no special names. An incomplete read still prints whatever
 * tree was built, with the read's reason in "errors" and exit code kExitIncomplete.
 */
#include "app/tool/ToolBrace.h"

#include <cstdio>
#include <iostream>

#include "app/tool/ToolCommon.h"
#include "brace/BraceTree.h"

namespace vrk::tool {
namespace {

const char* kindName(BraceItem::Kind kind) {
  switch (kind) {
    case BraceItem::Kind::Plain:
      return "item";
    case BraceItem::Kind::Block:
      return "block";
    case BraceItem::Kind::LongLine:
      return "long";
  }
  return "";
}

// Items as {"text","kind","data","children"} with an explicit stack: an
// edited tree may be deeper than the call stack allows.
void writeItemsJson(std::ostream& out, const BraceItem& root) {
  struct Frame {
    const BraceItem* item;
    // Index of the next child to write; the frame pops when it reaches children.size().
    std::size_t next;
  };
  std::vector<Frame> stack{{&root, 0}};
  out << '[';
  while (!stack.empty()) {
    Frame& top = stack.back();
    // Closing a finished frame also closes the object that opened its array, except for the root,
    // whose array sits in no object; one childless child gives [{...,"children":[]}].
    if (top.next == top.item->children.size()) {
      out << ']';
      stack.pop_back();
      if (!stack.empty()) out << '}';
      continue;
    }
    const std::size_t i = top.next++;
    const BraceItem& item = *top.item->children[i];
    out << (i ? "," : "") << "{\"text\":" << jsonString(item.text) << ",\"kind\":\""
        << kindName(item.kind) << '"';
    if (!item.data.empty()) {
      out << ",\"data\":";
      writeJsonStrings(out, item.data);
    }
    out << ",\"children\":[";
    stack.push_back({&item, 0});
  }
}

}  // namespace

int runBrace(const std::vector<std::string>& args) {
  bool poser = false;
  std::vector<std::string> files;
  for (const auto& arg : args) {
    if (arg == "--poser")
      poser = true;
    else
      files.push_back(arg);
  }
  // "--poser" may come anywhere, but exactly one other word must remain as the file.
  if (files.size() != 1) {
    std::fprintf(stderr, "usage: vrk-tool brace FILE [--poser]\n");
    return kExitUsage;
  }
  StringList lines;
  // readTextLines has already printed why the file could not be read.
  if (!readTextLines(files[0], lines)) return kExitUsage;
  BraceTree tree;
  BraceProgress progress(nullptr);
  const BraceReadResult read =
      readBraces_(tree, lines, poser ? &braceSpecialList() : nullptr, progress);
  StringList errors;
  if (!read.isComplete()) errors.push_back(read.why());
  std::cout << "{\"lines\":" << lines.size() << ",\"items\":" << tree.countOfItems()
            << ",\"errors\":";
  writeJsonStrings(std::cout, errors);
  std::cout << ",\"root\":";
  writeItemsJson(std::cout, tree.root);
  std::cout << "}\n";
  return exitWith(errors);
}

}  // namespace vrk::tool
