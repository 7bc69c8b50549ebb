#pragma once
// The HtmlView over QTextBrowser, for a build without QtWebEngine: no
// scripts, no styles beyond Qt's rich text. Remote pages and pictures come
// through the Downloader port, and only while the hooks allow it.
#include <QTextBrowser>

#include "web/qt/HtmlView.h"

namespace vrk {

class TextBrowserHtmlView final : public QTextBrowser, public HtmlView {
 public:
  TextBrowserHtmlView(QWidget* parent, HtmlViewHooks hooks, Downloader* downloader);

  QWidget* widget() override { return this; }
  void navigate_(const QUrl& url) override;
  void loadBytes_(const QByteArray& bytes, const QString& mimeType, const QString& charset,
                  const QUrl& base) override;
  void back() override;
  void forward() override;
  bool canGoBack() const override { return isBackwardAvailable(); }
  bool canGoForward() const override { return isForwardAvailable(); }
  void reload() override { QTextBrowser::reload(); }
  void stop() override {}
  bool isBusy() const override { return false; }
  QUrl url() const override;
  bool hasDocument() const override { return flagHasDocument; }
  std::optional<QStringList> links() override;
  std::optional<QString> html() override;

  QVariant loadResource(int type, const QUrl& name) override;

 protected:
  void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

 private:
  bool allowed() const { return hooks_.internetAllowed && hooks_.internetAllowed(); }
  // The bytes at the address, nullopt when they cannot be had.
  std::optional<QByteArray> fetch_(const QUrl& url);

  HtmlViewHooks hooks_;
  Downloader* downloader_;
  bool flagHasDocument = false;
  bool flagFetchFailed = false;  // the page of the last doSetSource
  QUrl givenBase_;
};

}  // namespace vrk
