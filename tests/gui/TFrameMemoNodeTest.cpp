// The node editor frame in the main window and in node windows: committing
// without losing bytes, bookkeeping fields, bodies by content kind, Shadow
// nodes, linked files, the paste word list and the field-line commands.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>

#include "MainWindowTestSupport.h"
#include "dialogs/TFormName.h"
#include "model/TContent.h"
#include "platform/SJ.h"
#include "shell/TFormMemoNode.h"
#include "shell/TFrameMemoNode.h"
#include "text/StringEX.h"

namespace vrk::windowtest {
namespace {

const std::string kStamp = "\"20241208 101010123\"";  // kStart as a bookkeeping time

class TFrameMemoNodeTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // The user name is what the Authors and LastReader stamps are expected to carry.
    form->userName = "tester";
  }
  TFrameMemoNode& editor() {
    return dynamic_cast<TFrameMemoNode&>(form->getFrameMemoHolder()->nodeEditor());
  }
  MemoHolder& current() { return *form->getCurHolder(); }
  // A new node of the current holder, shown in the editor.
  MemoNode& show(const std::string& name, StringList memo, StringList fields = {}) {
    // Makes a node in the current holder, with fields split at "=" into key and value. The value
    // keeps its quotes. The node is then shown, and flagChanged is cleared afterwards so each test
    // sees only the changes it makes itself.
    MemoNode* node = current().newNode();
    node->putName_(name);
    node->aMemo = std::move(memo);
    for (const std::string& field : fields) {
      const auto [key, value] = splitAt_(field, "=");
      node->putField_(key, value);
    }
    form->gotoMemoNode(node);
    current().flagChanged = false;
    return *node;
  }
  // Replaces the editor's text without committing it; only UI2Model writes to the node.
  void setMemo(const QString& text) { editor().memoEditor()->setPlainText(text); }
};

// --- committing

TEST_F(TFrameMemoNodeTest, AVisitKeepsEveryByteAndStampsNothing) {
  // ED40 and FA5C are one character to the bridge; 85 40 and a lone FD are
  // no Shift_JIS at all.
  const StringList memo{"\xED\x40 and \xFA\x5C", "raw \x85\x40 \xFD", "", SJ("表ソ")};
  // Showing and committing without an edit must leave the memo, fields and comment byte for byte,
  // and must not flag the holder. The node has no bookkeeping field that could be stamped.
  MemoNode& node = show("n", memo, {"Color=\"clRed\""});
  node.aComment = StringList{"\xED\x40"};
  form->Model2UI();
  const StringList fields = node.aFields;
  form->UI2Model();
  EXPECT_EQ(node.aMemo, memo);
  EXPECT_EQ(node.aFields, fields);
  EXPECT_EQ(node.aComment, (StringList{"\xED\x40"}));
  EXPECT_FALSE(current().flagChanged);

  // One line typed over: the others keep their bytes.
  QStringList lines = editor().memoEditor()->toPlainText().split('\n');
  lines[2] = QStringLiteral("typed");
  lines.insert(0, QStringLiteral("new first"));
  setMemo(lines.join('\n'));
  form->UI2Model();
  EXPECT_EQ(node.aMemo, (StringList{"new first", memo[0], memo[1], "typed", memo[3]}));
  EXPECT_TRUE(current().flagChanged);
}

TEST_F(TFrameMemoNodeTest, CharactersShiftJISCannotHoldAreKeptInEveryBox) {
  MemoNode& node = show("n", {"kept"});
  // The euro sign, é, an emoji and a Hangul syllable, typed into every box. Each box must store
  // the same qStringToSjis form, and showing it again must give back the typed characters.
  const QString typed = QStringLiteral("Budget 100\u20AC caf\u00E9 \U0001F600 \uD55C");
  const std::string stored = qStringToSjis(typed);
  setMemo("kept\n" + typed);
  editor().commentEditor()->setPlainText(typed);
  editor().fieldsEditor()->setPlainText("Note=\"" + typed + "\"");
  editor().putNameLine_(stored);
  form->UI2Model();
  EXPECT_EQ(node.aMemo, (StringList{"kept", stored}));
  EXPECT_EQ(node.aComment, StringList{stored});
  EXPECT_EQ(node.getField_("Note"), "\"" + stored + "\"");
  EXPECT_EQ(node.getName(), stored);
  EXPECT_TRUE(current().flagChanged);
  // Storing these characters must not raise an error message.
  EXPECT_EQ(message().find("ERROR"), std::string::npos);
  form->Model2UI();
  EXPECT_EQ(editor().memoEditor()->toPlainText(), "kept\n" + typed);
}

TEST_F(TFrameMemoNodeTest, TheCaretColumnCountsCharacters) {
  show("n", {});
  setMemo(QStringLiteral("x\n\u8868\U0001F600\u20ACb"));  // 表😀€b: four characters
  QTextCursor cursor = editor().memoEditor()->textCursor();
  cursor.movePosition(QTextCursor::End);
  editor().memoEditor()->setTextCursor(cursor);
  EXPECT_EQ(editor().memoStatus()->text(), QStringLiteral("        2:   5"));
}

// A text file opened as a node keeps its bytes; one in UTF-8 that is no
// Shift_JIS is shown as UTF-8, and a line typed into it stays UTF-8.
TEST_F(TFrameMemoNodeTest, ATextFileInUtf8IsShownAsUtf8AndKeepsItsBytes) {
  // Each file is opened as a node. Its memo must hold the file's lines as raw bytes, without CRLF,
  // and a commit without an edit must leave it unflagged.
  struct Case {
    const char* file;
    std::string bytes;
    StringList memo;
    QString shown;
  };
  const Case cases[] = {
      {"utf8.txt",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\nsecond \xC3\xBC\r\n",
       {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "second \xC3\xBC"},
       QStringLiteral("\u65E5\u672C\u8A9E\nsecond \u00FC")},
      {"sjis.txt", "\x95\x5C\x8E\xA6\r\n", {"\x95\x5C\x8E\xA6"}, QStringLiteral("\u8868\u793A")},
      {"ascii.txt", "plain\r\n", {"plain"}, QStringLiteral("plain")},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(form->_open_(dir.write(c.file, c.bytes)), 0) << c.file;
    MemoNode& node = *form->getCurMemoNode();
    EXPECT_EQ(node.aMemo, c.memo) << c.file;
    EXPECT_EQ(editor().memoEditor()->toPlainText(), c.shown) << c.file;
    current().flagChanged = false;
    form->UI2Model();
    EXPECT_EQ(node.aMemo, c.memo) << c.file;
    EXPECT_FALSE(current().flagChanged) << c.file;
  }
  // Reopened from disk. The new second line must be stored as UTF-8, with the euro as E2 82 AC,
  // not as Shift_JIS, and the untouched first line keeps its bytes.
  ASSERT_EQ(form->_open_(dir.file("utf8.txt")), 0);
  setMemo(QStringLiteral("\u65E5\u672C\u8A9E\nzweite \u20AC"));
  form->UI2Model();
  EXPECT_EQ(form->getCurMemoNode()->aMemo,
            (StringList{"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "zweite \xE2\x82\xAC"}));
}

TEST_F(TFrameMemoNodeTest, AnEmptyNameIsRefusedAndANewOneGoesThroughTheHolder) {
  MemoNode& other = show("taken", {});
  (void)other;
  MemoNode& node = show("mine", {});
  // A blank-only name is refused: the name stays, a message is shown, and the name line goes back
  // to the stored name.
  editor().putNameLine_("   ");
  form->UI2Model();
  EXPECT_EQ(node.getName(), "mine");
  EXPECT_EQ(message(), "Do not rename Empty characters.");
  EXPECT_EQ(editor().getNameLine(), "mine");

  // " taken " matches an existing node's name, so the holder makes it unique, and the name line
  // shows the result.
  editor().putNameLine_(" taken ");
  form->UI2Model();
  EXPECT_EQ(node.getName(), editor().getNameLine());  // made unique by the holder
  EXPECT_NE(node.getName(), "mine");
  EXPECT_TRUE(current().flagChanged);

  // A rename made elsewhere is not taken back by the next commit.
  node.putName_("renamed");
  form->UI2Model();
  EXPECT_EQ(node.getName(), "renamed");
}

TEST_F(TFrameMemoNodeTest, AReadOnlyNodeCannotBeTypedIntoAndWritesNothing) {
  // LastAccessed is present so the test can show that a read-only node's commit stamps nothing.
  MemoNode& node = show("ro", {"stored"}, {"FlagReadOnly=\"true\"", "LastAccessed=\"x\""});
  QPlainTextEdit* memo = editor().memoEditor();
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_TRUE(editor().commentEditor()->isReadOnly());
  EXPECT_TRUE(editor().fieldsEditor()->isReadOnly());
  memo->setFocus();
  QTest::keyClicks(memo, "typed");
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("stored"));
  // setPlainText bypasses the box's read-only state, but the commit must still write neither the
  // memo nor a stamp.
  setMemo(QStringLiteral("forced"));
  form->UI2Model();
  EXPECT_EQ(node.aMemo, StringList{"stored"});
  EXPECT_EQ(node.getField_("LastAccessed"), "\"x\"");
  EXPECT_FALSE(current().flagChanged);

  // The window's switch locks a writable node the same way.
  show("rw", {"x"});
  EXPECT_FALSE(memo->isReadOnly());
  form->CheckBoxReadOnly->setChecked(true);
  EXPECT_TRUE(memo->isReadOnly());
  form->CheckBoxReadOnly->setChecked(false);
  EXPECT_FALSE(memo->isReadOnly());
}

TEST_F(TFrameMemoNodeTest, BookkeepingFieldsAreStampedOnlyWhenTheyExist) {
  // Each case makes a node with only that one field, set to "old". Authors and LastModified change
  // only with an edit. LastAccessed is stamped on any commit, LastReader takes the user even on a
  // visit, and Created is never written. flagChanged is expected whenever the memo was edited or a
  // field was stamped.
  const struct {
    const char* field;
    bool edited;
    const char* expected;  // null: unchanged
  } cases[] = {
      {"Authors", false, nullptr},
      {"Authors", true, "\"tester\""},
      {"LastModified", false, nullptr},
      {"LastModified", true, kStamp.c_str()},
      {"LastAccessed", false, kStamp.c_str()},
      {"LastAccessed", true, kStamp.c_str()},
      {"LastReader", false, "\"tester\""},
      {"Created", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + (c.edited ? " edited" : " visited"));
    MemoNode& node = show("n", {"memo"}, {std::string(c.field) + "=\"old\""});
    if (c.edited) setMemo(QStringLiteral("edited"));
    form->UI2Model();
    EXPECT_EQ(node.getField_(c.field), c.expected ? c.expected : "\"old\"");
    EXPECT_EQ(current().flagChanged, c.edited || c.expected != nullptr);
  }
}

TEST_F(TFrameMemoNodeTest, StampedFieldsAreNotTakenBackByTheNextCommit) {
  // Two commits one second apart, with no Model2UI between. LastAccessed must carry the second
  // stamp. LastModified must stay "old", so the field text the editor still shows from before the
  // first stamp is not read as an edit.
  MemoNode& node = show("n", {"memo"}, {"LastAccessed=\"old\"", "LastModified=\"old\""});
  form->UI2Model();
  ports.clock.advanceMs(1000);
  form->UI2Model();  // without a new Model2UI between, as closing and auto save do
  EXPECT_EQ(node.getField_("LastAccessed"), "\"20241208 101011123\"");
  EXPECT_EQ(node.getField_("LastModified"), "\"old\"");
}

TEST_F(TFrameMemoNodeTest, TheCommentChangesOnlyWhenItDiffers) {
  // A comment that is shown and committed unchanged stamps nothing.
  MemoNode& node = show("n", {}, {"LastModified=\"old\""});
  node.aComment = StringList{"a comment"};
  form->Model2UI();
  EXPECT_TRUE(editor().isCommentExpanded());
  form->UI2Model();
  EXPECT_EQ(node.getField_("LastModified"), "\"old\"");
  EXPECT_FALSE(current().flagChanged);

  // A blank-only comment is dropped entirely, leaving aComment empty. That counts as an edit, so
  // LastModified is stamped.
  editor().commentEditor()->setPlainText(QStringLiteral("  "));
  form->UI2Model();
  EXPECT_FALSE(node.aComment.has_value());
  EXPECT_EQ(node.getField_("LastModified"), kStamp);

  form->Model2UI();
  EXPECT_FALSE(editor().isCommentExpanded());  // nothing to show: collapsed
  editor().commentEditor()->setPlainText(QStringLiteral("new"));
  form->UI2Model();
  EXPECT_EQ(node.aComment, StringList{"new"});
}

// --- bodies

struct Shown {
  // Every show request, with the kind of body that got it, in the order made.
  std::vector<std::pair<BodyKind, BodyRequest>> requests;
};

// A body for the tests. It records each request, and its edited flag is set by the test.
// writeBack_ always replaces the memo with three fixed lines and reports success.
class FakeBody final : public QWidget, public TNodeBody {
 public:
  FakeBody(BodyKind kind, Shown& shown, QWidget* parent)
      : QWidget(parent), kind_(kind), shown_(shown) {}
  QWidget* widget() override { return this; }
  void show_(const BodyRequest& request) override { shown_.requests.emplace_back(kind_, request); }
  bool isEdited() const override { return edited; }
  void clearEdited() override { edited = false; }
  bool writeBack_(StringList& memo) override {
    memo = {"{", "from tree", "}"};
    return true;
  }
  bool edited = false;

 private:
  BodyKind kind_;
  Shown& shown_;
};

class NodeBodies : public TFrameMemoNodeTest {
 protected:
  void SetUp() override {
    // One factory per kind, each capturing its kind. The map keeps the last body built for each
    // kind, so tests can compare it with the editor's shown body.
    TFrameMemoNodeTest::SetUp();
    for (BodyKind kind : {BodyKind::Picture, BodyKind::Web, BodyKind::Tree})
      registerNodeBody_(kind, [this, kind](TFrameMemoNode&, QWidget* parent) {
        auto* body = new FakeBody(kind, shown, parent);
        bodies[kind] = body;
        return body;
      });
  }
  void TearDown() override {
    // The factories capture this fixture, so they are unregistered before it goes away.
    for (BodyKind kind : {BodyKind::Picture, BodyKind::Web, BodyKind::Tree})
      registerNodeBody_(kind, {});
    TFrameMemoNodeTest::TearDown();
  }
  Shown shown;
  std::map<BodyKind, FakeBody*> bodies;
};

TEST_F(NodeBodies, TheBodyFollowsTheEncodingAndTheType) {
  // The GIF case must be shown without writing this file; the file is removed first so the last
  // check means something.
  const std::string gifPath = (std::filesystem::current_path() / "tmp.gif").string();
  std::filesystem::remove(gifPath);
  const std::string local = dir.write("page.html", "<html></html>");
  enum class Want { Memo, Nothing, Picture, Web, Tree };
  const struct {
    const char* title;
    StringList fields;
    std::optional<std::string> data;
    Want want;
    const char* type;     // of the request
    std::string address;  // of a web request
  } cases[] = {
      {"text", {}, {}, Want::Memo, "", ""},
      {"jpeg",
       {"Content-Transfer-Encoding=\"binary\"", "Content-Type=\"image/jpeg\""},
       "JPG",
       Want::Picture,
       "image/jpeg",
       ""},
      {"png",
       {"Content-Transfer-Encoding=\"binary\"", "Content-Type=\"image/png\""},
       "PNG",
       Want::Picture,
       "image/png",
       ""},
      {"wmf",
       {"Content-Transfer-Encoding=\"binary\"", "Content-Type=\"image/x-wmf\""},
       "W",
       Want::Picture,
       "image/x-wmf",
       ""},
      {"gif",
       {"Content-Transfer-Encoding=\"binary\"", "Content-Type=\"image/gif\""},
       "GIF89a",
       Want::Web,
       "image/gif",
       ""},
      // An empty picture (a new image node) shows the blank frame to paste into.
      {"empty",
       {"Content-Transfer-Encoding=\"binary\"", "Content-Type=\"image/png\""},
       "",
       Want::Picture,
       "image/png",
       ""},
      {"no content",
       {"Content-Transfer-Encoding=\"binary\"", "Content-Type=\"image/png\""},
       {},
       Want::Picture,
       "image/png",
       ""},
      {"empty page",
       {"Content-Transfer-Encoding=\"binary\"", "Content-Type=\"image/gif\""},
       "",
       Want::Nothing,
       "",
       ""},
      {"pdf",
       {"Content-Transfer-Encoding=\"binary\"", "Content-Type=\"application/pdf\""},
       "P",
       Want::Nothing,
       "",
       ""},
      {"local url",
       {"Content-Transfer-Encoding=\"URL\"", "Filename=\"" + local + "\""},
       {},
       Want::Web,
       "",
       local},
      {"poser", {"Content-Transfer-Encoding=\"Poser\""}, {}, Want::Tree, "", ""},
      {"poser like", {"Content-Transfer-Encoding=\"PoserLike\""}, {}, Want::Tree, "", ""},
      {"quoted as stored", {"Content-Transfer-Encoding=\"url\""}, {}, Want::Memo, "", ""},
  };
  // Each case is a fresh node whose fields are replaced wholesale. Content is created only when
  // data is given, so an empty string still makes an empty content, while "no content" has none.
  // The results show: jpeg, png and wmf, and empty png content, go to the picture body. gif and a
  // URL go to the web body. Poser and PoserLike go to the tree body. An empty gif and a pdf show
  // nothing, and lowercase "url" falls back to the memo.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    shown.requests.clear();
    MemoNode* node = current().newNode();
    node->aMemo = {"memo"};
    node->aFields = c.fields;
    if (c.data) {
      node->aContent = std::make_unique<TContent>();
      node->aContent->aData = *c.data;
    }
    form->gotoMemoNode(node);
    EXPECT_EQ(editor().isMemoShown(), c.want == Want::Memo);
    TNodeBody* body = editor().shownBody();
    // Neither the memo case nor the nothing case may build a body or send a request.
    if (c.want == Want::Memo || c.want == Want::Nothing) {
      EXPECT_EQ(body, nullptr);
      EXPECT_TRUE(shown.requests.empty());
      continue;
    }
    const BodyKind kind = c.want == Want::Picture ? BodyKind::Picture
                          : c.want == Want::Web   ? BodyKind::Web
                                                  : BodyKind::Tree;
    // A body case sends exactly one request, to the body that the factory last built for that
    // kind.
    ASSERT_EQ(shown.requests.size(), 1u);
    EXPECT_EQ(shown.requests[0].first, kind);
    EXPECT_EQ(body, bodies[kind]);
    const BodyRequest& request = shown.requests[0].second;
    EXPECT_EQ(request.node, node);
    EXPECT_EQ(request.contentType, c.type);
    EXPECT_EQ(request.address, c.address);
    if (c.data) {
      ASSERT_NE(request.data, nullptr);
      EXPECT_EQ(*request.data, *c.data);
    }
    if (kind == BodyKind::Tree) {
      // Both Poser encodings use the tree body, but only "Poser" sets the poser flag.
      EXPECT_EQ(request.poser, std::string(c.title) == "poser");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(gifPath));  // the GIF page came from memory
}

TEST_F(NodeBodies, WebAddressesNeedTheInternetSwitch) {
  // With the switch off, a web address is swapped for the local Offinternet.html in the program
  // folder. A message is shown and nothing is downloaded.
  form->CheckBoxInternet->setChecked(false);
  MemoNode& node = show(
      "site", {}, {"Content-Transfer-Encoding=\"URL\"", "Filename=\"https://www.example.org/\""});
  ASSERT_EQ(shown.requests.size(), 1u);
  EXPECT_EQ(shown.requests[0].second.address, form->aSettings.programDir + "Offinternet.html");
  EXPECT_EQ(message(), "Disable Access Internet. site");
  EXPECT_TRUE(ports.downloader.requested.empty());

  // Model2UI shows the node again, now with the real address.
  form->CheckBoxInternet->setChecked(true);
  form->Model2UI();
  EXPECT_EQ(shown.requests.back().second.address, "https://www.example.org/");

  // Without a Filename the memo is the page.
  node.putField_("Filename", "");
  node.aMemo = {"<p>x</p>"};
  form->Model2UI();
  EXPECT_EQ(shown.requests.back().second.html, "<p>x</p>\r\n");
  EXPECT_EQ(shown.requests.back().second.caption, "*Memo*");
  node.aMemo.clear();
  form->Model2UI();
  EXPECT_EQ(shown.requests.back().second.html, "Memo=\"\".");
  EXPECT_EQ(message(), "Memo=\"\".");
}

TEST_F(NodeBodies, TreeEditsAreWrittenBackIntoTheMemo) {
  MemoNode& node = show("tree", {"{", "}"}, {"Content-Transfer-Encoding=\"PoserLike\""});
  // An unedited tree body leaves the memo; once it reports an edit, the commit takes its
  // write-back and flags the holder.
  form->UI2Model();
  EXPECT_EQ(node.aMemo, (StringList{"{", "}"}));
  bodies[BodyKind::Tree]->edited = true;
  form->UI2Model();
  EXPECT_EQ(node.aMemo, (StringList{"{", "from tree", "}"}));
  EXPECT_TRUE(current().flagChanged);
}

TEST_F(TFrameMemoNodeTest, AKindWithoutViewerShowsItsNameAndLeavesTheDataAlone) {
  // The test expects the fallback line rather than a body for a PNG. The line is read-only and
  // names the kind and type, and a commit leaves the data, the empty memo and the flag as they
  // were.
  MemoNode& node =
      show("pic", {}, {"Content-Transfer-Encoding=\"binary\"", "Content-Type=\"image/png\""});
  node.aContent = std::make_unique<TContent>();
  node.aContent->aData = std::string("\x89PNG", 4);
  form->Model2UI();
  auto* line = editor().findChild<QLineEdit*>(QStringLiteral("PendingBody"));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->isReadOnly());
  EXPECT_EQ(line->text(), QStringLiteral("Picture: image/png"));
  form->UI2Model();
  EXPECT_EQ(*node.aContent->aData, std::string("\x89PNG", 4));
  EXPECT_TRUE(node.aMemo.empty());
  EXPECT_FALSE(current().flagChanged);
}

// --- Shadow nodes

TEST_F(TFrameMemoNodeTest, AShadowShowsItsTargetReadOnlyAndNeverCopiesIt) {
  // The target's memo holds both Shift_JIS text and bytes that are no Shift_JIS, so the borrowed
  // view must carry both.
  MemoNode& target = show("target", {SJ("本文"), "\xED\x40"});
  const std::string uid = unquote_(target.getField_("UID"));
  // A shadow's Filename finds its target by UID, by name, or by holder and UID. An unknown UID, or
  // a name that leads only to the shadow itself, shows the Not Found line instead.
  const struct {
    const char* title;
    std::string filename;
    bool found;
  } cases[] = {
      {"by UID", "MemoNode:UID=" + uid, true},
      {"by name", "MemoNode:target", true},
      {"by holder", "MemoHolder:" + current().getName() + ":UID=" + uid, true},
      {"missing", "MemoNode:UID=nope", false},
      {"self", "MemoNode:shadow", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    MemoNode& shadow =
        show("shadow", {"own"},
             {"Content-Transfer-Encoding=\"Shadow\"", "Filename=\"" + c.filename + "\""});
    QPlainTextEdit* memo = editor().memoEditor();
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(editor().isMemoBorrowed());
    // The memo box shows the target's lines, or the Not Found line with the Filename as written.
    // It is read-only either way.
    const QString expected =
        c.found ? sjisToQString(SJ("本文")) + "\n" + sjisToQString("\xED\x40")
                : QString::fromStdString("** Not Found Filename=" + c.filename + " **");
    EXPECT_EQ(memo->toPlainText(), expected);
    // Text forced past the lock must reach neither the shadow nor its target, and must not flag
    // the holder.
    setMemo(QStringLiteral("changed behind the lock"));
    form->UI2Model();
    EXPECT_EQ(shadow.aMemo, StringList{"own"});
    EXPECT_EQ(target.aMemo, (StringList{SJ("本文"), "\xED\x40"}));
    EXPECT_FALSE(current().flagChanged);
    // Renaming the case's shadow keeps later lookups of "shadow" from finding it, so in the "self"
    // case the only node of that name is the new shadow itself.
    shadow.putName_("used");  // the next case's "shadow" is a new node
  }
}

TEST_F(TFrameMemoNodeTest, ShadowChainsAreFollowedOnceAndCyclesEnd) {
  MemoNode& text = show("text", {"the text"});
  MemoNode& b =
      show("b", {"b's"}, {"Content-Transfer-Encoding=\"Shadow\"", "Filename=\"MemoNode:text\""});
  MemoNode& a =
      show("a", {"a's"}, {"Content-Transfer-Encoding=\"Shadow\"", "Filename=\"MemoNode:b\""});
  // a leads to b, and b leads to text, so a shows the text two steps away.
  EXPECT_EQ(editor().memoEditor()->toPlainText(), QStringLiteral("the text"));
  (void)text;
  // Now a leads to b and b back to a. The loop ends with a's own Filename reported as not found,
  // and neither memo changes.
  b.putField_("Filename", "\"MemoNode:a\"");  // a -> b -> a
  form->Model2UI();
  EXPECT_EQ(editor().memoEditor()->toPlainText(),
            QStringLiteral("** Not Found Filename=MemoNode:b **"));
  EXPECT_EQ(a.aMemo, StringList{"a's"});
  EXPECT_EQ(b.aMemo, StringList{"b's"});
}

// --- linked files

TEST_F(TFrameMemoNodeTest, ALinkedFileIsLoadedOnceAndItsEditsAreFlagged) {
  // The linked file is read when the node is first shown. The file is then changed on disk, but
  // Model2UI keeps the loaded text, because flagContentLoaded is set.
  const std::string path = dir.write("linked.txt", "from file\r\n");
  MemoNode& node = show("link", {}, {"FlagLink=\"true\"", "Filename=\"" + path + "\""});
  EXPECT_EQ(editor().memoEditor()->toPlainText(), QStringLiteral("from file"));
  EXPECT_TRUE(node.flagContentLoaded);
  dir.write("linked.txt", "changed on disk\r\n");
  form->Model2UI();
  EXPECT_EQ(editor().memoEditor()->toPlainText(), QStringLiteral("from file"));

  // An edit goes into the node's memo, and a warning says the memo is not saved with the holder.
  setMemo(QStringLiteral("typed"));
  form->UI2Model();
  EXPECT_EQ(node.aMemo, StringList{"typed"});
  EXPECT_EQ(message(),
            "WARNING: FlagLink=\"true\": this memo is not saved with the MemoHolder. "
            "Filename=\"" +
                path + "\"");
}

TEST_F(TFrameMemoNodeTest, AMissingLinkedFileShowsNothingAndTheMessage) {
  // The file does not exist. Neither the memo nor a body is shown, so the commit leaves the stored
  // memo alone.
  const std::string path = dir.file("gone.txt");
  MemoNode& node = show("lost", {"kept"}, {"FlagLink=\"true\"", "Filename=\"" + path + "\""});
  EXPECT_EQ(message(), "FlagLink=\"true\" but not found Filename=\"" + path + "\" name=lost");
  EXPECT_FALSE(editor().isMemoShown());
  EXPECT_EQ(editor().shownBody(), nullptr);
  form->UI2Model();
  EXPECT_EQ(node.aMemo, StringList{"kept"});
}

// --- commands

TEST_F(TFrameMemoNodeTest, ThePasteWordListKeepsTenNewestFirst) {
  show("n", {"w0 w1 w2 w3 w4 w5 w6 w7 w8 w9 w10"});
  QPlainTextEdit* memo = editor().memoEditor();
  memo->setFocus();
  // Eleven copies, w0 to w10. The list keeps ten, newest first, so w0 falls off the end.
  for (int i = 0; i <= 10; ++i) {
    const QString word = QStringLiteral("w%1").arg(i);
    QTextCursor cursor = memo->document()->find(word, 0, QTextDocument::FindWholeWords);
    memo->setTextCursor(cursor);
    editor().copySelection_(false);
  }
  EXPECT_EQ(message(), "Copy 3");
  ASSERT_EQ(form->aPasteWords.size(), 10u);
  EXPECT_EQ(form->aPasteWords.front(), "w10");
  EXPECT_EQ(form->aPasteWords.back(), "w1");
  // Copying a word already in the list moves it to the front, without a second entry.
  memo->setTextCursor(memo->document()->find(QStringLiteral("w5")));
  editor().copySelection_(false);
  EXPECT_EQ(form->aPasteWords.front(), "w5");
  EXPECT_EQ(form->aPasteWords.size(), 10u);

  // Choosing an entry inserts it over the selection, which becomes the undo text.
  memo->setTextCursor(memo->document()->find(QStringLiteral("w0")));
  // Index 3 counts from zero in [w5, w10, w9, w8, ...], so w8 replaces the selected w0 at the
  // start of the memo and moves to the front of the list.
  editor().pasteHistory_(3);
  EXPECT_TRUE(memo->toPlainText().startsWith(QStringLiteral("w8 w1")));
  EXPECT_EQ(editor().getUndoText(), "w0");
  EXPECT_EQ(form->aPasteWords.front(), "w8");
  EXPECT_EQ(message(), "Paste Histroy w8");
}

TEST_F(TFrameMemoNodeTest, FieldLineCommandsActOnTheCaretsLine) {
  MemoNode& node = show("n", {});
  // The value holds a Windows path with a Shift_JIS file name, so the key, the value and the
  // file-name parts all differ.
  node.aFields = {"Filename=\"C:\\data\\" + SJ("ソフト.txt") + "\""};
  form->Model2UI();
  QPlainTextEdit* fields = editor().fieldsEditor();
  fields->appendPlainText(QStringLiteral("no equals sign"));
  fields->setFocus();
  QClipboard* clipboard = QApplication::clipboard();
  const auto clip = [&] { return qStringToSjis(clipboard->text()); };

  // These commands act on the line that holds the caret; here the first line.
  fields->moveCursor(QTextCursor::Start);
  editor().copyFieldPart_(TFrameMemoNode::FieldPart::Key);
  EXPECT_EQ(clip(), "Filename");
  editor().copyFieldPart_(TFrameMemoNode::FieldPart::Value);
  EXPECT_EQ(clip(), "C:\\data\\" + SJ("ソフト.txt"));
  editor().copyFieldPart_(TFrameMemoNode::FieldPart::ValueFileName);
  EXPECT_EQ(clip(), SJ("ソフト.txt"));
  EXPECT_EQ(message(), "Copy ExtractFilename " + SJ("ソフト.txt"));
  clipboard->setText(QStringLiteral("next"));
  // The value is replaced with the clipboard text "next". The old value goes onto the clipboard in
  // its place.
  editor().pastePlusPlus();
  EXPECT_EQ(clip(), "C:\\data\\" + SJ("ソフト.txt"));
  EXPECT_TRUE(fields->toPlainText().startsWith(QStringLiteral("Filename=\"next\"")));

  fields->moveCursor(QTextCursor::End);
  // On a line without "=", the key is empty. cutFieldLine moves the whole line onto the clipboard
  // and removes it from the box.
  editor().copyFieldPart_(TFrameMemoNode::FieldPart::Key);
  EXPECT_EQ(clip(), "");  // no "=" in the line
  editor().cutFieldLine();
  EXPECT_EQ(clip(), "no equals sign");
  EXPECT_EQ(fields->toPlainText(), QStringLiteral("Filename=\"next\""));
}

TEST_F(TFrameMemoNodeTest, MarkToNameAndNameMenuRenameThroughTheHolder) {
  MemoNode& node = show("base", {"picked text"});
  QPlainTextEdit* memo = editor().memoEditor();
  memo->setFocus();
  // AddAfterBlank appends the selected text after a space. Replace with nothing selected, since
  // the caret sits at the end, is cancelled.
  memo->setTextCursor(memo->document()->find(QStringLiteral("picked")));
  editor().markToName_(TFrameMemoNode::NameChange::AddAfterBlank);
  EXPECT_EQ(node.getName(), "base picked");
  EXPECT_EQ(message(), "Add Name +  picked");
  memo->moveCursor(QTextCursor::End);
  editor().markToName_(TFrameMemoNode::NameChange::Replace);
  EXPECT_EQ(message(), "Cancel: Repalce Name : New name is empty!");
  // markName_ puts the mark and a space before the name, through the holder, and updates the name
  // line.
  editor().markName_(SJ("★"));
  EXPECT_EQ(node.getName(), SJ("★") + " base picked");
  EXPECT_EQ(editor().getNameLine(), node.getName());
  EXPECT_TRUE(current().flagChanged);

  // Once the node is read-only and shown again, a mark is refused and the name stays.
  node.putField_("FlagReadOnly", "\"true\"");
  form->Model2UI();
  editor().markName_(SJ("●"));
  EXPECT_EQ(message(), "Read Only Mode! Can not Change Node name.");
  EXPECT_EQ(node.getName(), SJ("★") + " base picked");
}

TEST_F(TFrameMemoNodeTest, AClickOnTheNameLineRenamesThroughTheDialog) {
  MemoNode& node = show("20240105 plan", {});
  // The click opens a modal dialog, so the zero timer does the dialog's work inside its event
  // loop. An ASSERT there leaves only the lambda. The dialog offers the name with a trailing
  // space, and the "$1"/"cut1" button drops the first word.
  QTimer::singleShot(0, [&] {
    auto* dialog = form->findChild<TFormName*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->getNameText(), "20240105 plan ");
    dialog->button_("$1", "cut1")->click();
    dialog->ok();
  });
  QTest::mouseClick(editor().nameLine(), Qt::LeftButton);
  EXPECT_EQ(node.getName(), "plan");
  EXPECT_EQ(editor().getNameLine(), "plan");
  // The accepted name is kept in the dialog's history.
  EXPECT_EQ(form->findChild<TFormName*>()->history(), StringList{"plan"});

  // Clearing the text makes the name empty, which is refused. The name stays "plan" and the
  // refusal message is shown.
  QTimer::singleShot(0, [&] {
    auto* dialog = form->findChild<TFormName*>();
    dialog->button_("Tools", "Clear")->click();
    dialog->ok();
  });
  editor().renameByDialog();
  EXPECT_EQ(node.getName(), "plan");
  EXPECT_EQ(message(), "Do not rename Empty characters.");
}

// --- drops on the boxes

TEST_F(TFrameMemoNodeTest, FilesDroppedOnTheCommentAndFieldsBoxesFollowTheDropMode) {
  MemoNode& node = show("drops", {"memo"});
  const std::string note = dir.write("note.txt", "line 1\r\nline 2\r\n");
  const std::string other = dir.write("other.txt", "x\r\n");
  // Each path becomes a file URL. The drag enters before it drops, because a box that saw no enter
  // event would not accept the drop.
  const auto drop = [](QPlainTextEdit* box, const StringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    data.setUrls(urls);
    // As the window system does: the drag enters, then drops on its target.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &event);
  };
  QPlainTextEdit* comment = editor().commentEditor();
  QPlainTextEdit* fields = editor().fieldsEditor();

  // "Open ", one file: its lines into the comment box, a Link line into the
  // fields box (the same file twice: one line), both reaching the node on commit.
  drop(comment, {note});
  EXPECT_EQ(comment->toPlainText(), "line 1\nline 2");
  drop(fields, {note});
  drop(fields, {note});
  const QString link = QString::fromStdString("Link=\"" + note + "\"");
  EXPECT_TRUE(fields->toPlainText().endsWith(link));
  EXPECT_EQ(fields->toPlainText().count(QStringLiteral("Link=")), 1);
  EXPECT_EQ(node.aComment, std::nullopt);  // not before the commit
  form->UI2Model();
  EXPECT_EQ(*node.aComment, (StringList{"line 1", "line 2"}));
  EXPECT_EQ(node.getField_("Link"), "\"" + note + "\"");

  // "Open ", two files: the window opens each (a new node each), the boxes stay.
  const int before = current().countOfNodes();
  drop(fields, {note, other});
  EXPECT_EQ(current().countOfNodes(), before + 2);
  form->gotoMemoNode(&node);

  // "String" and "ExtractFileName": the path or the name into the memo, wherever dropped.
  form->aSettings.dropMode = DropMode::String;
  drop(comment, {other});
  form->aSettings.dropMode = DropMode::ExtractFileName;
  drop(fields, {other});
  EXPECT_EQ(editor().memoEditor()->toPlainText(),
            QString::fromStdString("memo\n" + other + "\nother.txt"));
  EXPECT_EQ(comment->toPlainText(), "line 1\nline 2");
  EXPECT_TRUE(fields->toPlainText().endsWith(link));
}

// --- node windows

TEST_F(TFrameMemoNodeTest, ClosingANodeWindowCommitsAndDetachesIt) {
  MemoNode& node = show("own window", {"before"});
  auto& shown = static_cast<MemoNodeUI&>(node);
  // The node records its window, and asking again returns the same window instead of opening a
  // second one.
  QPointer<TFormMemoNode> window = TFormMemoNode::openFor_(form.get(), node, false);
  EXPECT_EQ(shown.aNodeForm, window.data());
  EXPECT_EQ(TFormMemoNode::openFor_(form.get(), node, false), window.data());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("MemoNode own window"));

  window->frame().memoEditor()->setPlainText(QStringLiteral("typed in the window"));
  // The window's agent routes messages to the window's status, and answers the Internet query from
  // the main window's switch.
  window->agent()->sendMessage_("to the window");
  EXPECT_EQ(window->statusText(), "to the window");
  EXPECT_EQ(window->agent()->query_("getUIInternet"), "true");  // the main window's switch
  EXPECT_FALSE(window->agent()->getFlagBreak());
  // close schedules the deletion. Delivering the posted DeferredDelete events completes it, so the
  // QPointer becomes null. Closing commits the window's text and clears the node's link to the
  // window, and the main editor then shows the committed text.
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(shown.aNodeForm, nullptr);
  EXPECT_EQ(node.aMemo, StringList{"typed in the window"});
  EXPECT_EQ(editor().memoEditor()->toPlainText(), QStringLiteral("typed in the window"));
}

TEST_F(TFrameMemoNodeTest, TheMenuOpensTheNodeInItsOwnWindowAndOnlyThere) {
  MemoNode& node = show("windowed", {"before"});
  MemoNode& other = show("other", {"elsewhere"});
  form->gotoMemoNode(&node);
  setMemo("typed in the main editor");
  // Opening the window first commits the main editor's text. The main editor then drops the node
  // and hides, so nothing it holds can write the node.
  form->menuItem_("[MemoNode]", "", "Other Window")->trigger();
  TFormMemoNode* window = TFormMemoNode::of_(&node);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(message(), "Done: Show FormMemoNode ");
  EXPECT_EQ(node.aMemo, StringList{"typed in the main editor"});  // committed before
  // The main editor lets go of the node: nothing it holds can write it.
  EXPECT_EQ(editor().getNode(), nullptr);
  EXPECT_TRUE(editor().isHidden());
  window->frame().memoEditor()->setPlainText(QStringLiteral("typed in the window"));
  // While the current node has its own window, UI2Model commits from that window, and returns 1
  // here.
  EXPECT_EQ(form->UI2Model(), 1);  // the current node's window is what commits
  EXPECT_EQ(node.aMemo, StringList{"typed in the window"});

  // Another node shows in the main editor again; coming back goes to the window.
  form->gotoMemoNode(&other);
  EXPECT_EQ(editor().getNode(), &other);
  EXPECT_FALSE(editor().isHidden());
  form->gotoMemoNode(&node);
  EXPECT_EQ(editor().getNode(), nullptr);

  // Closing commits the window's last text, and the main editor takes the node back.
  QPointer<TFormMemoNode> closing = window;
  window->frame().memoEditor()->setPlainText(QStringLiteral("last words"));
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closing.isNull());
  EXPECT_EQ(node.aMemo, StringList{"last words"});
  EXPECT_EQ(editor().getNode(), &node);
  EXPECT_EQ(editor().memoEditor()->toPlainText(), QStringLiteral("last words"));

  // "Read Window": a read-only window, and the main editor still lets go.
  form->menuItem_("[MemoNode]", "", "Read Window")->trigger();
  EXPECT_EQ(message(), "Done: Show FormMemoNodeReadOnly ");
  ASSERT_NE(TFormMemoNode::of_(&node), nullptr);
  EXPECT_TRUE(TFormMemoNode::of_(&node)->frame().memoEditor()->isReadOnly());
  EXPECT_EQ(editor().getNode(), nullptr);
  TFormMemoNode::of_(&node)->close();
}

TEST_F(TFrameMemoNodeTest, AReadOnlyNodeWindowRefusesEdits) {
  MemoNode& node = show("ro window", {"before"});
  // Opened read-only: the window's switch is checked and disabled, the memo box refuses typing,
  // and closing commits nothing.
  QPointer<TFormMemoNode> window = TFormMemoNode::openFor_(form.get(), node, true);
  EXPECT_TRUE(window->CheckBoxUIReadOnly->isChecked());
  EXPECT_FALSE(window->CheckBoxUIReadOnly->isEnabled());
  QPlainTextEdit* memo = window->frame().memoEditor();
  EXPECT_TRUE(memo->isReadOnly());
  QTest::keyClicks(memo, "x");
  window->close();
  EXPECT_EQ(node.aMemo, StringList{"before"});

  // On its own a node window answers "true" for the Internet.
  TFormMemoNode alone(nullptr);
  EXPECT_EQ(alone.agent()->query_("getUIInternet"), "true");
  EXPECT_EQ(alone.agent()->query_("other"), "");
}

}  // namespace
}  // namespace vrk::windowtest
