#pragma once
// The "Express" window: the DTP hand-over and the upkeep of maker.ini as six
// buttons, its last message in its status bar. It also keeps the one
// TOperaterFM of the main window, so that the menu's Edit Block and the
// buttons share what the user has confirmed and what Set Maker.ini
// remembered.
#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/TOperaterFM.h"

class QPushButton;

namespace vrk {

class TFormMainBaseVRK;

// The main window as the hand-over's host: messages on the status line and
// in the log; the wait lets events run, so that "Break" and closing the
// window (which breaks the running task) stop it.
class WindowFMHost final : public FMHost {
 public:
  explicit WindowFMHost(TFormMainBaseVRK& form) : form_(form) {}
  void report_(const std::string& line) override;
  void log_(const std::string& line) override;
  std::optional<int> waitFor_(RunningProcess& process) override;
  void pause_(int milliseconds) override;
  const std::string& last() const { return last_; }

 private:
  TFormMainBaseVRK& form_;
  std::string last_;
};

class TFormExpress final : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFormExpress(TFormMainBaseVRK& form);
  ~TFormExpress() override;
  // The window of the main window, created hidden on first use.
  static TFormExpress& of_(TFormMainBaseVRK& form);
  // True when our ini file names the DTP program: the menu item is shown.
  static bool isConfigured_(TFormMainBaseVRK& form);

  // Where the program and maker.ini are, read again from our ini file.
  TOperaterFM& operater();
  void showExpress_();
  QPushButton* button_(std::string_view caption) const;
  QString statusText() const;

  // The buttons; each runs in the main window's command frame. 0, or the
  // frame's refusal.
  int editBlock();
  int makeBook();
  int setMakerIni();
  int unsetMakerIni();
  int editMakerIni();
  int execFrameMaker();

 private:
  void show_(const std::string& message);

  TFormMainBaseVRK& form_;
  std::unique_ptr<TOperaterFM> aOperater;
  std::vector<QPushButton*> aButtons;
};

}  // namespace vrk
