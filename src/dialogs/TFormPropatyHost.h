#pragma once
// What the property dialogs ask of the main window that opens them. The
// dialogs sit below the window's levels and know none of them; the command
// level answers for the window.
#include <string>
#include <string_view>
#include <vector>

#include "platform/WindowPorts.h"
#include "text/LocalTime.h"

namespace vrk {

class MemoFile;
class MemoHolder;
class MemoNode;

class TFormPropatyHost {
 public:
  virtual Prompter& prompter() = 0;
  virtual DesktopShell& desktop() = 0;
  virtual const Clock& clock() const = 0;

  // --- what is current; null when nothing is
  virtual MemoFile* memoFile() = 0;
  virtual MemoHolder* curHolder() = 0;
  virtual MemoNode* curNode() = 0;
  virtual bool isUIReadOnly() = 0;
  virtual std::string userName() = 0;

  // --- the node editor and the status line
  virtual void commitEditor() = 0;  // the editor's edits into the current node
  virtual void showEditor() = 0;    // the current node shown again
  virtual void showReadOnlyMark() = 0;
  virtual void message_(std::string_view text) = 0;
  // Reads holders not read yet, as one long operation with Break: false when
  // Break stopped it. A holder whose file did not read whole stays unread and
  // goes to *failed.
  virtual bool loadHolders_(const std::vector<MemoHolder*>& holders,
                            std::vector<MemoHolder*>* failed) = 0;

  // --- the program-wide settings the application dialog edits
  virtual std::string getTempDir() = 0;         // the setting, else the fallback; ends in "/"
  virtual std::string getTempDirSetting() = 0;  // the setting as stored; empty when unset
  virtual void putTempDir_(std::string_view dir) = 0;
  virtual int getDropMode() = 0;  // 0 "Open ", 1 "String", 2 "ExtractFileName"
  virtual void putDropMode_(int mode) = 0;
  virtual std::string getAutoSaveTimeText() = 0;
  virtual void putAutoSaveTime_(int seconds) = 0;
  // The font command of the window: 0 chosen, -1 cancelled.
  virtual int runFontCommand() = 0;

 protected:
  ~TFormPropatyHost() = default;
};

}  // namespace vrk
