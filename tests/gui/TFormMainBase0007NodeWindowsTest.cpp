// Text typed in a node window that is not the current node's reaches the
// file by every way of saving, not only when the window closes.
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>

#include "MainWindowTestSupport.h"
#include "shell/TFormMemoNode.h"

namespace vrk::windowtest {
namespace {

struct SaveRoute {
  const char* name;
  int holderOfWindow;  // the window's node is in holder A (0) or B (1); A is current
  std::function<void(TestForm&, TestPorts&)> save;
};

void PrintTo(const SaveRoute& route, std::ostream* out) { *out << route.name; }

class NodeWindowSaved : public MainWindowFixture,
                        public ::testing::WithParamInterface<SaveRoute> {};

TEST_P(NodeWindowSaved, ByEveryWayOfSaving) {
  openMemoFile({{"A", {{"a1"}, {"a2"}}}, {"B", {{"b1"}}}});
  form->_changeCurrentHolder_(&holder(1), true);  // B is read
  form->_changeCurrentHolder_(&holder(0), true);
  ASSERT_EQ(form->getCurMemoNode()->getName(), "a1");
  MemoHolder& target = holder(GetParam().holderOfWindow);
  MemoNode& node = *target.nodeAt_(GetParam().holderOfWindow == 0 ? 1 : 0);
  QPointer<TFormMemoNode> window = TFormMemoNode::openFor_(form.get(), node, false);
  window->frame().memoEditor()->setPlainText(QStringLiteral("typed in the node window"));
  EXPECT_FALSE(target.flagChanged);

  GetParam().save(*form, ports);

  const std::string saved = readFile(dir.file(target.getName() + ".mxh"));
  EXPECT_NE(saved.find("typed in the node window"), std::string::npos) << saved;
  if (window) window->close();
}

INSTANTIATE_TEST_SUITE_P(
    Routes, NodeWindowSaved,
    ::testing::Values(
        SaveRoute{"ExitAllYes", 1, [](TestForm& form, TestPorts&) { form.closeAllYes(); }},
        SaveRoute{"ExitAnsweredYes", 0,
                  [](TestForm& form, TestPorts& ports) {
                    ports.prompter.answer(Answer::Yes);  // the memo file (the tab changed)
                    ports.prompter.answer(Answer::Yes);  // holder A
                    form.closeNormal();
                  }},
        SaveRoute{"SaveButton", 0, [](TestForm& form, TestPorts&) { form.UISaveHolderNoMSG(); }},
        SaveRoute{"SaveAllHolders", 1, [](TestForm& form, TestPorts&) { form.UISaveAllHolders(); }},
        SaveRoute{"AutoSave", 1,
                  [](TestForm& form, TestPorts& ports) {
                    form.putAutoSaveTime_(61);
                    ports.clock.advanceMs(62 * 1000);
                    form.onIdle();
                  }}),
    [](const ::testing::TestParamInfo<SaveRoute>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vrk::windowtest
