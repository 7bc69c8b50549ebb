#pragma once
// The content view of the developer menu ("FormContentView"): the current
// node shown by its Content-Type, as plain text, as a page, as the tree of
// its MIME parts or as its JPEG picture.
#include <QMainWindow>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QTreeWidget;

namespace vrk {

class HtmlView;
class TFormMainBaseVRK;

class TFormContentView final : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFormContentView(TFormMainBaseVRK& main);
  ~TFormContentView() override;

  // "Update": the current node by its type.
  void update_();

  QLabel* caption() const { return StaticText1; }
  QPlainTextEdit* textBox() const { return aText; }
  QTreeWidget* tree() const { return aTree; }
  HtmlView& web() const { return *aWeb; }
  QLabel* picture() const { return aPicture; }

 private:
  TFormMainBaseVRK& aMain;
  QLabel* StaticText1;
  QPlainTextEdit* aText;
  QTreeWidget* aTree;
  std::unique_ptr<HtmlView> aWeb;
  QLabel* aPicture;
};

// The developer menu's "ContentView": commits the editors, makes the window
// on first use, shows it and presses "Update". 0, or -1 after "ERROR:
// TFormMainMenu.ContentView1Click".
int showContentView(TFormMainBaseVRK& main);

}  // namespace vrk
