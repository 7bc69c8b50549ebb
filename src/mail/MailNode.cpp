#include "mail/MailNode.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "model/MemoBasic.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/Path.h"
#include "text/CharEX.h"

namespace vrk {
namespace {

// "name.ext" as "name_N.ext" (the extension is what follows the last ".",
// unless the name begins with it).
std::string numberedName(const std::string& name, int n) {
  const std::size_t dot = findLastCharOf_(name, ".");
  const std::size_t at = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, at) + "_" + std::to_string(n) + name.substr(at);
}

// Writes the bytes into a file that does not exist yet. 0; 1 the name is
// taken; -1 with the system's words in `why`.
int writeNewFile(const std::string& osPath, std::string_view bytes, std::string& why) {
  const int fd = ::open(osPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return 1;
    why = std::strerror(errno);
    return -1;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool whole = done == bytes.size() && ::fsync(fd) == 0;
  const int error = errno;
  if (::close(fd) != 0 || !whole) {
    why = std::strerror(whole ? errno : error);
    ::unlink(osPath.c_str());  // no half file is left to be taken for the attachment
    return -1;
  }
  return 0;
}

}  // namespace

WrittenAttachments writeMailAttachments_(const std::vector<MailAttachment>& attachments,
                                         std::string_view folder) {
  WrittenAttachments result;
  if (attachments.empty()) return result;
  const std::optional<std::string> osFolder = toOsPath_(folder);
  if (!osFolder) {
    result.errors.push_back("unusable folder name: " + std::string(folder));
    return result;
  }
  std::error_code ec;
  std::filesystem::create_directories(*osFolder, ec);
  for (const MailAttachment& attachment : attachments) {
    const std::string name = safeAttachmentName_(attachment.name);
    bool written = false;
    std::string why = "every name is taken";
    for (int n = 1; n <= 999 && !written; ++n) {
      const std::string path = joinPath_(folder, n == 1 ? name : numberedName(name, n));
      std::optional<std::string> osPath = toOsPath_(path);
      if (!osPath) {
        // A name Shift_JIS holds but the system cannot be given: a plain one instead.
        osPath =
            toOsPath_(joinPath_(folder, n == 1 ? "attachment" : numberedName("attachment", n)));
        if (!osPath) break;
      }
      const int rc = writeNewFile(*osPath, attachment.data, why);
      if (rc == 1) continue;
      if (rc < 0) break;
      result.paths.push_back(fromOsPath_(*osPath));
      written = true;
    }
    if (!written) result.errors.push_back("cannot write the attachment " + name + ": " + why);
  }
  return result;
}

void fillMailNode_(MemoHolder& holder, MemoNode& node, const ReceivedMail& mail,
                   const StringList& files) {
  if (mail.subject && !mail.subject->empty()) holder.putNameChild_as_(&node, *mail.subject);
  if (!mail.from.empty()) node.putField_("From", quoted_(mail.from));
  node.aMemo = mail.memo;
  if (!files.empty()) {
    if (!node.aComment) node.aComment.emplace();
    for (const std::string& file : files) node.aComment->push_back(file);
  }
}

MemoNode* newMailNode_(MemoHolder& holder, const ReceivedMail& mail, const StringList& files) {
  MemoNode* node = holder.newNode();
  if (!node) return nullptr;
  // Mail is read in the order it came: each node after the ones before it,
  // not before the current node as a typed one goes.
  if (const int count = holder.countOfNodes(); holder.indexOfNode_(node) != count - 1) {
    const std::string name = node->getName();
    std::unique_ptr<MemoNode> moved = holder.removeNode_(node);
    if (moved) holder.insertNode_(std::move(moved), name, count);
  }
  node->aMemo.clear();
  fillMailNode_(holder, *node, mail, files);
  holder.flagChanged = true;
  return node;
}

}  // namespace vrk
