/*
 * Runs a mail window over one memo node, with a line edit per field name, a text box for the body,
 * six buttons and two status panels. fillFromNode_ loads the node's fields and memo, and fields()
 * reads them back as Shift_JIS. Send and Connect both build their connection through target_, then
 * hand it to QtSmtpSession, whose signals report steps, connection state and the end of a send.
 * Set Node and Set Holder write the edited address fields back onto the node, which is held only
 * weakly, or onto its holder. Text changes between QString and Shift_JIS at every edge.
 */
#include "mail/qt/TFormSendMail2.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QStatusBar>
#include <QStringList>
#include <QVBoxLayout>

#include "model/MemoBasic.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/SjisBridge.h"
#include "platform/qt/QtSjis.h"
#include "shell/TFormMainBase0007.h"
#include "text/CharEX.h"
#include "text/Format.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// The window's fields in their order, each also a field of nodes and holders.
constexpr const char* kFieldNames[] = {"SMTPServer", "SMTPSecurity", "SMTPUser",      "Subject",
                                       "To",         "CC",           "BCC",           "From",
                                       "ReplyTo",    "UserID",       "DateTimeSended"};
// What "Set Holder" writes; "Set Node" adds "DateTimeSended".
constexpr const char* kAddressFields[] = {"SMTPServer", "SMTPSecurity", "SMTPUser", "To",    "CC",
                                          "BCC",        "From",         "ReplyTo",  "UserID"};

// Each line is converted on its own and joined with LF, so an empty list gives an empty text.
QString textOfLines(const StringList& lines) {
  QStringList texts;
  for (const std::string& line : lines) texts << sjisToQString(line);
  return texts.join(QLatin1Char('\n'));
}

// The reverse of textOfLines: an empty text gives one empty line, and a trailing LF gives a
// trailing empty line.
StringList linesOf(const QString& text) {
  StringList lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(qStringToSjis(line));
  return lines;
}

}  // namespace

TFormSendMail2::TFormSendMail2(TFormMainBase0007& form)
    : QWidget(&form, Qt::Window), aForm(form), aSession(this) {
  setWindowTitle(QStringLiteral("Send Mail"));
  auto* fieldsLayout = new QFormLayout;
  // The edits are keyed by kFieldNames. fields(), fillFromNode_ and writeAddressFields_ look them
  // up with at(), so any name they use must be in that array or at() throws.
  for (const char* name : kFieldNames) {
    auto* edit = new QLineEdit(this);
    aEdits[name] = edit;
    fieldsLayout->addRow(QString::fromLatin1(name), edit);
  }
  aText = new QPlainTextEdit(this);
  auto* buttons = new QHBoxLayout;
  // The caption doubles as the object name, which is how button_ finds a button later.
  const auto addButton = [&](const QString& caption, auto slot) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(caption);
    connect(button, &QPushButton::clicked, this, slot);
    buttons->addWidget(button);
  };
  addButton(QStringLiteral("Send"), [this] { sendMail_(); });
  addButton(QStringLiteral("Connect"), [this] { connectServer_(); });
  addButton(QStringLiteral("Disconnect"), [this] { disconnectServer_(); });
  addButton(QStringLiteral("Hide"), [this] { hide(); });
  addButton(QStringLiteral("Set Node"), [this] { setNode_(); });
  addButton(QStringLiteral("Set Holder"), [this] { setHolder_(); });
  auto* status = new QStatusBar(this);
  // Panel 0 keeps its natural width and shows the connection state. Panel 1 stretches and holds
  // the last result.
  for (QLabel*& panel : aPanels) {
    panel = new QLabel(this);
    status->addWidget(panel, panel == aPanels[0] ? 0 : 1);
  }
  aPanels[0]->setText(QStringLiteral("Disconnect"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fieldsLayout);
  layout->addWidget(aText, 1);
  layout->addLayout(buttons);
  layout->addWidget(status);
  resize(560, 640);

  // Panel 0 shows the same two words as the buttons: "Connect" while connected, "Disconnect"
  // otherwise.
  connect(&aSession, &QtSmtpSession::connectionChanged, this, [this](bool connected) {
    aPanels[0]->setText(connected ? QStringLiteral("Connect") : QStringLiteral("Disconnect"));
  });
  connect(&aSession, &QtSmtpSession::stepChanged, this,
          [this](const QString& step) { report_(step); });
  // This is the only place Send is enabled again after sendMail_ disables it.
  connect(&aSession, &QtSmtpSession::mailFinished, this, &TFormSendMail2::mailFinished_);
}

QPushButton* TFormSendMail2::button_(const QString& caption) const {
  return findChild<QPushButton*>(caption);
}

void TFormSendMail2::fillFromNode_(MemoNode& node) {
  // The node is held through a WeakRef, so the Set buttons can see that it was deleted after
  // filling.
  aNode = &node;
  const MailFields f = mailFieldsOfNode_(node);
  const std::map<std::string, std::string> values = {{"SMTPServer", f.smtpServer},
                                                     {"SMTPSecurity", f.security},
                                                     {"SMTPUser", f.smtpUser},
                                                     {"Subject", f.subject},
                                                     {"To", f.to},
                                                     {"CC", f.cc},
                                                     {"BCC", f.bcc},
                                                     {"From", f.from},
                                                     {"ReplyTo", f.replyTo},
                                                     {"UserID", f.userId},
                                                     {"DateTimeSended", f.dateTimeSended}};
  // The map's alphabetical order does not matter, since each value goes to its own edit.
  for (const auto& [name, value] : values) aEdits.at(name)->setText(sjisToQString(value));
  // The body comes from the node's memo lines. It is not built from the fields.
  aText->setPlainText(textOfLines(node.aMemo));
}

MailFields TFormSendMail2::fields() const {
  const auto value = [this](const char* name) { return qStringToSjis(aEdits.at(name)->text()); };
  MailFields f;
  f.smtpServer = value("SMTPServer");
  f.security = value("SMTPSecurity");
  f.smtpUser = value("SMTPUser");
  f.subject = value("Subject");
  f.to = value("To");
  f.cc = value("CC");
  f.bcc = value("BCC");
  f.from = value("From");
  f.replyTo = value("ReplyTo");
  f.userId = value("UserID");
  f.dateTimeSended = value("DateTimeSended");
  return f;
}

void TFormSendMail2::report_(const QString& text) {
  // Every line gets the "Send Mail: " prefix and goes both to the main window's status and to its
  // log.
  const std::string line = qStringToSjis(QStringLiteral("Send Mail: ") + text);
  aForm.messageDoing_(line);
  aForm.addLog_(line);
}

void TFormSendMail2::showResult_(const QString& text) {
  // The result is also kept on panel 1, where it stays after the main status changes.
  aPanels[1]->setText(text);
  report_(text);
}

std::optional<QtSmtpSession::Target> TFormSendMail2::target_() {
  const MailFields f = fields();
  // Security is checked first, because mailServerOf_ needs to know whether the connection is TLS,
  // presumably to pick the default port.
  const std::optional<SmtpSecurity> security = smtpSecurityOf_(f.security);
  if (!security) {
    showResult_(QStringLiteral("SMTPSecurity is none, starttls or tls: ") +
                sjisToQString(f.security));
    return std::nullopt;
  }
  const std::optional<MailServer> server =
      mailServerOf_(f.smtpServer, *security == SmtpSecurity::Tls);
  if (!server) {
    showResult_(QStringLiteral("Connect Faile: no server in SMTPServer"));
    return std::nullopt;
  }
  QtSmtpSession::Target target;
  target.host = server->host;
  target.port = server->port;
  target.security = *security;
  // An empty UserID names this host, so that HELO is never refused for it.
  target.helloName =
      trim_(f.userId).empty() ? qStringToSjis(QHostInfo::localHostName()) : trim_(f.userId);
  // A login is wanted only when SMTPUser is not blank. With "tls" and an empty SMTPUser, no
  // password is asked and target.login stays unset.
  if (!trim_(f.smtpUser).empty()) {
    // The check comes before the prompt, so the user is never asked for a password that could not
    // be sent.
    if (*security == SmtpSecurity::None) {
      showResult_(QStringLiteral("A password is only sent inside TLS: set SMTPSecurity"));
      return std::nullopt;
    }
    // Asked at each connection; never stored or logged. Both go as the UTF-8
    // of what was typed, as AUTH wants them.
    const std::optional<std::string> password =
        aForm.services.prompter->inputSecret("Send Mail", "Password of " + trim_(f.smtpUser));
    if (!password) {
      showResult_(QStringLiteral("CANCEL: Send Mail"));
      return std::nullopt;
    }
    target.login = SmtpLogin{sjisToUtf8(trim_(f.smtpUser)), sjisToUtf8(*password)};
  }
  return target;
}

void TFormSendMail2::sendMail_() {
  // A click while a mail is still being sent is ignored.
  if (aSession.isSending()) return;
  const MailFields f = fields();
  // A non-empty refusal from mailRefusal_ stops the send before any password prompt or connection.
  if (const std::string refusal = mailRefusal_(f); !refusal.empty()) {
    showResult_(sjisToQString(refusal));
    return;
  }
  const std::optional<QtSmtpSession::Target> target = target_();
  if (!target) return;
  const StringList memo = linesOf(aText->toPlainText());
  const Clock& clock = *aForm.services.clock;
  // The start time is kept so that the Date header and the later DateTimeSended field show the
  // same moment.
  aSendStarted = clock.now();
  const StringList message =
      buildMailMessage_(f, memo, mailDate_(aSendStarted, clock.utcOffsetMinutes()));
  // Send stays disabled until mailFinished_, which also covers a second click landing before
  // isSending() turns true.
  button_(QStringLiteral("Send"))->setEnabled(false);
  aPanels[1]->clear();
  aSession.send(*target, {mailSender_(f), mailRecipients_(f), message});
}

void TFormSendMail2::mailFinished_(bool sent, const QString& failure) {
  button_(QStringLiteral("Send"))->setEnabled(true);
  if (!sent) {
    showResult_(failure);
    return;
  }
  // DateTimeSended is stamped only on success, from aSendStarted, not from the time the send
  // ended.
  aEdits.at("DateTimeSended")
      ->setText(sjisToQString(formatDateTime_("yyyymmdd hhnnsszzz", aSendStarted)));
  showResult_(QStringLiteral("Success"));
}

void TFormSendMail2::connectServer_() {
  // Uses the same checks and password prompt as Send, but only opens the session.
  if (const std::optional<QtSmtpSession::Target> target = target_()) aSession.connectTo(*target);
}

void TFormSendMail2::disconnectServer_() { aSession.disconnectFrom(); }

void TFormSendMail2::writeAddressFields_(MemoBasic& object) {
  for (const char* name : kAddressFields) {
    // A blank edit removes the field instead of storing an empty quoted value. Other values are
    // trimmed and then quoted.
    const std::string value = trim_(qStringToSjis(aEdits.at(name)->text()));
    if (value.empty())
      object.removeField_(name);
    else
      object.putField_(name, quoted_(value));
  }
}

int TFormSendMail2::setNode_() {
  // The node may have been deleted since fillFromNode_, and its holder must be a MemoHolder, or
  // nothing is written.
  MemoNode* node = aNode.get();
  auto* holder = node ? dynamic_cast<MemoHolder*>(node->getHolder()) : nullptr;
  if (!node || !holder) {
    showResult_(QStringLiteral("Set Node: the node is gone"));
    return -1;
  }
  if (aForm.isUIReadOnly() || node->isReadOnlyInherited()) {
    showResult_(QStringLiteral("Set Node: read only"));
    return -1;
  }
  // Pending edits in the main window reach the model first, so Model2UI further down does not
  // overwrite them.
  aForm.UI2Model();
  writeAddressFields_(*node);
  const std::string sended = trim_(qStringToSjis(aEdits.at("DateTimeSended")->text()));
  if (sended.empty())
    node->removeField_("DateTimeSended");
  else
    node->putField_("DateTimeSended", quoted_(sended));
  const std::string subject = trim_(qStringToSjis(aEdits.at("Subject")->text()));
  // A non-blank Subject renames the node within its holder. A blank one leaves the name as it is.
  if (!subject.empty()) holder->putNameChild_as_(node, subject);
  node->aMemo = linesOf(aText->toPlainText());
  // The change flag is set on the holder, not on the node.
  holder->flagChanged = true;
  // Refreshes the main window so it shows the new fields, name and memo.
  aForm.Model2UI();
  showResult_(QStringLiteral("Set Node"));
  return 0;
}

int TFormSendMail2::setHolder_() {
  MemoNode* node = aNode.get();
  // Only the holder is needed here. Neither the node itself nor the main window's edits are
  // touched.
  auto* holder = node ? dynamic_cast<MemoHolder*>(node->getHolder()) : nullptr;
  if (!holder) {
    showResult_(QStringLiteral("Set Holder: the node is gone"));
    return -1;
  }
  if (aForm.isUIReadOnly() || holder->isReadOnlyHolder()) {
    showResult_(QStringLiteral("Set Holder: read only"));
    return -1;
  }
  // Writes only the address fields. Subject, DateTimeSended and the body stay on the node.
  writeAddressFields_(*holder);
  holder->flagChanged = true;
  showResult_(QStringLiteral("Set Holder"));
  return 0;
}

}  // namespace vrk
