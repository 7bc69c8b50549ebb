#pragma once
// What a file was when vrk last read or wrote it: its size, its modification
// time and a hash of its bytes. Before writing over a file, a save compares
// the file on disk with it, so that a file another program (a sync client, a
// second machine, an editor) changed meanwhile is not replaced unasked. Paths
// are UTF-8 (the system's names).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vrk {

struct FileIdentity {
  std::uint64_t size = 0;
  std::int64_t mtimeNs = 0;  // modification time, nanoseconds since the epoch
  std::uint32_t crc = 0;     // CRC-32 (zlib) of the bytes
  // False when taken within the time stamps' granularity of the file's last
  // change (as right after writing it): another write in that same tick
  // leaves the time as it is, so an equal time proves nothing and the bytes
  // decide.
  bool timeVouches = true;
  bool operator==(const FileIdentity&) const = default;
};

// The hash of bytes that pass piece by piece (a streamed read or write).
class IdentityHasher {
 public:
  void add_(std::string_view bytes);
  std::uint64_t size() const { return size_; }
  std::uint32_t crc() const { return crc_; }

 private:
  std::uint64_t size_ = 0;
  std::uint32_t crc_ = 0;
};

// The identity of the file at osPath whose bytes were just hashed (read or
// written by us); the modification time comes from the system. Nullopt when
// the file cannot be asked for (it vanished).
std::optional<FileIdentity> identityAfter_(const std::string& osPath, const IdentityHasher& bytes);
// The same for bytes at hand.
std::optional<FileIdentity> identityAfter_(const std::string& osPath, std::string_view bytes);

// How the file at osPath stands against the identity it had.
enum class DiskChange {
  Unchanged,  // the same bytes (a new time alone, as after "touch", is no change)
  Changed,    // other bytes
  Missing,    // no file there: writing it again loses nothing
  NotAFile,   // a folder or another kind of thing took its place
};
// Compares size and time first and reads the file only when they leave the
// answer open (also for an equal time that does not vouch).
DiskChange diskChangeSince_(const std::string& osPath, const FileIdentity& known);

}  // namespace vrk
