#include "model/HolderFileIO.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>

#include "markup/TTAGNode.h"
#include "model/MemoHolder.h"
#include "model/RecordReader.h"
#include "platform/FileIdentity.h"
#include "platform/Path.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/FileIO.h"

namespace vrk {
namespace {

// Bytes read from a file at a time.
constexpr std::size_t kPiece = std::size_t(1) << 16;
// How the inflater names a stream that stops before its end.
constexpr std::string_view kStreamEndsEarly = "zlib stream ends early";

// The words of the record being read, kept for a second reading by the tag
// reader. A word that lies in the piece being fed is kept as a view of it;
// its bytes are copied only when the piece goes (settle), and at once for a
// word the scanner joined across pieces. Copies lie back to back in one buffer.
class RecordWords {
 public:
  // The piece the next words are cut from.
  void feeding(std::string_view piece) { piece_ = piece; }
  void keep(std::string_view word) {
    words_.push_back(inPiece(word) ? Word{word.data(), 0, word.size()} : copied(word));
  }
  // Copies the words still viewed in the piece, which is about to go.
  void settle() {
    for (Word& word : words_)
      if (word.data) word = copied(std::string_view(word.data, word.size));
    piece_ = {};
  }
  std::size_t count() const { return words_.size(); }
  template <class Visit>
  void forEach(Visit&& visit) const {
    for (const Word& word : words_)
      visit(word.data ? std::string_view(word.data, word.size)
                      : std::string_view(copies_).substr(word.offset, word.size));
  }
  // Empty again; a large record's room is given back.
  void clear() {
    if (copies_.capacity() > kPiece) copies_ = std::string();
    copies_.clear();
    words_.clear();
  }

 private:
  struct Word {
    const char* data;    // in the piece; null for a copy
    std::size_t offset;  // of a copy in copies_
    std::size_t size;
  };
  bool inPiece(std::string_view word) const {
    const std::less_equal<const char*> atOrBefore;
    return atOrBefore(piece_.data(), word.data()) &&
           atOrBefore(word.data() + word.size(), piece_.data() + piece_.size());
  }
  Word copied(std::string_view word) {
    const std::size_t offset = copies_.size();
    copies_.append(word);
    return {nullptr, offset, word.size()};
  }

  std::string_view piece_;
  std::string copies_;
  std::vector<Word> words_;
};

bool isPlainText(std::string_view bytes) {
  const auto first = std::find_if_not(bytes.begin(), bytes.end(), [](char c) {
    return isBlankByte(static_cast<unsigned char>(c));
  });
  return first != bytes.end() && *first == '<';
}

// One pass: text is fed in pieces, and words are read as they are cut. A
// record of the common shape goes straight into a node (RecordReader); any
// other child of the Holder element goes through the tag reader and is staged
// and freed as soon as it is finished. Nothing reaches the holder unless the
// text reads without a markup error; a text that breaks off hands over the
// records read whole before the break.
class HolderStream {
 public:
  HolderStream(MemoHolder& holder, StringList& errors, std::string_view source)
      : holder_(holder),
        errors_(errors),
        source_(source),
        scanner_([this](std::string_view word) { take(word); }, false),
        builder_(&root_, nullptr, errors) {}

  // 0, or -1 at a markup error.
  int feed(std::string_view text) {
    recordWords_.feeding(text);
    scanner_.feed(text);
    recordWords_.settle();
    return failed_ ? -1 : 0;
  }

  // 0 when a Holder element was read and handed over; 1 when the text broke
  // off inside it (brokenOff: the stream did; else the text ends before
  // </Holder>): what was read whole is handed over, the record the break went
  // through is not; -1 otherwise (markup error, no Holder element).
  int finish(bool brokenOff = false) {
    if (failed_) return -1;
    if (!element_) element_ = root_.findTag_("Holder");  // an empty <Holder/>
    if (!element_) {
      errors_.push_back("no Holder element");
      return -1;
    }
    const TTAGNode* open = builder_.current();
    const bool cut = brokenOff || (open && open != &root_);
    // Only what closed before the break: a child still open there (a record
    // the tag reader reads) is not drained.
    const bool insideChild = open && open != &root_ && open != element_;
    if (!insideChild) drain();
    if (cut && !brokenOff) errors_.push_back(endsEarly_("</Holder>", source_));
    const std::size_t records = read_.nodes.size();
    holder_.commitRead_(read_);
    if (!cut) return 0;
    errors_.push_back(std::to_string(records) + " records read whole" +
                      (source_.empty() ? std::string() : " from " + std::string(source_)) +
                      "; the rest of the file is not here");
    return 1;
  }

 private:
  void take(std::string_view word) {
    if (failed_) return;
    if (record_.reading()) {
      takeInRecord(word);
    } else if (element_ && builder_.current() == element_ && record_.begin(word, holder_)) {
      recordWords_.keep(word);
    } else {
      addWord(word);
    }
  }

  void takeInRecord(std::string_view word) {
    recordWords_.keep(word);
    switch (record_.take(word)) {
      case RecordReader::Step::kTaken:
        return;
      case RecordReader::Step::kClosed:
        holder_.readRecord_(record_.writtenName(), record_.finish(), read_);
        builder_.skipWords_(recordWords_.count());
        recordWords_.clear();
        return;
      case RecordReader::Step::kRefused:
        // The tag reader reads the record again from its first word.
        recordWords_.forEach([this](std::string_view kept) {
          if (!failed_) addWord(kept);
        });
        recordWords_.clear();
        return;
    }
  }

  void addWord(std::string_view word) {
    if (builder_.addWord_(std::string(word)) < 0) {
      failed_ = true;
      return;
    }
    TTAGNode* current = builder_.current();
    if (element_) {
      if (current == element_) drain();
    } else if (current && current->aParent == &root_ && current->tagName == "Holder") {
      element_ = current;
    }
  }

  void drain() {
    for (const TTAGNode::TagEntry& entry : element_->entries())
      holder_.readHolderEntry_(entry.text, entry.node.get(), read_);
    element_->clearTree();
  }

  MemoHolder& holder_;
  StringList& errors_;
  const std::string_view source_;
  WordScanner scanner_;
  TTAGNode root_;
  TTAGNode::Builder builder_;
  TTAGNode* element_ = nullptr;  // the first Holder element of the root
  RecordReader record_;
  RecordWords recordWords_;  // the words of the record being read, for a second reading
  MemoHolder::ReadState read_;
  bool failed_ = false;
};

// Flags the holder by the outcome: -2 and -3 mark a file that must not be
// written over; 1 (cut short, the records read whole taken) also makes the
// holder read-only, and loaded when it has nodes now (without, a later load
// reads the file again and says why it is empty), and answers -3.
int settle(MemoHolder& holder, int code, std::string_view source) {
  if (code == 1) {
    if (holder.countOfNodes() > 0) holder.flagLoaded = true;
    holder.flagParseFailed = true;
    holder.incompleteFile = source.empty() ? holder.getFileName() : std::string(source);
    return -3;
  }
  if (code == 0) {
    holder.flagLoaded = true;
    holder.incompleteFile.clear();
  }
  if (code != -1) holder.flagParseFailed = code != 0;
  return code;
}

int finished(HolderStream& stream, int fed, bool brokenOff = false) {
  if (fed != 0) return -3;
  const int result = stream.finish(brokenOff);
  return result < 0 ? -3 : result;
}

int readBytes(MemoHolder& holder, std::string_view bytes, StringList& errorLines,
              std::string_view source) {
  HolderStream stream(holder, errorLines, source);
  if (isPlainText(bytes)) return settle(holder, finished(stream, stream.feed(bytes)), source);
  std::string why;
  bool gaveText = false;
  const int inflated = inflateTo_(
      bytes,
      [&](std::string_view text) {
        gaveText = true;
        return stream.feed(text);
      },
      &why);
  // Only a stream cut short keeps what came before; one that breaks or
  // passes the cap is refused whole.
  const bool cutShort = why == kStreamEndsEarly;
  if (inflated == -1 && (!gaveText || !cutShort)) {
    errorLines.push_back("not a holder file: " + why);
    return settle(holder, -2, source);
  }
  if (inflated == -1) {
    errorLines.push_back("compressed stream broken off: " + why +
                         (source.empty() ? std::string() : ": " + std::string(source)));
    return settle(holder, finished(stream, 0, true), source);
  }
  return settle(holder, finished(stream, inflated), source);
}

}  // namespace

std::string endsEarly_(std::string_view closingTag, std::string_view source) {
  return "incomplete: the file ends early, before its " + std::string(closingTag) +
         (source.empty() ? "" : ": " + std::string(source));
}

int readHolderBytes_(MemoHolder& holder, std::string_view bytes, StringList& errorLines) {
  return readBytes(holder, bytes, errorLines, {});
}

int readHolderFile_(MemoHolder& holder, const std::string& storedPath, StringList& errorLines) {
  const std::optional<std::string> os = toOsPath_(storedPath);
  std::ifstream in;
  if (os) in.open(*os, std::ios::binary);
  if (!in) {
    errorLines.push_back(os ? "cannot open " + storedPath : unnamablePathText_(storedPath));
    return -1;
  }
  // Plain text streams from the file piece by piece; a compressed file is read
  // whole and streams out of the inflater.
  // Every byte read is hashed on its way, for the file's identity: a file
  // another program changes after this read is then not written over unasked.
  IdentityHasher hasher;
  std::string piece(kPiece, '\0');
  const auto readPiece = [&] {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    const std::string_view got(piece.data(), static_cast<std::size_t>(in.gcount()));
    hasher.add_(got);
    return got;
  };
  std::string head;
  while (isBlank_(head) && in) head += readPiece();
  if (!isPlainText(head)) {
    std::string bytes;
    std::string why;
    if (readFileBytes_(*os, bytes, &why) != 0) {
      errorLines.push_back(fromOsMessage_(why));
      return -1;
    }
    const int code = readBytes(holder, bytes, errorLines, storedPath);
    if (code == 0) holder.aDiskIdentity = identityAfter_(*os, bytes);
    return code;
  }
  HolderStream stream(holder, errorLines, storedPath);
  int code = stream.feed(head);
  for (std::string_view next = readPiece(); code == 0 && !next.empty(); next = readPiece())
    code = stream.feed(next);
  if (in.bad()) {
    errorLines.push_back("cannot read " + storedPath);
    return -1;
  }
  code = settle(holder, finished(stream, code), storedPath);
  // Read whole only when it parsed: a failed read stops early.
  if (code == 0) holder.aDiskIdentity = identityAfter_(*os, hasher);
  return code;
}

}  // namespace vrk
