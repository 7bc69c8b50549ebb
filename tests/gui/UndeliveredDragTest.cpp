// Drags whose source never hands its data over (a drag from another program
// that stalled or was cancelled) over every drop target of the window, with
// each kind of view and node body shown and in a node window: all refused,
// nothing in the window or the model changes.
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTreeWidget>

#include "MainWindowTestSupport.h"
#include "shell/NodeBodies.h"
#include "shell/TFormMemoNode.h"
#include "shell/TFrameBraceTree.h"
#include "shell/TFrameImage.h"
#include "shell/TFrameMemoHolder.h"
#include "shell/TFrameMemoNode.h"

#include "support/SilentDrags.h"

namespace vrk::windowtest {
namespace {

std::string nameOf(const QWidget& widget) {
  return std::string(widget.metaObject()->className()) + " " + widget.objectName().toStdString();
}

class UndeliveredDrag : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    registerStandardBodies();
  }
  void TearDown() override {
    form.reset();
    for (BodyKind kind : {BodyKind::Picture, BodyKind::Tree}) registerNodeBody_(kind, {});
    MainWindowFixture::TearDown();
  }
  TFrameMemoNode& editor() {
    return dynamic_cast<TFrameMemoNode&>(form->getFrameMemoHolder()->nodeEditor());
  }

  // Everything a taken drop could change: the nodes, the boxes, the scale
  // box, the flags, the questions, the desktop's calls and the messages.
  std::string state() {
    std::string text;
    for (int i = 0; i < file().countOfHolders(); ++i) {
      MemoHolder& h = holder(i);
      text += h.getName() + (h.flagChanged ? "*" : "") + ":";
      for (int k = 0; k < h.countOfNodes(); ++k) {
        const MemoNode& node = *h.nodeAt_(k);
        text += " " + node.getName() + "=" + linesToText(node.aMemo);
      }
      text += "\n";
    }
    for (const QWidget* box : form->findChildren<QPlainTextEdit*>())
      text += static_cast<const QPlainTextEdit*>(box)->toPlainText().toStdString() + "|";
    for (const QLineEdit* line : form->findChildren<QLineEdit*>())
      text += line->text().toStdString() + "|";
    text += file().flagChanged ? "file changed" : "file unchanged";
    text += " asked " + std::to_string(ports.prompter.asked.size());
    text += " desktop " + std::to_string(ports.desktop.calls.size());
    text += " " + message() + " " + std::to_string(logLines().size());
    return text;
  }
  static std::string linesToText(const StringList& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "/";
    return text;
  }

  // Every target in the window (its own drop handler, the views, the boxes,
  // whatever a body holds that takes drops) with no data and with silent
  // data. Answers how many targets there were.
  int dragOverEveryTarget(QWidget& window, const std::string& scene) {
    QApplication::processEvents();
    const std::string before = state();
    QList<QWidget*> targets = window.findChildren<QWidget*>();
    targets.prepend(&window);
    int count = 0;
    SilentMimeData silent;
    for (QWidget* target : targets) {
      if (!target->acceptDrops()) continue;
      ++count;
      // Widgets taking drops on their own (text boxes, line editors) crash
      // on a null data pointer: every one of them must be guarded.
      EXPECT_FALSE(dragOver(*target, nullptr)) << scene << ": " << nameOf(*target);
      EXPECT_FALSE(dragOver(*target, &silent)) << scene << ": " << nameOf(*target);
    }
    QApplication::processEvents();
    EXPECT_EQ(state(), before) << scene;
    return count;
  }
};

TEST_F(UndeliveredDrag, EveryTargetOfTheWindowRefusesItAndNothingChanges) {
  openMemoFile(
      {{"Checks", {{"a", "U1"}, {"b", "U2"}}},
       {"Tree", {{"r", "U3"}, {"c", "U4", "U3"}}, "  <Field ModeNodesMngr=\"TreeView\"/>\r\n"},
       {"List", {{"x", "U5"}, {"y", "U6"}}, "  <Field ModeNodesMngr=\"ListView\"/>\r\n"}});
  // A text node in each kind of view.
  for (int i = 0; i < 3; ++i) {
    form->_changeCurrentHolder_(&holder(i), false);
    form->gotoMemoNode(holder(i).nodeAt_(1));
    holder(i).flagChanged = false;
    EXPECT_GE(dragOverEveryTarget(*form, holder(i).getName()), 4);  // window, view, boxes
  }

  // A picture: its scale box takes dragged text.
  MemoNode& picture = *form->getCurHolder()->newNode();
  picture.putName_("p.png");
  picture.putField_("Content-Transfer-Encoding", "\"binary\"");
  picture.putField_("Content-Type", "\"image/png\"");
  picture.loadContentStream_(std::string("\x89PNG broken", 11), "image/png", "8bit");
  form->gotoMemoNode(&picture);
  ASSERT_NE(dynamic_cast<TFrameImage*>(editor().shownBody()), nullptr);
  QComboBox* scale = form->findChild<QComboBox*>(QStringLiteral("ComboBox_Scale"));
  ASSERT_NE(scale, nullptr);
  ASSERT_TRUE(scale->lineEdit()->acceptDrops());
  dragOverEveryTarget(*form, "picture");

  // A brace-structured memo as a tree, one of its items being edited.
  MemoNode& braces = *form->getCurHolder()->newNode();
  braces.putName_("figure");
  braces.aMemo = {"version", "{", "number 4", "}"};
  braces.putField_("Content-Transfer-Encoding", "\"Poser\"");
  form->gotoMemoNode(&braces);
  auto* tree = form->findChild<TFrameBraceTree*>();
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(editor().shownBody(), tree);
  tree->tree()->editItem(tree->tree()->topLevelItem(0));
  ASSERT_NE(tree->tree()->findChild<QLineEdit*>(), nullptr);
  dragOverEveryTarget(*form, "brace tree");
  tree->tree()->closePersistentEditor(tree->tree()->topLevelItem(0));

  // A node window.
  MemoNode& own = *holder(0).nodeAt_(0);
  QPointer<TFormMemoNode> window = TFormMemoNode::openFor_(form.get(), own, false);
  ASSERT_FALSE(window.isNull());
  EXPECT_GE(dragOverEveryTarget(*window, "node window"), 3);  // its boxes
  window->close();
}

}  // namespace
}  // namespace vrk::windowtest
