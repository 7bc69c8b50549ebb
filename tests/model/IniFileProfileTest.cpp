// Windows profile files edited as bytes: one key set or deleted in place,
// names in any letter case, line ends of the file's own kind, every other
// byte kept.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/IniFile.h"
#include "support/ScratchDir.h"
#include "text/FileIO.h"

namespace vrk {
namespace {

constexpr std::nullopt_t kDelete = std::nullopt;

// Each row edits a fresh copy of `before` and checks two things: the return code and every byte
// after the edit. A return of 1 means the bytes changed, 0 means there was nothing to do (the same
// value, or deleting an absent key or section), and -1 means the input was refused with the bytes
// untouched.
TEST(IniFileProfile, EditsAsATable) {
  struct Case {
    const char* name;
    std::string before;
    std::string section, key;
    // A string_view for the value, or kDelete to remove the key.
    std::optional<std::string_view> value;
    int result;
    std::string after;
  };
  // In the first row, everything after the "=" of "StructureDir = old " is replaced, while the
  // name and the blank before the "=" stay as written. This gives "StructureDir =new", with the
  // matched header and key keeping their own letter case.
  const std::vector<Case> cases = {
      {"replaced in place, name as written", "[Directories]\r\nStructureDir = old \r\nx=1\r\n",
       "directories", "STRUCTUREDIR", "new", 1, "[Directories]\r\nStructureDir =new\r\nx=1\r\n"},
      {"first section and first key win", "[a]\nk=1\n[A]\nk=2\n[a]\nK=3\n", "A", "k", "9", 1,
       "[a]\nk=9\n[A]\nk=2\n[a]\nK=3\n"},
      {"added after the section's last line, CR LF kept", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "a",
       "k", "v", 1, "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
      {"added to a section with no lines", "[A]\n[B]\n", "A", "k", "v", 1, "[A]\nk=v\n[B]\n"},
      {"a missing section appended with LF", "[A]\nx=1\n", "New", "k", "v", 1,
       "[A]\nx=1\n[New]\nk=v\n"},
      {"a file without a last line end", "[A]\r\nx=1", "A", "k", "v", 1, "[A]\r\nx=1\r\nk=v"},
      {"a new section after a last line without an end", "x", "S", "k", "v", 1,
       "x\r\n[S]\r\nk=v\r\n"},
      {"an empty file becomes CR LF", "", "S", "k", "v", 1, "[S]\r\nk=v\r\n"},
      {"a key before any header is in no section", "k=0\n[S]\n", "S", "k", "1", 1,
       "k=0\n[S]\nk=1\n"},
      {"a commented line is no key", "[S]\n;k=0\n", "S", "k", "1", 1, "[S]\n;k=0\nk=1\n"},
      {"the same value changes nothing", "[S]\nk=v\n", "S", "k", "v", 0, "[S]\nk=v\n"},
      {"deleted with its line end", "[S]\r\na=1\r\nK=2\r\nb=3\r\n", "s", "k", kDelete, 1,
       "[S]\r\na=1\r\nb=3\r\n"},
      {"deleting the last line without an end", "[S]\na=1\nk=2", "S", "k", kDelete, 1,
       "[S]\na=1\n"},
      {"deleting a missing key", "[S]\na=1\n", "S", "k", kDelete, 0, "[S]\na=1\n"},
      {"deleting in a missing section", "[T]\nk=1\n", "S", "k", kDelete, 0, "[T]\nk=1\n"},
      {"a value with a line break is refused", "[S]\n", "S", "k", "a\r\n[X]", -1, "[S]\n"},
      {"a key with \"=\" is refused", "[S]\n", "S", "a=b", "v", -1, "[S]\n"},
      {"a section with \"]\" is refused", "", "a]b", "k", "v", -1, ""},
      {"an empty key is refused", "[S]\n", "S", "  ", "v", -1, "[S]\n"},
  };
  // The copy matters: editProfile_ rewrites its string argument in place, so each row must start
  // again from its own `before`.
  for (const Case& c : cases) {
    std::string bytes = c.before;
    EXPECT_EQ(editProfile_(bytes, c.section, c.key, c.value), c.result) << c.name;
    EXPECT_EQ(bytes, c.after) << c.name;
  }
}

// Values come back with their outer blanks trimmed and their quotes removed. The search stops at
// the first matching section, so "Later" in the second [apiclients] is not found. The "k" above
// any header belongs to no section at all.
TEST(IniFileProfile, ValuesReadTrimmedAndUnquotedInAnyCase) {
  const std::string bytes =
      "k=top\r\n[APIClients]\r\nKalvBlock = Standard, , /x.so, all \r\n"
      "Q=\"quoted\"\r\nE=\r\n[apiclients]\r\nLater=1\r\n";
  EXPECT_EQ(profileValue_(bytes, "apiclients", "kalvblock"), "Standard, , /x.so, all");
  EXPECT_EQ(profileValue_(bytes, "APIClients", "Q"), "quoted");
  EXPECT_EQ(profileValue_(bytes, "APIClients", "E"), "");
  EXPECT_EQ(profileValue_(bytes, "APIClients", "Later"), std::nullopt);  // the first section only
  EXPECT_EQ(profileValue_(bytes, "APIClients", "k"), std::nullopt);
  // A kanji whose trail byte is "]" (83 5D) does not end its header.
  EXPECT_EQ(profileValue_("[\x83\x5D]\nk=1\n", "\x83\x5D", "k"), "1");
  // The edit must find the same header despite the "]" trail byte. It appends to the header's
  // section rather than adding a new one.
  std::string bytes2 = "[\x83\x5D]\n";
  EXPECT_EQ(editProfile_(bytes2, "\x83\x5D", "k", "2"), 1);
  EXPECT_EQ(bytes2, "[\x83\x5D]\nk=2\n");
}

// The order of calls matters. A read of an absent file returns 0 and resets `value` to nullopt. A
// delete there returns 0 and makes no file. Only the first real write creates the file, and
// because it starts empty, it gets CR LF line ends.
TEST(IniFileProfile, FilesWrittenOnlyWhenChangedAndMissingOnesCreated) {
  ScratchDir dir;
  const std::string path = dir.file("maker.ini");
  std::optional<std::string> value = "stale";
  ASSERT_EQ(readProfileValue_(path, "S", "k", value), 0);
  EXPECT_EQ(value, std::nullopt);
  EXPECT_EQ(writeProfileValue_(path, "S", "k", kDelete), 0);
  EXPECT_FALSE(std::filesystem::exists(path));  // nothing to delete: no file made
  EXPECT_EQ(writeProfileValue_(path, "S", "k", "v"), 1);
  std::string bytes;
  ASSERT_EQ(readFileBytes_(path, bytes), 0);
  EXPECT_EQ(bytes, "[S]\r\nk=v\r\n");
  ASSERT_EQ(readProfileValue_(path, "s", "K", value), 0);
  EXPECT_EQ(value, "v");

  // A write into a folder that does not exist returns -1 and puts a message naming the path into
  // the optional error argument.
  std::string error;
  EXPECT_EQ(writeProfileValue_(dir.file("no/such/dir/maker.ini"), "S", "k", "v", &error), -1);
  EXPECT_NE(error.find("no/such/dir"), std::string::npos) << error;
}

}  // namespace
}  // namespace vrk
