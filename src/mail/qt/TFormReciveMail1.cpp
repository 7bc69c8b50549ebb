/*
 * A window that receives POP3 mail into the current holder. recive_ checks the holder and
 * read-only state, builds a target from the fields unless a login can be reused, opens a TaskScope
 * and asks the session to receive. The session's events return through onEvent_, each run inside
 * the main form's guard_. Each Message event becomes a node in storeMessage_, which answers the
 * session with stored; Finished leads to finish_, which saves the holder before deletions are
 * committed and ends the run through endRun_. aTask marks a run, and aHolder is a WeakRef, so a
 * holder that disappears mid-run takes no more messages.
 */
#include "mail/qt/TFormReciveMail1.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QStatusBar>
#include <QVBoxLayout>

#include "mail/MailMessage.h"
#include "mail/MailNode.h"
#include "mail/MailReader.h"
#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/SjisBridge.h"
#include "platform/qt/QtSjis.h"
#include "shell/TFormMainBase0007.h"
#include "text/CharEX.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// Each name becomes an edit with that object name and label, and the key of aEdits.
constexpr const char* kFieldNames[] = {"POP3Server", "POP3Security", "UserID", "Password"};
// What "Set Holder" and "Set MemoFile" write; never the password.
constexpr const char* kServerFields[] = {"POP3Server", "POP3Security", "UserID"};

// The unquoted value of the holder's field, else the memo file's.
std::string fieldOf(const MemoHolder* holder, std::string_view key) {
  // No holder gives an empty value, and so no memo file fallback either.
  if (!holder) return {};
  std::string value = unquote_(holder->getField_(key));
  // An empty holder value, after unquoting, falls through to the memo file.
  if (value.empty())
    if (const MemoFile* file = holder->getMemoFile()) value = unquote_(file->getField_(key));
  return value;
}

}  // namespace

TFormReciveMail1::TFormReciveMail1(TFormMainBase0007& form)
    : QWidget(&form, Qt::Window), aForm(form), aSession(this) {
  setWindowTitle(QStringLiteral("Recive Mail"));
  auto* fieldsLayout = new QFormLayout;
  for (const char* name : kFieldNames) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    aEdits[name] = edit;
    fieldsLayout->addRow(QString::fromLatin1(name), edit);
  }
  aEdits.at("Password")->setEchoMode(QLineEdit::Password);
  aEdits.at("POP3Security")->setPlaceholderText(QStringLiteral("none, stls or tls"));
  aDeleteOnRead = new QCheckBox(QStringLiteral("DeleteOnRead"), this);
  fieldsLayout->addRow(QString(), aDeleteOnRead);
  aLog = new QPlainTextEdit(this);
  aLog->setReadOnly(true);
  aLog->setMaximumBlockCount(2000);
  auto* buttons = new QHBoxLayout;
  // Each button is named by its caption, which is how button_ finds it later; its slot runs inside
  // guard_ under the "Recive Mail" label.
  const auto addButton = [&](const QString& caption, auto slot) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(caption);
    connect(button, &QPushButton::clicked, this,
            [this, slot] { aForm.guard_("Recive Mail", [&] { slot(); }); });
    buttons->addWidget(button);
  };
  addButton(QStringLiteral("Recive"), [this] { recive_(); });
  addButton(QStringLiteral("Connect"), [this] { connectServer_(); });
  addButton(QStringLiteral("Hide"), [this] { hide(); });
  addButton(QStringLiteral("Set Holder"), [this] { setHolder_(); });
  addButton(QStringLiteral("Set MemoFile"), [this] { setMemoFile_(); });
  auto* status = new QStatusBar(this);
  // Panel 0 holds the connection state at its natural width; panel 1 holds the last result and
  // takes the rest of the bar.
  for (QLabel*& panel : aPanels) {
    panel = new QLabel(this);
    status->addWidget(panel, panel == aPanels[0] ? 0 : 1);
  }
  aPanels[0]->setText(QStringLiteral("Disconect"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fieldsLayout);
  layout->addWidget(aLog, 1);
  layout->addLayout(buttons);
  layout->addWidget(status);
  resize(520, 480);

  connect(&aSession, &QtPopSession::connectionChanged, this, [this](bool connected) {
    aPanels[0]->setText(connected ? QStringLiteral("Conect") : QStringLiteral("Disconect"));
  });
  connect(&aSession, &QtPopSession::stepChanged, this, [this](const QString& step) {
    aLog->appendPlainText(step);
    aForm.messageDoing_(qStringToSjis(QStringLiteral("Recive Mail: ") + step));
  });
  // Session events go through guard_ as the buttons do.
  aSession.onEvent = [this](const PopDialogue::Event& event) {
    aForm.guard_("Recive Mail", [&] { onEvent_(event); });
  };
}

TFormReciveMail1::~TFormReciveMail1() {
  // The main window deletes this window while it is still whole, so the task
  // can end; without QUIT the server keeps every message.
  aSession.onEvent = nullptr;
  aSession.abort();
  aTask.reset();
}

QPushButton* TFormReciveMail1::button_(const QString& caption) const {
  return findChild<QPushButton*>(caption);
}

void TFormReciveMail1::fill_(MemoHolder* holder, MemoNode* node) {
  std::string server = fieldOf(holder, "POP3Server");
  if (server.empty()) server = fieldOf(holder, "POPServer");  // the older name
  aEdits.at("POP3Server")->setText(sjisToQString(server));
  aEdits.at("POP3Security")->setText(sjisToQString(fieldOf(holder, "POP3Security")));
  aEdits.at("UserID")->setText(sjisToQString(fieldOf(holder, "UserID")));
  // The first of node, holder and memo file that has the field decides.
  std::string deleteOnRead;
  if (node) deleteOnRead = node->getField_("DeleteOnRead");
  if (deleteOnRead.empty() && holder) deleteOnRead = holder->getField_("DeleteOnRead");
  if (deleteOnRead.empty() && holder && holder->getMemoFile())
    deleteOnRead = holder->getMemoFile()->getField_("DeleteOnRead");
  // Only the exact quoted text "true" checks the box; an unquoted true, or any other text, leaves
  // it unchecked.
  aDeleteOnRead->setChecked(deleteOnRead == "\"true\"");
}

void TFormReciveMail1::report_(const QString& text) {
  // The window's log gets the bare text, while the main form's status line and log get it prefixed
  // with "Recive Mail: ".
  const std::string line = qStringToSjis(QStringLiteral("Recive Mail: ") + text);
  aLog->appendPlainText(text);
  aForm.messageDoing_(line);
  aForm.addLog_(line);
}

void TFormReciveMail1::showResult_(const QString& text) {
  aPanels[1]->setText(text);
  report_(text);
}

std::optional<QtPopSession::Target> TFormReciveMail1::target_() {
  const auto value = [this](const char* name) {
    // Each field is converted to Shift_JIS and trimmed before it is checked.
    return trim_(qStringToSjis(aEdits.at(name)->text()));
  };
  const std::optional<PopSecurity> security = popSecurityOf_(value("POP3Security"));
  // Which texts are accepted is up to popSecurityOf_; the placeholder names none, stls and tls.
  if (!security) {
    showResult_(QStringLiteral("POP3Security is none, stls or tls: ") +
                sjisToQString(value("POP3Security")));
    return std::nullopt;
  }
  const std::string serverText = value("POP3Server");
  const std::optional<MailServer> server = mailServerOf_(serverText, false);
  if (!server) {
    showResult_(QStringLiteral("Connect Faile: no server in POP3Server"));
    return std::nullopt;
  }
  QtPopSession::Target target;
  target.host = server->host;
  // A server text with a colon keeps its parsed port, for example 2110; without one, TLS gets 995
  // and none or STLS get 110.
  target.port = serverText.find(':') == std::string::npos
                    ? (*security == PopSecurity::Tls ? 995 : 110)
                    : server->port;
  target.security = *security;
  const std::string user = value("UserID");
  if (user.empty()) {
    showResult_(QStringLiteral("Connect Faile: no UserID"));
    return std::nullopt;
  }
  // The server gets the UTF-8 of what was typed, never Shift_JIS.
  target.user = sjisToUtf8(user);
  // Typed into the window or asked now; never written to a field, a file or the log.
  std::string password = aEdits.at("Password")->text().toUtf8().toStdString();
  // An empty password field asks through the main form's prompter, whose answer comes in Shift_JIS
  // and is converted; the typed one is taken as UTF-8 directly.
  if (password.empty()) {
    const std::optional<std::string> asked =
        aForm.services.prompter->inputSecret("Recive Mail", "Password of " + user);
    if (!asked) {
      showResult_(QStringLiteral("CANCEL: Recive Mail"));
      return std::nullopt;
    }
    password = sjisToUtf8(*asked);
  }
  // A CR or LF would end the PASS line early and send the rest as a line of its own.
  if (password.find_first_of("\r\n") != std::string::npos) {
    showResult_(QStringLiteral("Connect Faile: a line break in the password"));
    return std::nullopt;
  }
  target.password = std::move(password);
  return target;
}

int TFormReciveMail1::recive_() {
  // -1 while a run is under way, so a second press does nothing.
  if (isRunning()) return -1;
  MemoHolder* holder = aForm.getCurHolder();
  if (!holder) {
    showResult_(QStringLiteral("Recive: no holder"));
    return -8;
  }
  if (aForm.isUIReadOnly()) {
    showResult_(QStringLiteral("UI ReadOnly"));
    return -8;
  }
  if (holder->isReadOnlyHolder()) {
    showResult_(QStringLiteral("Recive: the holder is read only"));
    return -7;
  }
  const PopDialogue* dialogue = aSession.dialogue();
  // An existing login is reused only when the dialogue is Ready; otherwise the fields are read and
  // a new connection is made.
  const bool loggedIn = aSession.isConnected() && dialogue && dialogue->loggedIn() &&
                        dialogue->state() == PopDialogue::State::Ready;
  std::optional<QtPopSession::Target> target;
  // target_ has already shown why it returned nothing.
  if (!loggedIn && !(target = target_())) return -1;
  auto task = std::make_unique<TaskScope>(aForm, "Recive Mail");
  if (!task->began()) return -1;  // busy: the window said so
  aTask = std::move(task);
  aHolder = holder;
  // The counters of this run start from zero; aDeleting is fixed for the whole run even if the box
  // changes.
  aReceiving = true;
  aDeleting = aDeleteOnRead->isChecked();
  aNodes = 0;
  aProblems = 0;
  aPanels[1]->clear();
  // The button stays disabled until endRun_.
  button_(QStringLiteral("Recive"))->setEnabled(false);
  // When not logged in, connectTo creates the dialogue that receive then speaks to.
  if (!loggedIn) aSession.connectTo(*target);
  aSession.receive(aDeleting);
  return 0;
}

void TFormReciveMail1::connectServer_() {
  if (isRunning()) return;
  if (aSession.isConnected()) {
    aSession.quit(true);  // nothing was retrieved: nothing to commit
    return;
  }
  if (const std::optional<QtPopSession::Target> target = target_()) aSession.connectTo(*target);
}

void TFormReciveMail1::onEvent_(const PopDialogue::Event& event) {
  using Kind = PopDialogue::Event::Kind;
  switch (event.kind) {
    case Kind::LoggedIn:
      // The LoggedIn event's number is the mailbox count: 0 gives "No message waiting", 15 gives
      // "15 message in your mailbox".
      aPanels[1]->setText(event.number == 0 ? QStringLiteral("No message waiting")
                                            : QString::number(event.number) +
                                                  QStringLiteral(" message in your mailbox"));
      aLog->appendPlainText(aPanels[1]->text());
      return;
    case Kind::Message:
      storeMessage_(event);
      return;
    case Kind::Skipped:
    case Kind::MessageFailed:
      // A skipped or failed message counts as a problem, which changes the final text from
      // "Success".
      ++aProblems;
      report_(sjisToQString(event.text));
      return;
    case Kind::Finished:
      finish_();
      return;
    case Kind::Failed:
      // During a run a failure ends it and its task; after a plain Connect it is only shown. Panel
      // 1 is then set to the bare reason, over the prefixed text endRun_ wrote.
      if (aReceiving) {
        endRun_(QStringLiteral("Failure: Recive Mail: ") + sjisToQString(event.text));
        aPanels[1]->setText(sjisToQString(event.text));
      } else {
        showResult_(sjisToQString(event.text));
      }
      return;
  }
}

void TFormReciveMail1::storeMessage_(const PopDialogue::Event& event) {
  MemoHolder* holder = aHolder.get();
  if (!holder || !aReceiving) {
    // The holder went away (reload, new file): nothing more is taken.
    aSession.requestBreak();
    // Answering the Message event is still needed, with the message kept on the server, so the
    // dialogue does not wait in Storing.
    aSession.stored(false);
    return;
  }
  // The message's lines are parsed and its attachments written to the main form's temporary folder
  // before the node is made.
  const ReceivedMail mail = readMail_(event.lines);
  const WrittenAttachments files = writeMailAttachments_(mail.attachments, aForm.getTempDir());
  for (const std::string& error : files.errors) {
    ++aProblems;
    report_(QStringLiteral("message %1: ").arg(event.number) + sjisToQString(error));
  }
  const MemoNode* node = newMailNode_(*holder, mail, files.paths);
  // A null node is no new node, and its message is reported as not stored.
  if (node) ++aNodes;
  // The progress reads like "Recive Mail 3/15", number against the dialogue's count.
  const int count = aSession.dialogue() ? aSession.dialogue()->count() : 0;
  aForm.messageDoing_(
      qStringToSjis(QStringLiteral("Recive Mail %1/%2").arg(event.number).arg(count)));
  // The user's break is passed on, but the current message is still answered below.
  if (aForm.getFlagBreak()) aSession.requestBreak();
  // A message whose attachment could not be written stays on the server.
  aSession.stored(node != nullptr && files.errors.empty());
}

void TFormReciveMail1::finish_() {
  const PopDialogue* dialogue = aSession.dialogue();
  const int count = dialogue ? dialogue->count() : 0;
  const int current = dialogue ? dialogue->current() : 0;
  bool commit = true;
  // Saving happens only when something was actually deleted; with nothing deleted, QUIT commits
  // nothing and commit stays true.
  if (aDeleting && dialogue && dialogue->deleted() > 0) {
    // The nodes are on disk before the server forgets their messages.
    MemoHolder* holder = aHolder.get();
    std::string why;
    // Saved into its own file only: a holder saved elsewhere or reloaded at
    // the question of a file changed on disk (why says so) is not where
    // the messages' nodes are looked for.
    commit = holder && aForm.saveHolder_(*holder, &why) == 0 && why.empty();
    if (!holder) why = "the holder is gone";
    if (!commit) {
      ++aProblems;
      report_(QStringLiteral("the holder was not saved, so no message is deleted: ") +
              sjisToQString(why));
    }
  }
  // With commit false, the session resets and then quits, so the server keeps every message
  // deleted in this run.
  aSession.quit(commit);
  if (aNodes > 0) {
    // The view is refreshed only when nodes were added.
    aForm.Model2UI();
    aForm.showCurMemoNodeInList();  // the count beside the list
  }
  QString text;
  // With 15 messages: a break after 7 reads "Break: Recive Mail 7/15"; all 15 with 2 problems and
  // 13 nodes reads "Success: 13 of 15, 2 not (see the log)".
  if (count < 1)
    text = QStringLiteral("No Message to Get");
  else if (current < count)
    text = QStringLiteral("Break: Recive Mail %1/%2").arg(current).arg(count);
  else if (aProblems == 0)
    text = QStringLiteral("Success");
  else
    text = QStringLiteral("Success: %1 of %2, %3 not (see the log)")
               .arg(aNodes)
               .arg(count)
               .arg(aProblems);
  endRun_(text);
}

void TFormReciveMail1::endRun_(const QString& text) {
  // Cleared first, so a Failed event arriving after the run is only shown, not treated as ending
  // it.
  aReceiving = false;
  showResult_(text);
  if (aTask) aTask->end_(qStringToSjis(text));
  // Resetting the task makes isRunning false, which lets the buttons start again.
  aTask.reset();
  button_(QStringLiteral("Recive"))->setEnabled(true);
}

void TFormReciveMail1::closeEvent(QCloseEvent* event) {
  if (isRunning()) {
    // Closed mid-run: nothing retrieved so far is deleted.
    aSession.quit(false);
    endRun_(QStringLiteral("Break: Recive Mail: the window was closed"));
  }
  QWidget::closeEvent(event);
}

int TFormReciveMail1::writeServerFields_(MemoBasic& object) {
  for (const char* name : kServerFields)
    object.putField_(name, quoted_(trim_(qStringToSjis(aEdits.at(name)->text()))));
  return 0;
}

int TFormReciveMail1::setHolder_() {
  MemoHolder* holder = aForm.getCurHolder();
  if (!holder) {
    showResult_(QStringLiteral("Set Holder: no holder"));
    return -1;
  }
  if (aForm.isUIReadOnly() || holder->isReadOnlyHolder()) {
    showResult_(QStringLiteral("Set Holder: read only"));
    return -1;
  }
  writeServerFields_(*holder);
  // The change flag marks the holder for the next save; nothing is saved here.
  holder->flagChanged = true;
  showResult_(QStringLiteral("Set Holder"));
  return 0;
}

int TFormReciveMail1::setMemoFile_() {
  MemoFile* file = aForm.getFile();
  // No memo file returns -1 without a message.
  if (!file) return -1;
  if (aForm.isUIReadOnly() || file->isReadOnly()) {
    showResult_(QStringLiteral("Set MemoFile: read only"));
    return -1;
  }
  writeServerFields_(*file);
  file->flagChanged = true;
  showResult_(QStringLiteral("Set MemoFile"));
  return 0;
}

}  // namespace vrk
