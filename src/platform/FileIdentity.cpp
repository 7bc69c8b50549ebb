#include "platform/FileIdentity.h"

#include <sys/stat.h>
#include <zlib.h>

#include <ctime>
#include <fstream>

namespace vrk {

namespace {

std::int64_t mtimeOf(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// Time stamps of local file systems advance by a clock tick, those of some
// others (FAT, network shares) by up to two seconds: a time closer to now
// than this, or ahead of it, may still be shared by a later write.
constexpr std::int64_t kStampGranularityNs = 3'000'000'000;

bool timeVouches(std::int64_t mtimeNs) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
  return nowNs - mtimeNs > kStampGranularityNs;
}

}  // namespace

void IdentityHasher::add_(std::string_view bytes) {
  crc_ = static_cast<std::uint32_t>(
      crc32_z(crc_, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
  size_ += bytes.size();
}

std::optional<FileIdentity> identityAfter_(const std::string& osPath, const IdentityHasher& bytes) {
  struct stat st {};
  if (::stat(osPath.c_str(), &st) != 0) return std::nullopt;
  const std::int64_t mtime = mtimeOf(st);
  return FileIdentity{bytes.size(), mtime, bytes.crc(), timeVouches(mtime)};
}

std::optional<FileIdentity> identityAfter_(const std::string& osPath, std::string_view bytes) {
  IdentityHasher hasher;
  hasher.add_(bytes);
  return identityAfter_(osPath, hasher);
}

DiskChange diskChangeSince_(const std::string& osPath, const FileIdentity& known) {
  struct stat st {};
  if (::stat(osPath.c_str(), &st) != 0) return DiskChange::Missing;
  if (!S_ISREG(st.st_mode)) return DiskChange::NotAFile;
  if (static_cast<std::uint64_t>(st.st_size) != known.size) return DiskChange::Changed;
  if (known.timeVouches && mtimeOf(st) == known.mtimeNs) return DiskChange::Unchanged;
  std::ifstream in(osPath, std::ios::binary);
  if (!in) return DiskChange::Changed;
  IdentityHasher hasher;
  std::string piece(std::size_t(1) << 16, '\0');
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
    hasher.add_(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())));
  return hasher.size() == known.size && hasher.crc() == known.crc ? DiskChange::Unchanged
                                                                  : DiskChange::Changed;
}

}  // namespace vrk
