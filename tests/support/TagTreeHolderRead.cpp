/*
 * Parses the whole text into one tag tree and reads the holder from its Holder element: a
 * top-level one that was both opened and closed is preferred, else findTag_ is asked.
 */
#include "support/TagTreeHolderRead.h"

#include "markup/TTAGNode.h"

namespace vrk {

int readHolderThroughTagTree_(MemoHolder& holder, std::string_view text, StringList& errors) {
  StringList words;
  WordScanner(words, false).feed(text);
  TTAGNode root;
  // On a parse failure the holder is left as it was and -1 is returned.
  if (TTAGNode::_FromXMLWordList_aOUT_(&root, words, errors) != 0) return -1;
  const TTAGNode* element = nullptr;
  for (std::size_t i = 0; i < root.count() && !element; ++i) {
    const TTAGNode* child = root.childAt(i);
    if (child && child->tagName == "Holder" && !child->endTagName.empty()) element = child;
  }
  if (!element) element = root.findTag_("Holder");
  // With no Holder element found, nothing is read and 0 is still returned.
  if (element) holder.readTagNode_(*element);
  return 0;
}

}  // namespace vrk
