// Drags over the page of a web address node, with each HtmlView: a file
// dropped there is opened as anywhere else on the window; a drag whose source
// never hands its data over reaches neither the page nor the window.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

#include "WebViewTestSupport.h"
#include "platform/qt/QtSjis.h"
#include "text/Basic.h"

#include "support/SilentDrags.h"

namespace vrk::windowtest {
namespace {

// The widget the window system hands a drag over the middle of the page to:
// the innermost one there that takes drops.
QWidget& dropTargetOf(QWidget& page) {
  QWidget* target = page.childAt(page.rect().center());
  if (!target) target = &page;
  while (target != &page && !target->acceptDrops()) target = target->parentWidget();
  return *target;
}

class TFrameWBDrop : public WebViewFixture {};

TEST_P(TFrameWBDrop, AFileDroppedOnTheNodesPageOpensAndAnEmptyDragChangesNothing) {
  const std::string page = dir.write("page.html", "<html><body><p>page</p></body></html>");
  const std::string note = dir.write("note.txt", "text of the note\r\n");
  MemoNode& node =
      showNode("page", {}, {"Content-Transfer-Encoding=\"URL\"", "Filename=" + quoted_(page)});
  TFrameWB* web = editorWeb();
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(waitLoaded(*web));
  QWidget& view = *web->view().widget();
  const int nodes = form->getCurHolder()->countOfNodes();

  // No data at all, or formats that read back empty: over the page and
  // every widget the view is made of.
  QList<QWidget*> targets = view.findChildren<QWidget*>();
  targets.prepend(&view);
  SilentMimeData silent;
  for (QWidget* target : targets) {
    EXPECT_FALSE(dragOver(*target, nullptr, Qt::CopyAction)) << target->metaObject()->className();
    EXPECT_FALSE(dragOver(*target, &silent, Qt::CopyAction)) << target->metaObject()->className();
  }
  settle(300);
  EXPECT_EQ(form->getCurHolder()->countOfNodes(), nodes);
  EXPECT_EQ(form->getCurMemoNode(), &node);
  EXPECT_EQ(web->currentAddress(), page);

  // A file: opened by the window, a new node with the file as its content.
  QMimeData file;
  file.setUrls({QUrl::fromLocalFile(sjisToQString(note))});
  EXPECT_TRUE(dragOver(dropTargetOf(view), &file, Qt::CopyAction));
  EXPECT_EQ(form->getCurHolder()->countOfNodes(), nodes + 1);
  ASSERT_NE(form->getCurMemoNode(), &node);
  EXPECT_EQ(form->getCurMemoNode()->getName(), note);
  EXPECT_EQ(form->getCurMemoNode()->aMemo, StringList{"text of the note"});
}

INSTANTIATE_TEST_SUITE_P(Views, TFrameWBDrop, ::testing::ValuesIn(htmlViewKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vrk::windowtest
