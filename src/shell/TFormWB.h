#pragma once
// The web window ("FormWB"): one web frame filling it, an empty main menu
// and a status bar for the frame's messages. Made once on first use, owned
// by the main window, hidden when closed.
#include <QMainWindow>
#include <string_view>

class QLabel;

namespace vrk {

class TFormMainBase0007;
class TFormMainBaseVRK;
class TFrameWB;

class TFormWB final : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFormWB(TFormMainBaseVRK& main);

  TFrameWB* frame() const { return aFrame; }
  TFormMainBase0007* mainForm() const;
  // The status bar's panel shows the text at once.
  void showStatus_(std::string_view text);
  QLabel* statusPanel() const { return aStatus; }

 private:
  TFormMainBaseVRK& aMain;
  TFrameWB* aFrame;
  QLabel* aStatus;
};

// The main window's operations on its web window. getFormWB makes it on
// first use and gives it the main window's font each time: the window, or
// null after "Failure: FormWB.create." (message panel and log).
TFormWB* getFormWB(TFormMainBaseVRK& main);
// getFormWB, then the window in its normal state, shown: 0, or -1.
int showFormWB(TFormMainBaseVRK& main);
// showFormWB, then the page made of the HTML text (Shift_JIS) and the
// caption on its caption line: 0, or -1. baseDir: where its relative
// addresses point (none when empty).
int showHTMLInFormWB_(TFormMainBaseVRK& main, std::string_view caption, std::string_view html,
                      std::string_view baseDir = {});

}  // namespace vrk
