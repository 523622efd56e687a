#pragma once

// GET over Qt Network for every HTTP client of the UI host: the given headers, Qt's default
// redirects (never from HTTPS to HTTP), status, headers and body. TLS is always verified; an
// extra CA file joins the default trust store. Answers come on the event loop of the thread the
// client lives on.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QNetworkReply;

namespace tarn::http {

using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

struct HttpClientOptions {
  // PEM certificates trusted beside the system's.
  std::optional<std::filesystem::path> extra_ca_file;
  // A buffered body beyond this fails the request.
  qint64 largest_body = 16 * 1024 * 1024;
  // No byte for this long fails the request.
  int transfer_timeout_ms = 60'000;
};

struct HttpResponse {
  int status = 0;
  Headers headers;
  QByteArray body;

  // The first header of that name, compared without regard to case.
  std::optional<QByteArray> header(QByteArrayView name) const;
};

class HttpClient : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void(std::expected<HttpResponse, QString>)>;

  explicit HttpClient(HttpClientOptions options = {}, QObject* parent = nullptr);

  // The extra CA file could not be read: only the default trust store is used.
  const std::optional<QString>& setup_error() const { return setup_error_; }
  // What every request of the client is verified with, for other readers of the same servers.
  const QSslConfiguration& tls() const { return tls_; }

  // `done` runs once with the answer of any status, or the transfer's failure; never when the
  // client goes first. With a `deadline`, a whole answer that has not come by then is a failure.
  void get(const QUrl& url, const Headers& headers, Done done,
           std::optional<std::chrono::milliseconds> deadline = std::nullopt);
  // A running GET for callers that read the body as it comes; owned by the caller.
  QNetworkReply* start_get(const QUrl& url, const Headers& headers);

  // The answer's status and headers as a reply has them; 0 before they arrived.
  static int status_of(const QNetworkReply& reply);
  static Headers headers_of(const QNetworkReply& reply);

 private:
  HttpClientOptions options_;
  QSslConfiguration tls_;
  std::optional<QString> setup_error_;
  QNetworkAccessManager network_;
};

}  // namespace tarn::http
