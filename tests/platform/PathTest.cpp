#include "platform/Path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ScratchDir.h"

namespace vrk {
namespace {

TEST(PathTest, SplitsAtEitherSeparatorButNeverAtATrailByte) {
  struct Case {
    std::string path, name, dir, ext;
  } cases[] = {
      {"C:\\memo\\a.mxh", "a.mxh", "C:\\memo\\", ".mxh"},
      {"/home/u/b.tar.gz", "b.tar.gz", "/home/u/", ".gz"},
      {"dir/\x95\x5C.txt", "\x95\x5C.txt", "dir/", ".txt"},  // 表 ends in 0x5C
      {"\x83\x5C\\x", "x", "\x83\x5C\\", ""},                // ソ then a real separator
      {"C:name", "name", "C:", ""},
      {"noext", "noext", "", ""},
      {"a.d/noext", "noext", "a.d/", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(extractFileName_(c.path), c.name) << c.path;
    EXPECT_EQ(extractFilePath_(c.path), c.dir) << c.path;
    EXPECT_EQ(extractFileExt_(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(changeFileExt_("a.d/x.mxh", ".mhz"), "a.d/x.mhz");
  EXPECT_EQ(changeFileExt_("a.d/x", ".bmp"), "a.d/x.bmp");
}

TEST(PathTest, AbsoluteFormsAndNormalizing) {
  EXPECT_TRUE(isAbsolutePath_("/x"));
  EXPECT_TRUE(isAbsolutePath_("\\x"));
  EXPECT_TRUE(isAbsolutePath_("d:\\x"));
  EXPECT_FALSE(isAbsolutePath_("x\\y"));
  EXPECT_FALSE(isAbsolutePath_(""));
  EXPECT_EQ(normalizePath_("a\\b\\\x95\x5C"), "a/b/\x95\x5C");
  EXPECT_EQ(normalizePath_("file:///home/u/x"), "/home/u/x");
  EXPECT_EQ(normalizePath_("FILE://localhost/home/u/x"), "/home/u/x");
}

TEST(PathTest, ExpandResolvesDotSteps) {
  EXPECT_EQ(expandFileName_(".\\pic\\a.bmp", "/home/u/memo"), "/home/u/memo/pic/a.bmp");
  EXPECT_EQ(expandFileName_("../b", "/home/u/memo/"), "/home/u/b");
  EXPECT_EQ(expandFileName_("/abs/./c", "/home"), "/abs/c");
  EXPECT_EQ(expandFileName_("../../..", "/a"), "/");
  EXPECT_EQ(expandFileName_("x", "C:\\w"), "C:/w/x");
}

TEST(PathTest, OsNamesAreUtf8AndEveryNameComesBack) {
  EXPECT_EQ(toOsPath_("memo\\\x95\x5C.mxh"), std::string("memo/\xE8\xA1\xA8.mxh"));
  EXPECT_EQ(toOsPath_("bad\xFF"), std::nullopt);  // a stored byte that is no Shift_JIS
  EXPECT_EQ(fromOsPath_("/tmp/\xE8\xA1\xA8"), std::string("/tmp/\x95\x5C"));
  // Names of any characters, and a name in another encoding, byte for byte.
  for (const std::string os :
       {"/home/M\xC3\xBCller/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80",
        "/tmp/caf\xE9.txt"})
    EXPECT_EQ(toOsPath_(fromOsPath_(os)), os);
}

// The current directory of any name is the stored one; one the system cannot
// give (removed under the process) leaves names relative, never "/", and
// says why.
TEST(PathTest, CurrentDirectoryOfAnyNameAndOneThatIsGone) {
  namespace fs = std::filesystem;
  const fs::path saved = fs::current_path();
  ScratchDir dir;
  const std::string os =
      dir.path() + "/M\xC3\xBCller/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80";
  fs::create_directories(os);
  fs::current_path(os);
  // ü and 😀 as kept characters (base 125 in the trails), 日本語 as Shift_JIS.
  EXPECT_EQ(currentDirectory_(), dir.path() +
                                     "/M\x86\x80\x85\x82\x85\x82"
                                     "ller/\x93\xFA\x96\x7B\x8C\xEA \x86\x88\x85\x9C\x85\x8C/");
  EXPECT_EQ(currentDirectoryError_(), "");

  fs::remove(os);
  EXPECT_EQ(currentDirectory_(), "./");
  EXPECT_EQ(currentDirectoryError_(),
            "cannot name the current directory: No such file or directory");
  EXPECT_EQ(expandFileName_("noname.mxa", currentDirectory_()), "noname.mxa");
  fs::current_path(saved);
}

TEST(PathTest, AStoredPathTheSystemCannotTakeIsNamedWithItsByte) {
  EXPECT_EQ(unnamablePathText_("/m/a\xFF.mxh"),
            "cannot name /m/a\xFF.mxh in this system: 0xFF at byte 5 is no Shift_JIS");
  // A lead byte whose trail is none: the pair is named, after a whole 表.
  EXPECT_EQ(unnamablePathText_("\x95\x5C/\x81\x7F"),
            "cannot name \x95\x5C/\x81\x7F in this system: 0x81 0x7F at byte 4 is no Shift_JIS");
  EXPECT_EQ(fromOsMessage_("cannot open /tmp/caf\xC3\xA9: No such file or directory"),
            "cannot open /tmp/caf\x86\x80\x85\x81\x85\xEC: No such file or directory");
}

}  // namespace
}  // namespace vrk
