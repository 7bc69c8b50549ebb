#pragma once
// The HtmlView over QtWebEngine. Each view has a profile of its own, kept in
// memory only: its request interceptor asks the view's hooks for every
// request, so that with the "Internet" switch off no request reaches off
// this machine (pages, links, redirects, pictures, scripts' fetches alike).
#include <QByteArray>
#include <QUrl>
#include <memory>

#include "web/qt/HtmlView.h"

class QWebEngineView;

namespace vrk {

class WebEngineHtmlView final : public HtmlView {
 public:
  WebEngineHtmlView(QWidget* parent, HtmlViewHooks hooks);
  ~WebEngineHtmlView() override;

  QWidget* widget() override;
  void navigate_(const QUrl& url) override;
  void loadBytes_(const QByteArray& bytes, const QString& mimeType, const QString& charset,
                  const QUrl& base) override;
  void back() override;
  void forward() override;
  bool canGoBack() const override;
  bool canGoForward() const override;
  void reload() override;
  void stop() override;
  bool isBusy() const override;
  QUrl url() const override;
  bool hasDocument() const override;
  std::optional<QStringList> links() override;
  std::optional<QString> html() override;

  // Pages up to this size go in as a data address; larger ones are served by
  // the memo page scheme.
  static constexpr int kDirectLimit = 1 << 20;
  // A page that has not finished loading after this long is stopped and
  // reported as failed.
  static constexpr int kLoadTimeoutMs = 60000;
  // How long the page readers wait for the engine's answer.
  static constexpr int kAnswerTimeoutMs = 10000;

 private:
  struct Parts;
  std::unique_ptr<Parts> d;
};

}  // namespace vrk
