// vrk-tool grep over a memo file whose holders are read from their own files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/SjisBridge.h"
#include "support/ScratchDir.h"
#include "tools/ToolTestSupport.h"

namespace vrk {
namespace {

using tooltest::runTool;
using tooltest::ToolRun;

// Runs vrk-tool grep against memo files built in scratch directories and compares the exit status
// and stdout exactly. holderText and GrepFolder write the Shift_JIS memo file and holder files,
// including a holder whose Filename points into another directory and a same-named decoy beside
// the memo file, so a decoy hit would show that the wrong file was read. Each hit line names
// holder, record and part (Name, Memo or Fields) before the text. Exit 0 means hits were found, 1
// means none, and 2 means a usage or read error.
std::string holderText(const std::string& name, const std::string& records) {
  return utf8LiteralToSjis("<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<Holder name=\"" +
                           name + "\">\r\n" + records + "</Holder>\r\n");
}

// work.mxa: Ideas beside it, Far filed in another folder (read from there,
// not from beside the memo file), and Gone, listed only when asked.
struct GrepFolder {
  ScratchDir dir, elsewhere;
  // dir is declared before mxa, so it is already built when dir.file runs here.
  std::string mxa = dir.file("work.mxa");
  explicit GrepFolder(bool withGone = false) {
    std::string holders =
        "<Holder name=\"Ideas\"><Field FlagLoaded=\"false\" /></Holder>\r\n"
        "<Holder name=\"Far\"><Field FlagLoaded=\"false\" FlagExtra=\"true\" Filename=\"" +
        elsewhere.file("Far.mxh") + "\" /></Holder>\r\n";
    // Gone has no holder file, for the read-error test.
    if (withGone) holders += "<Holder name=\"Gone\"><Field FlagLoaded=\"false\" /></Holder>\r\n";
    dir.write("work.mxa", utf8LiteralToSjis("<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n"
                                            "<File name=\"work\">\r\n" +
                                            holders + "</File>\r\n"));
    // Record 表示 holds a Key field and two memo lines, one with a capital L. The name of record
    // line up matches, but its memo line does not.
    dir.write("Ideas.mxh",
              holderText("Ideas",
                         "<Record name=\"表示\">\r\n<Field Key=\"ソ\" />\r\n"
                         "first line<BR/>\r\nsecond Line<BR/>\r\n</Record>\r\n"
                         "<Record name=\"line up\">\r\nnothing<BR/>\r\n</Record>\r\n"));
    elsewhere.write("Far.mxh",
                    holderText("Far", "<Record name=\"far\">\r\nfar line<BR/>\r\n</Record>\r\n"));
    // A decoy where a holder named Far would be looked for by its name.
    dir.write("Far.mxh",
              holderText("Far", "<Record name=\"decoy\">\r\ndecoy line<BR/>\r\n</Record>\r\n"));
  }
};

TEST(ToolGrep, HitsAsTheAllHoldersWindowListsThem) {
  GrepFolder f;
  const ToolRun run = runTool("grep '" + f.mxa + "' line");
  EXPECT_EQ(run.status, 0) << run.err;
  // second Line is missed and nothing matches only by its record name. Far's hit comes from the
  // other folder, not the decoy.
  EXPECT_EQ(run.out,
            "Ideas:表示:Memo:000001:      1: first line\n"
            "Ideas:line up:Name:line up\n"
            "Far:far:Memo:000001:      1: far line\n");
}

TEST(ToolGrep, OptionsAndExitCodes) {
  GrepFolder f;
  struct Case {
    const char* label;
    std::string args;
    int status;
    std::string out;
  } cases[] = {
      {"ignore case", "LINE --ignore-case", 0,
       "Ideas:表示:Memo:000001:      1: first line\n"
       "Ideas:表示:Memo:000002:      2: second Line\n"
       "Ideas:line up:Name:line up\n"
       "Far:far:Memo:000001:      1: far line\n"},
      {"case kept", "LINE", 1, ""},
      {"one holder", "line --holder far", 0, "Far:far:Memo:000001:      1: far line\n"},
      {"Shift_JIS keyword in a field", "ソ", 0, "Ideas:表示:Fields:000001:      1: Key=\"ソ\"\n"},
      {"trail byte of ソ is no backslash", "'\\'", 1, ""},
      {"no such holder", "line --holder nowhere", 2, ""},
      {"empty keyword", "''", 2, ""},
      {"missing keyword", "", 2, ""},
      {"holder without its value", "line --holder", 2, ""},
  };
  for (const Case& c : cases) {
    const ToolRun run = runTool("grep '" + f.mxa + "' " + c.args);
    EXPECT_EQ(run.status, c.status) << c.label << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.label;
  }
  // A missing memo file and a holder file given as the memo file both exit 2.
  EXPECT_EQ(runTool("grep '" + f.dir.file("none.mxa") + "' line").status, 2);
  EXPECT_EQ(runTool("grep '" + f.dir.file("Ideas.mxh") + "' line").status, 2);
}

// The markup holds what Shift_JIS lacks as references: a keyword typed on the
// command line finds the character, and a reference typed finds only itself.
TEST(ToolGrep, CharactersShiftJisLacksAreFoundAsTyped) {
  ScratchDir dir;
  // The memo file is pure ASCII, so it is written without conversion.
  const std::string mxa =
      dir.write("kept.mxa",
                "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<File name=\"kept\">\r\n"
                "<Holder name=\"Kept\"><Field FlagLoaded=\"false\" /></Holder>\r\n</File>\r\n");
  // Characters Shift_JIS cannot hold appear as numeric references in the record name, the field
  // and the memo; the second memo line holds an escaped reference as literal text.
  dir.write("Kept.mxh", holderText("Kept",
                                   "<Record name=\"Caf&#233; &#54620;\">\r\n"
                                   "<Field Note=\"&#8364;\" />\r\n"
                                   "price 5&#8364; &#128512;<BR/>\r\ntyped &amp;#8364;<BR/>\r\n"
                                   "</Record>\r\n"));
  const struct {
    const char* keyword;
    std::string out;
  } cases[] = {
      {"€",
       "Kept:Café 한:Memo:000001:      1: price 5€ 😀\n"
       "Kept:Café 한:Fields:000001:      1: Note=\"€\"\n"},
      {"😀", "Kept:Café 한:Memo:000001:      1: price 5€ 😀\n"},
      {"한", "Kept:Café 한:Name:Café 한\n"},
      {"'&#8364;'", "Kept:Café 한:Memo:000001:      2: typed &#8364;\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTool("grep '" + mxa + "' " + c.keyword);
    EXPECT_EQ(run.status, 0) << c.keyword << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.keyword;
  }
}

TEST(ToolGrep, AHolderThatCannotBeReadIsAnError) {
  GrepFolder f(true);
  const ToolRun run = runTool("grep '" + f.mxa + "' far");
  // The unreadable Gone holder makes the status 2, but hits in Far are still printed, and stderr
  // names the missing file.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "Far:far:Name:far\nFar:far:Memo:000001:      1: far line\n");
  EXPECT_NE(run.err.find(f.dir.file("Gone.mxh")), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vrk
