// Mail of TFormMainScript: the send window on the current node, the receive
// window on the current holder.
#include "commands/TFormMainScript.h"
#include "mail/qt/TFormReciveMail1.h"
#include "mail/qt/TFormSendMail2.h"
#include "shell/CommandFrame.h"

namespace vrk {

// Opens two mail windows through runCommand_. The send window is filled from the current node and
// answers -8 when there is none. The receive window is filled from the current holder and node,
// and it takes the main window's font. Each window is made on first use, kept in a member,
// refilled on every later call, then shown normal and raised.
int TFormMainScript::UISendMail() {
  return runCommand_(*this, {"UISendMail", kCheckBusy | kCommitBefore}, [this] {
    MemoNode* node = getCurMemoNode();
    if (!node) return -8;
    if (!aFormSendMail2) aFormSendMail2 = new TFormSendMail2(*this);
    aFormSendMail2->fillFromNode_(*node);
    aFormSendMail2->showNormal();
    aFormSendMail2->raise();
    return 0;
  });
}

int TFormMainScript::UIReciveMail() {
  return runCommand_(*this, {"UIReciveMail", kCheckBusy | kCommitBefore}, [this] {
    if (!aFormReciveMail1) aFormReciveMail1 = new TFormReciveMail1(*this);
    aFormReciveMail1->setFont(font());
    aFormReciveMail1->fill_(getCurHolder(), getCurMemoNode());
    aFormReciveMail1->showNormal();
    aFormReciveMail1->raise();
    messageDoing_("Show FormReciveMail " + now_("yyyy/mm/dd hh:nn:ss:zzz"));
    return 0;
  });
}

}  // namespace vrk
