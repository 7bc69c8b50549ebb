/*
 * A window that asks for a markup file, reads it into a tag tree with either the HTML or the XML
 * reader, as the check box chooses, and shows that tree in a tree widget with the reader's error
 * lines below it. openFile gets a path from the prompter and passes it to loadFile_. loadFile_
 * clears both views, reads the bytes, splits them into lines and words, builds the tree, fills the
 * widget through showInTreeView_ and then frees the tree.
 */
#include "markup/qt/TFormTAGLParser.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "markup/TTAGNode.h"
#include "platform/Path.h"
#include "platform/WindowPorts.h"
#include "platform/qt/QtSjis.h"
#include "text/Basic.h"
#include "text/FileIO.h"

namespace vrk {
namespace {

// The item of a child entry: its kind and text, "-OVER" when the text is too
// long for a label (the whole text then is the tool-tip).
QTreeWidgetItem* itemOf(const std::string& kind, const std::string& text) {
  const QString shown = sjisToQString(text);
  auto* item = new QTreeWidgetItem;
  // The length is counted in QString characters after conversion, not in bytes: a 300-character
  // text shows as "ELEMENT-OVER:" plus its first 240 characters.
  if (shown.size() > TFormTAGLParser::kMaxLabel) {
    item->setText(0,
                  QString::fromStdString(kind) + "-OVER:" + shown.left(TFormTAGLParser::kMaxLabel));
    item->setToolTip(0, shown);
  } else {
    item->setText(0, QString::fromStdString(kind) + ":" + shown);
  }
  return item;
}

}  // namespace

TFormTAGLParser::TFormTAGLParser(Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), aPrompter(prompter) {
  setWindowTitle(QStringLiteral("TAG Parser"));
  resize(640, 560);
  auto* open = new QPushButton(QStringLiteral("Open"), this);
  CheckBoxHTML = new QCheckBox(QStringLiteral("HTML"), this);
  TreeView1 = new QTreeWidget(this);
  TreeView1->setHeaderHidden(true);
  MemoErrors = new QPlainTextEdit(this);
  MemoErrors->setReadOnly(true);
  MemoErrors->setMaximumHeight(120);
  auto* top = new QHBoxLayout;
  top->addWidget(open);
  top->addWidget(CheckBoxHTML);
  top->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(TreeView1, 1);
  layout->addWidget(MemoErrors);
  // The item count or error code that openFile returns is dropped here.
  connect(open, &QPushButton::clicked, this, [this] { openFile(); });
}

int TFormTAGLParser::openFile() {
  const std::optional<std::string> path =
      aPrompter.openFileName("Open", "", "Markup (*.mxa *.mxh *.xml *.html *.htm);;All (*)");
  // Nothing has been cleared yet, so a cancelled dialog leaves the previous file's tree and errors
  // on show.
  if (!path) return -6;
  return loadFile_(*path);
}

int TFormTAGLParser::loadFile_(const std::string& path) {
  // Both views are cleared before reading, so a failed read leaves only its error line.
  TreeView1->clear();
  MemoErrors->clear();
  std::string bytes, why;
  const std::optional<std::string> os = toOsPath_(path);
  if (!os || readFileBytes_(*os, bytes, &why) != 0) {
    // When the path cannot be converted, the read is never tried and why stays empty.
    MemoErrors->setPlainText(sjisToQString("Not read " + path + " " + why));
    return -1;
  }
  setWindowTitle(sjisToQString(extractFileName_(path)));
  StringList lines, words, errors;
  bytesToLines_(bytes, lines);
  toWordList_(lines, words, false);
  TTAGNode root;
  // The reader's result is not checked: whatever tree it built is shown, with its error lines.
  if (CheckBoxHTML->isChecked())
    TTAGNode::fromHTMLWordList_(&root, words, errors);
  else
    TTAGNode::_FromXMLWordList_aOUT_(&root, words, errors);
  std::string text;
  for (const std::string& line : errors) text += line + "\n";
  MemoErrors->setPlainText(sjisToQString(text));
  const int count = showInTreeView_(root, nullptr);
  // The widget items hold their own copies of the texts, so the tree can be freed once they are
  // built.
  root.clearTree();
  return count;
}

int TFormTAGLParser::showInTreeView_(const TTAGNode& node, QTreeWidgetItem* parent) {
  // A list of elements still to show instead of recursion: files nest as
  // deep as the reader allows.
  std::vector<std::pair<const TTAGNode*, QTreeWidgetItem*>> pending{{&node, parent}};
  int count = 0;
  while (!pending.empty()) {
    // Taking from the back makes the walk depth-first in reverse sibling order. Display order is
    // unaffected, because every item is added under its parent while that parent's entries are
    // walked in order.
    const auto [at, under] = pending.back();
    pending.pop_back();
    for (const TTAGNode::TagEntry& entry : at->entries()) {
      QTreeWidgetItem* item = nullptr;
      const TTAGNode* child = entry.node.get();
      if (!child) {
        item = itemOf("#PCDATA", entry.text);
      } else if (!child->tagName.empty() &&
                 (child->tagName[0] == '!' || child->tagName[0] == '?')) {
        // Tag names beginning with "!" or "?" are labelled SPECIAL and get no ATTLIST item, though
        // their entries are still walked.
        item = itemOf("SPECIAL", child->tagName);
      } else {
        item = itemOf("ELEMENT", child->tagName);
        if (child->aAttrs && !child->aAttrs->empty()) {
          auto* list = new QTreeWidgetItem(item, {QStringLiteral("ATTLIST:")});
          for (const std::string& attr : *child->aAttrs)
            new QTreeWidgetItem(list, {sjisToQString(attr)});
          // This counts the ATTLIST item and one item per attribute; with the element itself
          // counted below, an element with 2 attributes adds 4.
          count += 1 + static_cast<int>(child->aAttrs->size());
        }
      }
      if (under)
        under->addChild(item);
      else
        TreeView1->addTopLevelItem(item);
      ++count;
      // The child's item is already in the tree, so its entries can be attached to it later.
      if (child && child->count() > 0) pending.emplace_back(child, item);
    }
  }
  return count;
}

}  // namespace vrk
