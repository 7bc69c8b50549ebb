// The DTP hand-over of TFormMainScript: the commands over TOperaterFM, whose
// one instance the Express window keeps.
#include "commands/TFormMainScriptDTP.h"

#include <QScopeGuard>
#include <QWidget>

#include "shell/CommandFrame.h"
#include "shell/TFormMainBaseVRK.h"
#include "tools/qt/TFormExpress.h"

namespace vrk {

int T_EditBlock_(TFormMainBaseVRK& form) {
  // The node's own read-only switch is the hand-over's to check: the block
  // must not leave when it cannot come back.
  constexpr unsigned kChecks =
      kCheckBusy | kCheckUIReadOnly | kCheckHolderReadOnly | kCommitBefore | kRefreshAfter;
  return runCommand_(form, {"Edit Block", kChecks}, [&form] {
    TaskScope task(form, "Edit Block");
    if (!task.began()) return kRefusedBusy;
    // While the block is out, the holder and the node editor take no input:
    // what was typed there would be lost to the read-back and the refresh.
    // Menus and Break stay live.
    QWidget* central = form.centralWidget();
    const bool wasEnabled = central && central->isEnabled();
    if (central) central->setEnabled(false);
    const auto enableAgain = qScopeGuard([&] {
      if (central) central->setEnabled(wasEnabled);
    });
    WindowFMHost host(form);
    const int result = TFormExpress::of_(form).operater().editBlock_(form.getCurMemoNode(),
                                                                     form.isUIReadOnly(), host);
    task.end_(host.last());
    return result;
  });
}

int T_GenXML_(TFormMainBaseVRK& form) {
  return runCommand_(form, {"Gen XML", kCheckBusy | kCommitBefore}, [&form] {
    WindowFMHost host(form);
    return TFormExpress::of_(form).operater().genXML_(form.getCurMemoNode(), host);
  });
}

int T_GenBook_(TFormMainBaseVRK& form) {
  return runCommand_(form, {"Gen Book", kCheckBusy | kCommitBefore}, [&form] {
    WindowFMHost host(form);
    return TFormExpress::of_(form).operater().genBook_(form.getCurMemoNode(), host);
  });
}

int UIShowExpress_(TFormMainBaseVRK& form) {
  return runCommand_(form, {"UIShowExpress", kCheckBusy}, [&form] {
    TFormExpress::of_(form).showExpress_();
    form.messageDoing_("Show FormExpress ");
    return 0;
  });
}

}  // namespace vrk
