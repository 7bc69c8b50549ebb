/*
 * Tells why the frame's shown body cannot serve a node's page, testing in turn for a web body, the
 * same node, the off-line page and loading.
 */
#include "shell/PageSource.h"

#include "shell/TFrameMemoNode.h"

namespace vrk {

std::string pageRefusal_(const TFrameMemoNode& frame, const MemoNode& node, LoadedPage* page) {
  auto* source = dynamic_cast<TPageSource*>(frame.shownBody());
  if (!source) return "no web page is shown";
  LoadedPage loaded = source->loadedPage();
  if (loaded.node != &node) return "the page shown is another node's";
  if (loaded.offline) return "the off-line page is shown";
  if (loaded.loading) return "the page is still loading";
  *page = std::move(loaded);
  return {};
}

}  // namespace vrk
