// The settings file: line lookup, the usual value form, numbers and the
// bounds of every key, and what applying leaves for the window.
#include "model/IniFile.h"

#include <gtest/gtest.h>

#include <set>

namespace vrk {
namespace {

// A line matches when the text before its first "=" equals the key in any letter case. The first
// such line wins, and later lines with the same name are ignored.
TEST(IniFile, LookupTakesTheFirstLineOfTheKeyInAnyCase) {
  const StringList lines = {"[vrk]",           "; comment", "fontname=First",
                            "FontName=Second", "Empty=",    "Eq=a=b"};
  EXPECT_EQ(iniRawValue_(lines, "FontName"), "First");
  EXPECT_EQ(iniRawValue_(lines, "EMPTY"), "");
  EXPECT_EQ(iniRawValue_(lines, "Eq"), "a=b");  // the value is all after the first "="
  // "[vrk]" has no "=", so it is no key even when asked for by its whole text.
  EXPECT_EQ(iniRawValue_(lines, "[vrk]"), std::nullopt);
  EXPECT_EQ(iniRawValue_(lines, "Missing"), std::nullopt);
  // The name is not trimmed: a blank before the key makes another name.
  EXPECT_EQ(iniRawValue_({" TempDir=/x"}, "TempDir"), std::nullopt);
}

// iniText_ trims blanks and then strips a leading quote. It strips a trailing quote only when a
// leading one was stripped: "close\"" keeps its quote, while "\"" and "\"\"" both become empty.
TEST(IniFile, ValueTextAndNumbers) {
  struct Case {
    std::string raw, text;
  };
  for (const Case& c : std::vector<Case>{{"  plain  ", "plain"},
                                         {" \"quoted\" ", "quoted"},
                                         {"\"open", "open"},
                                         {"close\"", "close\""},
                                         {"\"", ""},
                                         {"\"\"", ""}})
    EXPECT_EQ(iniText_(c.raw), c.text) << c.raw;

  struct Number {
    std::string text;
    int value;
  };
  // iniInteger_ needs the whole text to be digits with at most one sign. A trailing unit, empty
  // text, a lone or doubled sign, or a value beyond int (99999999999) each read as 0 rather than
  // failing.
  for (const Number& n : std::vector<Number>{{"42", 42},
                                             {"-20", -20},
                                             {"+7", 7},
                                             {"12px", 0},
                                             {"abc", 0},
                                             {"", 0},
                                             {"-", 0},
                                             {"++1", 0},
                                             {"99999999999", 0}})
    EXPECT_EQ(iniInteger_(n.text), n.value) << n.text;
}

TEST(IniFile, DefaultsWhenNothingIsSet) {
  // Unknown keys are skipped, and so is BufferSize. The optional settings stay unset, and the
  // plain ones keep their defaults.
  const IniSettings s = parseIniSettings_({"Unknown=1", "BufferSize=99"});
  EXPECT_FALSE(s.tempDir || s.fontName || s.fontSize || s.formWidth || s.formHeight || s.formTop ||
               s.formLeft || s.aboutImage);
  EXPECT_FALSE(s.flagFileLock);
  EXPECT_EQ(s.defaultOpenFile, "");
  EXPECT_EQ(s.periodShowAbout, 3000);
  EXPECT_TRUE(s.flagShowAbout);
  EXPECT_EQ(s.autoSaveTime, 0);
}

TEST(IniFile, EveryKeyWithItsBounds) {
  // The bounds can be traced from these values. FontSize 3 rises to 5, FormWidth 100 to 300,
  // FormTop -20 to 0 and AutoSaveTime -5 to 0. FormHeight 301, FormLeft 15 and PeriodShowAbout 501
  // are kept as given.
  const IniSettings s = parseIniSettings_(
      {"TempDir= \"/var/tmp/vrk\" ", "FontName=\"IPAGothic\"", "FontSize=3", "FormWidth=100",
       "FormHeight=301", "FormTop=-20", "FormLeft=15", "DefaultOpenFile=memo",
       "PeriodShowAbout=501", "AboutImage=/p/a.jpg", "AutoSaveTime=-5"});
  EXPECT_EQ(s.tempDir, "/var/tmp/vrk");
  EXPECT_EQ(s.fontName, "IPAGothic");
  EXPECT_EQ(s.fontSize, 5);
  EXPECT_EQ(s.formWidth, 300);
  EXPECT_EQ(s.formHeight, 301);
  EXPECT_EQ(s.formTop, 0);
  EXPECT_EQ(s.formLeft, 15);
  EXPECT_EQ(s.defaultOpenFile, "memo");
  EXPECT_EQ(s.periodShowAbout, 501);
  EXPECT_EQ(s.aboutImage, "/p/a.jpg");
  EXPECT_EQ(s.autoSaveTime, 0);

  // Malformed numbers read as 0, and the lower bounds apply.
  const IniSettings bad = parseIniSettings_(
      {"FontSize=x", "FormWidth=wide", "FormTop=top", "PeriodShowAbout=soon", "AutoSaveTime=5m"});
  // Because a malformed number reads as 0, the bounds then lift it to 5, 300, 0 and 2000.
  // PeriodShowAbout therefore becomes 2000 here rather than its default of 3000: a value that is
  // set but bad differs from an absent one.
  EXPECT_EQ(bad.fontSize, 5);
  EXPECT_EQ(bad.formWidth, 300);
  EXPECT_EQ(bad.formTop, 0);
  EXPECT_EQ(bad.periodShowAbout, 2000);
  EXPECT_EQ(bad.autoSaveTime, 0);
  // Empty values leave things as they are.
  const IniSettings empty = parseIniSettings_({"FontSize=", "FormTop=  ", "PeriodShowAbout="});
  // An empty or blank value is treated like an absent key, not like a malformed number, so no
  // bound is applied.
  EXPECT_FALSE(empty.fontSize || empty.formTop);
  EXPECT_EQ(empty.periodShowAbout, 3000);
  // 500 becomes 2000, while 501 above is kept, so the lower limit for PeriodShowAbout lies between
  // these two.
  EXPECT_EQ(parseIniSettings_({"PeriodShowAbout=500"}).periodShowAbout, 2000);
  EXPECT_EQ(parseIniSettings_({"AutoSaveTime=120"}).autoSaveTime, 120);
}

// Each flag is compared in its own form. The key is matched in any letter case, but the value must
// be exactly "\"true\"" with its quotes. Any blank outside the quotes, or upper case inside them,
// leaves the file lock off.
TEST(IniFile, TheTwoFlagsCompareTheirOwnForms) {
  struct Case {
    std::string line;
    bool lock;
  };
  // FlagFileLock: the raw value, neither trimmed nor unquoted.
  for (const Case& c : std::vector<Case>{{"FlagFileLock=\"true\"", true},
                                         {"flagfilelock=\"true\"", true},
                                         {"FlagFileLock=true", false},
                                         {"FlagFileLock= \"true\"", false},
                                         {"FlagFileLock=\"true\" ", false},
                                         {"FlagFileLock=\"TRUE\"", false}})
    EXPECT_EQ(parseIniSettings_({c.line}).flagFileLock, c.lock) << c.line;

  // FlagShowAbout: trimmed, not unquoted.
  struct Show {
    StringList lines;
    bool shown;
  };
  // FlagShowAbout is trimmed before the same quoted comparison. An empty or absent value keeps the
  // default of true, while a bare true reads as false. With two lines, only the first counts, so
  // "no" wins.
  for (const Show& c : std::vector<Show>{{{"FlagShowAbout=true"}, false},
                                         {{"FlagShowAbout=\"true\""}, true},
                                         {{"FlagShowAbout=  \"true\"  "}, true},
                                         {{"FlagShowAbout="}, true},
                                         {{}, true},
                                         {{"FlagShowAbout=\"false\""}, false},
                                         {{"FlagShowAbout=no", "FlagShowAbout=\"true\""}, false}})
    EXPECT_EQ(parseIniSettings_(c.lines).flagShowAbout, c.shown)
        << (c.lines.empty() ? "(absent)" : c.lines[0]);
}

// Three sets stand in for the disk. readOnlyDirs count as directories but not as writable ones,
// which is how the tests below tell an installed data folder from the program's own folder.
struct FakeFileSystem final : IniFileSystem {
  std::set<std::string> dirs, files, readOnlyDirs;
  bool isWritableDirectory(const std::string& path) const override { return dirs.count(path); }
  bool isFile(const std::string& path) const override { return files.count(path); }
  bool isDirectory(const std::string& path) const override {
    return dirs.count(path) || readOnlyDirs.count(path);
  }
};

// TempDir is unquoted before it is checked as a writable folder.
TEST(IniFile, ApplyingChecksTheTempDirAndTheAboutImage) {
  FakeFileSystem fs;
  fs.dirs = {"/var/tmp/vrk"};
  fs.files = {"/p/about.jpg"};
  IniApplied ok = applyIniSettings_({"TempDir=\"/var/tmp/vrk\"", "AboutImage=/p/about.jpg"}, fs);
  EXPECT_EQ(ok.tempDir, "/var/tmp/vrk");  // unquoted before the check
  EXPECT_EQ(ok.aboutImage, "/p/about.jpg");
  EXPECT_TRUE(ok.log.empty());

  // A missing TempDir is replaced by the empty fallback and logged. A missing AboutImage is
  // cleared without a log line, so the log holds one entry.
  IniApplied missing = applyIniSettings_({"TempDir=/nowhere", "AboutImage=/p/none.jpg"}, fs);
  EXPECT_EQ(missing.tempDir, "");  // the fallback, which is writable
  EXPECT_EQ(missing.aboutImage, "");
  EXPECT_EQ(missing.log, StringList{"Not found Temp Directory: /nowhere"});

  // An empty TempDir is not checked, so nothing is logged.
  EXPECT_TRUE(applyIniSettings_({"TempDir="}, fs).log.empty());
}

// The choice goes in this order. A non-empty second argument wins and gets a trailing "/".
// Otherwise the program folder is used if it is writable. After that comes $XDG_CONFIG_HOME/vrk/,
// then $HOME/.config/vrk/.
TEST(IniFile, BesideTheProgram) {
  FakeFileSystem fs;
  fs.dirs = {"/opt/vrk/bin/"};
  EXPECT_EQ(besideProgramDir_("/opt/vrk/bin/", "/tests/here", fs), "/tests/here/");
  EXPECT_EQ(besideProgramDir_("/opt/vrk/bin/", "", fs), "/opt/vrk/bin/");
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // The value is copied before setenv, because a pointer from getenv may not survive a later
  // change to the environment. It is restored at the end so that other tests see the environment
  // unchanged.
  const std::string kept = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", "/home/u/.cfg", 1);
  EXPECT_EQ(besideProgramDir_("/usr/bin/", "", fs), "/home/u/.cfg/vrk/");
  ::unsetenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // The HOME branch is checked only when HOME is set and non-empty.
  if (home && *home) {
    EXPECT_EQ(besideProgramDir_("/usr/bin/", "", fs), std::string(home) + "/.config/vrk/");
  }
  if (saved) ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
}

// Run as root, an installed program's own folder is writable too: its
// settings must still go to the user's folder, not into /usr/bin.
TEST(IniFile, AnInstalledProgramKeepsItsSettingsInTheUsersFolder) {
  FakeFileSystem fs;
  // Here /usr/bin/ is writable, as it would be for root. Even so, programDataDir_ finds the
  // sibling "../share/vrk" directory and returns it collapsed to "/usr/share/vrk/". The build
  // folder has no such sibling, so its result is "".
  fs.dirs = {"/usr/bin/", "/work/build/src/"};
  fs.readOnlyDirs = {"/usr/bin/../share/vrk"};
  EXPECT_EQ(programDataDir_("/usr/bin/", fs), "/usr/share/vrk/");
  EXPECT_EQ(programDataDir_("/work/build/src/", fs), "");  // a build-folder run
  EXPECT_EQ(programDataDir_("", fs), "");

  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string kept = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", "/home/u/.cfg", 1);
  // Once a data folder is found, settings go to the user's config folder even though /usr/bin/ is
  // writable. The build folder has none, so it keeps the program folder, and an explicit folder
  // still wins over both.
  EXPECT_EQ(besideProgramDir_("/usr/bin/", "", fs), "/home/u/.cfg/vrk/");
  EXPECT_EQ(besideProgramDir_("/work/build/src/", "", fs), "/work/build/src/");
  EXPECT_EQ(besideProgramDir_("/usr/bin/", "/tests/here/", fs), "/tests/here/");
  if (saved)
    ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

// programFile_ looks in the user's folder first and then in the data folder. If neither has the
// file, it still gives the path in the user's folder. With an empty data folder, the installed
// copy is never consulted.
TEST(IniFile, AFileTheProgramBringsIsTheUsersCopyElseTheInstalledOne) {
  FakeFileSystem fs;
  fs.files = {"/home/u/.config/vrk/vrk.jpg", "/usr/share/vrk/vrk.jpg",
              "/usr/share/vrk/Offinternet.html"};
  const std::string beside = "/home/u/.config/vrk/", data = "/usr/share/vrk/";
  struct Case {
    const char* name;
    std::string dataDir;
    std::string expected;
  };
  for (const Case& c : {
           Case{"vrk.jpg", data, "/home/u/.config/vrk/vrk.jpg"},  // the user's own first
           Case{"Offinternet.html", data, "/usr/share/vrk/Offinternet.html"},
           Case{"DefaultImage.jpg", data, "/home/u/.config/vrk/DefaultImage.jpg"},  // nowhere
           Case{"Offinternet.html", "", "/home/u/.config/vrk/Offinternet.html"},    // not installed
       }) {
    EXPECT_EQ(programFile_(beside, c.dataDir, c.name, fs), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vrk
