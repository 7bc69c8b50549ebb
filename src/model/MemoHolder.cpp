/*
 * Reads and writes one holder: an ordered list of nodes with its own settings, kept as a ".mxh"
 * (or deflated ".mhz") file. Reading collects a Holder element's Record, Field and stray-text
 * entries into a ReadState, then commitRead_ adds the nodes and turns the stored fields into the
 * typed members. Writing goes writeFileTo_ → writeHolderTo_ → writeSettings_ plus each node's
 * record, and saveFile_ streams that text to disk in pieces. A lazily built UID index (aUIDIndex)
 * serves findNodeByUID_; clear resets it, and the methods here that add or remove nodes keep it in
 * step or let it be rebuilt.
 */
#include "model/MemoHolder.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_set>

#include "markup/TTAGNode.h"
#include "model/MemoFile.h"
#include "model/ModelServices.h"
#include "platform/Path.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/FileIO.h"
#include "text/Format.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// The stored form of a true flag, quotes included; fields are compared raw against it.
constexpr std::string_view kTrue = "\"true\"";
constexpr std::string_view kNewName = "*New*";
// saveFile_ hands the buffered text on once it reaches this many bytes (65536).
constexpr std::size_t kPieceBytes = std::size_t(1) << 16;  // written to the file at a time

const Clock& clock() { return *modelServices().clock; }

std::string nowText(std::string_view pattern) { return formatNow_(pattern, clock()); }

// The decimal value of a quoted field; 0 when empty or unreadable.
int fieldNumber(std::string_view raw) {
  // from_chars leaves value at 0 when no digit starts the text and stops at the first non-digit,
  // so "\" 15 \"" gives 15 and "12ab" gives 12.
  const std::string text = trim_(unquote_(raw));
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// "YYYYMMDD hhnnss" as stored; now when empty or unreadable.
LocalTime fieldTime(std::string_view raw) {
  // Spaces are removed first, so "YYYYMMDD hhnnss" reaches the parser as fourteen digits.
  return parseTimeStamp_(replaceAll_(unquote_(raw), " ", ""), clock());
}

// A stored value goes into the file as it is only when it cannot break the
// markup: quoted at both ends, quotes balanced, no entity, line break or half
// character, and nothing between two quoted runs that ends an attribute.
// Anything else is written quoted and escaped, and reads back quoted.
bool isSafeRaw(std::string_view raw) {
  // Example: "\"a\"\"b\"" passes (four quotes, nothing between the runs), while "\"a\" \"b\""
  // fails at the blank between the runs.
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"' ||
      std::count(raw.begin(), raw.end(), '"') % 2 != 0 ||
      raw.find_first_of("&\r\n") != std::string_view::npos || hasForeignChar(raw))
    return false;
  bool quoted = false;
  // Steps by whole characters, so the second byte of a double-byte character is never taken for a
  // quote or a bracket.
  for (std::size_t i = 0; i < raw.size(); i += charLengthAt(raw, i)) {
    if (isHalfCharAt(raw, i)) return false;
    const char c = raw[i];
    if (c == '"')
      quoted = !quoted;
    else if (!quoted &&
             (isBlankByte(static_cast<unsigned char>(c)) || c == '<' || c == '>' || c == '/'))
      return false;  // between quoted runs it would end the attribute or the tag
  }
  return true;
}

std::string settingValue(std::string_view raw) {
  // An unsafe value loses its outer quotes, is escaped and quoted again.
  return isSafeRaw(raw) ? std::string(raw) : quoted_(escapeXML_(unquote_(raw)));
}

// The cast assumes the child is a MemoNode; the adding methods here only ever add MemoNodes to
// aNodes.
MemoNode* asNode(TObjectNamed* object) { return static_cast<MemoNode*>(object); }

std::unique_ptr<MemoNode> asNode(std::unique_ptr<TObjectNamed> object) {
  return std::unique_ptr<MemoNode>(asNode(object.release()));
}

}  // namespace

// TimeSaved copies TimeReLoad, so both start at the same instant; this relies on TimeReLoad being
// initialized first, in declaration order.
MemoHolder::MemoHolder(TObjectNamed* owner)
    : MemoBasic(owner), TimeReLoad(clock().now()), TimeSaved(TimeReLoad) {}

MemoHolder::~MemoHolder() = default;

int MemoHolder::clear() {
  MemoBasic::clear();
  // Reset before aNodes is cleared so that it never points at a freed node.
  curNode = nullptr;
  // flagParseFailed stays: it speaks for the file, which clearing does not touch.
  flagChanged = flagLoaded = flagAccount = flagAutoReLoad = flagAutoSave = false;
  ReloadMinutes = SaveMinutes = CountSave = 0;
  TimeReLoad = TimeSaved = clock().now();
  // Dropped rather than emptied, so that the next UID lookup rebuilds it from the nodes then
  // present.
  aUIDIndex.reset();
  aNodes.clear();
  return 0;
}

std::string MemoHolder::getNameChild_(const TObjectNamed* child) const {
  return aNodes.getNameChild_(child);
}

std::string MemoHolder::putNameChild_as_(TObjectNamed* child, std::string_view name) {
  return aNodes.putNameChild_as_(child, name);
}

std::unique_ptr<TObjectNamed> MemoHolder::deepCopy() const {
  auto copy = std::make_unique<MemoHolder>(aOwner);
  copy->assign_(*this);
  return copy;
}

void MemoHolder::assign_(const TObjectNamed& source) {
  // A source that is not a MemoHolder, or this holder itself, changes nothing.
  const auto* holder = dynamic_cast<const MemoHolder*>(&source);
  if (!holder || holder == this) return;
  MemoBasic::assign_(source);
  flagChanged = holder->flagChanged;
  flagLoaded = holder->flagLoaded;
  flagAccount = holder->flagAccount;
  flagAutoReLoad = holder->flagAutoReLoad;
  ReloadMinutes = holder->ReloadMinutes;
  TimeReLoad = holder->TimeReLoad;
  flagAutoSave = holder->flagAutoSave;
  SaveMinutes = holder->SaveMinutes;
  TimeSaved = holder->TimeSaved;
  // Nodes are cloned and appended under their source names, which addNode_ may make unique.
  for (int i = 0; i < holder->countOfNodes(); ++i) {
    const MemoNode* node = holder->nodeAt_(i);
    addNode_(node->cloneNode(), node->getName());
  }
  putField_("ModeNodesMngr", "\"Nodes\"");
  const MemoNode* sourceCurrent = holder->getCurNode();
  if (!sourceCurrent) return;
  // The current node is matched by position: the copy at the source current's index; when that
  // index is -1 or out of range, the first node is taken.
  MemoNode* current = nodeAt_(holder->indexOfNode_(sourceCurrent));
  putCurNode_(current ? current : firstNode());
}

void MemoHolder::readTagNode_(const TTAGNode& element) {
  // Any other element is ignored; entries are gathered first and committed together, so fields and
  // nodes are applied once.
  if (trim_(element.tagName) != "Holder") return;
  ReadState read;
  for (const TTAGNode::TagEntry& entry : element.entries())
    readHolderEntry_(entry.text, entry.node.get(), read);
  commitRead_(read);
}

std::string MemoHolder::getTempDir() const {
  const MemoFile* file = getMemoFile();
  // Holders of one memo file share that file's temporary directory.
  return file ? file->getTempDir() : MemoBasic::getTempDir();
}

// --- nodes

std::unique_ptr<MemoNode> MemoHolder::createNode() { return std::make_unique<MemoNode>(this); }

std::unique_ptr<MemoNode> MemoHolder::removeNode_(MemoNode* node) {
  if (!isListed_(node)) return nullptr;
  if (aUIDIndex) {
    // The entry is erased only when it points at this very node, since duplicate UIDs may map to
    // another one.
    const auto it = aUIDIndex->find(lowerCase_(unquote_(node->getField_("UID"))));
    if (it != aUIDIndex->end() && it->second.get() == node) aUIDIndex->erase(it);
  }
  if (curNode == node) curNode = nullptr;
  return asNode(aNodes.removeChild_(node));
}

void MemoHolder::checkUID_(StringList* log) {
  // Rebuilds from scratch: walking in list order, the first node with a UID keeps it, and a node
  // with no UID or one already seen (letter case ignored) gets a new one, logged as "genUID:name"
  // or "genUniqUID:name".
  aUIDIndex.emplace();
  for (int i = 0; i < countOfNodes(); ++i) {
    MemoNode* node = nodeAt_(i);
    std::string uid = unquote_(node->getField_("UID"));
    const char* repair = uid.empty()                            ? "genUID"
                         : aUIDIndex->contains(lowerCase_(uid)) ? "genUniqUID"
                                                                : nullptr;
    if (repair) {
      uid = genUniqUID();
      node->putField_("UID", quoted_(uid));
      if (log) log->push_back(std::string(repair) + ":" + node->getName());
    }
    aUIDIndex->emplace(lowerCase_(uid), node);
  }
}

bool MemoHolder::keepsSameNames() const { return getField_("FlagSameName") == kTrue; }

std::string MemoHolder::uniqueNodeName_(std::string_view name) const {
  // With FlagSameName, duplicates are allowed and the name is kept as given.
  if (keepsSameNames()) return std::string(name);
  return aNodes.uniqueChildName_(name);
}

std::string MemoHolder::getFormatDate() const {
  const std::string format = getField_("FormatDate");
  return format.empty() ? "\"YYYYMMDD\"" : format;
}

std::string MemoHolder::getFormatNumber() const {
  const std::string format = getField_("FormatNumber");
  return format.empty() ? "\"%.5d\"" : format;
}

// The node is placed like any new node (see newNode) before its parent is set.
MemoNode* MemoHolder::newChild_(MemoNode* parent) {
  MemoNode* node = newNode();
  node->setParentNode_(parent);
  return node;
}

int MemoHolder::countOfNodes() const { return static_cast<int>(aNodes.aChildren.size()); }

int MemoHolder::countOfMarked() const {
  int count = 0;
  // Counts by walking every node; there is no kept total.
  for (int i = 0; i < countOfNodes(); ++i) count += nodeAt_(i)->isMarked() ? 1 : 0;
  return count;
}

void MemoHolder::listMarked_(NodeList& list) const {
  for (int i = 0; i < countOfNodes(); ++i) {
    MemoNode* node = nodeAt_(i);
    if (node->isMarked()) list.emplace_back(node->getName(), node);
  }
}

void MemoHolder::setNodeList_(NodeList& list) const {
  for (int i = 0; i < countOfNodes(); ++i) list.emplace_back(nodeAt_(i)->getName(), nodeAt_(i));
}

int MemoHolder::indexOfNode_(const MemoNode* node) const { return aNodes.aChildren.indexOf(node); }

MemoNode* MemoHolder::prevNode_(const MemoNode* node) const {
  const int index = indexOfNode_(node);
  // Null for the first node and for one that is not listed (index -1).
  return index > 0 ? nodeAt_(index - 1) : nullptr;
}

MemoNode* MemoHolder::nextNode_(const MemoNode* node) const {
  const int index = indexOfNode_(node);
  // nodeAt_ bounds-checks, so the last node answers null.
  return index >= 0 ? nodeAt_(index + 1) : nullptr;
}

MemoNode* MemoHolder::firstNode() const { return nodeAt_(0); }

MemoNode* MemoHolder::lastNode() const { return nodeAt_(countOfNodes() - 1); }

MemoNode* MemoHolder::nodeAt_(int index) const {
  // Every index lookup here goes through this check; out of range answers null rather than
  // failing.
  if (index < 0 || index >= countOfNodes()) return nullptr;
  return asNode(aNodes.aChildren.objectAt(static_cast<std::size_t>(index)));
}

MemoNode* MemoHolder::findNode_(std::string_view name) { return asNode(aNodes.findChild_(name)); }

MemoNode* MemoHolder::findNodeByUID_(std::string_view uid) {
  // The index is built on first use; a miss triggers one rebuild before answering null.
  if (!aUIDIndex) checkUID_(nullptr);
  if (MemoNode* node = lookupUID_(uid)) return node;
  // A UID given since the index was built (setParentNode_) is found after a rebuild.
  checkUID_(nullptr);
  return lookupUID_(uid);
}

std::unique_ptr<MemoNode> MemoHolder::deleteNode_(MemoNode* node) {
  // Unlike removeNode_, the current node is forgotten even when it was another node.
  std::unique_ptr<MemoNode> removed = removeNode_(node);
  curNode = nullptr;
  return removed;
}

int MemoHolder::addNode_(std::unique_ptr<MemoNode> node, std::string_view name) {
  // Owner is set before listing so that the node finds this holder (and its memo file) at once.
  node->aOwner = this;
  if (keepsSameNames())
    aNodes.addChildSame_(std::move(node), name);
  else
    aNodes.addChild_(std::move(node), name);
  return 0;
}

void MemoHolder::addNodes_(ChildList::StagedList& nodes) {
  // When the batch add answers false, the nodes are added one at a time through addNode_.
  if (!aNodes.addChildren_(nodes, keepsSameNames())) addEachNode_(nodes);
}

void MemoHolder::addEachNode_(ChildList::StagedList& nodes) {
  for (ChildList::Staged& staged : nodes) {
    auto [name, child] = staged.unstage();
    addNode_(asNode(std::move(child)), name);
  }
  nodes.clear();
}

int MemoHolder::insertNode_(std::unique_ptr<MemoNode> node, std::string_view name, int index) {
  node->aOwner = this;
  // A negative index appends, as an index past the end does.
  const std::size_t at = index < 0 ? aNodes.aChildren.size() : static_cast<std::size_t>(index);
  if (keepsSameNames())
    aNodes.insertChildSame_(at, std::move(node), name);
  else
    aNodes.insertChild_(at, std::move(node), name);
  return 0;
}

MemoNode* MemoHolder::getCurNode() const { return curNode; }

void MemoHolder::reorderNodes_(const std::vector<MemoNode*>& order) {
  ChildList& children = aNodes.aChildren;
  // Each node of order that is listed is moved to position i in turn, so the listed ones lead in
  // the given order; nodes not found are skipped.
  for (std::size_t i = 0; i < order.size(); ++i) {
    const int at = children.indexOf(order[i]);
    if (at >= 0 && static_cast<std::size_t>(at) != i)
      children.move(static_cast<std::size_t>(at), i);
  }
}

int MemoHolder::putCurNode_(MemoNode* node) {
  curNode = node;
  // The node is not checked; one that is not listed gives -1, as null does.
  return node ? indexOfNode_(node) : -1;
}

void MemoHolder::putColor_(Colour colour) { putField_("Color", quoted_(colourToText_(colour))); }

MemoNode* MemoHolder::lookupUID_(std::string_view uid) const {
  // aUIDIndex must exist; callers build it first.
  const auto it = aUIDIndex->find(lowerCase_(uid));
  if (it == aUIDIndex->end()) return nullptr;
  // The node may have been freed, moved away or given another UID since.
  MemoNode* node = it->second.get();
  // The UID is compared again, since a node moved away or renamed would otherwise be answered for
  // the old UID.
  return node && isListed_(node) && sameText_(unquote_(node->getField_("UID")), uid) ? node
                                                                                     : nullptr;
}

bool MemoHolder::isListed_(const MemoNode* node) const {
  // Listed means aNodes knows a name for it; null is never listed.
  return node && aNodes.aChildren.nameOf(node) != nullptr;
}

// --- MemoHolderBase

std::string MemoHolder::genUniqUID() {
  // Current time to milliseconds, "_", then a number padded to eight digits; a candidate already
  // in the index (letter case ignored) is drawn again, and without an index the first candidate is
  // taken.
  Rng& rng = *modelServices().rng;
  for (;;) {
    std::string uid = nowText("yyyymmdd_hhnnsszzz") + "_" +
                      formatInteger_("%.8d", 1 + rng.below(99999998)).value_or("");
    if (!aUIDIndex || !aUIDIndex->contains(lowerCase_(uid))) return uid;
  }
}

std::string MemoHolder::getFileName() { return fileName_(); }

std::string MemoHolder::fileName_() const { return fileNameAs_(getName()); }

bool MemoHolder::isReadOnlyHolder() const {
  const MemoFile* file = getMemoFile();
  // Read-only from three sources: the holder's own flag, its memo file's, or having been read from
  // a file cut short.
  return isReadOnly() || (file && file->isReadOnly()) || !incompleteFile.empty();
}

std::string MemoHolder::getFieldInherited_(std::string_view key) const {
  const std::string value = getField_(key);
  const MemoFile* file = getMemoFile();
  // An empty own value falls back to the memo file's field of the same key.
  return value.empty() && file ? file->getField_(key) : value;
}

MemoHolderBase* MemoHolder::findHolderOfMemoFile_(std::string_view name) {
  MemoFile* file = getMemoFile();
  MemoHolder* holder = file ? file->findHolder_(name) : nullptr;
  if (!holder) return nullptr;
  // The holder is loaded before it is answered, so callers see its nodes; load errors are dropped.
  StringList ignored;  // a holder that cannot be loaded answers with what it has
  file->ensureHolderLoaded_(*holder, ignored);
  return holder;
}

// --- new nodes

MemoNode* MemoHolder::newNode() {
  // Chooses the model node: "plain" none; "current" the current node; "select" the node named by
  // SelectNodeName; otherwise, or when the chosen one is missing, the template node named "*".
  // Without a model a fresh node is made.
  const std::string option = lowerCase_(unquote_(getField_("NewNodeOption")));
  std::unique_ptr<MemoNode> node;
  if (option != "plain") {
    const MemoNode* model = nullptr;
    if (option == "current") {
      model = getCurNode();
    } else if (option == "select") {
      const std::string selected = unquote_(getField_("SelectNodeName"));
      if (!selected.empty()) model = findNode_(selected);
    }
    if (!model) model = findNode_("*");  // "normal", and the chosen one missing
    if (model) node = model->cloneNode();
  }
  if (!node) node = createNode();

  // Chooses the name: empty or "daily" the time in FormatDate; "glossary" the current node's name;
  // "number" the node count through FormatNumber; any other rule keeps "*New*".
  const std::string rule = lowerCase_(unquote_(getField_("NewNodeName")));
  std::string name(kNewName);
  if (rule.empty() || rule == "daily") {
    name = nowText(unquote_(getFormatDate()));
  } else if (rule == "glossary") {
    if (const MemoNode* current = getCurNode()) name = current->getName();
  } else if (rule == "number") {
    const std::int64_t count = countOfNodes();
    // A format that fails falls back to "%.5d": with 7 nodes the name is "00007".
    name =
        formatInteger_(unquote_(getFormatNumber()), count).value_or(*formatInteger_("%.5d", count));
  }
  name = uniqueNodeName_(name);

  MemoNode* added = node.get();
  // A new node goes in at the current node's index, ahead of it; with no current node it is
  // appended.
  if (const MemoNode* current = getCurNode())
    insertNode_(std::move(node), name, indexOfNode_(current));
  else
    addNode_(std::move(node), name);

  if (!added->getField_("Created").empty())
    added->putField_("Created", quoted_(nowText("yyyymmdd hhnnsszzz")));
  const std::string uid = genUniqUID();
  added->putField_("UID", quoted_(uid));
  // The new UID is entered directly so the index need not be rebuilt for it.
  if (!aUIDIndex) aUIDIndex.emplace();
  aUIDIndex->insert_or_assign(lowerCase_(uid), added);
  return added;
}

// --- settings

bool MemoHolder::getFlagSort() const { return aNodes.flagSort; }

bool MemoHolder::getFlagAscending() const { return aNodes.flagAscending; }

void MemoHolder::putFlagSort_(bool flag) {
  // The list flag and the stored field are set together so that writing and reading agree.
  aNodes.flagSort = flag;
  putField_("flagSort", quoted_(boolText_(flag)));
}

void MemoHolder::putFlagAscending_(bool flag) {
  aNodes.flagAscending = flag;
  putField_("flagAscending", quoted_(boolText_(flag)));
}

std::string MemoHolder::getFileExt() const {
  const std::string ext = getField_("FileExt");
  return ext.empty() ? "\".mxh\"" : ext;
}

std::string MemoHolder::getNewNodeName() const {
  const std::string rule = getField_("NewNodeName");
  return rule.empty() ? "\"Daily\"" : rule;
}

std::string MemoHolder::getNewNodeOption() const {
  const std::string option = getField_("NewNodeOption");
  return option.empty() ? "\"Normal\"" : option;
}

std::string MemoHolder::getModeNodesMngr() const {
  const std::string mode = getField_("ModeNodesMngr");
  return mode.empty() ? "\"Nodes\"" : mode;
}

MemoFile* MemoHolder::getMemoFile() const {
  // A holder is owned either by the memo file itself or by its aHolders list, whose owner is the
  // memo file.
  if (auto* file = dynamic_cast<MemoFile*>(aOwner)) return file;
  const auto* list = dynamic_cast<const TObjectParent*>(aOwner);
  return list ? dynamic_cast<MemoFile*>(list->aOwner) : nullptr;
}

// --- the holder file

std::string MemoHolder::defaultFileName() const { return defaultFileNameAs(getName()); }

std::string MemoHolder::defaultFileNameAs(std::string_view holderName) const {
  const MemoFile* file = getMemoFile();
  // Example: a holder "Notes" with no FileExt gives "Notes.mxh"; a name that leaves nothing gives
  // "noname.mxh".
  const std::string name = changeFileExt_(safeFileName_(holderName), unquote_(getFileExt()));
  const std::string fileName = name.empty() ? "noname.mxh" : name;
  // Not the current directory: that folder belongs to whatever else is in it.
  if (file && file->getFilename().empty()) return fileName;
  const std::string directory = file ? file->getDirectory() : currentDirectory_();
  return joinPath_(directory, fileName);
}

bool MemoHolder::isUnplaced() const {
  const MemoFile* file = getMemoFile();
  return file && file->getFilename().empty() && !hasOwnPath();
}

bool MemoHolder::refusesToWrite_(std::string_view path) const {
  // Only a holder whose file failed to parse refuses: every path when there is no incompleteFile,
  // else just that file.
  if (!flagParseFailed) return false;
  return incompleteFile.empty() || isSameFile_(path, incompleteFile);
}

bool MemoHolder::hasOwnPath() const {
  // An own path needs FlagExtra or FlagAbsolutePath set to "true" and a non-empty Filename;
  // otherwise the name decides the file.
  return (getField_("FlagExtra") == kTrue || getField_("FlagAbsolutePath") == kTrue) &&
         !getFilename().empty();
}

std::string MemoHolder::fileNameAs_(std::string_view name) const {
  if (!hasOwnPath()) return defaultFileNameAs(name);
  const std::string path = getFilename();
  // A relative own path is taken from the current directory, not the memo file's.
  return isAbsolutePath_(path) ? path : joinPath_(currentDirectory_(), path);
}

void MemoHolder::writeSettings_(LineSink out, std::string_view indent) const {
  const auto settingLine = [&](std::string_view key, std::string_view value) {
    out.add({indent, "  <Field ", key, "=", value, "/>"});
  };
  const auto setting = [&](std::string_view key, std::string_view raw) {
    settingLine(key, settingValue(raw));
  };
  const auto setIf = [&](std::string_view key, bool when) {
    if (when) setting(key, getField_(key));
  };
  const auto escaped = [&](std::string_view key, std::string_view value) {
    settingLine(key, quoted_(escapeXML_(value)));
  };
  const auto isSet = [this](std::string_view key) { return !getField_(key).empty(); };
  const auto unquotedLower = [this](std::string_view key) {
    return lowerCase_(unquote_(getField_(key)));
  };

  // The current node is kept by name and found again by commitRead_ from curIndex.
  if (curNode) escaped("curIndex", trim_(curNode->getName()));
  setting("NewNodeName", trim_(getNewNodeName()));
  // Settings at their default ("YYYYMMDD", "%.5d", ".mxh", "Normal") are left out; readers supply
  // the defaults.
  setIf("FormatDate", isSet("FormatDate") && unquotedLower("FormatDate") != "yyyymmdd");
  setIf("FormatNumber", isSet("FormatNumber") && unquotedLower("FormatNumber") != "%.5d");
  const bool extra = getField_("FlagExtra") == kTrue;
  if (extra) setting("FlagExtra", kTrue);
  if (keepsSameNames()) setting("FlagSameName", kTrue);
  setIf("FileExt", isSet("FileExt") && getField_("FileExt") != "\".mxh\"");
  if (isReadOnly()) setting("FlagReadOnly", kTrue);
  setIf("NewNodeOption", isSet("NewNodeOption") && getField_("NewNodeOption") != "\"Normal\"");
  // As stored: a relative name stays relative in the file.
  if (extra) escaped("FileName", getFilename().empty() ? fileName_() : getFilename());
  const std::string mode = getField_("ModeNodesMngr");
  // Both "Nodes" and "CheckListBox" are left out, so either reads back as the default.
  setIf("ModeNodesMngr", !mode.empty() && mode != "\"Nodes\"" && mode != "\"CheckListBox\"");
  setIf("Color", isSet("Color"));
  setIf("QueryNode", isSet("QueryNode"));
  setIf("SelectNodeName", isSet("SelectNodeName"));
  // The mail settings the holder dialog edits (POPServer: the older name).
  static constexpr std::string_view kMailKeys[] = {
      "SMTPServer", "POP3Server", "POPServer", "To", "CC", "BCC", "From", "ReplyTo", "UserID"};
  for (const std::string_view key : kMailKeys) setIf(key, isSet(key));
  const auto timeText = [](const LocalTime& t) { return formatDateTime_("yyyymmdd hhnnss", t); };
  // The state fields are always written, even at their defaults.
  escaped("flagSort", boolText_(aNodes.flagSort));
  escaped("flagAscending", boolText_(aNodes.flagAscending));
  escaped("flagAccount", boolText_(flagAccount));
  escaped("flagAutoReLoad", boolText_(flagAutoReLoad));
  escaped("ReloadMinutes", std::to_string(ReloadMinutes));
  escaped("TimeReLoad", timeText(TimeReLoad));
  escaped("flagAutoSave", boolText_(flagAutoSave));
  escaped("SaveMinutes", std::to_string(SaveMinutes));
  escaped("TimeSaved", timeText(TimeSaved));
  escaped("CountSave", std::to_string(CountSave));
}

void MemoHolder::writeHolder_(LineSink out, std::string_view indent) {
  writeHolderTo_(out, indent, nullptr);
}

void MemoHolder::writeFile_(LineSink out) { writeFileTo_(out, nullptr); }

void MemoHolder::writeHolderTo_(LineSink out, std::string_view indent, const Flush& flush) {
  // The escapers drop half characters (the file would not read back): their
  // count tells which parts lost some.
  const std::size_t droppedBefore = countOfDroppedHalfChars();
  out.add({indent, "<Holder name=\"", escapeXML_(getName()), "\">"});
  writeSettings_(out, indent);
  const bool holderLost = countOfDroppedHalfChars() != droppedBefore;
  const std::string recordIndent = std::string(indent) + "  ";
  std::string firstLoser;
  int losers = 0;
  for (int i = 0; i < countOfNodes(); ++i) {
    MemoNode& node = *nodeAt_(i);
    const std::size_t dropped = countOfDroppedHalfChars();
    node.writeRecord_(out, recordIndent);
    if (countOfDroppedHalfChars() != dropped && losers++ == 0) firstLoser = node.getName();
    // After each node the caller may pass on what has accumulated (saveFile_ writes it out).
    if (flush) flush();
  }
  out.add({indent, "</Holder>"});
  // Cleared on every write, so the list describes only the last one.
  aWriteLosses.clear();
  const std::string holder = "MemoHolder \"" + getName() + "\"";
  if (holderLost) aWriteLosses.push_back("Half characters dropped on save: " + holder);
  if (losers > 0) {
    // Example: three nodes losing characters report the first one's name "and 2 more".
    aWriteLosses.push_back("Half characters dropped on save: " + holder + ", MemoNode \"" +
                           firstLoser + "\"" +
                           (losers > 1 ? " and " + std::to_string(losers - 1) + " more" : ""));
  }
}

void MemoHolder::writeFileTo_(LineSink out, const Flush& flush) {
  out.add({"<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>"});
  out.add({"<!-- ", nowText("yyyymmdd hhnnss"), " -->"});
  out.add({"<!DOCTYPE Holder [<!ENTITY quot \"&#34;\">]>"});
  writeHolderTo_(out, "", flush);
}

int MemoHolder::saveFile_(std::string_view path, std::string* error) {
  const auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return -1;
  };
  // Answers -2; fail only records the reason.
  if (refusesToWrite_(path)) {  // the file on disk holds what we could not read
    fail((incompleteFile.empty() ? "not written over, its file could not be read: "
                                 : "not written over, its file was cut short: ") +
         std::string(path));
    return -2;
  }
  ++CountSave;
  TimeSaved = clock().now();
  const std::string ext = lowerCase_(extractFileExt_(path));
  // Anything other than ".mxh" or ".mhz" (letter case ignored) is refused before any file is
  // opened.
  if (ext != ".mxh" && ext != ".mhz")
    return fail("not a holder file name (.mxh or .mhz): " + std::string(path));
  const std::optional<std::string> os = toOsPath_(path);
  if (!os) return fail(unnamablePathText_(path));

  // The text streams out as it is made, a piece at a time, so the file never
  // exists whole in memory; the target is replaced only once all is written.
  AtomicFileWriter file(*os);
  // The writer names the system's path: the message names the stored one.
  const auto commit = [&file, error] {
    std::string why;
    const int result = file.commit(&why);
    if (result != 0 && error) *error = fromOsMessage_(why);
    return result;
  };
  // A writer that failed on opening reports its reason through commit without writing.
  if (file.failed()) return commit();  // refused or no place: say why at once
  // The bytes on disk are hashed as they go, for the file's identity.
  IdentityHasher written;
  const auto write = [&file, &written](std::string_view bytes) {
    // The hash sees the bytes as written to disk, compressed for ".mhz".
    written.add_(bytes);
    return file.write(bytes);
  };
  std::optional<DeflateStream> deflater;
  // With ".mhz" every piece passes through the deflater, which calls write with its output.
  if (ext == ".mhz") deflater.emplace(write);
  std::size_t size = 0;
  std::string piece;
  const auto emit = [&] {
    // size counts the uncompressed text; that is the value answered on success.
    size += piece.size();
    if (deflater)
      deflater->feed(piece);
    else
      write(piece);
    piece.clear();
  };
  // The lines are joined into piece, and after each node piece is emitted once it holds 64 KiB or
  // more; the last emit writes what remains.
  writeFileTo_(LineSink::joined(piece), [&] {
    if (piece.size() >= kPieceBytes) emit();
  });
  emit();
  // The deflater refuses a stream the readers would refuse (by size or by
  // ratio): such a file would never load again.
  if (deflater && deflater->finish() != 0 && !file.failed())
    return fail("cannot compress (more than a reader accepts for its size): " + std::string(path));
  // The target is replaced only here; a failed commit leaves the old file as it was.
  if (commit() != 0) return -1;
  aDiskIdentity = identityAfter_(*os, written);
  // What was read of a cut file now has a file of its own, which the
  // holder is saved to from here on (Save As): it is whole again.
  if (!incompleteFile.empty() && !isSameFile_(fileName_(), incompleteFile)) {
    incompleteFile.clear();
    flagParseFailed = false;
  }
  return static_cast<int>(size);
}

int MemoHolder::collectFieldKeys_(StringList& list) const {
  std::unordered_set<std::string> known;
  for (const std::string& key : list) known.insert(lowerCase_(key));
  int added = 0;
  for (int i = 0; i < countOfNodes(); ++i) {
    for (const std::string& line : nodeAt_(i)->aFields) {
      // A line without "=" counts whole as a key; keys are matched ignoring letter case; the
      // answer is how many were added.
      std::string key = trim_(line.substr(0, line.find('=')));
      if (!known.insert(lowerCase_(key)).second) continue;
      list.push_back(std::move(key));
      ++added;
    }
  }
  return added;
}

int MemoHolder::collectFieldValues_(std::string_view key, StringList& list) const {
  // Values are matched with letter case, unlike the other collectors here.
  std::unordered_set<std::string> known(list.begin(), list.end());
  for (int i = 0; i < countOfNodes(); ++i) {
    std::string value = unquote_(nodeAt_(i)->getField_(key));
    if (!value.empty() && known.insert(value).second) list.push_back(std::move(value));
  }
  return 0;
}

int MemoHolder::getFieldNames_(StringList& list) const {
  std::unordered_set<std::string> known;
  for (const std::string& name : list) known.insert(lowerCase_(name));
  for (int i = 0; i < countOfNodes(); ++i) {
    for (const std::string& line : nodeAt_(i)->aFields) {
      const std::size_t equals = line.find('=');
      // Unlike collectFieldKeys_, lines without "=" are skipped; the answer is the list's whole
      // size, not the number added.
      if (equals == std::string::npos) continue;
      std::string name = trim_(std::string_view(line).substr(0, equals));
      if (known.insert(lowerCase_(name)).second) list.push_back(std::move(name));
    }
  }
  return static_cast<int>(list.size());
}

int MemoHolder::getFieldValues_(std::string_view name, StringList& list) const {
  std::unordered_set<std::string> known;
  for (const std::string& value : list) known.insert(lowerCase_(value));
  int added = 0;
  for (int i = 0; i < countOfNodes(); ++i) {
    std::string value = unquote_(nodeAt_(i)->getField_(name));
    // Matched ignoring letter case; the first spelling met is kept; answers the number added.
    if (value.empty() || !known.insert(lowerCase_(value)).second) continue;
    list.push_back(std::move(value));
    ++added;
  }
  return added;
}

// --- reading

void MemoHolder::readHolderEntry_(const std::string& text, const TTAGNode* element,
                                  ReadState& read) {
  if (!element) {  // stray text continues the memo of the node read last
    // Text before any Record has no node to join and is dropped.
    if (!read.nodes.empty())
      static_cast<MemoNode*>(read.nodes.back().child())->aMemo.push_back(text);
    read.afterElement = false;
    return;
  }
  const std::string tag = trim_(element->tagName);
  if (tag == "Record") {
    std::unique_ptr<MemoNode> node = createNode();
    node->readTagNode_(*element);
    readRecord_(element->getAttr_("name"), std::move(node), read);
  } else if (tag == "Field") {
    read.settings.readFieldTag_(*element);
  } else if (tag == "BR" && read.afterElement) {
    read.memo.emplace_back();
  }
  read.afterElement = true;
}

void MemoHolder::readRecord_(std::string_view writtenName, std::unique_ptr<MemoNode> node,
                             ReadState& read) {
  std::string name = unquote_(writtenName);
  // A Record without a readable name gets a time-stamp name followed by the raw attribute.
  if (name.empty()) name = nowText("yyyymmdd hhmmss") + " " + std::string(writtenName);
  read.nodes.emplace_back(std::move(node), std::move(name));
  read.afterElement = true;
}

void MemoHolder::commitRead_(ReadState& read) {
  if (aFields.empty()) {
    // Fields read into an empty holder are taken over whole; otherwise they are merged key by key,
    // with the read values winning.
    aFields = std::move(read.settings.aFields);
  } else {
    for (const std::string& line : read.settings.aFields) {
      const std::size_t eq = line.find('=');
      if (eq != std::string::npos) putField_(line.substr(0, eq), line.substr(eq + 1));
    }
  }
  aMemo.insert(aMemo.end(), std::make_move_iterator(read.memo.begin()),
               std::make_move_iterator(read.memo.end()));
  addNodes_(read.nodes);

  curNode = nullptr;
  const std::string current = unquote_(getField_("curIndex"));
  // A curIndex naming no node leaves no current node.
  if (!current.empty()) curNode = findNode_(current);
  putFlagSort_(getField_("flagSort") == kTrue);
  // Files that never wrote the setting sort ascending.
  const std::string ascending = getField_("flagAscending");
  putFlagAscending_(ascending.empty() || ascending == kTrue);
  flagAccount = getField_("flagAccount") == kTrue;
  flagAutoReLoad = getField_("flagAutoReLoad") == kTrue;
  flagAutoSave = getField_("flagAutoSave") == kTrue;
  // Numbers and times go through fieldNumber and fieldTime, so a missing or unreadable value
  // becomes 0 or now.
  ReloadMinutes = fieldNumber(getField_("Reloadminutes"));
  SaveMinutes = fieldNumber(getField_("SaveMinutes"));
  CountSave = fieldNumber(getField_("CountSave"));
  TimeReLoad = fieldTime(getField_("TimeReload"));
  TimeSaved = fieldTime(getField_("TimeSaved"));
}

}  // namespace vrk
