/*
 * Keeps a record of "key=value" field lines, memo text lines, an optional comment and an optional
 * binary content, and builds markup writing, file attaching, saving, searching and replacing on
 * them. Field values are stored as written, usually quoted, and getField_ returns them so, which
 * is why comparisons use texts such as "\"binary\"". loadContent_ finds or downloads a file, picks
 * an attach-table row by its extension, fills the memo or the content, then records Content-Type,
 * Filename and Content-Transfer-Encoding, which saveContent_ later reads to choose how to write.
 * Writing goes fields, memo, comment; readFieldTag_ and readCommentTag_ read the Field and Comment
 * elements back.
 */
#include "model/MemoBasic.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "markup/TTAGNode.h"
#include "model/FieldLine.h"
#include "model/ModelServices.h"
#include "model/TContent.h"
#include "platform/Path.h"
#include "text/CharEX.h"
#include "text/FileIO.h"
#include "text/ForeignChar.h"
#include "text/Format.h"
#include "text/LineLists.h"
#include "text/StringEX.h"

namespace vrk {

// The key must be followed at once by "=": "Color" matches "color=..." but neither "Colors=..."
// nor "Color =...", and a key holding "=" never matches.
bool isFieldOf_(std::string_view line, std::string_view key) {
  return line.size() > key.size() && line[key.size()] == '=' &&
         sameText_(line.substr(0, key.size()), key) && key.find('=') == std::string_view::npos;
}

void fieldValues_(const StringList& fields, std::span<const std::string_view> keys,
                  std::span<std::string_view> values) {
  // A value not yet found is a view of no data; a found one points into its line.
  std::fill(values.begin(), values.end(), std::string_view());
  std::size_t missing = keys.size();
  for (const std::string& line : fields) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      // Each key takes its first matching line, and the scan stops once every key is found. A
      // found empty value such as "k=" still has non-null data, so callers tell it from a missing
      // key by data(); the views point into fields and hold only while its lines are unchanged.
      if (values[k].data() || !isFieldOf_(line, keys[k])) continue;
      values[k] = std::string_view(line).substr(keys[k].size() + 1);
      if (--missing == 0) return;
    }
  }
}

namespace {

namespace fs = std::filesystem;

// Returns -1 when the stored path has no system form, else the result of writeFileAtomic_.
int writeBytes(std::string_view storedPath, std::string_view bytes) {
  const std::optional<std::string> os = toOsPath_(storedPath);
  return os ? writeFileAtomic_(*os, bytes) : -1;
}

// Whether the file goes to the memo (text) or to the content (bytes).
enum class Target { memo, content };

// One row of the attach table: the type and encoding written into the fields, where the file's
// data goes, and the extensions that select the row.
struct AttachRow {
  std::string_view type;
  std::string_view encoding;
  Target target;
  std::string_view extensions;  // blank-separated, lower case
};

// Attach table by extension; the sgml type is spelt "test/sgml" in stored files.
constexpr std::array<AttachRow, 19> kAttachTable{{
    {"image/jpeg", "binary", Target::content, ".jpe .jpg .jpeg"},
    {"image/bmp", "binary", Target::content, ".bmp"},
    {"image/png", "binary", Target::content, ".png"},
    {"image/tiff", "binary", Target::content, ".tif"},
    {"image/gif", "binary", Target::content, ".gif"},
    {"image/ico", "binary", Target::content, ".ico"},
    {"image/x-wmf", "binary", Target::content, ".wmf .emf"},
    {"text/plain", "8bit", Target::memo, ".txt .log"},
    {"text/plain", "8bit", Target::memo,
     ".asm .awk .csh .dtd .sh .eml .el .lsp .lisp .ini .bat .wsh .pas .inc .pl .bas .c .cpp .h "
     ".hpp .py .rb .php .csv"},
    {"text/plain", "Poser", Target::memo, ".cr2 .lt2 .pz3 .pz2 .pp2 .hd2 .fc2"},
    {"text/plain", "PoserLike", Target::memo, ".tv"},
    {"text/html", "8bit", Target::memo, ".html .htm .shtml .shtm .phtml .phtm"},
    {"text/xml", "8bit", Target::memo, ".xml"},
    {"test/sgml", "8bit", Target::memo, ".sgm .sgml"},
    {"text/css", "8bit", Target::memo, ".css"},
    {"text/javascript", "8bit", Target::memo, ".js"},
    {"text/x-java-source", "8bit", Target::memo, ".java"},
    {"application/x-tex", "8bit", Target::memo, ".tex"},
    {"application/octet-stream", "binary", Target::content, ""},  // any other
}};

const AttachRow& attachRowFor(std::string_view path) {
  // Rows are tried in order and the first whole-entry match wins. Every extension starts with "."
  // and dots only begin list entries, so a match starts at an entry, and the check after it
  // rejects prefixes: ".h" is not taken from ".hpp" but from ".h ". Example: "Report.CPP" gives
  // text/plain, 8bit, memo; no extension or a bare "." gives the last row.
  const std::string ext = lowerCase_(extractFileExt_(path));
  if (ext.empty() || ext == ".") return kAttachTable.back();
  for (const AttachRow& row : kAttachTable) {
    for (std::size_t pos = row.extensions.find(ext); pos != std::string_view::npos;
         pos = row.extensions.find(ext, pos + 1)) {
      const std::size_t end = pos + ext.size();
      if (end == row.extensions.size() || row.extensions[end] == ' ') return row;
    }
  }
  return kAttachTable.back();
}

// The attach step on a local file: the content's size, 0 for a text file
// read into the memo, -1 vanished, -2 unreadable.
int attachFile(MemoBasic& record, const std::string& path, const AttachRow& row) {
  // Content rows pass straight to loadContentFile_, whose result is returned; memo rows read the
  // file's bytes and split them into memo lines.
  if (row.target == Target::content) return record.loadContentFile_(path, row.type, row.encoding);
  std::string bytes;
  const std::optional<std::string> os = toOsPath_(path);
  if (!os || readFileBytes_(*os, bytes) != 0) return -2;
  bytesToLines_(bytes, record.aMemo);
  return 0;
}

// Appends a key as an attribute name that reads back unchanged.
// The bytes replaced are below 0x40, where no trail byte lies.
void appendAttributeKey(std::string& out, std::string_view key) {
  // Only the part appended here is scanned, so text already in out is left alone; example: the key
  // "my key" is written as "my_key".
  const std::size_t from = out.size();
  out.append(foreignCharsAsReferences_(key));
  for (std::size_t i = from; i < out.size(); ++i) {
    const char c = out[i];
    if (isBlankByte(static_cast<unsigned char>(c)) || c == '\'' || c == '"' || c == '>')
      out[i] = '_';
  }
}

// A memo or comment line as written: escaped, then "<BR/>".
void addBrLine(LineSink out, std::string_view line) {
  std::string& written = out.open();
  appendEscapedXML_(written, line);
  written += "<BR/>";
  out.close();
}

}  // namespace

std::string quoted_(std::string_view value) {
  // The value is wrapped as it is; a double quote inside it is not escaped.
  std::string quoted(1, '"');
  return quoted.append(value).append(1, '"');
}

MemoBasic::MemoBasic(TObjectNamed* owner) : TObjectNamed(owner) {}

MemoBasic::~MemoBasic() = default;

// The content object is emptied but kept; the field and memo lines are dropped before the base
// clear, whose result is returned.
int MemoBasic::clear() {
  aMemo.clear();
  aFields.clear();
  if (aContent) aContent->clear();
  return TObjectNamed::clear();
}

std::unique_ptr<TObjectNamed> MemoBasic::deepCopy() const {
  // The copy has the same owner and takes all data through assign_.
  auto copy = std::make_unique<MemoBasic>(aOwner);
  copy->assign_(*this);
  return copy;
}

void MemoBasic::assign_(const TObjectNamed& source) {
  // Anything but a MemoBasic, and the record itself, are ignored. Without a source comment an
  // existing comment is emptied but stays present; the content is copied into an object of this
  // record's own, created when needed and removed when the source has none.
  const auto* record = dynamic_cast<const MemoBasic*>(&source);
  if (!record || record == this) return;
  aFields = record->aFields;
  if (record->aComment)
    aComment = record->aComment;
  else if (aComment)
    aComment->clear();
  aMemo = record->aMemo;
  if (record->aContent) {
    if (!aContent) aContent = std::make_unique<TContent>();
    aContent->assign_(*record->aContent);
  } else if (aContent) {
    aContent->clear();
    aContent.reset();
  }
}

int MemoBasic::_writeTSL_deep_(StringList& lines, std::string_view indent) {
  // Always 0; fields, memo and comment are written in this order.
  writeFields_(lines, indent);
  writeMemo_(lines, indent);
  writeComment_(lines, indent);
  return 0;
}

// This record takes nothing from a tag node as a whole.
void MemoBasic::readTagNode_(const TTAGNode&) {}

int MemoBasic::loadContent_(std::string_view source, std::string_view fileName) {
  // Sources are told by their first five bytes, letter case ignored: "http:" or "https" download
  // to the temporary folder (-8 when that fails), "file:" is normalised (-7 when it is no file),
  // anything else must be an existing file (-6). The download is deleted whatever attaching
  // returned. The fields are written only on success, naming fileName when given, else the source
  // itself, a URL included.
  const std::string prefix = lowerCase_(source.substr(0, 5));
  std::string path(source);
  std::optional<std::string> downloaded;  // the copy's system name, deleted after reading
  if (prefix == "http:" || prefix == "https") {
    path = getTempDir() + urlToFileName_(source);
    downloaded = toOsPath_(path);
    if (!downloaded ||
        modelServices().downloader->download(std::string(source), *downloaded, nullptr) != 0)
      return -8;
  } else if (prefix == "file:") {
    path = normalizePath_(source);
    if (!isFile_(path)) return -7;
  } else if (!isFile_(path)) {
    return -6;
  }

  const AttachRow& row = attachRowFor(path);
  const int result = attachFile(*this, path, row);
  if (downloaded) {
    std::error_code ec;
    fs::remove(*downloaded, ec);
  }
  if (result >= 0) putContentFields_(fileName.empty() ? source : fileName, row.type, row.encoding);
  return result;
}

int MemoBasic::saveContent_(std::string_view path) {
  // The encoding field is compared with its quotes, as stored. Binary content writes its bytes and
  // returns their count, -2 without data; "URL" writes a small link page; any other encoding
  // writes the memo, -1 when it is empty.
  const std::string enc = getField_("Content-Transfer-Encoding");
  const std::string ext = lowerCase_(extractFileExt_(path));
  const bool zTarget = ext == ".z";
  // The record's own file name matters only for a .z target, which then takes only a .z content.
  const bool zSource = zTarget && lowerCase_(extractFileExt_(getFilename())) == ".z";

  const std::string dir = extractFilePath_(path);
  // The target folder is created first; -1 when it cannot be, before anything is written.
  if (!dir.empty()) {
    const std::optional<std::string> osDir = toOsPath_(dir);
    std::error_code ec;
    if (!osDir) return -1;
    fs::create_directories(*osDir, ec);
    if (!fs::is_directory(*osDir, ec)) return -1;
  }

  // A .z target only ever receives a content that is itself a .z file.
  if (enc == "\"binary\"") {
    if (!aContent || !aContent->aData || (zTarget && !zSource)) return -2;
    if (writeBytes(path, *aContent->aData) != 0) return -1;
    return static_cast<int>(aContent->aData->size());
  }
  StringList page;
  if (enc == "\"URL\"")
    writeLinkHTML_(page, getName(), getField_("Filename"));
  else if (aMemo.empty() || (zTarget && !zSource))
    return -1;
  std::string text = linesToBytes_(enc == "\"URL\"" ? page : aMemo);
  // A browser reads a page: what Shift_JIS cannot hold goes as a reference.
  // Other text files, and a page in UTF-8, keep their bytes, which vrk reads
  // back as they were.
  const bool toPage = ext == ".html" || ext == ".htm";
  // Example: a memo that is not UTF-8 saved as "a.htm" gets references; saved as "a.txt", or a
  // UTF-8 memo saved as "a.htm", it keeps its bytes. The link page always gets references.
  if (enc == "\"URL\"" || (toPage && !isUtf8Text_(aMemo))) text = foreignCharsAsReferences_(text);
  if (writeBytes(path, text) != 0) return -1;
  // The count returned is of the bytes written, after any references.
  return static_cast<int>(text.size());
}

std::string MemoBasic::getTempDir() const {
  // The services' folder wins, then $TMPDIR, then "/tmp/"; the result always ends in a separator.
  std::string dir = modelServices().tempDir;
  if (dir.empty()) {
    const char* env = std::getenv("TMPDIR");
    if (env && *env) dir = fromOsPath_(env);
  }
  if (dir.empty()) return "/tmp/";
  if (!isPathSeparatorAt(dir, dir.size() - 1)) dir += '/';
  return dir;
}

Colour MemoBasic::getColor() const {
  const std::string text = unquote_(getField_("Color"));
  // An absent or empty Color field gives 0xFFFFFF; other text goes to textToColour_ with its
  // quotes removed.
  return text.empty() ? Colour{0xFFFFFF} : textToColour_(text);
}

// --- fields

int MemoBasic::getIndexField_(std::string_view key) const {
  // The first matching line wins; -1 when none matches.
  const auto it = std::find_if(aFields.begin(), aFields.end(),
                               [key](const std::string& line) { return isFieldOf_(line, key); });
  return it == aFields.end() ? -1 : static_cast<int>(it - aFields.begin());
}

std::string MemoBasic::getField_(std::string_view key) const {
  const int index = getIndexField_(key);
  // The value is returned raw, quotes included; an absent key and an empty value both give "".
  return index < 0 ? std::string() : aFields[index].substr(key.size() + 1);
}

int MemoBasic::putField_(std::string_view key, std::string_view value) {
  const int index = getIndexField_(key);
  // An absent key is appended even with an empty value ("key="). A present key with an empty value
  // is removed, and the index returned then names the line that followed it. A replaced value
  // keeps the stored key's spelling: key "color" on "Color=..." leaves "Color=".
  if (index < 0) {
    aFields.push_back(std::string(key) + "=" + std::string(value));
    return static_cast<int>(aFields.size()) - 1;
  }
  if (value.empty())
    aFields.erase(aFields.begin() + index);
  else
    aFields[index] = aFields[index].substr(0, key.size() + 1) + std::string(value);
  return index;
}

std::string MemoBasic::removeField_(std::string_view key) {
  const int index = getIndexField_(key);
  if (index < 0) return {};
  // The whole line, "key=value", is handed back; "" when the key is absent.
  std::string line = std::move(aFields[index]);
  aFields.erase(aFields.begin() + index);
  return line;
}

// Only the exact stored text "\"true\"" counts; a value without quotes reads as false.
bool MemoBasic::isReadOnly() const { return getField_("FlagReadOnly") == "\"true\""; }

// The quoted text is never empty, so putField_ never deletes the line here.
void MemoBasic::putReadOnly_(bool flag) { putField_("FlagReadOnly", quoted_(boolText_(flag))); }

std::string MemoBasic::getFilename() const { return unquote_(getField_("Filename")); }

// --- keyword search

namespace {

bool linesHaveKeyword(const StringList& lines, std::string_view keyword, bool ignore) {
  // Lines are searched as one text joined by CR LF; only a keyword that holds
  // a line break can match across lines, so the others go line by line.
  if (keyword.find_first_of("\r\n") != std::string_view::npos) {
    return findKeywordIn_(linesToBytes_(lines), keyword, ignore) != std::string_view::npos;
  }
  for (const std::string& line : lines) {
    if (findKeywordIn_(line, keyword, ignore) != std::string_view::npos) return true;
  }
  return false;
}

bool grepPart(const StringList& lines, std::string_view keyword, bool ignore, StringList& out,
              std::string_view label) {
  // Each hit is labelled with its running number among the hits, not its line number: the second
  // hit reads "Memo:000002:" followed by the line grepLines_ gave back.
  StringList hits;
  grepLines_(&lines, keyword, &hits, ignore, true, false, kMatchContains);
  for (std::size_t k = 0; k < hits.size(); ++k) {
    out.push_back(std::string(label) + *formatInteger_("%.6d", static_cast<std::int64_t>(k + 1)) +
                  ":" + hits[k]);
  }
  return !hits.empty();
}

int replacePart(StringList& lines, std::string_view find, std::string_view replacement, bool ignore,
                StringList& log, std::string_view label) {
  // Unlike grepPart, the log names the line's own number ("replace Memo 000003" for the third
  // line), and a line counts only when its text actually changed.
  int changed = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (findKeywordIn_(lines[i], find, ignore) == std::string_view::npos) continue;
    std::string replaced = replaceAll_(lines[i], find, replacement, ignore);
    if (replaced == lines[i]) continue;
    lines[i] = std::move(replaced);
    log.push_back(std::string(label) + *formatInteger_("%.6d", static_cast<std::int64_t>(i + 1)));
    ++changed;
  }
  return changed;
}

}  // namespace

bool MemoBasic::findKeyword_(std::string_view keyword, bool ignore, bool inFields, bool inComment,
                             bool inMemo, bool inName) const {
  // Parts are tried name, memo, comment, fields, stopping at the first hit; an empty keyword finds
  // nothing.
  if (keyword.empty()) return false;
  if (inName && findKeywordIn_(getName(), keyword, ignore) != std::string_view::npos) return true;
  if (inMemo && linesHaveKeyword(aMemo, keyword, ignore)) return true;
  if (inComment && aComment && linesHaveKeyword(*aComment, keyword, ignore)) return true;
  return inFields && linesHaveKeyword(aFields, keyword, ignore);
}

bool MemoBasic::grepKeyword_(std::string_view keyword, bool ignore, StringList& out, bool inFields,
                             bool inComment, bool inMemo, bool inName) const {
  if (keyword.empty()) return false;
  bool found = false;
  if (inName) {
    const std::string name = getName();
    if (findKeywordIn_(name, keyword, ignore) != std::string_view::npos) {
      out.push_back("Name:" + name);
      found = true;
    }
  }
  // The part is searched before found is read, so every chosen part adds its hits even after an
  // earlier one matched.
  if (inMemo) found = grepPart(aMemo, keyword, ignore, out, "Memo:") || found;
  if (inComment && aComment) found = grepPart(*aComment, keyword, ignore, out, "Comment:") || found;
  if (inFields) found = grepPart(aFields, keyword, ignore, out, "Fields:") || found;
  return found;
}

int MemoBasic::replaceKeyword_(std::string_view find, std::string_view replacement, StringList& log,
                               bool inFields, bool inComment, bool inMemo, bool inName,
                               bool ignore) {
  if (find.empty()) return 0;
  int changed = 0;
  // A rename counts as one change however often the name matched; the other parts count changed
  // lines.
  if (inName) {
    const std::string name = getName();
    const std::string renamed = replaceAll_(name, find, replacement, ignore);
    if (renamed != name) {
      putName_(renamed);
      log.push_back("replace name " + renamed);
      ++changed;
    }
  }
  if (inMemo) changed += replacePart(aMemo, find, replacement, ignore, log, "replace Memo ");
  if (inComment && aComment) {
    changed += replacePart(*aComment, find, replacement, ignore, log, "replace Comment ");
  }
  if (inFields) changed += replacePart(aFields, find, replacement, ignore, log, "replace Field ");
  return changed;
}

// --- markup

int MemoBasic::writeComment_(LineSink out, std::string_view indent) const {
  // A missing comment, or one of blank lines only, writes nothing and gives -1; otherwise every
  // line is written, blank ones too, and the count is of lines.
  if (!aComment || std::all_of(aComment->begin(), aComment->end(),
                               [](const std::string& line) { return isBlank_(line); }))
    return -1;
  out.add({indent, "  <Comment>"});
  for (const std::string& line : *aComment) addBrLine(out, line);
  out.add({indent, "  </Comment>"});
  return static_cast<int>(aComment->size());
}

int MemoBasic::writeFields_(LineSink out, std::string_view indent) const {
  return writeFieldLines_(aFields, out, indent);
}

int MemoBasic::writeFieldLines_(const StringList& fields, LineSink out, std::string_view indent) {
  // Only "key=value" lines make attributes; without one no element is written
  // (an empty one would not read back as a field).
  if (std::none_of(fields.begin(), fields.end(),
                   [](const std::string& line) { return line.find('=') != std::string::npos; }))
    return -1;
  // All fields go into one Field element on one line. Each line, key and value is trimmed, and one
  // pair of quotes comes off the value before it is escaped and quoted again: ' Color = "#FF0000"
  // ' gives Color="#FF0000". The count returned is of attributes written.
  std::string& element = out.open();
  element.append(indent).append("  <Field ");
  int count = 0;
  for (const std::string& field : fields) {
    const std::string_view line = trimView_(field);
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    appendAttributeKey(element, trimView_(line.substr(0, eq)));
    element += "=\"";
    appendEscapedXML_(element, unquoteView_(trimView_(line.substr(eq + 1))));
    element += "\" ";
    ++count;
  }
  element += "/>";
  out.close();
  return count;
}

int MemoBasic::writeMemo_(LineSink out, std::string_view) const {
  // Memo lines are written without indent; the count is of memo lines.
  for (const std::string& line : aMemo) addBrLine(out, line);
  return static_cast<int>(aMemo.size());
}

void MemoBasic::readFieldTag_(const TTAGNode& element) {
  if (element.aAttrs) readFieldAttrs_(*element.aAttrs);
}

void MemoBasic::readFieldAttrs_(StringList attrs) {
  // With no fields yet the attribute list is taken whole, as it is. Otherwise each "key=value" is
  // merged through putField_: a known key is replaced, a new one appended, an empty value removes
  // the key, and an entry without "=" is dropped.
  if (aFields.empty()) {
    aFields = std::move(attrs);
    return;
  }
  for (const std::string& attr : attrs) {
    const std::size_t eq = attr.find('=');
    if (eq != std::string::npos) putField_(attr.substr(0, eq), attr.substr(eq + 1));
  }
}

void MemoBasic::readCommentTag_(const TTAGNode& element) {
  // The comment is emptied or created first. Text gathers in pending and each BR ends a line,
  // matching writeComment_, which ends every line with <BR/>; text after the last BR is not added.
  // Other elements are kept as their markup text.
  if (aComment)
    aComment->clear();
  else
    aComment.emplace();
  std::string pending;
  for (const TTAGNode::TagEntry& entry : element.entries()) {
    if (!entry.node) {
      pending += entry.text;
    } else if (trim_(entry.node->tagName) == "BR") {
      aComment->push_back(std::move(pending));
      pending.clear();
    } else {
      keepElementAsText_(entry.text, *entry.node, pending, *aComment);
    }
  }
}

void MemoBasic::keepElementAsText_(std::string_view tagWord, const TTAGNode& element,
                                   std::string& pending, StringList& lines) {
  // Iterative, so that no nesting depth can exhaust the stack.
  struct Open {
    const TTAGNode* node;
    std::size_t next;
  };
  // Example: "<b>x<BR/>y</b>" pushes "<b>x" as a line and leaves "y</b>" pending, so a BR inside
  // an element still splits lines. The start tag's text comes from the entry and the end tag from
  // endTagName.
  std::vector<Open> open{{&element, 0}};
  pending += tagWord;
  while (!open.empty()) {
    // top refers into open and is not used after push_back, which may move the elements.
    Open& top = open.back();
    if (top.next == top.node->count()) {
      // An element written empty ("<x/>") has no end tag to give back.
      if (!top.node->endTagName.empty()) pending += "</" + top.node->endTagName + ">";
      open.pop_back();
      continue;
    }
    const TTAGNode::TagEntry& entry = top.node->entries()[top.next++];
    if (!entry.node) {
      pending += entry.text;
    } else if (trim_(entry.node->tagName) == "BR") {
      lines.push_back(std::move(pending));
      pending.clear();
    } else {
      pending += entry.text;
      open.push_back({entry.node.get(), 0});
    }
  }
}

// --- contents

int MemoBasic::loadContentFile_(std::string_view file, std::string_view type,
                                std::string_view encoding) {
  // The content object is created when missing; type and encoding are set before the file is
  // loaded, and the result of loadFile_ is returned.
  if (!aContent) aContent = std::make_unique<TContent>();
  aContent->contentType = type;
  aContent->transferEncoding = encoding;
  return aContent->loadFile_(std::string(file));
}

int MemoBasic::loadContentStream_(std::string_view bytes, std::string_view type,
                                  std::string_view encoding) {
  // As loadContentFile_, with bytes already in memory; the result of loadStream_ is returned.
  if (!aContent) aContent = std::make_unique<TContent>();
  aContent->contentType = type;
  aContent->transferEncoding = encoding;
  return aContent->loadStream_(bytes);
}

void MemoBasic::putContentFields_(std::string_view fileName, std::string_view type,
                                  std::string_view encoding) {
  // Every value is stored quoted, so even an empty fileName writes a Filename line, never a
  // deletion.
  putField_("Content-Type", quoted_(type));
  putField_("Filename", quoted_(fileName));
  putField_("Content-Transfer-Encoding", quoted_(encoding));
}

int MemoBasic::makeBlankImage() {
  // The content object keeps "8bit" while the record's field says binary.
  const int size = loadContentStream_(makeBlankBmp(), "image/bmp", "8bit");
  // Filename is left as it was.
  putField_("Content-Transfer-Encoding", "\"binary\"");
  putField_("Content-Type", "\"image/bmp\"");
  return size;
}

int MemoBasic::parseContentFromMemo() {
  // With no Content-Type field an existing content is dropped and -1 returned. Otherwise a missing
  // content is built by parsing the memo as MIME, even when Content-Type is absent, and an
  // existing one is left as it is; the result is then 0.
  if (getField_("Content-Type").empty() && aContent) {
    aContent->clear();
    aContent.reset();
    return -1;
  }
  if (!aContent) {
    aContent = std::make_unique<TContent>();
    aContent->parseMIME_(aMemo);
  }
  return 0;
}

}  // namespace vrk
