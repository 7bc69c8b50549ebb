#pragma once
// A received mail as a memo node: the attachments written into a folder
// (never over a file that is there), the node named after the subject, its
// field "From", its memo the mail's text and its comment the files written.
#include <string>
#include <string_view>
#include <vector>

#include "mail/MailReader.h"
#include "text/StringList.h"

namespace vrk {

class MemoHolder;
class MemoNode;

struct WrittenAttachments {
  StringList paths;   // stored paths, in the mail's order
  StringList errors;  // one line per attachment that could not be written
};

// Each attachment into `folder` (a stored path, created when missing) under
// its safe name; a name that is taken gets "_2", "_3", ... before its
// extension. Files are created exclusively, so an existing file, or a link
// planted under the name, is never written through.
WrittenAttachments writeMailAttachments_(const std::vector<MailAttachment>& attachments,
                                         std::string_view folder);

// The node's name (when the subject is not empty; made unique in its holder),
// its "From" field, memo and comment from the mail and the files written.
void fillMailNode_(MemoHolder& holder, MemoNode& node, const ReceivedMail& mail,
                   const StringList& files);

// A new node made by the holder's creation rule (template node, naming rule,
// UID) with its memo cleared, then filled from the mail, and put after the
// holder's last node (in a tree: after the current one); the holder is
// marked changed.
MemoNode* newMailNode_(MemoHolder& holder, const ReceivedMail& mail, const StringList& files);

}  // namespace vrk
