// The "Internet" switch off: no request leaves for a server, whatever asks
// for it (a URL node, a link followed, a redirect, a picture, a script, a
// memo page, the web window). python3's http.server counts what it gets.
#include <QCheckBox>
#include <QTextBrowser>
#ifdef VRK_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineView>
#endif

#include "LocalHttpServer.h"
#include "WebViewTestSupport.h"
#include "model/ContentsTestSupport.h"

namespace vrk::windowtest {
namespace {

class InternetSwitch : public WebViewFixture {
 protected:
  void SetUp() override {
    WebViewFixture::SetUp();
    if (!contenttest::hasProgram("python3")) GTEST_SKIP() << "python3 is not available";
    site.write("page.html",
               "<html><head><title>served</title></head><body>served page</body></html>");
    site.write("pic.png", std::string("\x89PNG\r\n\x1a\n", 8));
    site.write("data.txt", "data");
    server = std::make_unique<LocalHttpServer>(site.path(), site.file("requests.log"));
    if (!server->running()) GTEST_SKIP() << "python3 http.server did not start";
  }
  void TearDown() override {
    server.reset();
    WebViewFixture::TearDown();
  }

  // The requests that reached the server: by the engine itself, or through
  // the Downloader port for the text browser.
  int reached() {
    return server->countOfRequests() + static_cast<int>(ports.downloader.requested.size());
  }
  // Follows the page's first link as a click would.
  void followFirstLink(TFrameWB& frame, const std::string& target) {
#ifdef VRK_WEBENGINE
    if (auto* view = dynamic_cast<QWebEngineView*>(frame.view().widget()))
      view->page()->runJavaScript(QStringLiteral("document.links[0].click()"));
#endif
    if (auto* browser = dynamic_cast<QTextBrowser*>(frame.view().widget()))
      browser->setSource(QUrl(QString::fromStdString(target)));
  }

  ScratchDir site;
  std::unique_ptr<LocalHttpServer> server;
};

TEST_P(InternetSwitch, OffNothingReachesTheServerOnThePageShows) {
  const std::string page = server->url("/page.html");
  form->CheckBoxInternet->setChecked(false);

  // A URL node.
  showNode("site", {}, {"Content-Transfer-Encoding=\"URL\"", "Filename=\"" + page + "\""});
  TFrameWB* body = editorWeb();
  ASSERT_TRUE(body);
  ASSERT_TRUE(waitLoaded(*body));
  EXPECT_EQ(message(), "Disable Access Internet. site");
  EXPECT_EQ(body->caption(), "Disable Access Internet. " + page);

  // A memo page with a remote picture and a script's fetch.
  showNode("memo",
           {"<html><body><img src=\"" + server->url("/pic.png") + "\">",
            "<script>fetch('" + server->url("/data.txt") + "');</script></body></html>"},
           {"Content-Transfer-Encoding=\"URL\""});
  ASSERT_TRUE(waitLoaded(*editorWeb()));

  // A local page: a stylesheet, a frame, a redirect, and a link followed.
  const std::string local = dir.write(
      "local.html", "<html><head><link rel=\"stylesheet\" href=\"" + server->url("/s.css") +
                        "\"><meta http-equiv=\"refresh\" content=\"1;url=" + page +
                        "\"></head><body><a href=\"" + page + "\">go</a><iframe src=\"" +
                        server->url("/frame.html") + "\"></iframe></body></html>");
  TFrameWB& window = webWindow();
  window.navigate_(local);
  ASSERT_TRUE(waitLoaded(window));
  followFirstLink(window, page);
  settle(2500);  // the redirect's second passes
  EXPECT_EQ(window.caption(), "Disable Access Internet. " + page);

  // The web window sent to the address itself, and a page shown there.
  window.navigate_(page);
  settle();
  EXPECT_EQ(window.caption(), "Disable Access Internet. " + page);
  ASSERT_EQ(showHTMLInFormWB_(*form, "html", "<img src=\"" + server->url("/pic.png") + "\">"), 0);
  ASSERT_TRUE(waitLoaded(window));
  settle();
  EXPECT_EQ(reached(), 0);

  // On: the page shows.
  ports.downloader.pages[page] = "<html><body>served page</body></html>";
  form->CheckBoxInternet->setChecked(true);
  window.navigate_(page);
  ASSERT_TRUE(waitLoaded(window));
  EXPECT_EQ(window.caption(), page);
  std::string html;
  ASSERT_GT(window.saveDocument_(html), 0);
  EXPECT_NE(html.find("served page"), std::string::npos);
  EXPECT_GT(reached(), 0);

  // A page the server does not have is a failure, not a page shown.
  const std::string missing = server->url("/missing.html");
  window.navigate_(missing);
  ASSERT_TRUE(waitLoaded(window));
  EXPECT_EQ(window.caption(), "Failure: " + missing);
}

INSTANTIATE_TEST_SUITE_P(Views, InternetSwitch, ::testing::ValuesIn(htmlViewKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vrk::windowtest
