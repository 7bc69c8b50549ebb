// How a file on disk stands against the identity taken when it was read or
// written: what another program may have done to it meanwhile.
#include "platform/FileIdentity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "support/ScratchDir.h"

namespace vrk {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBytes = "hello world\n";
constexpr std::int64_t kOldTime = 1'577'836'800;  // 2020-01-01, long before any test runs

void setTime(const std::string& path, std::int64_t seconds, long nanoseconds = 0) {
  const timespec times[2] = {{static_cast<time_t>(seconds), nanoseconds},
                             {static_cast<time_t>(seconds), nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(FileIdentity, TakenFromTheBytesAndTheFilesTime) {
  ScratchDir dir;
  const std::string path = dir.write("a.mxh", kBytes);
  setTime(path, kOldTime, 5);
  const std::optional<FileIdentity> identity = identityAfter_(path, kBytes);
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->size, 12u);
  EXPECT_EQ(identity->crc, 0xaf083b2du);  // python3: zlib.crc32(b"hello world\n")
  EXPECT_EQ(identity->mtimeNs, kOldTime * 1'000'000'000 + 5);
  EXPECT_TRUE(identity->timeVouches);
  // Streamed in pieces: the same identity.
  IdentityHasher pieces;
  pieces.add_(kBytes.substr(0, 5));
  pieces.add_(kBytes.substr(5));
  EXPECT_EQ(identityAfter_(path, pieces), identity);
  EXPECT_FALSE(identityAfter_(dir.file("none.mxh"), kBytes));
}

TEST(FileIdentity, WhatAnotherProgramDidToTheFile) {
  struct Case {
    const char* name;
    bool fresh;  // identity taken right after the write, as a save takes it
    std::function<void(const ScratchDir&, const std::string&)> change;
    DiskChange expected;
  };
  const Case cases[] = {
      {"unchanged", false, [](const ScratchDir&, const std::string&) {}, DiskChange::Unchanged},
      {"unchanged, just written", true, [](const ScratchDir&, const std::string&) {},
       DiskChange::Unchanged},
      {"other size", false,
       [](const ScratchDir& dir, const std::string&) { dir.write("a.mxh", "hello world!\n"); },
       DiskChange::Changed},
      {"same size other bytes", false,
       [](const ScratchDir& dir, const std::string&) { dir.write("a.mxh", "HELLO world\n"); },
       DiskChange::Changed},
      // A second write within the time stamps' tick leaves the time as it was.
      {"same size other bytes, same time", true,
       [](const ScratchDir& dir, const std::string& path) {
         struct stat before {};
         ::stat(path.c_str(), &before);
         dir.write("a.mxh", "HELLO world\n");
         setTime(path, before.st_mtim.tv_sec, before.st_mtim.tv_nsec);
       },
       DiskChange::Changed},
      {"touched only", false,
       [](const ScratchDir&, const std::string& path) { setTime(path, kOldTime + 3600); },
       DiskChange::Unchanged},
      {"deleted", false, [](const ScratchDir&, const std::string& path) { fs::remove(path); },
       DiskChange::Missing},
      {"replaced by a folder", false,
       [](const ScratchDir&, const std::string& path) {
         fs::remove(path);
         fs::create_directory(path);
       },
       DiskChange::NotAFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.write("a.mxh", kBytes);
    if (!c.fresh) setTime(path, kOldTime);
    const std::optional<FileIdentity> identity = identityAfter_(path, kBytes);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->timeVouches, !c.fresh);
    c.change(dir, path);
    EXPECT_EQ(diskChangeSince_(path, *identity), c.expected);
  }
}

}  // namespace
}  // namespace vrk
