/*
 * Shows the main window's current node in a window of its own, chosen by the node's Content-Type
 * field. The constructor stacks four bodies under an Update/Hide bar: a read-only text box, a
 * tree, an HTML view and a picture label. update_ hides all four and then shows the one the type
 * selects. showContentView commits the editors, then reuses the direct child window named
 * "FormContentView" or makes one, and shows and refreshes it.
 */
#include "shell/TFormContentView.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "model/MemoNode.h"
#include "model/TContent.h"
#include "platform/qt/QtSjis.h"
#include "shell/Services.h"
#include "shell/TFormMainBaseVRK.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "web/qt/HtmlView.h"

namespace vrk {
namespace {

// The parts of a multipart content, each under the item of its whole.
void addParts(QTreeWidgetItem* under, QTreeWidget* tree, const TContent& content) {
  // A content without a parts container is a leaf and adds nothing; this is where the recursion
  // ends.
  if (!content.aParts) return;
  for (const ChildEntry& entry : content.aParts->aChildren) {
    // A child that is not a TContent is skipped together with everything under it.
    const auto* part = dynamic_cast<const TContent*>(entry.object.get());
    if (!part) continue;
    const QStringList columns{sjisToQString(part->contentType + " " + part->fileName)};
    // With no item above it, the part becomes a top-level item of the tree.
    auto* item = under ? new QTreeWidgetItem(under, columns) : new QTreeWidgetItem(tree, columns);
    addParts(item, tree, *part);
  }
}

}  // namespace

TFormContentView::TFormContentView(TFormMainBaseVRK& main)
    : QMainWindow(&main, Qt::Window), aMain(main) {
  // showContentView searches for this object name, so renaming it makes every call build a new
  // window.
  setObjectName(QStringLiteral("FormContentView"));
  setWindowTitle(QStringLiteral("FormContentView"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;
  auto* update = new QPushButton(QStringLiteral("Update"), central);
  auto* hide = new QPushButton(QStringLiteral("Hide"), central);
  StaticText1 = new QLabel(central);
  StaticText1->setObjectName(QStringLiteral("StaticText1"));
  top->addWidget(update);
  top->addWidget(hide);
  top->addWidget(StaticText1, 1);
  layout->addLayout(top);
  aText = new QPlainTextEdit(central);
  aText->setReadOnly(true);
  aTree = new QTreeWidget(central);
  aTree->setHeaderHidden(true);
  const Services& ports = main.services;
  // The developer's view of the page: it never goes off this machine.
  aWeb =
      makeHtmlView_(central, HtmlViewHooks{[] { return false; }, {}, {}, {}, {}}, ports.downloader);
  aPicture = new QLabel(central);
  aPicture->setAlignment(Qt::AlignCenter);
  for (QWidget* body : {static_cast<QWidget*>(aText), static_cast<QWidget*>(aTree), aWeb->widget(),
                        static_cast<QWidget*>(aPicture)})
    layout->addWidget(body, 1);
  setCentralWidget(central);
  connect(update, &QPushButton::clicked, this, [this] { update_(); });
  connect(hide, &QPushButton::clicked, this, &QWidget::hide);
  resize(640, 480);
}

TFormContentView::~TFormContentView() = default;

void TFormContentView::update_() {
  MemoNode* node = aMain.getCurMemoNode();
  if (!node) return;
  StaticText1->setText(sjisToQString(node->getName()));
  std::string type = lowerCase_(node->getField_("Content-Type"));
  // A node without the field is shown as plain text. The types are compared with their double
  // quotes and in lower case, so a quoted "Text/HTML" also selects the page.
  if (type.empty()) type = "\"text/plain\"";
  aText->hide();
  aTree->hide();
  aWeb->widget()->hide();
  aPicture->hide();
  // Any type not listed here leaves all four bodies hidden, and only the caption changes.
  if (type == "\"text/plain\"") {
    aText->setPlainText(sjisToQString(linesToBytes_(node->aMemo)));
    aText->show();
  } else if (type == "\"text/html\"") {
    const std::string page = linesToBytes_(node->aMemo);
    // The memo lines are handed over as bytes declared Shift_JIS, with about:blank as their base.
    aWeb->loadBytes_(QByteArray(page.data(), static_cast<qsizetype>(page.size())),
                     QStringLiteral("text/html"), QStringLiteral("Shift_JIS"),
                     QUrl(QStringLiteral("about:blank")));
    aWeb->widget()->show();
  } else if (type == "\"multipart/mixed\"") {
    aTree->clear();
    // The tree is emptied and then rebuilt from the content that parseContentFromMemo leaves on
    // the node.
    node->parseContentFromMemo();
    if (node->aContent) addParts(nullptr, aTree, *node->aContent);
    aTree->show();
  } else if (type == "\"image/jpeg\"") {
    QImage image;
    // Without content data the image stays null, so the picture shows empty.
    if (node->aContent && node->aContent->aData)
      image.loadFromData(QByteArray::fromStdString(*node->aContent->aData), "JPEG");
    aPicture->setPixmap(QPixmap::fromImage(image));
    aPicture->show();
  }
}

int showContentView(TFormMainBaseVRK& main) {
  // The editors are committed first, so the node's fields and memo hold what the user sees now.
  main.UI2Model();
  auto* window = main.findChild<TFormContentView*>(QStringLiteral("FormContentView"),
                                                   Qt::FindDirectChildrenOnly);
  if (!window) {
    // Only a std::exception thrown while the window is being built is caught, and the message
    // names the menu handler.
    try {
      window = new TFormContentView(main);
    } catch (const std::exception&) {
      main.messageDoing_("ERROR: TFormMainMenu.ContentView1Click");
      return -1;
    }
  }
  window->show();
  window->raise();
  window->update_();
  return 0;
}

}  // namespace vrk
