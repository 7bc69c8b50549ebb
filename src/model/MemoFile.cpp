/*
 * Holds a memo file's own record plus an ordered list of MemoHolder children (aHolders), and moves
 * it to and from disk. Reading turns a File element into fields, memo lines and holder entries
 * whose contents stay in their own files until ensureHolderLoaded_ reads them. Saving writes
 * either a File XML (.mxa, .mxv) that lists holders only by name and fields, or a deflated .maz
 * MIME package that carries every loaded holder as a base64 part. aDiskIdentity is taken after
 * each successful read or write. incompleteFile, set when a read stopped early, makes
 * refusesToWrite_ block saving over that file. aFileKeys caches a file key per path so that
 * holders sharing one file can be found.
 */
#include "model/MemoFile.h"

#include <filesystem>
#include <optional>
#include <unordered_map>

#include "markup/TTAGNode.h"
#include "model/Base64.h"
#include "model/HolderFileIO.h"
#include "model/MemoHolder.h"
#include "model/ModelServices.h"
#include "platform/Path.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/FileIO.h"
#include "text/ForeignChar.h"
#include "text/Format.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// Written first by writeFileXML_; the package labels its XML parts charset x-sjis to match.
constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>";

// Half-open check: inside(3, 3) is false, so holderAt_ and the move methods ignore an index equal
// to the count.
bool inside(int index, int count) { return index >= 0 && index < count; }

// "01", "02", ... "99", "100".
std::string twoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

// The static cast does no check; it relies on children entering only through insertHolder_, which
// takes a MemoHolder.
std::unique_ptr<MemoHolder> asHolder(std::unique_ptr<TObjectNamed> object) {
  return std::unique_ptr<MemoHolder>(static_cast<MemoHolder*>(object.release()));
}

// A stored path made absolute against the current directory.
std::string absolutePath(std::string_view path) {
  // For example "notes.mxa" becomes the current directory joined with that name; an absolute path
  // is returned unchanged.
  return isAbsolutePath_(path) ? std::string(path) : expandFileName_(path, currentDirectory_());
}

// Writes the bytes and, once written, takes the file's identity.
int writeStored(std::string_view storedPath, std::string_view bytes,
                std::optional<FileIdentity>& identity, std::string* error) {
  // A path with no OS form fails with -1 before any write is tried.
  const std::optional<std::string> os = toOsPath_(storedPath);
  if (!os) {
    if (error) *error = unnamablePathText_(storedPath);
    return -1;
  }
  std::string why;
  // writeFileAtomic_'s nonzero result is passed through unchanged, so callers see its own code,
  // not only -1.
  const int result = writeFileAtomic_(*os, bytes, &why);
  if (result != 0) {
    if (error) *error = fromOsMessage_(why);
    return result;
  }
  // Set only after a successful write, so a failed write keeps the identity of the last file read
  // or written.
  identity = identityAfter_(*os, bytes);
  return 0;
}

// A file name in a part's header is plain text: a character Shift_JIS lacks
// goes as its reference, which the unpacker reads back (MemoPackage).
std::string headerFileName(std::string_view path) { return withCharReferences_(path); }

// The package boundary: local time with the month again at the end, then five
// random digits.
std::string packageBoundary() {
  // Clock and random source come from modelServices(); below(99999) is zero-padded, so 42 gives
  // "00042".
  const ModelServices& services = modelServices();
  return formatNow_("yyyymmddhhmmssmm", *services.clock) +
         *formatInteger_("%.5d", services.rng->below(99999));
}

}  // namespace

MemoFile::MemoFile(TObjectNamed* owner) : MemoBasic(owner) {}

MemoFile::~MemoFile() = default;

// aCurHolder is nulled together with aHolders, so no pointer to a destroyed holder remains.
int MemoFile::clear() {
  MemoBasic::clear();
  incompleteFile.clear();
  aDiskIdentity.reset();
  aFileKeys.clear();
  ownName.clear();
  holdersView.clear();
  flagChanged = false;
  aCurHolder = nullptr;
  aHolders.clear();
  return 0;
}

// Child names are kept by aHolders, not by the holders themselves.
std::string MemoFile::getNameChild_(const TObjectNamed* child) const {
  return aHolders.getNameChild_(child);
}

std::string MemoFile::putNameChild_as_(TObjectNamed* child, std::string_view name) {
  return aHolders.putNameChild_as_(child, name);
}

// A file with an owner takes its name the base way; a top-level file keeps it in ownName.
std::string MemoFile::getName() const { return aOwner ? MemoBasic::getName() : ownName; }

std::string MemoFile::putName_(std::string_view name) {
  if (aOwner) return MemoBasic::putName_(name);
  ownName = name;
  return ownName;
}

// Always answers 0; ownPaths true lets holders with a path of their own write it.
int MemoFile::_writeTSL_deep_(StringList& lines, std::string_view indent) {
  writeFileElement_(lines, indent, true);
  return 0;
}

// Holders are written by name and a few fields only; FlagLoaded false makes a reader fetch their
// nodes from their own files.
void MemoFile::writeFileElement_(StringList& lines, std::string_view indent, bool ownPaths) {
  const std::string in(indent);
  lines.push_back(in + "<File name=\"" + escapeXML_(getName()) + "\">");
  writeFields_(lines, indent);
  writeMemo_(lines, indent);
  for (const ChildEntry& entry : aHolders.aChildren) {
    const auto& holder = static_cast<const MemoHolder&>(*entry.object);
    lines.push_back(in + "  <Holder name=\"" + escapeXML_(entry.name()) + "\">");
    lines.push_back(in + "    <Field FlagLoaded=\"false\" />");
    if (holder.isReadOnly()) lines.push_back(in + "    <Field FlagReadOnly=\"true\"/>");
    const std::string ext = holder.getField_("FileExt");
    // ext is the raw stored value with its quotes, so it follows "=" directly; ".mxh" is left out.
    if (!ext.empty() && ext != "\".mxh\"") lines.push_back(in + "    <Field FileExt=" + ext + "/>");
    // A holder that lives at a path of its own (opened from another folder or
    // from a file its name does not give) is found there again after
    // reopening; readers that know no FlagAbsolutePath look beside the file.
    if (ownPaths && holder.hasOwnPath()) {
      lines.push_back(in + "    <Field FlagAbsolutePath=\"true\"/>");
      lines.push_back(in + "    <Field Filename=\"" + escapeXML_(holder.fileNameAs_(entry.name())) +
                      "\"/>");
    }
    lines.push_back(in + "  </Holder>");
  }
  lines.push_back(in + "</File>");
}

// Loose text collects in pending, and each BR turns it into one memo line.
void MemoFile::readTagNode_(const TTAGNode& element) {
  if (trim_(element.tagName) != "File") return;
  std::string pending;
  for (const TTAGNode::TagEntry& entry : element.entries()) {
    if (!entry.node) {
      pending += entry.text;
      continue;
    }
    const TTAGNode& child = *entry.node;
    const std::string tag = trim_(child.tagName);
    if (tag == "Holder") {
      const std::string raw = child.getAttr_("name");
      // A Holder with no name gets the current time plus a space as its name.
      const std::string name =
          raw.empty() ? formatNow_("YYYYMMDD hhmmss", *modelServices().clock) + " " : unquote_(raw);
      std::unique_ptr<MemoHolder> holder = createHolder();
      // The reference stays valid after the move, because only ownership moves into aHolders, not
      // the object.
      MemoHolder& read = *holder;
      addHolder_(std::move(holder), name);
      read.readTagNode_(child);
    } else if (tag == "Field") {
      // Each attribute becomes a field; as putField_ states, an empty value deletes a field read
      // earlier.
      for (int i = 0; i < child.countOfAttrs(); ++i) {
        std::string key, value;
        child.splitAttrAt_(i, key, value);
        putField_(key, value);
      }
    } else if (tag == "BR") {
      aMemo.push_back(std::move(pending));
      pending.clear();
    }
  }
  // With holders, CurrentHolder picks the current one by trimmed name; an absent field picks the
  // first, and an unknown name leaves aCurHolder null.
  if (aHolders.aChildren.empty()) return;
  const std::string current = unquote_(getField_("CurrentHolder"));
  aCurHolder =
      current.empty() ? holderAt_(0) : static_cast<MemoHolder*>(aHolders.findChildTrim_(current));
}

// Made with this file as owner.
std::unique_ptr<MemoHolder> MemoFile::createHolder() { return std::make_unique<MemoHolder>(this); }

int MemoFile::countOfHolders() const { return static_cast<int>(aHolders.aChildren.size()); }

int MemoFile::indexOfHolder_(const MemoHolder* holder) const {
  return aHolders.aChildren.indexOf(holder);
}

MemoHolder* MemoFile::holderAt_(int index) const {
  return inside(index, countOfHolders())
             ? static_cast<MemoHolder*>(aHolders.aChildren.objectAt(index))
             : nullptr;
}

MemoHolder* MemoFile::findHolder_(std::string_view name) const {
  return static_cast<MemoHolder*>(aHolders.findChild_(name));
}

void MemoFile::listHolders_(HolderList& list) const {
  for (const ChildEntry& entry : aHolders.aChildren)
    list.emplace_back(entry.name(), static_cast<MemoHolder*>(entry.object.get()));
}

std::string MemoFile::uniqueHolderName_(std::string_view name) const {
  return aHolders.uniqueChildName_(name);
}

MemoHolder* MemoFile::newHolderAt_(int index) {
  std::unique_ptr<MemoHolder> holder = createHolder();
  MemoHolder* made = holder.get();
  // Flagged loaded so ensureHolderLoaded_ never looks for a file that does not exist.
  made->flagLoaded = true;  // made while running: there is no file to read
  const std::string name = freeHolderName_(*made, "new");
  // An index out of range, such as -1 or the count itself, appends at the end.
  insertHolder_(inside(index, countOfHolders()) ? index : countOfHolders(), std::move(holder),
                name);
  return made;
}

std::unique_ptr<MemoHolder> MemoFile::removeHolder_(const MemoHolder* holder) {
  // Cleared whichever holder is removed, so no pointer to the removed object is kept.
  aCurHolder = nullptr;
  return asHolder(aHolders.removeChild_(holder));
}

std::string MemoFile::addHolder_(std::unique_ptr<MemoHolder> holder, std::string_view name) {
  return insertHolder_(countOfHolders(), std::move(holder), name);
}

std::string MemoFile::insertHolder_(int index, std::unique_ptr<MemoHolder> holder,
                                    std::string_view name) {
  holder->aOwner = this;
  // A negative index appends.
  return aHolders.insertChild_(index < 0 ? aHolders.aChildren.size() : std::size_t(index),
                               std::move(holder), name);
}

// Declaration, a timestamp comment and a DOCTYPE defining the quot entity come before the File
// element.
void MemoFile::writeFileXML_(StringList& lines) {
  lines.emplace_back(kXmlDeclaration);
  lines.push_back("<!-- " + formatNow_("yyyymmdd hhnnss", *modelServices().clock) + " -->");
  lines.emplace_back("<!DOCTYPE File [<!ENTITY quot \"&#34;\">]>");
  _writeTSL_deep_(lines, "");
}

void MemoFile::moveHolderUp_(int index) {
  if (inside(index, countOfHolders()) && index > 0) aHolders.aChildren.move(index, index - 1);
}

void MemoFile::moveHolderDown_(int index) {
  // With three holders, index 2 fails inside(3, 3) and nothing moves.
  if (inside(index + 1, countOfHolders()) && index >= 0) aHolders.aChildren.move(index, index + 1);
}

void MemoFile::moveHolderFirst_(int index) {
  if (inside(index, countOfHolders())) aHolders.aChildren.move(index, 0);
}

void MemoFile::moveHolderLast_(int index) {
  // Same bounds as moveHolderDown_: the last holder or a negative index is left in place.
  if (inside(index + 1, countOfHolders()) && index >= 0)
    aHolders.aChildren.move(index, countOfHolders() - 1);
}

void MemoFile::moveHolder_(int from, int to) {
  if (inside(from, countOfHolders()) && inside(to, countOfHolders()))
    aHolders.aChildren.move(from, to);
}

int MemoFile::ensureHolderLoaded_(MemoHolder& holder, StringList& log) {
  // 0 when already loaded, else loadHolder_'s 0, -1 or -2.
  return holder.flagLoaded ? 0 : loadHolder_(holder, log);
}

// -1 with a "Not Found" line when the holder has no place or its file is missing; any reading
// failure becomes -2.
int MemoFile::loadHolder_(MemoHolder& holder, StringList& errors) {
  const std::string path = holder.getFileName();
  // The path is shown as stored when it has an OS form, else as unnamablePathText_ renders it.
  if (holder.isUnplaced() || !isFile_(path)) {
    errors.push_back("Not Found MemoHolder: " +
                     (toOsPath_(path) ? path : unnamablePathText_(path)));
    return -1;
  }
  return readHolderFile_(holder, path, errors) == 0 ? 0 : -2;
}

const std::string& MemoFile::fileKeyOf_(std::string_view path) const {
  // fileKey_ runs once per distinct path and stays cached until clear() empties aFileKeys.
  const auto [it, fresh] = aFileKeys.try_emplace(std::string(path));
  if (fresh) it->second = fileKey_(path);
  return it->second;
}

MemoHolder* MemoFile::holderOfFile_(std::string_view path, const MemoHolder* except) const {
  const std::string wanted = fileKeyOf_(path);
  for (const ChildEntry& entry : aHolders.aChildren) {
    auto& holder = static_cast<MemoHolder&>(*entry.object);
    // Compared by file key, so two spellings of one file match whenever fileKey_ gives them the
    // same key.
    if (&holder != except && fileKeyOf_(holder.getFileName()) == wanted) return &holder;
  }
  return nullptr;
}

MemoHolder* MemoFile::earlierHolderOfFile_(MemoHolder& holder) const {
  // Non-null only when an earlier holder claims the same file, making this holder the later
  // duplicate.
  MemoHolder* first = holderOfFile_(holder.getFileName());
  return first == &holder ? nullptr : first;
}

std::string MemoFile::freeHolderName_(const MemoHolder& holder, std::string_view name) const {
  const auto nameFree = [&](std::string_view candidate) {
    const MemoHolder* named = findHolder_(candidate);
    return !named || named == &holder;
  };
  const auto fileFree = [&](std::string_view candidate) {
    return !holderOfFile_(holder.fileNameAs_(candidate), &holder);
  };
  // A name held by this holder itself counts as free, so renaming to its own name keeps it.
  const std::string unique = nameFree(name) ? std::string(name) : uniqueHolderName_(name);
  if (holder.hasOwnPath() || fileFree(unique)) return unique;
  // Distinct candidates without a dot have distinct files, so this ends
  // within twice the number of holders.
  const std::string base = replaceAll_(name, ".", "_");
  for (int counter = 0;; ++counter) {
    const std::string candidate = counter == 0 ? base : base + "_" + twoDigits(counter);
    if (nameFree(candidate) && fileFree(candidate)) return candidate;
  }
}

std::vector<std::pair<MemoHolder*, MemoHolder*>> MemoFile::sharedHolderFiles_() const {
  std::vector<std::pair<MemoHolder*, MemoHolder*>> shared;
  std::unordered_map<std::string, MemoHolder*> firstOf;
  for (const ChildEntry& entry : aHolders.aChildren) {
    auto* holder = static_cast<MemoHolder*>(entry.object.get());
    // Each holder after the first with a given key is paired with that first one, so three on one
    // file give two pairs with the same first.
    const auto [it, fresh] = firstOf.emplace(fileKeyOf_(holder->getFileName()), holder);
    if (!fresh) shared.emplace_back(it->second, holder);
  }
  return shared;
}

int MemoFile::putFileName_(std::string_view path) {
  // Any relative path, not only a bare name or a "." one: the process may
  // change its current directory later.
  const std::string full = absolutePath(path);
  // Example: "/d/notes.mxa" is stored quoted as the Filename field, and the name becomes "notes".
  putField_("Filename", quoted_(full));
  putName_(changeFileExt_(extractFileName_(full), ""));
  return 0;
}

std::string MemoFile::getFilePathMXA() const {
  const std::string path = getFilename();
  if (!path.empty()) return path;
  const std::string name = getName();
  // Without a stored path the name is made file-safe, or "Untitled" is used, and ".mxa" is
  // appended.
  return (name.empty() ? std::string("Untitled") : safeFileName_(name)) + ".mxa";
}

std::string MemoFile::getDirectory() const { return extractFilePath_(getFilename()); }

bool MemoFile::refusesToWrite_(std::string_view path, StringList& log) const {
  // Only blocks the file recorded as incompletely read; any other path may be written.
  if (incompleteFile.empty() || !isSameFile_(path, incompleteFile)) return false;
  log.push_back("MemoFile not saved over " + incompleteFile +
                ": it was not read whole, and what it holds beyond that would be lost");
  return true;
}

int MemoFile::saveAs_(std::string_view path, StringList& log, std::string* error) {
  // Lowercased, so ".MXA" is accepted; answers -1 for a wrong extension, -2 when refused, else the
  // bytes written.
  const std::string ext = lowerCase_(extractFileExt_(path));
  const bool package = ext == ".maz";
  if (!package && ext != ".mxa" && ext != ".mxv") {
    if (error) *error = "not a memo file name (.mxa, .mxv or .maz): " + std::string(path);
    return -1;
  }
  if (refusesToWrite_(path, log)) {
    if (error && !log.empty()) *error = log.back();
    return -2;
  }
  // Holders not yet read still live beside the old name: read them from there
  // before the name moves, or they would be looked for (and saved empty) at
  // the new place.
  if (package ||
      normalizePath_(extractFilePath_(absolutePath(path))) != normalizePath_(getDirectory())) {
    loadUnloadedHolders_(log);
  }
  // Kept so that a failed write restores the name and Filename it had.
  const std::string oldFilename = getField_("Filename");
  const std::string oldName = getName();
  putFileName_(path);
  int result = -1;
  if (package) {
    // Not loaded again from the new folder: a file found there is not this holder's.
    result = packHolders_(path, log, error);
  } else {
    StringList lines;
    writeFileXML_(lines);
    const std::string text = linesToBytes_(lines);
    // On success the result is the length of the XML text.
    if (writeStored(path, text, aDiskIdentity, error) == 0) result = static_cast<int>(text.size());
  }
  if (result < 0) {  // nothing was written: the file keeps the name it is saved under
    putField_("Filename", oldFilename);
    putName_(oldName);
  }
  return result;
}

int MemoFile::writePackage_(std::string_view path, StringList& log, std::string* error) {
  // Unlike saveAs_, the file keeps its name and Filename field.
  loadUnloadedHolders_(log);
  return packHolders_(path, log, error);
}

void MemoFile::loadUnloadedHolders_(StringList& log) {
  for (const ChildEntry& entry : aHolders.aChildren)
    ensureHolderLoaded_(static_cast<MemoHolder&>(*entry.object), log);
}

// The first part is the memo file's XML, then one base64 part per packable holder, each ending
// with the delimiter line.
int MemoFile::packHolders_(std::string_view path, StringList& log, std::string* error) {
  const std::string boundary = packageBoundary();
  const std::string delimiter = "--" + boundary;
  StringList lines{
      "MIME-Version: 1.0",
      "Content-Type: multipart/mixed;",
      "  boundary=\"" + boundary + "\"",
      "Content-Transfer-Encoding: 8bit",
      "",
      delimiter,
      "Content-Type: text/xml; charset=x-sjis",
      "Content-Transfer-Encoding: 8bit",
      "Content-Disposition: inline;",
      "  filename=\"" + headerFileName(changeFileExt_(getFilePathMXA(), ".mxa")) + "\"",
      "",
  };
  // A package is unpacked elsewhere: its holders are found beside its memo file.
  writeFileElement_(lines, "", false);
  lines.emplace_back();
  lines.push_back(delimiter);
  for (int i = 0; i < countOfHolders(); ++i) {
    // Never null here, since i stays below countOfHolders().
    MemoHolder& holder = *holderAt_(i);
    const std::string fileName = holder.getFileName();
    // A holder whose file is missing or did not read has no part: unpacked,
    // an empty part would become a file standing for nodes it never held.
    if (!holder.flagLoaded) {
      showModelMessage_("Not Loaded: " + fileName);
      log.push_back("Not packed, not loaded: " + fileName);
      continue;
    }
    if (holder.flagParseFailed) {
      log.push_back("Not packed, its file could not be read: " + fileName);
      continue;
    }
    lines.insert(lines.end(), {
                                  "Content-Type: text/xml; charset=x-sjis",
                                  "Content-Transfer-Encoding: base64",
                                  "Content-Disposition: attachment;",
                                  "  filename=\"" + headerFileName(fileName) + "\"",
                                  "",
                              });
    StringList holderLines;
    holder.writeFile_(holderLines);
    // Whatever writing the holder could not keep is reported in the log.
    log.insert(log.end(), holder.aWriteLosses.begin(), holder.aWriteLosses.end());
    encodeBase64Lines_(linesToBytes_(holderLines), lines);
    lines.emplace_back();
    lines.push_back(delimiter);
  }
  // The closing delimiter tells a whole package from a cut one.
  lines.back() += "--";
  const std::string text = linesToBytes_(lines);
  std::string packed;
  // The deflated bytes go to disk, but the answer is the size of the text before compression.
  if (deflateBytes_(text, packed) != 0) {
    if (error) *error = "cannot compress " + std::string(path);
    return -1;
  }
  if (writeStored(path, packed, aDiskIdentity, error) != 0) return -1;
  return static_cast<int>(text.size());
}

std::string MemoFile::getHoldersView() const {
  // An empty view reads as "Holders".
  return holdersView.empty() ? std::string("Holders") : holdersView;
}

void MemoFile::putHoldersView_(std::string_view view) { holdersView = view; }

int readMemoFile_(MemoFile& file, const std::string& storedPath, StringList& errors) {
  // On any read failure the file stays cleared and -1 is answered.
  file.clear();
  std::string bytes, why;
  const std::optional<std::string> os = toOsPath_(storedPath);
  if (!os || readFileBytes_(*os, bytes, &why) != 0) {
    errors.push_back(os ? fromOsMessage_(why) : unnamablePathText_(storedPath));
    return -1;
  }
  // Taken now, also for a file too short to read: the window may save over it.
  std::optional<FileIdentity> identity = identityAfter_(*os, bytes);
  // readMemoFileText_ clears the file, which resets aDiskIdentity, so the identity is stored only
  // after it returns.
  const int result = readMemoFileText_(file, std::move(bytes), storedPath, errors);
  file.aDiskIdentity = identity;
  return result;
}

int readMemoFileText_(MemoFile& file, std::string bytes, const std::string& storedPath,
                      StringList& errors) {
  file.clear();
  // Answers -2 for under 100 bytes or at most four words, -3 when no File element is found, else
  // 0.
  if (bytes.size() < 100) return -2;
  StringList lines, words;
  bytesToLines_(bytes, lines);
  bytes.clear();
  toWordList_(lines, words, false);
  if (words.size() <= 4) return -2;
  TTAGNode root;
  // On a markup error the tree built so far is still read.
  TTAGNode::Builder builder(&root, nullptr, errors);
  bool failed = false;
  for (std::string& word : words)
    if (builder.addWord_(std::move(word)) < 0) {
      failed = true;
      break;
    }
  const TTAGNode* element = root.findTag_("File");
  if (!element) return -3;
  file.readTagNode_(*element);
  // Set after the tags are read, so the path the file was read from overrides any Filename field
  // inside it.
  file.putFileName_(storedPath);
  // Cut before </File>, or stopped by a markup error: holders listed after
  // that point are not here, so the file must not be written over as if this
  // were all of it.
  const TTAGNode* open = builder.current();
  // A current element other than the root means some element, such as File, was never closed.
  if (failed || (open && open != &root)) {
    if (!failed) errors.push_back(endsEarly_("</File>", storedPath));
    // Equals the Filename just set, which is what refusesToWrite_ compares paths against.
    file.incompleteFile = file.getFilePathMXA();
  }
  // Reset so a freshly read file starts out unchanged.
  file.flagChanged = false;
  return 0;
}

std::string sharedFileText_(const MemoHolder& first, MemoHolder& second) {
  return "MemoHolder \"" + second.getName() + "\" shares the file " + second.getFileName() +
         " with \"" + first.getName() + "\": it is not saved until it is renamed.";
}

// Answers null when holders already exist; otherwise adds one holder with a fresh node and makes
// it current.
MemoHolder* ensureOneHolder_(MemoFile& file) {
  if (file.countOfHolders() > 0) return nullptr;
  MemoHolder* holder = file.newHolderAt_(0);
  holder->newNode();
  file.aCurHolder = holder;
  return holder;
}

}  // namespace vrk
