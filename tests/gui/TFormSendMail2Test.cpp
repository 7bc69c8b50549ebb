// The send-mail window: fields from the node, its holder and the memo file,
// written back by "Set Node" and "Set Holder"; sending through a scripted
// SMTP peer (a QTcpServer on 127.0.0.1) that refuses, fails and falls silent.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "MainWindowTestSupport.h"
#include "mail/qt/TFormSendMail2.h"
#include "platform/SJ.h"
#include "platform/SjisBridge.h"
#include "support/SmtpSink.h"

namespace vrk::windowtest {
namespace {

// Answers each command line by its first word (and "." by "."); records them.
class ScriptedSmtpPeer : public QObject {
 public:
  // Listens on localhost with no port given, so the system picks a free one that address() reads
  // back; each new connection gets the greeting first unless the greeting was emptied.
  ScriptedSmtpPeer() {
    server.listen(QHostAddress::LocalHost);
    connect(&server, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* client = server.nextPendingConnection();
      // An empty greeting sends nothing at all, which is how the "silence" case leaves the client
      // waiting for its first reply until the session's timeout.
      if (!greeting.isEmpty()) client->write(greeting + "\r\n");
      connect(client, &QTcpSocket::readyRead, this, [this, client] {
        // Drains every complete line now buffered; a partial line waits for the next readyRead.
        while (client->canReadLine()) {
          // trimmed() drops the CRLF; every line, message body included, is recorded, which lets
          // the tests look for ".." and count the lines holding "hidden".
          const QByteArray line = client->readLine().trimmed();
          received << QString::fromLatin1(line);
          // In data mode body lines get no reply; only the lone "." leaves it and then is answered
          // under its own key.
          if (inData) {
            if (line != ".") continue;
            inData = false;
          }
          // The key is "." for the end of data, otherwise the upper-cased first word, e.g. "HELO
          // tester" gives "HELO".
          QByteArray key = line == "." ? QByteArray(".") : line.split(' ').first().toUpper();
          if (key == "MAIL" || key == "RCPT") key = line.left(line.indexOf(':')).toUpper();
          // Checked before any reply, so the peer hangs up instead of answering; with closeOn "."
          // the link drops right after the message's end marker.
          if (closeOn == key) {
            client->disconnectFromHost();
            return;
          }
          // Commands with no scripted reply get "250 ok"; at() is reached only after count() found
          // the key.
          const QByteArray reply = replies.count(key) ? replies.at(key) : QByteArray("250 ok");
          // A reply scripted as empty means the peer stays silent for that command.
          if (reply.isEmpty()) continue;  // silence
          // A 354 reply, DATA's by default, starts data mode for the lines that follow.
          if (reply.startsWith("354")) inData = true;
          client->write(reply + "\r\n");
        }
      });
    });
  }
  // The "host:port" text the window's SMTPServer field takes.
  QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }

  QTcpServer server;
  // Sent on connect; a 554 here is the refused-connection case.
  QByteArray greeting = "220 peer ready";
  // Only DATA is scripted by default, so a plain peer accepts the whole mail.
  std::map<QByteArray, QByteArray> replies{{"DATA", "354 go ahead"}};
  QByteArray closeOn;  // a command after which the peer hangs up
  // Every line from every client, in arrival order.
  QStringList received;
  // One flag for the whole peer, not per connection; each case builds its own peer.
  bool inData = false;
};

// openLetter() must run before send(), since send() uses the window it stores.
class TFormSendMail2Test : public MainWindowFixture {
 protected:
  // Builds holder "A" with To and From, the caller's extra holder fields, a "letter" node carrying
  // the caller's node fields and a two-line memo (Shift_JIS text, then a lone "."), and an "other"
  // node.
  void openLetter(const std::string& holderFields = "", const std::string& nodeFields = "") {
    const std::string holderText =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<Holder name=\"A\">\r\n"
        "  <Field To=\"a@example.org\"/>\r\n  <Field From=\"me@example.org\"/>\r\n" +
        holderFields + "  <Record name=\"letter\">\r\n    <Field UID=\"u1\" " + nodeFields +
        " />\r\n" + SJ("表示") +
        "<BR/>\r\n.<BR/>\r\n  </Record>\r\n  <Record name=\"other\">\r\n"
        "    <Field UID=\"u2\" />\r\n  </Record>\r\n</Holder>\r\n";
    openMemoFile({{"A", {}, "", true, holderText}});
    // The window fills itself from the current node, so "letter" is made current before
    // UISendMail.
    form->setCurMemoNode(holder(0).findNode_("letter"));
    ASSERT_EQ(form->UISendMail(), 0);
    window = form->getFormSendMail2();
    ASSERT_NE(window, nullptr);
  }
  // Sends and waits for the end of the mail.
  QString send() {
    // The spy exists before the click, so a mailFinished emitted during the click is caught too;
    // that is why the wait runs only when the spy is still empty.
    QSignalSpy finished(&window->session(), &QtSmtpSession::mailFinished);
    window->button_("Send")->click();
    if (finished.isEmpty()) finished.wait(20000);  // TLS handshakes on a busy machine
    // Panel 1 holds the outcome: "Success" or the reason for the failure.
    return window->panelText_(1);
  }
  TFormSendMail2* window = nullptr;
};

TEST_F(TFormSendMail2Test, FieldsComeFromTheNodeItsHolderAndTheMemoFile) {
  // CC is given only on the node, while To and From come from the holder.
  openLetter("", "CC=\"c@example.org\"");
  EXPECT_EQ(window->edit_("To")->text(), "a@example.org");  // the holder's
  EXPECT_EQ(window->edit_("CC")->text(), "c@example.org");  // the node's
  EXPECT_EQ(window->edit_("Subject")->text(), "letter");    // the node's name
  EXPECT_EQ(window->textBox_()->toPlainText(), QString::fromUtf8("表示\n."));
  EXPECT_TRUE(window->isVisible());

  // "Set Node" writes to the node the window was filled from, even after
  // another node became current.
  form->setCurMemoNode(holder(0).findNode_("other"));
  window->edit_("Subject")->setText("renamed");
  window->edit_("CC")->clear();
  window->edit_("BCC")->setText(" b@example.org ");
  // Cleared so the check below proves that setNode_ itself marked the holder changed.
  holder(0).flagChanged = false;
  EXPECT_EQ(window->setNode_(), 0);
  // The edited Subject became the node's name, so the node is found as "renamed".
  MemoNode& letter = *holder(0).findNode_("renamed");
  EXPECT_EQ(letter.getField_("CC"), "");
  // BCC is stored trimmed and quoted; To, which came from the holder, is now written onto the node
  // as well.
  EXPECT_EQ(letter.getField_("BCC"), "\"b@example.org\"");
  EXPECT_EQ(letter.getField_("To"), "\"a@example.org\"");
  EXPECT_TRUE(holder(0).flagChanged);
  // The node made current after the window opened is left untouched.
  EXPECT_EQ(holder(0).findNode_("other")->getField_("BCC"), "");

  EXPECT_EQ(window->setHolder_(), 0);
  // "Set Holder" writes the window's fields to the holder, BCC among them.
  EXPECT_EQ(holder(0).getField_("BCC"), "\"b@example.org\"");

  // With the holder read-only both writes return -1.
  holder(0).putField_("FlagReadOnly", "\"true\"");
  EXPECT_EQ(window->setNode_(), -1);
  EXPECT_EQ(window->setHolder_(), -1);
}

TEST_F(TFormSendMail2Test, SuccessOnlyAfterTheServerTookTheDot) {
  ScriptedSmtpPeer peer;
  // The server is given on the holder; BCC and UserID on the node, and UserID becomes the HELO
  // argument.
  openLetter("  <Field SMTPServer=\"" + peer.address().toStdString() + "\"/>\r\n",
             "BCC=\"hidden@example.org\" UserID=\"tester\"");
  EXPECT_EQ(send(), "Success");
  EXPECT_EQ(window->edit_("DateTimeSended")->text(), "20241208 101010123");
  EXPECT_TRUE(logHas("Send Mail: RCPT TO:<hidden@example.org>"));  // the steps, in the log
  EXPECT_TRUE(logHas("Send Mail: Success"));
  EXPECT_TRUE(window->button_("Send")->isEnabled());
  // The envelope in order: one RCPT for To and one for BCC, then DATA.
  EXPECT_EQ(peer.received.mid(0, 5),
            (QStringList{"HELO tester", "MAIL FROM:<me@example.org>", "RCPT TO:<a@example.org>",
                         "RCPT TO:<hidden@example.org>", "DATA"}));
  // The memo's lone "." goes out as "..", so the peer does not take it for the end of the data.
  EXPECT_TRUE(peer.received.contains(".."));  // the memo's "." line, stuffed
  // "hidden" appears once, in the RCPT command, and in no header of the message.
  EXPECT_FALSE(peer.received.filter("hidden").size() > 1) << "BCC only in the envelope";
  // Panel 0 shows the connection state; a success leaves the session connected.
  EXPECT_EQ(window->panelText_(0), "Connect");  // the connection stays
  QSignalSpy changed(&window->session(), &QtSmtpSession::connectionChanged);
  window->button_("Disconnect")->click();
  // The spy waits only if the state has not changed yet.
  if (window->panelText_(0) != "Disconnect") changed.wait(3000);
  EXPECT_EQ(window->panelText_(0), "Disconnect");
  EXPECT_EQ(peer.received.last(), "QUIT");
}

TEST_F(TFormSendMail2Test, RefusalsAndFailuresAreNeverSuccess) {
  struct Case {
    const char* what;
    std::function<void(ScriptedSmtpPeer&)> script;
    QString result;  // how the panel's text starts
    // RSET is expected only after a refusal inside a transaction (RCPT or the end of data); a
    // refused greeting, a dropped link and silence have none to reset.
    bool reset;      // RSET was sent
  };
  const std::vector<Case> cases = {
      {"554 greeting", [](ScriptedSmtpPeer& p) { p.greeting = "554 no service"; },
       "the server refused the connection: 554 no service", false},
      {"550 on one RCPT", [](ScriptedSmtpPeer& p) { p.replies["RCPT TO"] = "550 no such user"; },
       "RCPT TO:<a@example.org> refused: 550 no such user", true},
      {"451 after the message", [](ScriptedSmtpPeer& p) { p.replies["."] = "451 try later"; },
       "the message was refused: 451 try later", true},
      {"closed in the middle of DATA", [](ScriptedSmtpPeer& p) { p.closeOn = "."; },
       "the connection ended: ", false},
      {"silence", [](ScriptedSmtpPeer& p) { p.greeting.clear(); }, "Connect Faile: no reply in",
       false},
  };
  openLetter();
  // A short reply timeout ends the silence case quickly; its result starts "Connect Faile: no
  // reply in".
  window->session().setReplyTimeoutMs(500);
  for (const Case& c : cases) {
    // A fresh peer per case, so no script or data mode carries over.
    ScriptedSmtpPeer peer;
    c.script(peer);
    window->edit_("SMTPServer")->setText(peer.address());
    const QString result = send();
    EXPECT_TRUE(result.startsWith(c.result)) << c.what << ": " << result.toStdString();
    // The log holds the same text converted to Shift_JIS.
    EXPECT_TRUE(logHas("Send Mail: " + qStringToSjis(c.result))) << c.what;
    // The RSET is on its way when the window shows the refusal.
    QElapsedTimer waited;
    waited.start();
    // The RSET can arrive after the panel shows the refusal, so events are pumped for up to 3 s.
    while (c.reset && !peer.received.contains("RSET") && waited.elapsed() < 3000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(peer.received.contains("RSET"), c.reset) << c.what;
    // A failed send never fills DateTimeSended.
    EXPECT_TRUE(window->edit_("DateTimeSended")->text().isEmpty()) << c.what;
    // Dropped here so the next case connects to its own peer rather than reusing this link.
    window->session().disconnectFrom();
  }

  // Nowhere to connect, and addresses refused before connecting.
  QTcpServer closed;
  // Listening and then closing yields a port that nothing listens on, so the connection is
  // refused.
  closed.listen(QHostAddress::LocalHost);
  const quint16 port = closed.serverPort();
  closed.close();
  window->edit_("SMTPServer")->setText(QStringLiteral("127.0.0.1:%1").arg(port));
  EXPECT_TRUE(send().startsWith("Connect Faile: ")) << window->panelText_(1).toStdString();
  // The stray ">" makes the address list unacceptable, and the send stops before any connection.
  window->edit_("To")->setText("a@example.org>, b");
  window->button_("Send")->click();
  EXPECT_TRUE(window->panelText_(1).contains("no address may hold"));
}

TEST_F(TFormSendMail2Test, APasswordIsAskedOnlyForTlsAndNeverInClearText) {
  // SMTPUser is set but no SMTPSecurity, so no password may go out; the server at port 1 is never
  // reached.
  openLetter("  <Field SMTPServer=\"127.0.0.1:1\"/>\r\n  <Field SMTPUser=\"me\"/>\r\n");
  window->button_("Send")->click();
  EXPECT_EQ(window->panelText_(1), "A password is only sent inside TLS: set SMTPSecurity");
  // Refused before the password prompt, so nothing was asked.
  EXPECT_TRUE(ports.prompter.asked.empty());
  window->edit_("SMTPSecurity")->setText("starttls");
  // The answer is set before the click because the prompt comes up inside it.
  ports.prompter.answer(Answer::Cancel);
  window->button_("Send")->click();
  ASSERT_EQ(ports.prompter.asked.size(), 1u);
  // Exactly one prompt, naming the SMTPUser.
  EXPECT_EQ(ports.prompter.asked[0].text, "Password of me");
  EXPECT_EQ(window->panelText_(1), "CANCEL: Send Mail");
}

// aiosmtpd's Python email package reads back every character typed: what
// JIS cannot carry goes as UTF-8, a Japanese mail as ISO-2022-JP still.
TEST_F(TFormSendMail2Test, EveryCharacterTypedReachesTheServerAndTheNode) {
  // The sink is a Python aiosmtpd script; the test is skipped where it cannot run.
  if (!SmtpSink::available()) GTEST_SKIP() << "needs python3-aiosmtpd";
  const SmtpSink sink(std::string(VRK_FIXTURES) + "/mail/smtp_sink.py");
  // An empty port means the sink did not start.
  ASSERT_FALSE(sink.port().empty());
  openLetter("  <Field SMTPServer=\"127.0.0.1:" + sink.port() + "\"/>\r\n");
  const auto type = [this](const std::string& box, const char* utf8) {
    window->edit_(box)->setText(QString::fromUtf8(utf8));
  };
  // Accents, emoji, Hangul and Chinese that JIS cannot carry, so the whole mail goes as UTF-8.
  type("Subject", "Résumé 会議 😀");
  type("From", "Jörg Müller <me@example.org>");
  type("To", "Zoë <a@example.org>, 山田 <y@example.jp>");
  type("CC", "\"Doe, Jane\" <c@example.org>");
  window->textBox_()->setPlainText(QString::fromUtf8("Café 5€ naïve\n한글 简体 😀"));
  ASSERT_EQ(send(), "Success");
  // The sink reports each mail it received as JSON, indexed in arrival order.
  const nlohmann::json mail = nlohmann::json::parse(sink.mail(0));
  EXPECT_EQ(mail["charset"], "utf-8");
  EXPECT_EQ(mail["subject"], "Résumé 会議 😀");
  // The body comes back with CRLF line ends, one after each line.
  EXPECT_EQ(mail["body"], "Café 5€ naïve\r\n한글 简体 😀\r\n");
  // The quoted "Doe, Jane" stays one display name; its comma does not split the address.
  EXPECT_EQ(mail["addresses"], nlohmann::json::parse(R"({
    "From": [["Jörg Müller", "me@example.org"]],
    "To": [["Zoë", "a@example.org"], ["山田", "y@example.jp"]],
    "CC": [["Doe, Jane", "c@example.org"]]})"));
  EXPECT_EQ(mail["mail_from"], "me@example.org");
  // The envelope recipients are To and CC in that order.
  EXPECT_EQ(mail["rcpt_tos"], nlohmann::json({"a@example.org", "y@example.jp", "c@example.org"}));

  // "Set Node" keeps them in the node.
  ASSERT_EQ(window->setNode_(), 0);
  // The node's name is the Shift_JIS form of the Subject.
  const MemoNode* letter = holder(0).findNode_(utf8ToSjis("Résumé 会議 😀"));
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(letter->aMemo, (StringList{utf8ToSjis("Café 5€ naïve"), utf8ToSjis("한글 简体 😀")}));
  // The From field converts back to the UTF-8 that was typed, umlauts included.
  EXPECT_EQ(sjisToUtf8(letter->getField_("From")), "\"Jörg Müller <me@example.org>\"");

  // Japanese alone: ISO-2022-JP, half-width kana as their full-width forms.
  type("Subject", "会議");
  type("From", "山田 <me@example.org>");
  window->textBox_()->setPlainText(QString::fromUtf8("表示 ｶﾞ"));
  ASSERT_EQ(send(), "Success");
  const nlohmann::json japanese = nlohmann::json::parse(sink.mail(1));
  EXPECT_EQ(japanese["charset"], "iso-2022-jp");
  EXPECT_EQ(japanese["subject"], "会議");
  // The half-width ｶﾞ arrives as the full-width ガ.
  EXPECT_EQ(japanese["body"], "表示 ガ\r\n");
  EXPECT_EQ(japanese["addresses"]["From"],
            nlohmann::json::parse(R"([["山田", "me@example.org"]])"));
}

// A certificate authority and a server certificate for 127.0.0.1 signed by
// it, made with openssl in dir ("ca.pem", "server.pem", "server.key").
bool makeCertificates(const ScratchDir& dir) {
  const std::string script =
      "cd '" + dir.path() +
      "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem "
      "-subj /CN=vrk-test-ca -days 2 && openssl req -newkey rsa:2048 -nodes -keyout server.key "
      "-out server.csr -subj /CN=127.0.0.1 && printf 'subjectAltName=IP:127.0.0.1\\n' > san.ext && "
      "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem "
      "-days 2 -extfile san.ext";
  // All output is discarded; true only when every step joined by && succeeded.
  return std::system(("(" + script + ") >/dev/null 2>&1").c_str()) == 0;
}

// STARTTLS and a login against aiosmtpd; the CA handed over as SSL_CERT_FILE.
TEST_F(TFormSendMail2Test, StartTlsAndALoginSendOnlyWithTheRightPassword) {
  if (!SmtpSink::available() || std::system("command -v openssl >/dev/null") != 0)
    GTEST_SKIP() << "needs python3-aiosmtpd and openssl";
  // Two unrelated authorities: only trusted's CA is later named in SSL_CERT_FILE.
  const ScratchDir trusted, stranger;
  ASSERT_TRUE(makeCertificates(trusted) && makeCertificates(stranger));
  const std::string script = std::string(VRK_FIXTURES) + "/mail/smtp_sink.py";
  // The sink's arguments: certificate, key, and the one user and password it accepts.
  const auto tlsOf = [](const ScratchDir& d) {
    return d.file("server.pem") + " " + d.file("server.key") + " me sëcret";
  };
  const SmtpSink sink(script, tlsOf(trusted));
  const SmtpSink strangerSink(script, tlsOf(stranger));
  ASSERT_FALSE(sink.port().empty());
  ASSERT_FALSE(strangerSink.port().empty());
  ::setenv("SSL_CERT_FILE", trusted.file("ca.pem").c_str(), 1);

  openLetter("  <Field SMTPServer=\"127.0.0.1:" + sink.port() +
             "\"/>\r\n  <Field SMTPSecurity=\"starttls\"/>\r\n  <Field SMTPUser=\"me\"/>\r\n");
  // Long enough for the TLS handshakes on a slow machine.
  window->session().setReplyTimeoutMs(15000);
  // The wrong password gets 535 and no mail reaches the sink.
  ports.prompter.answerText("wrong");
  EXPECT_TRUE(send().startsWith("Authentication failed: 535"))
      << window->panelText_(1).toStdString();
  EXPECT_TRUE(sink.mail(0).empty());
  // AUTH carries the UTF-8 of what was typed.
  ports.prompter.answerText(utf8ToSjis("sëcret"));
  EXPECT_EQ(send(), "Success");
  EXPECT_NE(sink.mail(0).find("\"mail_from\": \"me@example.org\""), std::string::npos);

  // A server whose certificate no trusted authority signed is refused.
  window->edit_("SMTPServer")->setText(QString::fromStdString("127.0.0.1:" + strangerSink.port()));
  ports.prompter.answerText(utf8ToSjis("sëcret"));
  EXPECT_TRUE(send().contains("the server's certificate was refused"))
      << window->panelText_(1).toStdString();
  EXPECT_TRUE(strangerSink.mail(0).empty());
  ::unsetenv("SSL_CERT_FILE");
}

}  // namespace
}  // namespace vrk::windowtest
