// The receive-mail window against a real POP3 server (Debian's dovecot,
// started on a loopback port by tests/fixtures/mail/pop_server.py with the
// messages of make_mails.py) and against a scripted peer (a QTcpServer) that
// refuses, hangs up and falls silent.
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "MainWindowTestSupport.h"
#include "mail/qt/TFormReciveMail1.h"
#include "platform/Path.h"
#include "platform/SJ.h"
#include "platform/SjisBridge.h"
#include "text/StringEX.h"

namespace vrk::windowtest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Paths inside the mail folder under VRK_FIXTURES.
std::string fixture(const std::string& name) { return std::string(VRK_FIXTURES) + "/mail/" + name; }

// A file that cannot be opened reads as an empty string; that is how Dovecot notices a server that
// never wrote its port.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The generator's messages (and what Python reads of them) in `dir`.
bool makeMails(const ScratchDir& dir, const std::string& extra = "") {
  // Runs make_mails.py with the target folder and any extra arguments, and returns true only when
  // the command exits with status 0. The script leaves the Maildir and the expected.json that the
  // tests read.
  const std::string command =
      "/usr/bin/python3 '" + fixture("make_mails.py") + "' '" + dir.path() + "' " + extra;
  return std::system(command.c_str()) == 0;
}

// dovecot with user "me", password "pw" (or the UTF-8 `password`) and the
// messages of `maildir`.
class Dovecot {
 public:
  // Asks the shell whether it can find a dovecot command; the tests skip when it cannot.
  static bool available() { return std::system("command -v dovecot >/dev/null 2>&1") == 0; }

  // The script starts in the background, so std::system returns as soon as the shell has launched
  // it. The constructor then waits up to 400 × 50 ms = 20 s for the script's "port" file. If that
  // file never appears, port_ stays empty and running() reports false, which each test asserts
  // together with the log.
  explicit Dovecot(const std::string& maildir, bool tls = false,
                   const std::string& password = "pw") {
    const std::string command = "/usr/bin/python3 '" + fixture("pop_server.py") + "' '" +
                                dir_.path() + "' me '" + password + "' '" + maildir + "'" +
                                (tls ? " tls" : "") + " >/dev/null 2>&1 &";
    if (std::system(command.c_str()) != 0) return;
    for (int i = 0; i < 400 && !fs::exists(dir_.file("port")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    port_ = readAll(dir_.file("port"));
    tlsPort_ = readAll(dir_.file("tlsport"));
  }
  // Waits until the server is gone, before its folder is removed.
  ~Dovecot() {
    if (!running()) return;
    // The "stop" file asks the script to end the server, and up to 300 × 50 ms = 15 s are allowed
    // for "stopped" to appear. dir_, as a member, is destroyed only after this body returns.
    std::ofstream(dir_.file("stop")).put('\n');
    for (int i = 0; i < 300 && !fs::exists(dir_.file("stopped")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  bool running() const { return !port_.empty(); }
  // The host is a parameter so a test can reach the same port through 127.0.0.2.
  std::string address(const std::string& host = "127.0.0.1") const { return host + ":" + port_; }
  std::string tlsAddress() const { return "127.0.0.1:" + tlsPort_; }
  std::string certificate() const { return dir_.file("cert.pem"); }
  std::string log() const { return readAll(dir_.file("dovecot.log")); }
  // The password as the server stores it, used to check the non-ASCII form it was given.
  std::string passwordFile() const { return readAll(dir_.file("passwd")); }

 private:
  ScratchDir dir_;
  std::string port_, tlsPort_;
};

class TFormReciveMail1Test : public MainWindowFixture {
 protected:
  // The holder starts with one node, "first", so received nodes are counted and ordered after it;
  // the temp folder is where attachments are written.
  void openWindow(const std::string& holderFields = "") {
    openMemoFile({{"Inbox", {{"first"}}, holderFields}});
    form->putTempDir_(attachments.path());
    ASSERT_EQ(form->UIReciveMail(), 0);
    window = form->getFormReciveMail1();
    ASSERT_NE(window, nullptr);
  }
  // The security text is what goes into the POP3Security box: empty, "tls", "stls" or "none" in
  // these tests. The user is "me" to match the server script's account.
  void setServer(const std::string& server, const std::string& security = "",
                 const std::string& password = "pw") {
    window->edit_("POP3Server")->setText(QString::fromStdString(server));
    window->edit_("POP3Security")->setText(QString::fromStdString(security));
    window->edit_("UserID")->setText("me");
    window->edit_("Password")->setText(QString::fromStdString(password));
  }
  // Waits until the run ends (or `until` holds); panel 1's text.
  QString waitFor(const std::function<bool()>& until, int ms = 60000) {
    // QTest::qWait runs the event loop, so sockets and the scripted peer make progress while this
    // polls every 20 ms. On timeout, panel 1's text still comes back and the test's own check
    // fails.
    QElapsedTimer timer;
    timer.start();
    while (!until() && timer.elapsed() < ms) QTest::qWait(20);
    return window->panelText_(1);
  }
  // Runs "Recive" to its end and the connection's (the server has had QUIT).
  QString recive() {
    // 0 means the run has started; its outcome arrives later through the event loop.
    EXPECT_EQ(window->recive_(), 0);
    return waitIdle();
  }
  QString waitIdle() {
    // Idle means both that the run has ended and that the socket is closed, so the server has
    // handled QUIT before the next step.
    return waitFor([this] { return !window->isRunning() && !window->session().isConnected(); });
  }
  // The count a fresh login reads ("Connect").
  QString countOnServer() {
    // connectServer_ toggles the connection: the first call logs in, and panel 1 then shows the
    // server's count; the second call disconnects. Waiting for idle first makes the toggle start
    // from a closed connection.
    waitIdle();
    window->connectServer_();
    const QString text = waitFor([this] {
      const PopDialogue* d = window->session().dialogue();
      // Stops waiting once logged in, or once a failure has closed the dialogue.
      return d && (d->loggedIn() || d->state() == PopDialogue::State::Closed);
    });
    window->connectServer_();  // and off again
    waitFor([this] { return !window->session().isConnected(); }, 5000);
    return text;
  }
  MemoNode* node(int index) { return holder(0).nodeAt_(index); }

  // `mails` holds the generated Maildir and expected.json; `attachments` is the temp folder.
  ScratchDir mails, attachments;
  TFormReciveMail1* window = nullptr;
};

// The holder's fields fill the boxes, including the older POPServer key. setHolder_ and
// setMemoFile_ write them back quoted and mark what they changed, and no password appears among
// the holder's fields. A read-only holder or file makes them return -1, and recive_ then returns
// -7.
TEST_F(TFormReciveMail1Test, FieldsComeFromTheHolderOrTheMemoFileAndAreSetBack) {
  openWindow(
      "  <Field POPServer=\"old.example.org\"/>\r\n  <Field UserID=\"u\"/>\r\n"
      "  <Field DeleteOnRead=\"true\"/>\r\n");
  EXPECT_EQ(window->edit_("POP3Server")->text(), "old.example.org");  // the older name
  EXPECT_EQ(window->edit_("UserID")->text(), "u");
  EXPECT_TRUE(window->deleteOnRead_()->isChecked());
  EXPECT_EQ(window->panelText_(0), "Disconect");
  EXPECT_TRUE(message().starts_with("Show FormReciveMail 2024/12/08 10:10:10:123")) << message();

  window->edit_("POP3Server")->setText("pop.example.org:1110");
  window->edit_("Password")->setText("secret");
  holder(0).flagChanged = false;
  EXPECT_EQ(window->setHolder_(), 0);
  EXPECT_EQ(holder(0).getField_("POP3Server"), "\"pop.example.org:1110\"");
  EXPECT_TRUE(holder(0).flagChanged);
  file().flagChanged = false;
  EXPECT_EQ(window->setMemoFile_(), 0);
  EXPECT_EQ(file().getField_("UserID"), "\"u\"");
  EXPECT_TRUE(file().flagChanged);
  for (const std::string& field : holder(0).aFields)
    EXPECT_EQ(field.find("secret"), std::string::npos);

  holder(0).putField_("FlagReadOnly", "\"true\"");
  EXPECT_EQ(window->setHolder_(), -1);
  EXPECT_EQ(window->recive_(), -7);
  file().putField_("FlagReadOnly", "\"true\"");
  EXPECT_EQ(window->setMemoFile_(), -1);
}

// Each generated message must become one node matching what Python read of it: the sender, the
// name when there is one, the memo lines and the attachment bytes.
TEST_F(TFormReciveMail1Test, EveryMessageBecomesTheNodePythonReadsAndStaysOnTheServer) {
  if (!Dovecot::available()) GTEST_SKIP() << "dovecot is not installed (scripts/setup.sh)";
  ASSERT_TRUE(makeMails(mails));
  Dovecot server(mails.file("Maildir"));
  ASSERT_TRUE(server.running()) << server.log();
  openWindow();
  setServer(server.address());
  EXPECT_EQ(recive(), "Success") << server.log();

  std::ifstream in(mails.file("expected.json"));
  const json table = json::parse(in);
  // One node per row of expected.json, plus "first".
  ASSERT_EQ(holder(0).countOfNodes(), 1 + static_cast<int>(table.size()));
  // Each node is found by its sender: every message has its own.
  for (const json& row : table) {
    SCOPED_TRACE(row["file"].get<std::string>());
    MemoNode* made = nullptr;
    // Fields come back quoted and in Shift_JIS, so they are unquoted and converted before being
    // compared with the table's UTF-8.
    for (int i = 0; i < holder(0).countOfNodes() && !made; ++i)
      if (sjisToUtf8(unquote_(node(i)->getField_("From"))) == row["from"].get<std::string>())
        made = node(i);
    ASSERT_NE(made, nullptr);
    // A null name in the table means no name is checked for that message.
    if (!row["name"].is_null()) {
      EXPECT_EQ(sjisToUtf8(made->getName()), row["name"].get<std::string>());
    }
    EXPECT_EQ(sjisToUtf8(unquote_(made->getField_("From"))), row["from"].get<std::string>());
    std::vector<std::string> memo;
    for (const std::string& line : made->aMemo) memo.push_back(sjisToUtf8(line));
    EXPECT_EQ(memo, row["memo"].get<std::vector<std::string>>());
    const StringList comment = made->aComment.value_or(StringList{});
    ASSERT_EQ(comment.size(), row["files"].size());
    for (std::size_t i = 0; i < comment.size(); ++i) {
      const std::string bytes = readAll(*toOsPath_(comment[i]));
      std::string expected;
      const std::string hex = row["files"][i]["hex"];
      // Two hex digits make one byte; the k + 1 bound ignores a trailing odd digit.
      for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
        expected += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
      EXPECT_EQ(bytes, expected) << comment[i];
      // Attachments land in the temp folder set by openWindow, and the node's comment lines name
      // them.
      EXPECT_EQ(extractFilePath_(comment[i]), attachments.path() + "/");
    }
  }
  EXPECT_TRUE(holder(0).flagChanged);
  // Without DeleteOnRead, every message is still on the server.
  EXPECT_EQ(countOnServer(), QString::number(table.size()) + " message in your mailbox");
  // Nothing logged the password.
  EXPECT_FALSE(logHas("pw\r") || logHas("PASS pw"));
  EXPECT_EQ(window->log_()->toPlainText().indexOf("PASS pw"), -1);
}

// With DeleteOnRead the holder is written to disk before any DELE, so the file holds the received
// text, the mailbox is empty afterwards, and a second run finds nothing.
TEST_F(TFormReciveMail1Test, DeleteOnReadSavesTheHolderBeforeTheServerDeletes) {
  if (!Dovecot::available()) GTEST_SKIP() << "dovecot is not installed (scripts/setup.sh)";
  ASSERT_TRUE(makeMails(mails));
  Dovecot server(mails.file("Maildir"));
  ASSERT_TRUE(server.running());
  openWindow();
  setServer(server.address());
  window->deleteOnRead_()->setChecked(true);
  EXPECT_EQ(recive(), "Success") << server.log();
  EXPECT_FALSE(holder(0).flagChanged);  // saved
  // The file on disk, not only the holder in memory, holds text from the received messages.
  EXPECT_NE(readAll(dir.file("Inbox.mxh")).find(SJ("ぜひ表ソ")), std::string::npos);
  EXPECT_EQ(countOnServer(), "No message waiting");
  EXPECT_EQ(recive(), "No Message to Get");
}

// The save fails, yet the run still reports "Success: " with details and logs why no DELE was
// sent; all 15 messages remain.
TEST_F(TFormReciveMail1Test, AFailedSaveKeepsTheMessagesOnTheServer) {
  if (!Dovecot::available()) GTEST_SKIP() << "dovecot is not installed (scripts/setup.sh)";
  ASSERT_TRUE(makeMails(mails));
  Dovecot server(mails.file("Maildir"));
  ASSERT_TRUE(server.running());
  openWindow();
  setServer(server.address());
  window->deleteOnRead_()->setChecked(true);
  // The holder's file cannot be written: a folder stands where it goes.
  holder(0).putField_("FlagAbsolutePath", "\"true\"");
  holder(0).putField_("Filename", "\"" + dir.file("blocked/Inbox.mxh") + "\"");
  fs::create_directories(dir.file("blocked/Inbox.mxh"));
  EXPECT_TRUE(recive().startsWith("Success: ")) << window->panelText_(1).toStdString();
  EXPECT_TRUE(logHas("the holder was not saved, so no message is deleted"));
  EXPECT_EQ(countOnServer(), "15 message in your mailbox");
}

// Its file changed on disk meanwhile and the user saved the holder
// elsewhere: the nodes are not in the file the holder is read from, so the
// server keeps the messages.
TEST_F(TFormReciveMail1Test, AHolderSavedElsewhereKeepsTheMessagesOnTheServer) {
  if (!Dovecot::available()) GTEST_SKIP() << "dovecot is not installed (scripts/setup.sh)";
  ASSERT_TRUE(makeMails(mails));
  Dovecot server(mails.file("Maildir"));
  ASSERT_TRUE(server.running());
  openWindow();
  setServer(server.address());
  window->deleteOnRead_()->setChecked(true);
  dir.write("Inbox.mxh", holderFileText({"Inbox", {{"changed by another program"}}}));
  ports.prompter.answerIndex(1);  // Save As
  // The file the holder is then saved to, apart from the one it is read from.
  ports.prompter.answerText(dir.file("elsewhere.mxh"));
  EXPECT_TRUE(recive().startsWith("Success: ")) << window->panelText_(1).toStdString();
  EXPECT_TRUE(logHas("the holder was not saved, so no message is deleted"));
  // Because the holder was saved elsewhere, nothing is deleted and 15 messages remain.
  EXPECT_EQ(countOnServer(), "15 message in your mailbox");
}

// The failure ends the run without making a node, leaves the main window not busy, and keeps the
// wrong password out of the log.
TEST_F(TFormReciveMail1Test, AWrongPasswordIsAuthenticationFailedAndMakesNoNode) {
  if (!Dovecot::available()) GTEST_SKIP() << "dovecot is not installed (scripts/setup.sh)";
  ASSERT_TRUE(makeMails(mails));
  Dovecot server(mails.file("Maildir"));
  ASSERT_TRUE(server.running());
  openWindow();
  setServer(server.address(), "", "wrong");
  EXPECT_TRUE(recive().startsWith("Authentication failed"));
  EXPECT_EQ(holder(0).countOfNodes(), 1);
  EXPECT_FALSE(form->isBusy());
  EXPECT_FALSE(logHas("wrong"));
}

// Typed into the box or into the question asked when the box is empty, a
// password beyond ASCII reaches the server as its UTF-8 and is shown nowhere.
TEST_F(TFormReciveMail1Test, APasswordBeyondAsciiLogsInAsTypedAndIsShownNowhere) {
  if (!Dovecot::available()) GTEST_SKIP() << "dovecot is not installed (scripts/setup.sh)";
  ASSERT_TRUE(makeMails(mails));
  const std::string password = "Passwörd";
  Dovecot server(mails.file("Maildir"), false, password);
  ASSERT_TRUE(server.running()) << server.log();
  // The server stores the password as its UTF-8 bytes in a PLAIN entry.
  ASSERT_NE(server.passwordFile().find(":{PLAIN}Passw\xC3\xB6rd:"), std::string::npos);
  openWindow();
  setServer(server.address(), "", password);
  EXPECT_EQ(countOnServer(), "15 message in your mailbox") << server.log();

  // With the box empty, the password is asked for; the answer comes back in Shift_JIS and must
  // reach the server as the same UTF-8.
  window->edit_("Password")->clear();
  ports.prompter.answerText(utf8ToSjis(password));
  EXPECT_EQ(countOnServer(), "15 message in your mailbox") << server.log();
  ASSERT_EQ(ports.prompter.asked.size(), 1u);
  EXPECT_EQ(ports.prompter.asked[0].text, "Password of me");

  // Neither as typed, nor as Shift_JIS, nor its UTF-8 bytes taken for Shift_JIS.
  for (const std::string& form : {utf8ToSjis(password), password, std::string("PASS ")}) {
    EXPECT_FALSE(logHas(form)) << form;
    EXPECT_EQ(message().find(form), std::string::npos) << form;
    EXPECT_EQ(qStringToSjis(window->log_()->toPlainText()).find(form), std::string::npos) << form;
    EXPECT_EQ(qStringToSjis(window->panelText_(1)).find(form), std::string::npos) << form;
  }
}

// The TLS port's certificate is not trusted at first, so the first run fails with a reason naming
// the certificate and makes no node. With SSL_CERT_FILE pointing at it, TLS and then STLS on the
// plain port each add the 15 messages: 1 + 15 = 16, then 31.
TEST_F(TFormReciveMail1Test, TlsAndStlsFetchAndAClearTextLoginIsRefused) {
  if (!Dovecot::available()) GTEST_SKIP() << "dovecot is not installed (scripts/setup.sh)";
  ASSERT_TRUE(makeMails(mails));
  Dovecot server(mails.file("Maildir"), true);
  ASSERT_TRUE(server.running()) << server.log();
  openWindow();
  // Signed by nobody: refused with its reason until trusted.
  setServer(server.tlsAddress(), "tls");
  EXPECT_TRUE(recive().contains("certificate")) << window->panelText_(1).toStdString();
  EXPECT_EQ(holder(0).countOfNodes(), 1);

  qputenv("SSL_CERT_FILE", QByteArray::fromStdString(server.certificate()));
  EXPECT_EQ(recive(), "Success");
  EXPECT_EQ(holder(0).countOfNodes(), 16);
  setServer(server.address(), "stls");
  EXPECT_EQ(recive(), "Success");
  EXPECT_EQ(holder(0).countOfNodes(), 31);
  // Cleared so nothing later trusts this certificate.
  qunsetenv("SSL_CERT_FILE");

  // dovecot lets a client of its own address in without TLS; 127.0.0.2 is not.
  setServer(server.address("127.0.0.2"), "none");
  // Refused by the server, so no node is added.
  EXPECT_TRUE(recive().contains("Plaintext authentication disallowed"))
      << window->panelText_(1).toStdString();
  EXPECT_EQ(holder(0).countOfNodes(), 31);
}

// Answers each command by its first word; RETR n by the message `messages[n]`
// (or the reply in `replies["RETR n"]`); records them.
class ScriptedPopPeer : public QObject {
 public:
  // Listens on a free loopback port and greets each client. Each complete line is recorded in
  // `received`, then answered. An entry in `replies` for the whole line comes first: "HANGUP"
  // sends the start of a message and disconnects, an empty reply sends nothing, and any other text
  // is sent as the reply. Otherwise STAT reports messages.size() and 100, LIST gives 50 for each
  // message, RETR n sends messages[n-1] ended by a lone dot, QUIT says bye and disconnects, and
  // any other command, DELE among them, gets +OK.
  ScriptedPopPeer() {
    server.listen(QHostAddress::LocalHost);
    connect(&server, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* client = server.nextPendingConnection();
      client->write("+OK peer ready\r\n");
      connect(client, &QTcpSocket::readyRead, this, [this, client] {
        while (client->canReadLine()) {
          const QByteArray line = client->readLine().trimmed();
          received << QString::fromLatin1(line);
          const QByteArray word = line.split(' ').first().toUpper();
          if (replies.count(line)) {
            const QByteArray reply = replies.at(line);
            if (reply == "HANGUP") {
              client->write("+OK\r\nSubject: cut\r\n");
              client->flush();
              client->disconnectFromHost();
              // Returning leaves any further buffered lines unanswered.
              return;
            }
            if (!reply.isEmpty()) client->write(reply + "\r\n");
            // Moves on to the next buffered line.
            continue;  // empty: silence
          }
          if (word == "STAT") {
            client->write("+OK " + QByteArray::number(static_cast<int>(messages.size())) +
                          " 100\r\n");
          } else if (word == "LIST") {
            client->write("+OK\r\n");
            for (std::size_t i = 0; i < messages.size(); ++i)
              client->write(QByteArray::number(static_cast<int>(i + 1)) + " 50\r\n");
            client->write(".\r\n");
          } else if (word == "RETR") {
            const int n = line.split(' ').value(1).toInt();
            client->write("+OK\r\n" + messages.at(static_cast<std::size_t>(n - 1)) + "\r\n.\r\n");
          } else if (word == "QUIT") {
            client->write("+OK bye\r\n");
            client->disconnectFromHost();
          } else {
            client->write("+OK\r\n");
          }
        }
      });
    });
  }
  // The port the listener was given by listen() in the constructor.
  std::string address() const { return "127.0.0.1:" + std::to_string(server.serverPort()); }

  QTcpServer server;
  std::vector<QByteArray> messages{"Subject: one\r\n\r\nbody one", "Subject: two\r\n\r\nbody two",
                                   "Subject: three\r\n\r\nbody three"};
  std::map<QByteArray, QByteArray> replies;
  QStringList received;
};

// A RETR refused with -ERR skips that message only. The others become nodes in arrival order and
// are deleted, and the refusal is logged with the server's text. The holder is saved before DELE,
// and QUIT comes last.
TEST_F(TFormReciveMail1Test, ARefusedMessageIsNamedAndTheRestGoOn) {
  ScriptedPopPeer peer;
  peer.replies["RETR 2"] = "-ERR message 2 is locked";
  openWindow();
  setServer(peer.address());
  window->deleteOnRead_()->setChecked(true);
  EXPECT_TRUE(recive().startsWith("Success: 2 of 3, 1 not"));
  ASSERT_EQ(holder(0).countOfNodes(), 3);
  // In the order they came, after the nodes there were.
  EXPECT_EQ(node(0)->getName(), "first");
  EXPECT_EQ(node(1)->getName(), "one");
  EXPECT_EQ(node(2)->getName(), "three");
  EXPECT_TRUE(logHas("RETR 2 refused: -ERR message 2 is locked"));
  EXPECT_TRUE(peer.received.contains("DELE 1"));
  EXPECT_FALSE(peer.received.contains("DELE 2"));
  EXPECT_TRUE(peer.received.contains("DELE 3"));
  // DELE only after the holder was saved, QUIT only after that.
  EXPECT_FALSE(holder(0).flagChanged);
  EXPECT_EQ(peer.received.last(), "QUIT");
}

// In POP3, deletions take effect only after QUIT, so a run that ends without QUIT deletes nothing.
// A hang-up mid-message keeps message 1's node and drops the cut one; silence past the 300 ms
// reply timeout ends the run with no new node and no DELE.
TEST_F(TFormReciveMail1Test, ADropMidMessageOrSilenceMakesNoNodeAndDeletesNothing) {
  {
    ScriptedPopPeer peer;
    peer.replies["RETR 2"] = "HANGUP";
    openWindow();
    setServer(peer.address());
    window->deleteOnRead_()->setChecked(true);
    EXPECT_TRUE(recive().startsWith("the connection ended: "));
    EXPECT_EQ(holder(0).countOfNodes(), 2);        // message 1 only
    EXPECT_FALSE(peer.received.contains("QUIT"));  // nothing committed
    EXPECT_TRUE(logHas("the connection ended"));
    EXPECT_FALSE(form->isBusy());
  }
  // The first peer is gone by now; the same window is pointed at a second one.
  ScriptedPopPeer silent;
  silent.replies["RETR 1"] = "";
  setServer(silent.address());
  window->session().setReplyTimeoutMs(300);
  EXPECT_TRUE(recive().contains("no reply in 0.3 s"));
  EXPECT_EQ(holder(0).countOfNodes(), 2);
  EXPECT_FALSE(silent.received.contains("DELE 1"));
}

// breakDoing() lets the message in progress finish: the panel reads "Break: Recive Mail 1/3", one
// node is added, the holder is saved, and QUIT still ends the session.
TEST_F(TFormReciveMail1Test, BreakStopsAfterTheCurrentMessageAndClosingResets) {
  ScriptedPopPeer peer;
  openWindow();
  setServer(peer.address());
  window->deleteOnRead_()->setChecked(true);
  ASSERT_EQ(window->recive_(), 0);
  form->breakDoing();
  const QString text = waitIdle();
  EXPECT_TRUE(text.startsWith("Break: Recive Mail 1/3")) << text.toStdString();
  EXPECT_EQ(holder(0).countOfNodes(), 2);
  EXPECT_FALSE(holder(0).flagChanged);  // saved before QUIT
  EXPECT_EQ(peer.received.last(), "QUIT");

  // Closed mid-run: no QUIT after a DELE, so the server deletes nothing.
  ScriptedPopPeer slow;
  slow.replies["RETR 2"] = "";
  setServer(slow.address());
  ASSERT_EQ(window->recive_(), 0);
  // Waiting for RETR 2 makes the close fall while the peer stays silent on message 2.
  waitFor([&] { return slow.received.contains("RETR 2"); }, 10000);
  // Closing the window ends the run at once and clears the busy state.
  window->close();
  EXPECT_FALSE(window->isRunning());
  EXPECT_FALSE(form->isBusy());
  // Gives anything still in flight time to reach the peer before its record is read.
  QTest::qWait(100);
  EXPECT_TRUE(slow.received.contains("DELE 1"));
  EXPECT_FALSE(slow.received.contains("QUIT"));
}

}  // namespace
}  // namespace vrk::windowtest
