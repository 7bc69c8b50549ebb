#include "platform/FileIdentity.h"

#include <sys/stat.h>
#include <zlib.h>

#include <fstream>

namespace vrk {

namespace {

std::int64_t mtimeOf(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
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
  return FileIdentity{bytes.size(), mtimeOf(st), bytes.crc()};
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
  if (mtimeOf(st) == known.mtimeNs) return DiskChange::Unchanged;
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
