/*
 * Provides two commands that show how a text file splits into words and parses into a tag tree.
 * words prints the word list from toWordList_ as a JSON array. tree parses the same words as XML,
 * or as HTML with --html, into a TTAGNode tree and prints the parser's result code, its errors and
 * the tree as nested JSON objects.
 */
#include "app/tool/ToolMarkup.h"

#include <cstdio>
#include <iostream>
#include <utility>

#include "app/tool/ToolCommon.h"
#include "markup/TTAGNode.h"

namespace vrk::tool {
namespace {

// Writes NODE objects with an explicit stack: trees from files can nest deeper
// than the call stack allows.
void writeTreeJson(std::ostream& out, const TTAGNode& root) {
  // next is the index of the node's next slot to write; reaching count() closes the node.
  struct Frame {
    const TTAGNode* node;
    std::size_t next;
  };
  auto open = [&out](const TTAGNode& node) {
    out << "{\"tag\":" << jsonString(node.tagName) << ",\"end\":" << jsonString(node.endTagName);
    if (node.aAttrs) {
      out << ",\"attrs\":[";
      for (std::size_t i = 0; i < node.aAttrs->size(); ++i)
        out << (i ? "," : "") << jsonString((*node.aAttrs)[i]);
      out << ']';
    }
    out << ",\"children\":[";
  };
  std::vector<Frame> stack{{&root, 0}};
  open(root);
  while (!stack.empty()) {
    Frame& top = stack.back();
    // Every slot written: close the children array and the node object, then resume the parent.
    if (top.next == top.node->count()) {
      out << "]}";
      stack.pop_back();
      continue;
    }
    const std::size_t i = top.next++;
    if (i) out << ',';
    // A slot holds either a child node or text; for a text "a" followed by a child, children
    // prints as ["a",{...}].
    if (const TTAGNode* child = top.node->childAt(i)) {
      open(*child);
      stack.push_back({child, 0});
    } else {
      out << jsonString(top.node->textAt(i));
    }
  }
}

bool wordsOfFile(const std::string& path, StringList& words) {
  StringList lines;
  if (!readTextLines(path, lines)) return false;
  toWordList_(lines, words, false);
  return true;
}

}  // namespace

int runWords(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: vrk-tool words FILE\n");
    return kExitUsage;
  }
  StringList words;
  if (!wordsOfFile(args[0], words)) return kExitUsage;
  std::cout << "{\"words\":[";
  for (std::size_t i = 0; i < words.size(); ++i)
    std::cout << (i ? "," : "") << jsonString(words[i]);
  std::cout << "]}\n";
  return 0;
}

int runTree(const std::vector<std::string>& args) {
  bool html = false;
  std::vector<std::string> files;
  for (const auto& arg : args) {
    if (arg == "--html")
      html = true;
    else
      files.push_back(arg);
  }
  if (files.size() != 1) {
    std::fprintf(stderr, "usage: vrk-tool tree [--html] FILE\n");
    return kExitUsage;
  }
  StringList words, errors;
  if (!wordsOfFile(files[0], words)) return kExitUsage;
  TTAGNode root;
  const int result = html ? TTAGNode::fromHTMLWordList_(&root, words, errors)
                          : TTAGNode::_FromXMLWordList_aOUT_(&root, words, errors);
  std::cout << "{\"result\":" << result << ",\"errors\":";
  writeJsonStrings(std::cout, errors);
  std::cout << ",\"root\":";
  writeTreeJson(std::cout, root);
  std::cout << "}\n";
  // A failing result with no error lines still exits kExitIncomplete, so the failure is not lost;
  // otherwise the errors decide.
  return result != 0 && errors.empty() ? kExitIncomplete : exitWith(errors);
}

}  // namespace vrk::tool
