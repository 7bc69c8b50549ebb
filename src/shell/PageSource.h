#pragma once
// What the node editor's web body has loaded, for the commands that make a
// child of the page (its source, its links). The web body implements
// TPageSource; without one, or while it shows nothing of use, the commands
// refuse.
#include <string>

#include "text/StringList.h"

namespace vrk {

class MemoNode;
class TFrameMemoNode;

struct LoadedPage {
  MemoNode* node = nullptr;  // whose address the page was loaded for
  std::string address;       // the address shown (Shift_JIS), as the node asked it
  bool loading = false;      // not finished yet
  bool offline = false;      // the off-line page stands in for the address
  std::string html;          // the document's source (Shift_JIS)
  StringList links;          // the page's link addresses (Shift_JIS), in page order
};

class TPageSource {
 public:
  virtual ~TPageSource() = default;
  // The page's source and links are read from the view (events run while
  // it answers) only when the page can serve.
  virtual LoadedPage loadedPage() = 0;
};

// Why the frame's page cannot serve `node`: no web body shown, another
// node's page, the off-line page, one still loading. Empty when it can;
// *page then holds it.
std::string pageRefusal_(const TFrameMemoNode& frame, const MemoNode& node, LoadedPage* page);

}  // namespace vrk
