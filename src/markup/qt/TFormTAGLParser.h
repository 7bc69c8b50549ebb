#pragma once
// The tag-structure inspection window: a markup file read by the tag tree
// reader (the memo files' XML mode, or the HTML dictionary mode) and shown as
// a tree, with the reader's error lines below it.
#include <QWidget>
#include <string>

class QCheckBox;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace vrk {

class Prompter;
class TTAGNode;

class TFormTAGLParser final : public QWidget {
  Q_OBJECT

 public:
  // Labels longer than this show their start and keep the whole text as the
  // item's tool-tip.
  static constexpr int kMaxLabel = 240;

  TFormTAGLParser(Prompter& prompter, QWidget* parent);

  // Reads the file (a stored path) and shows its tree: the number of items,
  // or -1 when the file cannot be read. A reader error keeps the tree built
  // before it, and its lines show below.
  int loadFile_(const std::string& path);
  // The file chosen by the user; -6 cancelled.
  int openFile();
  // One item per child entry of node under parent (the top level when null),
  // as the reader built them, an element's attributes under an "ATTLIST:"
  // item; the number of items added, those included.
  int showInTreeView_(const TTAGNode& node, QTreeWidgetItem* parent);

  QCheckBox* CheckBoxHTML = nullptr;  // the HTML dictionary mode
  QTreeWidget* TreeView1 = nullptr;
  QPlainTextEdit* MemoErrors = nullptr;

 private:
  Prompter& aPrompter;
};

}  // namespace vrk
