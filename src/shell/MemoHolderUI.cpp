/*
 * Makes a memo holder view-aware. While flagViewsActive is set, the holder answers count, order,
 * lookup, selection and names from the view that aViewMode picks (check list, tree or list view);
 * otherwise it falls back to the model's MemoHolder behaviour. The model's child list
 * aNodes.aChildren owns every node and keeps the names, even while a view holds the order.
 * buildView_ makes a view on demand, copies the sequence from the current view or from the list,
 * rebuilds the icons and records the mode in ModeNodesMngr. Icons come from nodes named "icon
 * <index> <key>" with image/ico content, and a node refers to one by number or by key.
 */
#include "shell/MemoHolderUI.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <charconv>
#include <unordered_map>

#include "model/MemoFile.h"
#include "model/TContent.h"
#include "platform/qt/QtSjis.h"
#include "text/CharEX.h"
#include "text/ForeignChar.h"
#include "text/Format.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// The table is used in both directions; an unknown name or value gives Nodes.
constexpr std::pair<NodesMode, std::string_view> kModeNames[] = {
    {NodesMode::Nodes, "Nodes"},
    {NodesMode::CheckListBox, "CheckListBox"},
    {NodesMode::TreeView, "TreeView"},
    {NodesMode::ListView, "ListView"},
};

// A plain node, made outside the window, becomes view-aware as a copy.
std::unique_ptr<MemoNodeUI> toUI(std::unique_ptr<MemoNode> node) {
  // A node that is already view-aware is passed on without a copy: ownership moves by release
  // after the cast.
  if (auto* ui = dynamic_cast<MemoNodeUI*>(node.get())) {
    node.release();
    return std::unique_ptr<MemoNodeUI>(ui);
  }
  // The copy keeps the plain node's owner and takes its contents through assign_; the plain node
  // is freed when the argument goes out of scope.
  auto copy = std::make_unique<MemoNodeUI>(node->aOwner);
  copy->assign_(*node);
  return copy;
}

// A whole decimal number; -1 for anything else.
int decimalOf(std::string_view text) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12" gives 12, while "12a" and "" give -1.
  return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

// The name the list gives node; empty for a node it does not hold.
std::string_view listedName(const ChildList& list, const MemoNode& node) {
  const std::string* name = list.nameOf(&node);
  return name ? std::string_view(*name) : std::string_view();
}

// "icon <index> <key>" by the first word of the trimmed name, letter case ignored.
bool isIconName(std::string_view name) {
  // "Icon 3 star" and "icon" match; "icons 1" does not, because the fifth character must be a
  // space or a tab.
  const std::string_view trimmed = trimView_(name);
  return trimmed.size() >= 4 && sameText_(trimmed.substr(0, 4), "icon") &&
         (trimmed.size() == 4 || trimmed[4] == ' ' || trimmed[4] == '\t');
}

QIcon iconFromContent(const MemoNode& node) {
  // A node with no content or no data gives a null icon; otherwise QImage detects the image format
  // from the bytes.
  if (!node.aContent || !node.aContent->aData) return {};
  const std::string& bytes = *node.aContent->aData;
  const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

}  // namespace

NodesMode nodesModeOf_(std::string_view mode) {
  for (const auto& [value, name] : kModeNames)
    if (mode == name) return value;
  return NodesMode::Nodes;
}

std::string nodesModeName_(NodesMode mode) {
  for (const auto& [value, name] : kModeNames)
    if (mode == value) return std::string(name);
  return "Nodes";
}

MemoHolderUI::~MemoHolderUI() { destroyViews(); }

int MemoHolderUI::clear() {
  destroyViews();  // before the nodes their items refer to
  flagViewsActive = false;
  aViewMode = NodesMode::Nodes;
  aIconImages.clear();
  aIconKeys.clear();
  return MemoHolder::clear();
}

void MemoHolderUI::destroyViews() {
  // A QPointer reads null once its view is gone, and deleting null does nothing.
  delete aUITV.data();
  delete aUILB.data();
  delete aUILV.data();
}

TNodesView* MemoHolderUI::existingView(NodesMode mode) const {
  switch (mode) {
    case NodesMode::CheckListBox:
      return aUILB.data();
    case NodesMode::TreeView:
      return aUITV.data();
    case NodesMode::ListView:
      return aUILV.data();
    case NodesMode::Nodes:
      break;
  }
  return nullptr;
}

TNodesView* MemoHolderUI::currentView() const {
  // A view that exists but is not active answers nothing, so callers fall back to the model.
  return flagViewsActive ? existingView(aViewMode) : nullptr;
}

std::string MemoHolderUI::getNameChild_(const TObjectNamed* child) const {
  const auto* node = dynamic_cast<const MemoNodeUI*>(child);
  const TNodesView* view = currentView();
  std::string name = view && node ? view->nameOf_(*node) : std::string();
  // The model's list keeps the same names; it answers for nodes without an item.
  return name.empty() ? MemoHolder::getNameChild_(child) : name;
}

std::string MemoHolderUI::putNameChild_as_(TObjectNamed* child, std::string_view name) {
  TNodesView* view = currentView();
  auto* node = dynamic_cast<MemoNodeUI*>(child);
  if (!view || !node) return MemoHolder::putNameChild_as_(child, name);
  const int listed = aNodes.aChildren.indexOf(node);
  // An empty name, or a node missing from the model's list, changes nothing and gives an empty
  // string.
  if (name.empty() || listed < 0) return {};
  aNodes.aChildren.rename(static_cast<std::size_t>(listed), std::string(name));
  view->rename_(*node, name);
  // A sorted check list is sorted again after the rename, so its order stays by name.
  if (aViewMode == NodesMode::CheckListBox && getFlagSort()) aUILB->sortByName_(getFlagAscending());
  return std::string(name);
}

std::unique_ptr<TObjectNamed> MemoHolderUI::deepCopy() const {
  auto copy = std::make_unique<MemoHolderUI>(aOwner);
  copy->assign_(*this);
  return copy;
}

std::unique_ptr<MemoNode> MemoHolderUI::createNode() { return std::make_unique<MemoNodeUI>(this); }

std::unique_ptr<MemoNode> MemoHolderUI::removeNode_(MemoNode* node) {
  TNodesView* view = currentView();
  // The view drops the node's item first; the base then takes the node out of the model's list.
  if (auto* ui = dynamic_cast<MemoNodeUI*>(node); view && ui) view->remove_(*ui);
  return MemoHolder::removeNode_(node);
}

void MemoHolderUI::checkUID_(StringList* log) {
  MemoHolder::checkUID_(log);
  // This runs only while the tree view is active: each item's tree parent decides its
  // ParentNodeID, which is set to the parent's UID and logged when it differs. Top-level items are
  // skipped.
  if (!aUITV || currentView() != aUITV.data()) return;
  for (int i = 0; i < countOfNodes(); ++i) {
    auto* node = static_cast<MemoNodeUI*>(nodeAt_(i));
    const TNodeTreeItem* parent = node->aUITN->parent();
    if (!parent) continue;
    const std::string uid = parent->node->getField_("UID");
    if (node->getField_("ParentNodeID") == uid) continue;
    node->putField_("ParentNodeID", uid);
    if (log) log->push_back("ParentNodeID:" + node->getName());
  }
}

std::string MemoHolderUI::uniqueNodeName_(std::string_view name) const {
  // The model's list holds the check list's names.
  return flagViewsActive && aViewMode != NodesMode::CheckListBox
             ? std::string(name)
             : MemoHolder::uniqueNodeName_(name);
}

int MemoHolderUI::countOfNodes() const {
  const TNodesView* view = currentView();
  return view ? view->count() : MemoHolder::countOfNodes();
}

int MemoHolderUI::countOfMarked() const {
  return currentView() && aViewMode == NodesMode::CheckListBox ? aUILB->countOfChecked()
                                                               : MemoHolder::countOfMarked();
}

void MemoHolderUI::listMarked_(NodeList& list) const {
  if (currentView() && aViewMode == NodesMode::CheckListBox)
    aUILB->listChecked_(list);
  else
    MemoHolder::listMarked_(list);
}

void MemoHolderUI::setNodeList_(NodeList& list) const {
  if (flagViewsActive && aViewMode == NodesMode::CheckListBox && !aUILB)
    showModelMessage_("ERROR in MemoHolderUI.setNodeList_");
  MemoHolder::setNodeList_(list);
}

int MemoHolderUI::indexOfNode_(const MemoNode* node) const {
  const TNodesView* view = currentView();
  if (!view) return MemoHolder::indexOfNode_(node);
  const auto* ui = dynamic_cast<const MemoNodeUI*>(node);
  return ui ? view->indexOf_(*ui) : -1;
}

MemoNode* MemoHolderUI::nodeAt_(int index) const {
  const TNodesView* view = currentView();
  return view ? view->nodeAt_(index) : MemoHolder::nodeAt_(index);
}

MemoNode* MemoHolderUI::findNode_(std::string_view name) {
  const TNodesView* view = currentView();
  if (!view) return MemoHolder::findNode_(name);
  // The model's list holds the same names: most names asked for are not there.
  if (!aNodes.aChildren.hasName(name)) return nullptr;
  return view->find_(name, aViewMode == NodesMode::CheckListBox);
}

int MemoHolderUI::addNode_(std::unique_ptr<MemoNode> node, std::string_view name) {
  // Without a view the base adds the node, but only after it is made view-aware.
  if (!currentView()) return MemoHolder::addNode_(toUI(std::move(node)), name);
  placeNode(adopt(std::move(node), name), name, std::nullopt);
  return 0;
}

void MemoHolderUI::addNodes_(ChildList::StagedList& nodes) {
  if (currentView())
    addEachNode_(nodes);
  else
    MemoHolder::addNodes_(nodes);
}

int MemoHolderUI::insertNode_(std::unique_ptr<MemoNode> node, std::string_view name, int index) {
  if (!currentView()) return MemoHolder::insertNode_(toUI(std::move(node)), name, index);
  placeNode(adopt(std::move(node), name), name, index);
  return 0;
}

// The owner is set before the list takes ownership through addChildSame_; the returned reference
// stays valid because the list keeps the same heap object.
MemoNodeUI& MemoHolderUI::adopt(std::unique_ptr<MemoNode> node, std::string_view name) {
  std::unique_ptr<MemoNodeUI> ui = toUI(std::move(node));
  MemoNodeUI& adopted = *ui;
  adopted.aOwner = this;
  aNodes.addChildSame_(std::move(ui), name);
  return adopted;
}

// No index means append, which the check list and list view receive as -1.
void MemoHolderUI::placeNode(MemoNodeUI& node, std::string_view name, std::optional<int> index) {
  switch (aViewMode) {
    case NodesMode::CheckListBox:
      // The check list returns before showIcon, and buildView_ gives it no icons either.
      aUILB->insert_(node, index.value_or(-1));
      return;
    case NodesMode::ListView:
      aUILV->insert_(node, index.value_or(-1));
      break;
    case NodesMode::TreeView: {
      const auto* current = dynamic_cast<const MemoNodeUI*>(getCurNode());
      TNodeTreeItem* anchor = current ? current->aUITN : nullptr;
      // In the tree, any index inserts the node after the current node and no index appends it as
      // the current node's sibling; the index value itself is not used.
      TNodeTreeItem* item = index ? aUITV->insertAfter_(node, name, anchor)
                                  : aUITV->appendSibling_(node, name, anchor);
      const TNodeTreeItem* parent = item->parent();
      // At top level a stale ParentNodeID (from a template or another holder)
      // would move the node under someone else the next time the tree is built.
      node.MemoNode::setParentNode_(parent ? parent->node : nullptr);
      aUITV->select_(node);
      break;
    }
    case NodesMode::Nodes:
      return;
  }
  showIcon(node);
}

MemoNode* MemoHolderUI::getCurNode() const {
  const TNodesView* view = currentView();
  MemoNode* selected = view ? view->selectedNode() : nullptr;
  // When nothing is selected in the view, the model's current node answers.
  return selected ? selected : MemoHolder::getCurNode();
}

int MemoHolderUI::putCurNode_(MemoNode* node) {
  // The model's current node is set first, and the view's selection then follows it.
  const int index = MemoHolder::putCurNode_(node);
  TNodesView* view = currentView();
  if (auto* ui = dynamic_cast<MemoNodeUI*>(node); view && ui) view->select_(*ui);
  return index;
}

void MemoHolderUI::reorderNodes_(const std::vector<MemoNode*>& order) {
  TNodesView* view = currentView();
  if (!view) {
    MemoHolder::reorderNodes_(order);
    return;
  }
  NodeSequence listed;
  view->listSequence_(listed);
  // Names are taken from the view's present sequence by node; nodes in order that the view does
  // not hold are dropped.
  std::unordered_map<const MemoNode*, QByteArray> names;
  for (SequenceEntry& entry : listed) names.emplace(entry.node, std::move(entry.name));
  NodeSequence sequence;
  sequence.reserve(order.size());
  for (MemoNode* node : order)
    if (auto found = names.find(node); found != names.end())
      sequence.push_back({std::move(found->second), static_cast<MemoNodeUI*>(node)});
  view->fill_(std::move(sequence), imageOf());
  // The refill would lose the selection, so the current node is selected again.
  if (auto* current = dynamic_cast<MemoNodeUI*>(getCurNode())) view->select_(*current);
}

void MemoHolderUI::putColor_(Colour colour) {
  MemoHolder::putColor_(colour);
  if (TNodesView* view = currentView()) view->setColour_(colour);
}

// --- views

NodesMode MemoHolderUI::getMode() const { return nodesModeOf_(unquote_(getModeNodesMngr())); }

TNodesView* MemoHolderUI::viewOf(NodesMode mode, QWidget* panel) {
  // A view shows the names this holder lists its nodes under.
  const auto named = [this](auto* view) {
    // The lambda refers to the list, which lives as long as the holder; the destructor deletes the
    // views.
    view->aNameOf = [&list = aNodes.aChildren](const MemoNodeUI& node) {
      return listedName(list, node);
    };
    return view;
  };
  // Each view is made once, on the panel given at its first call; a later call's panel is ignored.
  if (mode == NodesMode::CheckListBox && !aUILB) aUILB = named(new TCheckListBoxUI(panel));
  if (mode == NodesMode::TreeView && !aUITV) aUITV = named(new TTreeViewUI(panel));
  if (mode == NodesMode::ListView && !aUILV) aUILV = named(new TListViewUI(panel));
  return existingView(mode);
}

QWidget* MemoHolderUI::buildView_(NodesMode mode, QWidget* panel) {
  TNodesView* target = viewOf(mode, panel);
  if (!target) return nullptr;
  TNodesView* source = currentView();
  if (flagViewsActive && !source) return target->widget();  // the order went with its view
  NodeSequence nodes;
  if (source) {
    source->listSequence_(nodes);
  } else {
    // Every view shows the names of the list.
    nodes.reserve(aNodes.aChildren.size());
    for (const ChildEntry& entry : aNodes.aChildren)  // addNode_ lists view-aware nodes only
      nodes.push_back({QByteArray(), static_cast<MemoNodeUI*>(entry.object.get())});
  }
  // Icons are rebuilt only for the tree and list views.
  if (mode != NodesMode::CheckListBox) {
    rebuildIcons(nodes);
    target->aImages.assign_(aIconImages);
  }
  target->fill_(std::move(nodes), imageOf());
  // The previous view is emptied, so nodes have items only in the active view.
  if (source && source != target) source->clearItems();
  flagViewsActive = true;
  aViewMode = mode;
  // The mode is stored quoted, for example "\"TreeView\"", which getMode unquotes.
  putField_("ModeNodesMngr", quoted_(nodesModeName_(mode)));
  target->setColour_(getColor());
  return target->widget();
}

ImageOf MemoHolderUI::imageOf() const {
  // While there are no icon images, every node gets -1, meaning no image.
  return [this](const MemoNodeUI& node) { return aIconImages.empty() ? -1 : iconIndexOf_(node); };
}

QWidget* MemoHolderUI::getView() const {
  TNodesView* view = existingView(getMode());
  return view ? view->widget() : nullptr;
}

void MemoHolderUI::showView() {
  if (QWidget* view = getView()) {
    view->setEnabled(true);
    view->show();
  }
}

void MemoHolderUI::hideView() {
  if (QWidget* view = getView()) {
    view->hide();
    view->setEnabled(false);
  }
}

void MemoHolderUI::mouseCursor_(const QCursor& cursor) {
  if (QWidget* view = getView())
    view->setCursor(cursor);
  else if (getMode() == NodesMode::ListView)
    showModelMessage_("ERROR: MemoHolderUI.mouseCursor_");
}

// --- icons

void MemoHolderUI::rebuildIcons(const NodeSequence& nodes) {
  aIconImages.clear();
  aIconKeys.clear();
  struct IconNode {
    std::string index, key;
    const MemoNode* node;
  };
  std::vector<IconNode> icons;
  for (const auto& [bytes, node] : nodes) {
    // An entry without a name has it in the holder's list, asked in list order.
    const std::string_view name =
        bytes.isEmpty()
            ? listedName(aNodes.aChildren, *node)
            : std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Both the name pattern and a Content-Type of exactly "\"image/ico\"" (letter case ignored)
    // are needed.
    if (!isIconName(name) || !sameText_(node->getField_("Content-Type"), "\"image/ico\"")) continue;
    // "icon 2 star" gives index "2" and key "star".
    const auto [indexWord, rest] = splitWord_(splitWord_(trim_(name)).second);
    icons.push_back({indexWord, splitWord_(rest).first, node});
  }
  // Indices are searched as 0, 1 and so on up to the icon count. With indices "0" and "2" only 0
  // is found, so one image against two icons clears all the images, while the key "key=0" stays.
  for (std::size_t n = 0; n < icons.size(); ++n) {
    const std::string wanted = std::to_string(n);
    const auto icon = std::find_if(icons.begin(), icons.end(),
                                   [&](const IconNode& i) { return i.index == wanted; });
    if (icon == icons.end()) continue;
    aIconKeys.push_back(icon->key + "=" + wanted);
    if (QIcon image = iconFromContent(*icon->node); !image.isNull()) aIconImages.push_back(image);
  }
  // Indices 0 to n-1 without a gap, or no images at all.
  if (aIconImages.size() != icons.size()) aIconImages.clear();
}

int MemoHolderUI::iconIndexOf_(const MemoNode& node) const {
  const std::string value = unquote_(node.getField_("icon"));
  if (value.empty()) return -1;
  // A value starting with a digit is read as an index, so "3" gives 3 and "3x" gives -1. Any other
  // value is matched against the keys with letter case ignored, splitting at the last "=": "star"
  // against "star=0" gives 0.
  if (value[0] >= '0' && value[0] <= '9') return decimalOf(value);
  for (const std::string& entry : aIconKeys) {
    const std::size_t eq = entry.rfind('=');
    if (sameText_(std::string_view(entry).substr(0, eq), value))
      return decimalOf(std::string_view(entry).substr(eq + 1));
  }
  return -1;
}

void MemoHolderUI::showIcon(MemoNodeUI& node) {
  if (aIconImages.empty()) return;
  // Only tree and list items take an image index.
  if (aViewMode == NodesMode::TreeView) node.aUITN->setImageIndex_(iconIndexOf_(node));
  if (aViewMode == NodesMode::ListView) aUILV->setImageIndex_(node, iconIndexOf_(node));
}

// --- export, clone, node windows

int MemoHolderUI::exportList_(StringList& lines, const Clock& clock) const {
  // CSV is plain Shift_JIS: what code page 932 cannot hold goes as a
  // reference, which the CSV import reads back (model/CsvImport.h).
  const auto add = [&lines](std::string_view line) { lines.push_back(withCharReferences_(line)); };
  const MemoFile* file = getMemoFile();
  const std::string program = qStringToSjis(QCoreApplication::applicationFilePath());
  // The header line reads "# program file:holder  date", with an empty file name when there is no
  // memo file.
  add("# " + program + " " + (file ? file->getName() : std::string()) + ":" + getName() + "  " +
      formatNow_("yyyymmdd hhnnss", clock));
  const std::string mode = unquote_(getModeNodesMngr());
  // The list view exports its column texts, with column 0 left out and no quoting, and answers the
  // row count.
  if (mode == "ListView") {
    const TListViewUI* list = aUILV.data();
    const int columns = list ? list->countOfColumns() : 0;
    const int rows = list ? list->count() : 0;
    const auto joined = [&](const std::function<std::string(int)>& textAt) {
      std::string line;
      // With three columns, line becomes "b,c" from columns 1 and 2.
      for (int c = 1; c < columns; ++c) line.append(c > 1 ? "," : "").append(textAt(c));
      return line;
    };
    add(joined([&](int c) { return list->columnCaption(c); }));
    for (int row = 0; row < rows; ++row)
      add(joined([&](int c) { return list->subItemText(row, c); }));
    return rows;
  }
  // Other modes answer -1, with the header already added.
  if (mode != "Nodes" && mode != "CheckListBox" && mode != "TreeView") return -1;
  NodeList nodes;
  setNodeList_(nodes);
  for (const auto& entry : nodes) add(entry.first);
  return static_cast<int>(nodes.size());
}

MemoNode* MemoHolderUI::cloneInHolder_(const MemoNode& source) {
  std::unique_ptr<MemoNode> clone = source.cloneNode();
  MemoNode* made = clone.get();
  const std::string name = source.getName();
  const MemoNode* current = getCurNode();
  // The clone is inserted at the current node's index, or appended when there is no current node
  // or it is not listed.
  const int at = current ? indexOfNode_(current) : -1;
  if (at < 0)
    addNode_(std::move(clone), name);
  else
    insertNode_(std::move(clone), name, at);
  flagChanged = true;
  // The clone gets a fresh UID once it is placed.
  made->putField_("UID", quoted_(genUniqUID()));
  return made;
}

int MemoHolderUI::closeNodeWindows() {
  const int count = countOfNodes();
  for (int i = 0; i < count; ++i) {
    // The answer is the node count, not the number of windows closed.
    if (QWidget* window = static_cast<MemoNodeUI*>(nodeAt_(i))->aNodeForm) window->close();
  }
  return count;
}

}  // namespace vrk
