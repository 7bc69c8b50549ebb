// The property dialogs of TFormMainScript: holder, memo file, holders order,
// node fields and application settings, and the font command. The dialogs
// reach the window through TFormPropatyHost, answered here.
#include <QFont>

#include "commands/TFormMainScript.h"
#include "dialogs/TFormHolder2.h"
#include "dialogs/TFormHolders.h"
#include "dialogs/TFormMXA2.h"
#include "dialogs/TFormPropatyApl.h"
#include "dialogs/TFormPropatyHost.h"
#include "dialogs/TFormPropatyNode2.h"
#include "platform/qt/QtSjis.h"
#include "shell/CommandFrame.h"
#include "shell/Startup.h"

namespace vrk {
namespace {

// Adapter that answers every TFormPropatyHost call by forwarding it to the TFormMainScript held by
// reference. The form keeps this host in its aPropatyHost, and every property dialog is built on
// it.
class PropatyHostOfForm final : public TFormPropatyHost {
 public:
  explicit PropatyHostOfForm(TFormMainScript& form) : aForm(form) {}

  Prompter& prompter() override { return *aForm.services.prompter; }
  DesktopShell& desktop() override { return *aForm.services.desktop; }
  const Clock& clock() const override { return aForm.dialogClock_(); }
  MemoFile* memoFile() override { return aForm.getFile(); }
  MemoHolder* curHolder() override { return aForm.getCurHolder(); }
  MemoNode* curNode() override { return aForm.getCurMemoNode(); }
  bool isUIReadOnly() override { return aForm.isUIReadOnly(); }
  std::string userName() override { return aForm.userName; }
  void commitEditor() override { aForm.UI2Model(); }
  void showEditor() override { aForm.Model2UI(); }
  void showReadOnlyMark() override { aForm.showReadOnlyMark(); }
  void message_(std::string_view text) override { aForm.messageDoing_(text); }

  // Loads the given holders one after another under a single "Load Holders" task. Returns false at
  // once when the task cannot begin, or when pumpEvents returns false between holders; the holders
  // after that point are then left unloaded. A holder whose load fails is only recorded in failed,
  // when failed is given, and the loop goes on, so true can come back with entries in failed.
  bool loadHolders_(const std::vector<MemoHolder*>& holders,
                    std::vector<MemoHolder*>* failed) override {
    TaskScope task(aForm, "Load Holders");
    if (!task.began()) return false;
    for (MemoHolder* holder : holders) {
      aForm.messageDoing_("*Doing* Load Holder " + holder->getName());
      // Events are processed before each holder, so the window can repaint during a long load and
      // the loop has a point at which to stop.
      if (!aForm.pumpEvents()) return false;
      if (!aForm.loadTargetHolder_(*holder) && failed) failed->push_back(holder);
    }
    return true;
  }

  std::string getTempDir() override { return aForm.getTempDir(); }
  std::string getTempDirSetting() override { return aForm.aSettings.tempDir; }
  void putTempDir_(std::string_view dir) override { aForm.putTempDir_(dir); }
  int getDropMode() override { return static_cast<int>(aForm.aSettings.dropMode); }
  // The int from the dialog is clamped into the three DropMode values before the cast. For
  // example, 5 becomes 2 and -1 becomes 0.
  void putDropMode_(int mode) override {
    aForm.aSettings.dropMode = static_cast<DropMode>(std::clamp(mode, 0, 2));
  }
  std::string getAutoSaveTimeText() override { return aForm.aSettings.autoSaveTimeText; }
  void putAutoSaveTime_(int seconds) override { aForm.putAutoSaveTime_(seconds); }
  int runFontCommand() override { return aForm.UIFont(); }

 private:
  TFormMainScript& aForm;
};

// Reduces a QFont to the family name (converted with qStringToSjis) and the point size, the two
// values the font chooser and the ini comparison work with.
FontChoice fontChoiceOf(const QFont& font) {
  return FontChoice{qStringToSjis(font.family()), font.pointSize()};
}

}  // namespace

// Created on the first call and reused afterwards, so all property dialogs share one host.
TFormPropatyHost& TFormMainScript::propatyHost_() {
  if (!aPropatyHost) aPropatyHost = std::make_shared<PropatyHostOfForm>(*this);
  return *aPropatyHost;
}

// Each dialog getter below builds its dialog once, with this form as Qt parent, and hands back the
// same object on later calls. A dialog therefore keeps its widgets and state between showings.
TFormHolder2* TFormMainScript::getFormHolder2() {
  if (!aFormHolder2) aFormHolder2 = new TFormHolder2(propatyHost_(), this);
  return aFormHolder2;
}

TFormMXA2* TFormMainScript::getFormMXA2() {
  if (!aFormMXA2) aFormMXA2 = new TFormMXA2(propatyHost_(), this);
  return aFormMXA2;
}

TFormHolders* TFormMainScript::getFormHolders() {
  if (!aFormHolders) aFormHolders = new TFormHolders(propatyHost_(), this);
  return aFormHolders;
}

TFormPropatyNode2* TFormMainScript::getFormPropatyNode2() {
  if (!aFormPropatyNode2) aFormPropatyNode2 = new TFormPropatyNode2(propatyHost_(), this);
  return aFormPropatyNode2;
}

TFormPropatyApl* TFormMainScript::getFormPropatyApl() {
  if (!aFormPropatyApl) aFormPropatyApl = new TFormPropatyApl(propatyHost_(), this);
  return aFormPropatyApl;
}

// Returns -9 when there is no current holder. Otherwise it returns 0 whether the dialog was
// accepted or cancelled; file colours are applied again only on Accepted.
int TFormMainScript::UIShowPropatyHolder() {
  return runCommand_(*this, {"UIShowPropatyHolder", kCheckBusy | kCommitBefore}, [this] {
    MemoHolder* holder = getCurHolder();
    if (!holder) return -9;
    TFormHolder2* form = getFormHolder2();
    // The dialog's font is set at each showing, so it follows any font change made since the last
    // one.
    form->setFont(font());
    form->putObject_(holder);
    if (form->exec() == QDialog::Accepted) applyFileColor();
    return 0;
  });
}

// Returns -9 when no file is open. On Accepted, the caption and file colours are refreshed, since
// the dialog edits file-level properties.
int TFormMainScript::UIShowPropatyMXA2() {
  return runCommand_(*this, {"UIShowPropatyMXA2", kCheckBusy | kCommitBefore}, [this] {
    if (!aFile) return -9;
    TFormMXA2* form = getFormMXA2();
    form->setFont(font());
    form->putObject_(aFile.get());
    if (form->exec() == QDialog::Accepted) {
      updateCaption();
      applyFileColor();
    }
    return 0;
  });
}

// The tabs are refreshed after the modal dialog closes, whatever its result.
int TFormMainScript::UIShowPropatyHolders() {
  return runCommand_(*this, {"UIShowPropatyHolders", kCheckBusy | kCommitBefore}, [this] {
    TFormHolders* form = getFormHolders();
    form->setFont(font());
    form->putObject_(aFile.get());
    form->exec();
    aFile->refreshTabs_();
    return 0;
  });
}

// Unlike the modal dialogs, this one is shown without exec: the command returns 0 at once and the
// window stays open beside the form. Its flags include kCommitBefore but no busy check.
int TFormMainScript::UIShowPropatyNode2() {
  return runCommand_(*this, {"UIShowPropatyNode2", kCommitBefore}, [this] {
    TFormPropatyNode2* form = getFormPropatyNode2();
    if (!form) {
      messageDoing_("ERROR TFormPropatyNode2.create in UIShowField.");
      return -9;
    }
    form->setFont(font());
    form->showCurrent();
    form->showNormal();
    form->raise();
    return 0;
  });
}

// Only the family and point size of the window font are replaced; the chooser is seeded with the
// current values. A cancelled chooser returns -1 with the font unchanged. For example, choosing
// size 12 of family X reports "FontSize=12 FontName=X".
int TFormMainScript::UIFont() {
  return runCommand_(*this, {"UIFont", kCheckNone}, [this] {
    const std::optional<FontChoice> chosen =
        services.prompter->chooseFont("Font", fontChoiceOf(font()));
    if (!chosen) return -1;
    QFont taken = font();
    taken.setFamily(sjisToQString(chosen->name));
    taken.setPointSize(chosen->size);
    setFont(taken);
    messageDoing_("FontSize=" + std::to_string(chosen->size) + " FontName=" + chosen->name);
    return 0;
  });
}

// Returns -7 when the dialog cannot be had. The temp dir, auto-save time and font are snapshotted
// before the modal dialog runs, so that only what it actually changed is written back to the ini
// file.
int TFormMainScript::UIShowPropatyAPL() {
  return runCommand_(*this, {"UIShowPropatyAPL", kCheckNone}, [this] {
    TFormPropatyApl* form = getFormPropatyApl();
    if (!form) {
      messageDoing_("ERROR: UIShowApplicationPropaty");
      return -7;
    }
    const FontChoice fontBefore = fontChoiceOf(font());
    const std::string tempDirBefore = aSettings.tempDir;
    // Compared after exec because the dialog writes its values through the host's putTempDir_ and
    // putAutoSaveTime_.
    const int autoSaveBefore = getAutoSaveTime();
    form->setFont(font());
    form->putSettings_();
    form->exec();
    // The dialog's family and size are taken back into the window whether the dialog was accepted
    // or not; the exec result is not read.
    QFont taken = font();
    taken.setFamily(form->font().family());
    taken.setPointSize(form->font().pointSize());
    setFont(taken);

    // What the dialog changed survives a restart: those lines of the ini
    // file are rewritten, every other byte of it kept.
    IniValues changed;
    // Each key is added only if its value differs. For example, if only the size went from 10 to
    // 12, changed holds just ("FontSize", "12"); when nothing differs, the ini file is not
    // touched.
    if (aSettings.tempDir != tempDirBefore) changed.emplace_back("TempDir", aSettings.tempDir);
    if (getAutoSaveTime() != autoSaveBefore)
      changed.emplace_back("AutoSaveTime", std::to_string(getAutoSaveTime()));
    const FontChoice fontAfter = fontChoiceOf(font());
    if (fontAfter.name != fontBefore.name) changed.emplace_back("FontName", fontAfter.name);
    if (fontAfter.size != fontBefore.size)
      changed.emplace_back("FontSize", std::to_string(fontAfter.size));
    std::string why;
    if (!changed.empty() &&
        writeIniValues_(iniFilePath_(aSettings.programDir), changed, &why) < 0) {
      addLogDT_("Failure: " + why);
      messageDoing_("Failure: " + why);
      return -1;
    }
    messageDoing_("Close FormPropatyAPL " + now_("yyyy/mm/dd hh:nn:ss:zzz"));
    return 0;
  });
}

}  // namespace vrk
