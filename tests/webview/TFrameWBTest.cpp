// The web frame with each HtmlView: links against vrk-tool links, saving
// the document, large memo pages, history and failed loads.
#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>
#include <QTextCursor>
#ifdef VRK_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineView>
#endif
#include <filesystem>

#include "WebViewTestSupport.h"
#include "model/ContentsTestSupport.h"
#include "platform/Path.h"
#include "platform/SJ.h"
#include "shell/TFormContentView.h"
#include "text/Basic.h"
#include "text/StringEX.h"

namespace vrk::windowtest {
namespace {

using contenttest::readBytes;
using contenttest::runCapture;

// The fixture page: Shift_JIS text and addresses, links of every kind that
// a browser lists or does not.
std::string fixturePage() {
  // The page ends its lines with CRLF. Of its elements only the five anchors with an href count as
  // links: one, two, the Shift_JIS-named file, up and far, in that order. The area, the image and
  // the name-only anchor do not count.
  return "<html><head><meta charset=\"Shift_JIS\"><title>fixture</title></head><body>\r\n"
         "<p>" +
         SJ("日本語のページ") +
         "</p>\r\n"
         "<a href=\"one.html\">one</a>\r\n"
         "<map name=\"m\"><area href=\"area.html\" shape=\"rect\" coords=\"0,0,9,9\"></map>\r\n"
         "<img src=\"none.png\" usemap=\"#m\" alt=\"map\">\r\n"
         "<a href=\"sub/two.html#part\">two</a> <a name=\"nohref\">no href</a>\r\n"
         "<a href=\"" +
         SJ("日本") + ".html\">" + SJ("日本") +
         "</a>\r\n"
         "<a href=\"../up.html?a=1&amp;b=2\">up</a>\r\n"
         "<a href=\"http://127.0.0.1:9/far\">far</a>\r\n"
         "</body></html>\r\n";
}

// Each test runs once per HtmlView kind. status() reads the web window's status panel through
// qStringToSjis, so it can be compared with narrow strings built by the test.
class TFrameWBTest : public WebViewFixture {
 protected:
  std::string status() { return qStringToSjis(getFormWB(*form)->statusPanel()->text()); }
};

// The frame's own link list must match, element by element, what the external vrk tool prints for
// the same file on disk.
TEST_P(TFrameWBTest, LinksAreTheAnchorsVrkToolLinksLists) {
  std::filesystem::create_directory(dir.file("site"));
  const std::string page = dir.write("site/index.html", fixturePage());
  TFrameWB& frame = webWindow();
  frame.navigate_(page);
  ASSERT_TRUE(waitLoaded(frame));
  StringList links;
  const int count = frame.listLinks_(links);
  const std::optional<std::string> tool =
      runCapture(std::string(VRK_TOOL_PATH) + " links '" + page + "'");
  ASSERT_TRUE(tool);
  StringList expected;
  bytesToLines_(*tool, expected);
  while (!expected.empty() && expected.back().empty()) expected.pop_back();
  EXPECT_EQ(links, expected);
  EXPECT_EQ(count, 5);  // the area, the name-only anchor and the picture are no links
  // Index 2 is the third link in document order, the anchor whose href is the non-ASCII file name.
  // It comes back as an absolute file URL in percent-encoded form.
  EXPECT_EQ(links.at(2), "file://" + dir.path() + "/site/%E6%97%A5%E6%9C%AC.html");
}

// The page a URL node shows gives it children: its links, its source; the
// off-line page gives none.
TEST_P(TFrameWBTest, TheNodesPageGivesItsLinksAndSourceAsChildren) {
  std::filesystem::create_directory(dir.file("site"));
  const std::string page = dir.write("site/index.html", fixturePage());
  // showNode splits each field at its first '='. These two fields make the node a URL node that
  // loads the file named by Filename.
  MemoNode& node =
      showNode("page", {}, {"Content-Transfer-Encoding=\"URL\"", "Filename=" + quoted_(page)});
  TFrameWB* web = editorWeb();
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(waitLoaded(*web));
  StringList expected;
  web->listLinks_(expected);

  // A positive result means a child node named "LINKS " plus the page path was added. Its memo is
  // the same list the frame reports, and its Link field is the quoted path.
  EXPECT_GT(form->UINewChildLinks(), 0);
  MemoNode* links = form->getCurHolder()->findNode_("LINKS " + page);
  ASSERT_NE(links, nullptr) << message();
  EXPECT_EQ(links->aMemo, expected);
  EXPECT_EQ(links->getField_("Link"), quoted_(page));

  // The node is shown again so the editor's frame has finished loading before its source is
  // downloaded as another child.
  form->gotoMemoNode(&node);
  ASSERT_TRUE(waitLoaded(*editorWeb()));
  EXPECT_GT(form->UINewChildSource(), 0);
  EXPECT_EQ(message().rfind("Done: New Child DownLoaded : ", 0), 0u) << message();

  // With the internet box unchecked, the far address shows the off-line page. UINewChildLinks then
  // returns -3 and adds no node, and the current node stays the far one.
  form->CheckBoxInternet->setChecked(false);
  MemoNode& far = showNode(
      "far", {}, {"Content-Transfer-Encoding=\"URL\"", "Filename=\"http://127.0.0.1:9/far\""});
  // The half second gives the view time for any request it would make.
  settle(500);
  const int count = form->getCurHolder()->countOfNodes();
  EXPECT_EQ(form->UINewChildLinks(), -3);
  EXPECT_EQ(message(), "Failure: New Child DownLoaded : the off-line page is shown");
  EXPECT_EQ(form->getCurHolder()->countOfNodes(), count);
  EXPECT_EQ(form->getCurMemoNode(), &far);
}

TEST_P(TFrameWBTest, NoDocumentNothingToReadOrSave) {
  TFrameWB& frame = webWindow();
  StringList links;
  std::string stream;
  // Before anything has been navigated, both calls return -1, and saveAs stops with a status
  // message before asking for a file name.
  EXPECT_EQ(frame.listLinks_(links), -1);
  EXPECT_EQ(frame.saveDocument_(stream), -1);
  frame.saveAs();
  EXPECT_EQ(status(), "Cancel:Document is empty.");
  EXPECT_TRUE(ports.prompter.asked.empty());  // no dialog
}

TEST_P(TFrameWBTest, SaveAsWritesShiftJisWithReferencesForTheRest) {
  // The memo page names a character Shift_JIS lacks by a reference; the
  // engine hands it back as the character itself.
  ASSERT_EQ(showHTMLInFormWB_(*form, "caption",
                              "<html><head><title>s</title></head><body><p>" + SJ("日本") +
                                  " &#128512;</p></body></html>"),
            0);
  TFrameWB& frame = webWindow();
  ASSERT_TRUE(waitLoaded(frame));
  EXPECT_EQ(frame.caption(), "caption");
  const std::string target = dir.file("saved.html");
  // The answer is queued before the call, so saveAs takes the target path without a real dialog.
  ports.prompter.answerText(target);
  frame.saveAs();
  EXPECT_EQ(status(), "Done: SaveAs " + target);
  const std::string saved = readBytes(target);
  EXPECT_NE(saved.find("<meta charset=\"Shift_JIS\">"), std::string::npos) << saved;
  // The character Shift_JIS cannot hold is written back as its numeric reference next to the
  // Japanese text.
  EXPECT_NE(saved.find(SJ("日本") + " &#128512;"), std::string::npos) << saved;
}

TEST_P(TFrameWBTest, AMemoPageOfThreeMegabytesShows) {
  StringList memo{"<html><head><title>big</title></head><body>"};
  std::size_t size = 0;
  // Each line is counted with two extra bytes for its line end. The loop stops once the total
  // reaches 3 << 20, which is 3,145,728 bytes.
  for (int i = 0; size < 3u << 20; ++i) {
    memo.push_back("<p>" + SJ("日本語の行") + " " + std::to_string(i) + "</p>");
    size += memo.back().size() + 2;
  }
  memo.push_back("<a href=\"end.html\">end</a></body></html>");
  // The node has no Filename, so the page comes from the memo lines, and the caption becomes
  // "*Memo*".
  showNode("big", memo, {"Content-Transfer-Encoding=\"URL\""});
  TFrameWB* frame = editorWeb();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(waitLoaded(*frame, 180000));  // the engine takes its time on a busy machine
  EXPECT_EQ(frame->caption(), "*Memo*");
  StringList links;
  ASSERT_EQ(frame->listLinks_(links), 1);  // the last line came through
  // Relative to the holder's folder.
  EXPECT_EQ(links[0], "file://" + dir.path() + "/end.html");
}

TEST_P(TFrameWBTest, BackAndForwardAsTheButtonsSayAndAFailureNamesTheAddress) {
  const std::string one =
      dir.write("one.html", "<html><body><a href=\"two.html\">2</a></body></html>");
  const std::string two = dir.write("two.html", "<html><body>two</body></html>");
  TFrameWB& frame = webWindow();
  // With empty history, goBack only sets the status and starts no load.
  frame.goBack();
  EXPECT_EQ(status(), "Can not Go Back.");
  frame.navigate_(one);
  ASSERT_TRUE(waitLoaded(frame));
  EXPECT_EQ(frame.caption(), one);
  frame.navigate_(two);
  ASSERT_TRUE(waitLoaded(frame));
  // After two navigations there is one page behind, so going back reaches one and going forward
  // returns to two.
  frame.goBack();
  EXPECT_EQ(status(), "GoBack");
  ASSERT_TRUE(waitLoaded(frame));
  EXPECT_EQ(frame.currentAddress(), one);
  frame.goForward();
  ASSERT_TRUE(waitLoaded(frame));
  EXPECT_EQ(frame.currentAddress(), two);
  frame.goForward();
  EXPECT_EQ(status(), "Can not Go Forward.");

  const std::string missing = dir.file("missing.html");
  // A missing file still ends loading. The failure names the address in both the status and the
  // caption.
  frame.navigate_(missing);
  ASSERT_TRUE(waitLoaded(frame));
  EXPECT_EQ(status(), "Failure: " + missing);
  EXPECT_EQ(frame.caption(), "Failure: " + missing);
}

TEST_P(TFrameWBTest, RelativeAddressesFromTheHolderFolderWithoutChangingDirectory) {
  dir.write("near.html", "<html><body><a href=\"x.html\">x</a></body></html>");
  // The working directory is recorded so the test can show that resolving "./near.html" against
  // the holder's folder leaves it unchanged.
  const std::string before = currentDirectory_();
  showNode("near", {}, {"Content-Transfer-Encoding=\"URL\"", "Filename=\"./near.html\""});
  TFrameWB* frame = editorWeb();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(waitLoaded(*frame));
  EXPECT_EQ(frame->currentAddress(), dir.file("near.html"));
  EXPECT_EQ(currentDirectory_(), before);
}

TEST_P(TFrameWBTest, TheMenuCommandsShowTheWindowTheSelectionAndTheContentView) {
  // runCommandNamed_ returns 0 when the named command ran.
  EXPECT_EQ(form->runCommandNamed_("UIShowFormWB"), 0);
  EXPECT_TRUE(getFormWB(*form)->isVisible());
  EXPECT_EQ(message(), "Show FormWB ");

  showNode("words", {"<b>" + SJ("日本") + "</b> rest"}, {});
  QPlainTextEdit* memo = editor().memoEditor();
  QTextCursor cursor = memo->textCursor();
  cursor.setPosition(0);
  // Position 9 covers the 3 characters of "<b>", the 2 characters of the word and the 4 characters
  // of "</b>".
  cursor.setPosition(9, QTextCursor::KeepAnchor);  // "<b>日本</b>"
  memo->setTextCursor(cursor);
  memo->setFocus();
  EXPECT_EQ(form->runCommandNamed_("UISEL2WB"), 0);
  TFrameWB& frame = webWindow();
  ASSERT_TRUE(waitLoaded(frame));
  EXPECT_EQ(frame.caption(), "Selected: <b>" + SJ("日本") + "</b>");
  std::string page;
  ASSERT_GT(frame.saveDocument_(page), 0);
  EXPECT_NE(page.find(SJ("日本")), std::string::npos);

  // This shows the whole node rather than the selection, so the caption becomes the node name.
  EXPECT_EQ(form->runCommandNamed_("UIMemoNode2WB"), 0);
  ASSERT_TRUE(waitLoaded(frame));
  EXPECT_EQ(frame.caption(), "words");

  EXPECT_EQ(form->runCommandNamed_("T_ContentView"), 0);
  auto* view = form->findChild<TFormContentView*>(QStringLiteral("FormContentView"));
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->caption()->text().toStdString(), "words");
  // The node has no Content-Type field, so the content view uses its plain text box rather than a
  // web page.
  EXPECT_TRUE(view->textBox()->isVisibleTo(view));  // no Content-Type: plain text
  EXPECT_NE(view->textBox()->toPlainText().toStdString().find("rest"), std::string::npos);
}

#ifdef VRK_WEBENGINE
TEST_P(TFrameWBTest, AMemoPageFollowsLinksToLocalFilesButItsScriptsCannotReadThem) {
  // The script synchronously requests secret.txt. The title stays "read" only if it got the exact
  // text, and the base path passed to showHTMLInFormWB_ lets the relative names resolve against
  // dir.
  if (!engine()) GTEST_SKIP() << "the text browser runs no scripts";
  dir.write("secret.txt", "secret");
  const std::string next = dir.write("next.html", "<html><body>next page</body></html>");
  ASSERT_EQ(showHTMLInFormWB_(
                *form, "memo",
                "<html><body><a href=\"next.html\">next</a><script>var r = 'read';"
                "try { var x = new XMLHttpRequest(); x.open('GET', 'secret.txt', false); x.send();"
                " if (x.responseText != 'secret') r = 'blocked'; } catch (e) { r = 'blocked'; }"
                "document.title = r;</script></body></html>",
                dir.path() + "/"),
            0);
  TFrameWB& frame = webWindow();
  ASSERT_TRUE(waitLoaded(frame));
  std::string page;
  ASSERT_GT(frame.saveDocument_(page), 0);
  EXPECT_NE(page.find("<title>blocked</title>"), std::string::npos) << page;

  // The link is clicked from script inside the page. The test then waits until the caption becomes
  // next's path to show the navigation happened.
  dynamic_cast<QWebEngineView&>(*frame.view().widget())
      .page()
      ->runJavaScript(QStringLiteral("document.links[0].click()"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame.caption() == next; }, 30000)) << frame.caption();
  EXPECT_EQ(frame.currentAddress(), next);
}
#endif

// Every test is instantiated once per entry of htmlViewKinds, with the kind string as the name
// suffix.
INSTANTIATE_TEST_SUITE_P(Views, TFrameWBTest, ::testing::ValuesIn(htmlViewKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vrk::windowtest
