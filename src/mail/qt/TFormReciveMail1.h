#pragma once
// The receive-mail window: every message of a POP3 mailbox becomes a new
// node of the holder that was current at "Recive" (subject, sender, text,
// attachments written into the temporary folder and named in the comment).
// With "DeleteOnRead" a message is deleted on the server only once its node
// exists, and the deletions are committed (QUIT) only after the holder was
// saved; a failed save, or a window closed mid-run, resets them (RSET).
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "mail/qt/QtPopSession.h"
#include "model/WeakRef.h"

namespace vrk {

class MemoBasic;
class MemoHolder;
class MemoNode;
class TFormMainBase0007;
class TaskScope;

class TFormReciveMail1 : public QWidget {
  Q_OBJECT

 public:
  explicit TFormReciveMail1(TFormMainBase0007& form);
  ~TFormReciveMail1() override;

  // "POP3Server", "POP3Security" and "UserID" from the holder, else the memo
  // file ("POPServer" where "POP3Server" is absent); "DeleteOnRead" from the
  // first of node, holder and memo file that has it.
  void fill_(MemoHolder* holder, MemoNode* node);

  // The buttons.
  int recive_();  // 0 started; -7 holder read-only, -8 UI read-only or no holder, -1 otherwise
  void connectServer_();
  int setHolder_();  // 0, or -1 refused (read-only, no holder)
  int setMemoFile_();

  bool isRunning() const { return aTask != nullptr; }
  QLineEdit* edit_(const std::string& name) const { return aEdits.at(name); }
  QCheckBox* deleteOnRead_() const { return aDeleteOnRead; }
  QPlainTextEdit* log_() const { return aLog; }
  QPushButton* button_(const QString& caption) const;
  QString panelText_(int panel) const { return aPanels[panel]->text(); }
  QtPopSession& session() { return aSession; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::optional<QtPopSession::Target> target_();
  void report_(const QString& text);
  void showResult_(const QString& text);
  void onEvent_(const PopDialogue::Event& event);
  void storeMessage_(const PopDialogue::Event& event);
  void finish_();
  void endRun_(const QString& text);
  int writeServerFields_(MemoBasic& object);

  TFormMainBase0007& aForm;
  QtPopSession aSession;
  std::map<std::string, QLineEdit*> aEdits;
  QCheckBox* aDeleteOnRead = nullptr;
  QPlainTextEdit* aLog = nullptr;
  QLabel* aPanels[2] = {nullptr, nullptr};

  // The run under way ("Recive"), or a login to count ("Connect").
  std::unique_ptr<TaskScope> aTask;
  WeakRef<MemoHolder> aHolder;
  bool aReceiving = false;
  bool aDeleting = false;
  int aNodes = 0;
  int aProblems = 0;
};

}  // namespace vrk
