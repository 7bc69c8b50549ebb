#pragma once
// The main window with the program's own node bodies, the web frames of its
// node editor and of its web window, and waits for their pages. Each test
// runs once for every HtmlView the build has.
#include <gtest/gtest.h>
#include <QTest>

#include "MainWindowTestSupport.h"
#include "shell/NodeBodies.h"
#include "shell/TFormWB.h"
#include "shell/TFrameMemoNode.h"
#include "shell/TFrameWB.h"
#include "web/qt/HtmlView.h"

namespace vrk::windowtest {

inline std::vector<std::string> htmlViewKinds() {
#ifdef VRK_WEBENGINE
  return {"webengine", "textbrowser"};
#else
  return {"textbrowser"};
#endif
}

class WebViewFixture : public MainWindowFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    qputenv("VRK_HTMLVIEW", QByteArray::fromStdString(GetParam()));
    registerStandardBodies();
    MainWindowFixture::SetUp();
  }
  void TearDown() override {
    form.reset();
    qunsetenv("VRK_HTMLVIEW");
  }
  bool engine() const { return GetParam() == "webengine"; }

  TFrameWB& webWindow() { return *getFormWB(*form)->frame(); }
  TFrameMemoNode& editor() {
    return dynamic_cast<TFrameMemoNode&>(form->getFrameMemoHolder()->nodeEditor());
  }
  // The node editor's web frame, once it shows one.
  TFrameWB* editorWeb() { return dynamic_cast<TFrameWB*>(editor().shownBody()); }

  // A new node of the current holder with the fields, shown in the editor.
  MemoNode& showNode(const std::string& name, StringList memo, StringList fields) {
    MemoNode* node = form->getCurHolder()->newNode();
    node->putName_(name);
    node->aMemo = std::move(memo);
    for (const std::string& field : fields) {
      const auto equal = field.find('=');
      node->putField_(field.substr(0, equal), field.substr(equal + 1));
    }
    form->gotoMemoNode(node);
    return *node;
  }

  // Waits until the frame's page has ended loading (failed or not).
  static bool waitLoaded(TFrameWB& frame, int ms = 30000) {
    return QTest::qWaitFor([&] { return frame.isLoaded() && !frame.isBusy(); }, ms);
  }
  // Lets the engine run a while (requests it would make go out in this time).
  static void settle(int ms = 1500) { QTest::qWait(ms); }
};

}  // namespace vrk::windowtest
