// Memo files: the ".mxa" text, reading it back, holder list, lazy holders and
// saving into another folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "model/HolderFileIO.h"
#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/ModelTestSupport.h"
#include "platform/Path.h"
#include "text/Basic.h"
#include "text/FileIO.h"

namespace vrk {
namespace {

using modeltest::FixedServices;
using modeltest::readFile;
using modeltest::ScratchDir;

// Joins VRK_FIXTURES, the "memofile" folder and the name; with an empty name it gives the folder
// with a trailing slash, which is how getDirectory reports a folder (see the read-back checks
// below).
std::string fixture(std::string_view name) {
  return std::string(VRK_FIXTURES) + "/memofile/" + std::string(name);
}

// Flattens the holder list into its names in list order, so one comparison checks both order and
// any suffixes the model added to keep names unique.
StringList holderNames(const MemoFile& file) {
  HolderList list;
  file.listHolders_(list);
  StringList names;
  for (const auto& [name, holder] : list) names.push_back(name);
  return names;
}

// Produces the exact bytes a save would write: writeFileXML_ fills the lines and linesToBytes_
// joins them; the const_cast exists only because writeFileXML_ takes a non-const file.
std::string mxaText(const MemoFile& file) {
  StringList lines;
  const_cast<MemoFile&>(file).writeFileXML_(lines);
  return linesToBytes_(lines);
}

// A File element with the given Field attributes and children, padded with
// line ends to `size` bytes.
std::string mxaText(std::string_view fields, std::string_view children, std::size_t size = 100) {
  // The Field element is always emitted, so empty `fields` still yields a Field line; ReadingRules
  // relies on this fixed frame and varies only the attributes and the children.
  std::string text = "<File name=\"t\">\r\n  <Field " + std::string(fields) + " />\r\n" +
                     std::string(children) + "</File>\r\n";
  // Text already longer than `size` is kept whole; padding only grows the text, so the 99-byte
  // case is exactly 99 bytes and the 300-byte case exactly 300.
  if (text.size() < size) text.append(size - text.size(), '\n');
  return text;
}

// Writer and reader must agree byte for byte: the model built here must serialise to golden.mxa,
// and the same fixture read back and serialised again must give the same bytes.
TEST(MemoFileText, GoldenBytesFromTheModelAndBackThroughTheReader) {
  FixedServices services;
  const std::string golden = readFile(fixture("golden.mxa"));

  MemoFile built;
  built.putFileName_("/data/memo/work.mxa");
  built.putField_("CurrentHolder", "\"Ideas\"");
  built.putField_("Version", "\"0.1\"");
  // Memo lines are held as Shift_JIS bytes, so a literal with non-ASCII text must be converted
  // before it enters the model.
  built.aMemo.push_back(utf8LiteralToSjis("表示 & memo"));
  // The golden bytes carry no comment line, so setting aComment checks that writeFileXML_ leaves
  // it out.
  built.aComment = StringList{"a comment is not written"};
  built.addHolder_(built.createHolder(), "Ideas");
  std::unique_ptr<MemoHolder> archive = built.createHolder();
  archive->putReadOnly_(true);
  archive->putField_("FileExt", "\".mhz\"");
  built.addHolder_(std::move(archive), "Archive");
  built.addHolder_(built.createHolder(), "a&b");
  EXPECT_EQ(mxaText(built), golden);

  MemoFile read;
  StringList errors;
  // 0 means the file was read; ReadingRules shows -2 for text that is too short and -3 without a
  // File element, and FoldersAndHoldersOfAnyName shows -1 for a file that cannot be opened.
  ASSERT_EQ(readMemoFile_(read, fixture("golden.mxa"), errors), 0);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(holderNames(read), (StringList{"Ideas", "Archive", "a&b"}));
  // CurrentHolder was stored as "Ideas"; looking it up as "ideas" returns the same holder, so
  // holder lookup ignores letter case.
  EXPECT_EQ(read.aCurHolder, read.findHolder_("ideas"));
  EXPECT_EQ(read.getFilename(), fixture("golden.mxa"));
  EXPECT_EQ(read.getName(), "golden");
  EXPECT_EQ(read.getDirectory(), fixture(""));
  EXPECT_FALSE(read.flagChanged);
  // Holders are read lazily: reading the memo file loads no holder file, so Ideas has no nodes
  // until ensureHolderLoaded_ is called.
  EXPECT_FALSE(read.findHolder_("Ideas")->flagLoaded);
  EXPECT_EQ(read.findHolder_("Ideas")->countOfNodes(), 0);
  EXPECT_EQ(read.findHolder_("Archive")->getFileName(), fixture("Archive.mhz"));

  // Without this the Filename field would hold the fixture path and the second comparison with the
  // golden bytes would fail.
  read.putFileName_("/data/memo/work.mxa");
  EXPECT_EQ(mxaText(read), golden);
}

// Each case writes a small memo text, reads it, and checks the result code, holder names, current
// holder, memo lines and reported errors.
TEST(MemoFileText, ReadingRules) {
  FixedServices services;
  ScratchDir dir;
  struct Case {
    const char* title;
    std::string text;
    int result;
    StringList names;
    const char* current;  // null: no current holder
    StringList memo;
    // True when the reader must report at least one markup error in its list.
    bool markupErrors;
  };
  const std::string oneHolder = "<Holder name=\"x\"></Holder>";
  // Worked example for the first case: "a" is listed, then "A" differs only in letter case, so it
  // is renamed "A_00". The 100/99 pair shows the size limit is on bytes, not on well-formedness.
  const Case cases[] = {
      {"a second name in other letter case gets the index of the first",
       mxaText("", "<Holder name=\"a\"></Holder><Holder name=\"A\"></Holder>"),
       0,
       {"a", "A_00"},
       "a",
       {},
       false},
      {"CurrentHolder is trimmed and lower-cased",
       mxaText("CurrentHolder=\" IDEAS \"", oneHolder + "<Holder name=\"Ideas\"></Holder>"),
       0,
       {"x", "Ideas"},
       "Ideas",
       {},
       false},
      {"CurrentHolder naming no holder gives none",
       mxaText("CurrentHolder=\"gone\"", oneHolder),
       0,
       {"x"},
       nullptr,
       {},
       false},
      {"without name a holder is named by the time; an empty name stays empty",
       mxaText("", "<Holder></Holder><Holder name=\"\"></Holder>"),
       0,
       {"20241208 101010 ", ""},
       "20241208 101010 ",
       {},
       false},
      {"memo lines end at BR; text after the last BR is dropped",
       mxaText("k=\"v\"", "one<BR/>two<BR/>three"),
       0,
       {},
       nullptr,
       {"one", "two"},
       false},
      {"100 bytes are enough", mxaText("", oneHolder, 100), 0, {"x"}, "x", {}, false},
      {"99 bytes are too short even when well-formed",
       mxaText("", oneHolder, 99),
       -2,
       {},
       nullptr,
       {},
       false},
      {"4 words are too few however long", mxaText("", "<BR/>", 300), -2, {}, nullptr, {}, false},
      {"no File element",
       replaceAll_(mxaText("", oneHolder), "File", "Elif"),
       -3,
       {},
       nullptr,
       {},
       false},
      {"a markup error keeps what was built before it",
       mxaText("", oneHolder + "<Holder name=\"y\"></Wrong>"),
       0,
       {"x", "y"},
       "x",
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Every case writes the same t.mxa in the scratch folder, so `path` is the same for all cases
    // and only the text differs.
    const std::string path = dir.write("t.mxa", c.text);
    MemoFile file;
    StringList errors;
    // ASSERT ends the whole test on a wrong code, since the later checks assume the reader got
    // that far.
    ASSERT_EQ(readMemoFile_(file, path, errors), c.result);
    EXPECT_EQ(holderNames(file), c.names);
    // A null `current` requires no current holder; otherwise aCurHolder must be the very holder
    // that findHolder_ returns for that name.
    EXPECT_EQ(file.aCurHolder, c.current ? file.findHolder_(c.current) : nullptr);
    EXPECT_EQ(file.aMemo, c.memo);
    EXPECT_EQ(!errors.empty(), c.markupErrors);
    // Read only up to a markup error: not written over as if it were all.
    EXPECT_EQ(file.incompleteFile, c.markupErrors ? path : "");
    // Only a file that was understood takes the name, so nothing is saved over the others.
    EXPECT_EQ(file.getFilename(), c.result == 0 ? path : "");
  }
}

// Relative paths are resolved against currentDirectory_, which ends with a slash, and normalised:
// "./sub/../w.mxv" becomes cwd + "w.mxv", and backslashes become "/". A path with a drive letter
// keeps its backslashes and counts as absolute. The name drops only the last extension, so
// "w.old.mxa" gives "w.old".
TEST(MemoFileNames, PutFileNameTakesRelativePathsFromTheCurrentDirectory) {
  const std::string cwd = currentDirectory_();
  struct Case {
    const char* path;
    std::string filename, name, directory;
  };
  const Case cases[] = {
      {"work.mxa", cwd + "work.mxa", "work", cwd},
      {"./sub/../w.mxv", cwd + "w.mxv", "w", cwd},
      {"sub\\w.mxa", cwd + "sub/w.mxa", "w", cwd + "sub/"},
      {"C:\\memo\\w.old.mxa", "C:\\memo\\w.old.mxa", "w.old", "C:\\memo\\"},
      {"/abs/w.mxa", "/abs/w.mxa", "w", "/abs/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    MemoFile file;
    EXPECT_EQ(file.putFileName_(c.path), 0);
    // The Filename field stores the resolved path in quotes, the form every field value takes.
    EXPECT_EQ(file.getField_("Filename"), "\"" + c.filename + "\"");
    EXPECT_EQ(file.getName(), c.name);
    EXPECT_EQ(file.getDirectory(), c.directory);
    EXPECT_EQ(file.getFilePathMXA(), c.filename);
  }
  // With no file name, getFilePathMXA builds one from the name: "/" and ":" become "_" and ".mxa"
  // is appended, and the directory stays empty rather than falling back to the current one.
  MemoFile unnamed;
  unnamed.putName_("a/b:c");
  EXPECT_EQ(unnamed.getFilePathMXA(), "a_b_c.mxa");
  EXPECT_EQ(unnamed.getDirectory(), "");
}

// A memo file in a folder whose name Shift_JIS cannot hold, with a holder
// named "Café": the holder's file is "Café.mxh" on disk, the memo file names
// it by references, and both read back; what fails names the stored path.
TEST(MemoFileNames, FoldersAndHoldersOfAnyName) {
  FixedServices services;
  ScratchDir dir;
  // The folder exists on disk under its UTF-8 name, while the model is given only the Shift_JIS
  // form, so every disk access below must convert the stored path back to the system's bytes.
  const std::string osFolder =
      dir.path() + "/M\xC3\xBCller/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80";
  std::filesystem::create_directories(osFolder);
  const std::string folder = utf8ToSjis(osFolder);
  const std::string cafe = utf8ToSjis("Caf\xC3\xA9"), euro = utf8ToSjis("5 \xE2\x82\xAC");

  MemoFile file;
  file.putFileName_(folder + "/notes.mxa");
  MemoHolder& holder = *file.newHolderAt_(0);
  file.putNameChild_as_(&holder, cafe);
  holder.newNode()->aMemo.push_back(euro);
  ASSERT_EQ(holder.getFileName(), folder + "/" + cafe + ".mxh");
  StringList log;
  // Both saves return a positive value on success; holder and memo file are saved separately, and
  // only the holder save writes the node.
  ASSERT_GT(holder.saveFile_(holder.getFileName()), 0);
  ASSERT_GT(file.saveAs_(folder + "/notes.mxa", log), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(osFolder + "/Caf\xC3\xA9.mxh"));
  const std::string mxa = readFile(osFolder + "/notes.mxa");
  // A character Shift_JIS cannot hold is written into the memo text as a numeric character
  // reference, both in the holder name and in the stored folder path.
  EXPECT_NE(mxa.find("<Holder name=\"Caf&#233;\">"), std::string::npos) << mxa;
  EXPECT_NE(mxa.find("/M&#252;ller/\x93\xFA\x96\x7B\x8C\xEA &#128512;/notes.mxa"),
            std::string::npos)
      << mxa;

  MemoFile back;
  ASSERT_EQ(readMemoFile_(back, folder + "/notes.mxa", log), 0);
  MemoHolder* read = back.findHolder_(cafe);
  ASSERT_NE(read, nullptr);
  // Loading goes from the name read back to the holder file on disk, so it only succeeds if the
  // references were decoded and the path converted back.
  EXPECT_EQ(back.ensureHolderLoaded_(*read, log), 0);
  ASSERT_EQ(read->countOfNodes(), 1);
  EXPECT_EQ(read->nodeAt_(0)->aMemo, StringList{euro});
  // gtest streams the message only when the check fails, that is when log is not empty, so front()
  // always has an element there.
  EXPECT_TRUE(log.empty()) << log.front();

  // Failures name the path as stored, not the system's bytes of it.
  std::string why;
  // Saving into a folder that does not exist gives -1 and fills `why`; the text must contain the
  // stored Shift_JIS path.
  EXPECT_EQ(holder.saveFile_(folder + "/gone/x.mxh", &why), -1);
  EXPECT_NE(why.find(folder + "/gone/"), std::string::npos) << why;
  // A failed read returns -1 and appends its message at the end of log, naming the path as given.
  EXPECT_EQ(readMemoFile_(back, folder + "/gone.mxa", log), -1);
  EXPECT_EQ(log.back(), "cannot open " + folder + "/gone.mxa: No such file or directory");
  // A byte that is no Shift_JIS: the name cannot reach the system at all.
  EXPECT_EQ(holder.saveFile_(folder + "/\xFF.mxh", &why), -1);
  // unnamablePathText_ produces the message for a path that cannot be converted, naming the
  // offending byte and its position.
  EXPECT_EQ(why, unnamablePathText_(folder + "/\xFF.mxh"));
  EXPECT_NE(why.find("0xFF at byte"), std::string::npos);
}

// newHolderAt_(-1) appends and newHolderAt_(0) inserts at the front; the second holder is named
// "new_00" because "new" is already taken.
TEST(MemoFileHolders, ListOperations) {
  MemoFile file;
  MemoHolder* first = file.newHolderAt_(-1);
  MemoHolder* second = file.newHolderAt_(0);
  EXPECT_EQ(holderNames(file), (StringList{"new_00", "new"}));
  // A holder made while running has no file to read, so it starts loaded.
  EXPECT_TRUE(first->flagLoaded);  // made while running: nothing to read
  EXPECT_EQ(file.indexOfHolder_(first), 1);
  EXPECT_EQ(file.holderAt_(0), second);
  EXPECT_EQ(file.holderAt_(2), nullptr);
  EXPECT_EQ(file.holderAt_(-1), nullptr);
  EXPECT_EQ(first->getName(), "new");
  EXPECT_EQ(first->getMemoFile(), &file);

  // Removing the current holder clears aCurHolder; removing the same holder again finds nothing
  // and returns null.
  file.aCurHolder = first;
  std::unique_ptr<MemoHolder> taken = file.removeHolder_(first);
  EXPECT_EQ(taken.get(), first);
  EXPECT_EQ(file.aCurHolder, nullptr);
  EXPECT_EQ(file.removeHolder_(first), nullptr);
  // After the removal "new_00" is still listed, and "NEW_00" matches it when letter case is
  // ignored, so insertHolder_ returns the unique name "NEW_01".
  EXPECT_EQ(file.insertHolder_(0, std::move(taken), "NEW_00"), "NEW_01");

  struct Move {
    const char* title;
    // A pointer to member lets one loop drive all four move methods on the same table.
    void (MemoFile::*move)(int);
    int index;
    StringList after;
  };
  // At an edge, or with an index outside the list, a move leaves the order unchanged instead of
  // failing.
  const Move moves[] = {
      {"up", &MemoFile::moveHolderUp_, 2, {"a", "c", "b", "d"}},
      {"up from the first position", &MemoFile::moveHolderUp_, 0, {"a", "b", "c", "d"}},
      {"down", &MemoFile::moveHolderDown_, 1, {"a", "c", "b", "d"}},
      {"down from the last position", &MemoFile::moveHolderDown_, 3, {"a", "b", "c", "d"}},
      {"first", &MemoFile::moveHolderFirst_, 2, {"c", "a", "b", "d"}},
      {"last", &MemoFile::moveHolderLast_, 1, {"a", "c", "d", "b"}},
      {"last from the last position", &MemoFile::moveHolderLast_, 3, {"a", "b", "c", "d"}},
      {"outside the list", &MemoFile::moveHolderFirst_, 4, {"a", "b", "c", "d"}},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.title);
    // A fresh four-holder file per case keeps moves from accumulating between cases.
    MemoFile four;
    for (const char* name : {"a", "b", "c", "d"}) four.addHolder_(four.createHolder(), name);
    (four.*m.move)(m.index);
    EXPECT_EQ(holderNames(four), m.after);
  }
  MemoFile four;
  for (const char* name : {"a", "b", "c", "d"}) four.addHolder_(four.createHolder(), name);
  // moveHolder_(from, to): "d" is taken from index 3 and put at index 1; with to = 4, outside the
  // list, nothing moves.
  four.moveHolder_(3, 1);
  EXPECT_EQ(holderNames(four), (StringList{"a", "d", "b", "c"}));
  four.moveHolder_(0, 4);
  EXPECT_EQ(holderNames(four), (StringList{"a", "d", "b", "c"}));
}

// On a file with no holders, ensureOneHolder_ makes one with one node and makes it current; a
// second call returns null and adds nothing.
TEST(MemoFileHolders, EnsureOneHolderGivesAnEmptyFileOneHolderWithOneNode) {
  FixedServices services;
  MemoFile file;
  MemoHolder* holder = ensureOneHolder_(file);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(file.countOfHolders(), 1);
  EXPECT_EQ(file.aCurHolder, holder);
  EXPECT_EQ(holder->countOfNodes(), 1);
  EXPECT_EQ(ensureOneHolder_(file), nullptr);
  EXPECT_EQ(file.countOfHolders(), 1);
}

// --- one file per holder

struct HolderSpec {
  std::string name;
  // Fields default to empty so a spec can be written as just {"name"}.
  StringList fields = {};
};

// Holders listed in /m/work.mxa under their names, with their fields.
void addHolders(MemoFile& file, const std::vector<HolderSpec>& holders) {
  // Every holder lives under /m/work.mxa, so by default its file is /m/ followed by its name and
  // ".mxh".
  file.putFileName_("/m/work.mxa");
  for (const HolderSpec& spec : holders) {
    std::unique_ptr<MemoHolder> holder = file.createHolder();
    holder->aFields = spec.fields;
    file.addHolder_(std::move(holder), spec.name);
  }
}

// Holder file names come from holder names with the text after the last dot dropped, so
// "report.2023" and "report.2024" both map to /m/report.mxh. The `own` fields give
// /m/sub/../h.mxh, which normalises to /m/h.mxh, the same file as holder "h".
TEST(HolderFiles, WhichHoldersShareAFile) {
  const StringList own{"FlagAbsolutePath=\"true\"", "Filename=\"/m/sub/../h.mxh\""};
  struct Case {
    const char* what;
    std::vector<HolderSpec> holders;
    StringList shared;  // "first|later", in list order of the later one
  };
  const Case cases[] = {
      {"names differing after a dot",
       {{"report.2023"}, {"report.2024"}},
       {"report.2023|report.2024"}},
      {"a blank after the dot", {{"v1.2 notes"}, {"v1.3 notes"}}, {"v1.2 notes|v1.3 notes"}},
      {"three on one file", {{"a.1"}, {"b"}, {"a.2"}, {"a.3"}}, {"a.1|a.2", "a.1|a.3"}},
      {"letter case counts, as on this system", {{"a.1"}, {"A.2"}}, {}},
      {"characters a file name cannot hold", {{"a/b"}, {"a_b"}}, {"a/b|a_b"}},
      {"another extension", {{"x", {"FileExt=\".mhz\""}}, {"x.y"}}, {}},
      {"a path of its own, normalised", {{"g", own}, {"h"}}, {"g|h"}},
      {"the own path switched off", {{"g", {"FlagAbsolutePath=\"false\"", own[1]}}, {"h"}}, {}},
      {"an extra path", {{"h"}, {"x", {"FlagExtra=\"true\"", "Filename=\"/m/h.mxh\""}}}, {"h|x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoFile file;
    addHolders(file, c.holders);
    StringList shared;
    // Each pair is the first holder of a file and a later holder of the same file, in the list
    // order of the later one.
    for (const auto& [first, later] : file.sharedHolderFiles_())
      shared.push_back(first->getName() + "|" + later->getName());
    EXPECT_EQ(shared, c.shared);
    // Only the later ones are kept from writing.
    for (int i = 0; i < file.countOfHolders(); ++i) {
      MemoHolder& holder = *file.holderAt_(i);
      MemoHolder* earlier = file.earlierHolderOfFile_(holder);
      const auto it = std::find_if(c.shared.begin(), c.shared.end(), [&](const std::string& s) {
        return s.ends_with("|" + holder.getName());
      });
      EXPECT_EQ(earlier ? earlier->getName() + "|" + holder.getName() : std::string(),
                it == c.shared.end() ? std::string() : *it);
    }
  }
  MemoFile file;
  addHolders(file, {{"report.2023"}});
  // holderOfFile_ normalises the path before comparing; its second argument excludes a holder, and
  // a difference in letter case does not match.
  EXPECT_EQ(file.holderOfFile_("/m/./sub/../report.mxh"), file.holderAt_(0));
  EXPECT_EQ(file.holderOfFile_("/m/report.mxh", file.holderAt_(0)), nullptr);
  EXPECT_EQ(file.holderOfFile_("/m/Report.mxh"), nullptr);
}

// freeHolderName_ returns a name whose file no listed holder uses: "report.2024" would share
// report.mxh, so its dot becomes "_"; when "report_2024" is taken too, a counter is added.
TEST(HolderFiles, NewNamesFindAFreeFile) {
  struct Case {
    StringList holders;
    std::string wanted;
    std::string given;
    StringList fields = {};  // of the holder being named
  };
  const Case cases[] = {
      {{"a"}, "a", "a_00"},  // the unique-name rule alone while the file is free
      {{"a.1"}, "A.2", "A.2"},
      {{"report.2023"}, "report.2024", "report_2024"},
      {{"v1.2 notes"}, "v1.3 notes", "v1_3 notes"},
      {{"new.x"}, "new", "new_01"},
      {{"report.2023", "report_2024"}, "report.2024", "report_2024_01"},
      // A path of its own does not follow the name: no name frees it.
      {{"g"}, "h", "h", {"FlagAbsolutePath=\"true\"", "Filename=\"/m/g.mxh\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    MemoFile file;
    std::vector<HolderSpec> holders;
    for (const std::string& name : c.holders) holders.push_back({name});
    addHolders(file, holders);
    // The holder is created but never added, so it is judged only against the listed holders.
    std::unique_ptr<MemoHolder> holder = file.createHolder();
    holder->aFields = c.fields;
    EXPECT_EQ(file.freeHolderName_(*holder, c.wanted), c.given);
  }
  // A listed holder keeps its own name when its file is free.
  MemoFile file;
  addHolders(file, {{"CSV"}});
  // A listed holder is not a clash with itself, so renaming "CSV" to "csv" keeps the wanted name.
  EXPECT_EQ(file.freeHolderName_(*file.holderAt_(0), "csv"), "csv");
  // New holders are named so as well.
  addHolders(file, {{"new.x"}});
  // "new" would share /m/new.mxh with "new.x", so newHolderAt_ picks a name as freeHolderName_
  // does.
  EXPECT_EQ(file.newHolderAt_(-1)->getName(), "new_01");
}

// Holders at a path of their own are found there again; a package, which
// is unpacked elsewhere, finds them beside its memo file.
TEST(HolderFiles, AnOwnPathIsWrittenToTheMemoFileNotToAPackage) {
  FixedServices services;
  ScratchDir dir;
  MemoFile file;
  file.putFileName_(dir.file("work.mxa"));
  file.addHolder_(file.createHolder(), "plain");
  std::unique_ptr<MemoHolder> far = file.createHolder();
  // The path contains "&" so the written field must escape it, as the expected text checks.
  far->aFields = {"FlagAbsolutePath=\"true\"", "Filename=\"/else/a&b.mxh\"",
                  "FlagReadOnly=\"true\""};
  file.addHolder_(std::move(far), "g");
  const std::string text = mxaText(file);
  // A holder without fields of its own writes only FlagLoaded, so on reading its file is derived
  // from its name beside the memo file.
  EXPECT_NE(text.find("  <Holder name=\"plain\">\r\n    <Field FlagLoaded=\"false\" />\r\n"
                      "  </Holder>\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  <Holder name=\"g\">\r\n    <Field FlagLoaded=\"false\" />\r\n"
                      "    <Field FlagReadOnly=\"true\"/>\r\n"
                      "    <Field FlagAbsolutePath=\"true\"/>\r\n"
                      "    <Field Filename=\"/else/a&amp;b.mxh\"/>\r\n  </Holder>\r\n"),
            std::string::npos)
      << text;

  StringList log;
  ASSERT_GT(file.saveAs_(dir.file("work.mxa"), log), 0);
  MemoFile read;
  StringList errors;
  ASSERT_EQ(readMemoFile_(read, dir.file("work.mxa"), errors), 0);
  // After a save and read, "g" keeps its own path and read-only flag, while "plain" resolves
  // beside the new memo file.
  EXPECT_EQ(read.findHolder_("g")->getFileName(), "/else/a&b.mxh");
  EXPECT_TRUE(read.findHolder_("g")->isReadOnlyHolder());
  EXPECT_EQ(read.findHolder_("plain")->getFileName(), dir.file("plain.mxh"));

  // The package is compressed; after inflating it the text must not contain FlagAbsolutePath, so
  // holders are looked for beside the unpacked memo file.
  ASSERT_GT(read.writePackage_(dir.file("work.maz"), log), 0);
  std::string packed, unpacked;
  ASSERT_EQ(readFileBytes_(dir.file("work.maz"), packed), 0);
  ASSERT_EQ(inflateBytes_(packed, unpacked), 0);
  EXPECT_EQ(unpacked.find("FlagAbsolutePath"), std::string::npos);
}

// A memo file read from dir/old with the fixture holder "Ideas" beside it;
// "Archive" and "a&b" have no file.
struct OldFolder {
  ScratchDir dir;
  // Initialised from `dir`, so `dir` must stay declared first: members are initialised in
  // declaration order.
  std::string old = dir.file("old");
  MemoFile file;
  StringList log;

  OldFolder() {
    std::filesystem::create_directory(old);
    std::filesystem::copy_file(fixture("golden.mxa"), old + "/work.mxa");
    std::filesystem::copy_file(fixture("Ideas.mxh"), old + "/Ideas.mxh");
    // EXPECT rather than ASSERT, since gtest's fatal assertions cannot be used in a constructor.
    EXPECT_EQ(readMemoFile_(file, old + "/work.mxa", log), 0);
  }
};

TEST(MemoFileLoading, HoldersLoadFromBesideTheMemoFile) {
  FixedServices services;
  OldFolder f;
  MemoHolder& ideas = *f.file.findHolder_("Ideas");
  MemoHolder& archive = *f.file.findHolder_("Archive");
  EXPECT_EQ(f.file.ensureHolderLoaded_(ideas, f.log), 0);
  EXPECT_TRUE(ideas.flagLoaded);
  EXPECT_EQ(ideas.countOfNodes(), 2);
  // Archive has the .mhz extension and no file in the old folder, so loading gives -1, stays
  // unloaded and logs the full path.
  EXPECT_EQ(f.file.ensureHolderLoaded_(archive, f.log), -1);
  EXPECT_FALSE(archive.flagLoaded);
  EXPECT_EQ(f.log, (StringList{"Not Found MemoHolder: " + f.old + "/Archive.mhz"}));

  // The closing tag does not match, so the holder file is malformed: loading returns -2 and logs
  // the markup error.
  f.dir.write("old/a&b.mxh", "<Holder name=\"a&amp;b\"><Record></Wrong>");
  f.log.clear();
  EXPECT_EQ(f.file.ensureHolderLoaded_(*f.file.findHolder_("a&b"), f.log), -2);
  EXPECT_FALSE(f.log.empty());
}

TEST(MemoFileSaving, SaveAsIntoAnotherFolderLoadsHoldersFromTheOldOneFirst) {
  for (const char* name : {"work.mxv", "work.maz"}) {
    SCOPED_TRACE(name);
    FixedServices services;
    // A new OldFolder per target, so the second save starts again from unread holders in the old
    // folder.
    OldFolder f;
    const std::string target = f.dir.file(name);
    // The target is one level above the old folder, so the save must first read each holder from
    // the old folder and then write it beside the target.
    const int size = f.file.saveAs_(target, f.log);
    EXPECT_GT(size, 0);

    MemoHolder& ideas = *f.file.findHolder_("Ideas");
    EXPECT_TRUE(ideas.flagLoaded);
    EXPECT_EQ(ideas.countOfNodes(), 2);
    // The holder's file name follows the memo file to its new folder.
    EXPECT_EQ(ideas.getFileName(), f.dir.file("Ideas.mxh"));  // saved next to the new name
    EXPECT_EQ(f.file.getFilename(), target);
    EXPECT_EQ(f.file.getName(), "work");
    // Only the plain .mxv text can be compared with mxaText; the .maz package is compressed, so
    // for it only a positive size is checked.
    if (target.ends_with(".mxv")) {
      const std::string written = readFile(target);
      EXPECT_EQ(written, mxaText(f.file));
      EXPECT_EQ(size, static_cast<int>(written.size()));
    }
  }
}

TEST(MemoFileSaving, SameFolderLeavesHoldersUnreadAndFailuresKeepTheName) {
  FixedServices services;
  OldFolder f;
  // In the same folder the holder files are already in place, so the save reads none of them and
  // logs nothing.
  EXPECT_GT(f.file.saveAs_(f.old + "/copy.mxa", f.log), 0);
  EXPECT_FALSE(f.file.findHolder_("Ideas")->flagLoaded);
  EXPECT_TRUE(f.log.empty());

  // An extension the model does not accept gives -1 before anything is written, and the file keeps
  // its earlier name.
  EXPECT_EQ(f.file.saveAs_(f.dir.file("x.txt"), f.log), -1);
  EXPECT_FALSE(std::filesystem::exists(f.dir.file("x.txt")));
  EXPECT_EQ(f.file.getFilename(), f.old + "/copy.mxa");
  EXPECT_FALSE(f.file.findHolder_("Ideas")->flagLoaded);

  for (const char* name : {"gone/x.mxa", "gone/x.maz"}) {
    SCOPED_TRACE(name);
    std::string why;
    // A missing folder makes creating the temporary file fail; `why` carries the path and the
    // ENOENT text, and the name and filename stay as before.
    EXPECT_EQ(f.file.saveAs_(f.dir.file(name), f.log, &why), -1);
    EXPECT_EQ(why, "cannot create a temporary file for " + f.dir.file(name) + ": " +
                       std::strerror(ENOENT));
    EXPECT_EQ(f.file.getFilename(), f.old + "/copy.mxa");
    EXPECT_EQ(f.file.getName(), "copy");
  }
}

}  // namespace
}  // namespace vrk
