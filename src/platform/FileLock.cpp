/*
 * Holds an exclusive, non-blocking flock on a file and keeps holding it across an atomic rewrite.
 * acquire_ first drops any earlier hold; rewrite_ writes through writeFileAtomic_, then locks the
 * file now at the path, and only then closes the old descriptor.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/FileIO.h"

namespace vrk {
namespace {

// An open descriptor holding the lock, or -1.
int lockedDescriptor(const std::string& path, std::string* error, bool create) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
  // LOCK_NB makes a file already locked elsewhere fail at once instead of waiting, and errno then
  // names why.
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int FileLock::acquire_(const std::string& path, std::string* error, bool create) {
  release();
  fd_ = lockedDescriptor(path, error, create);
  if (fd_ < 0) return -1;
  path_ = path;
  return 0;
}

void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

int FileLock::rewrite_(std::string_view bytes, std::string* error) {
  if (!isLocked()) {
    if (error) *error = "no file is held";
    return -1;
  }
  if (writeFileAtomic_(path_, bytes, error) != 0) return -1;
  // The rename left the old file behind the descriptor: hold the new one.
  const int fresh = lockedDescriptor(path_, error, false);
  if (fresh < 0) return -2;
  ::close(fd_);
  fd_ = fresh;
  return 0;
}

}  // namespace vrk
