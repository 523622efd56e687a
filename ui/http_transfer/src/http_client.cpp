/*
 * Sends GET requests over TLS with peer verification. start_get() returns the running reply for
 * callers that stream the body, as FileDownload does, while get() collects a whole answer under a
 * size limit and an optional deadline and passes done either an HttpResponse or an error text. The
 * static helpers read status and headers from a reply.
 */
#include "http_transfer/http_client.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>

namespace tarn::http {

std::optional<QByteArray> HttpResponse::header(QByteArrayView name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return std::nullopt;
}

HttpClient::HttpClient(HttpClientOptions options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      tls_(QSslConfiguration::defaultConfiguration()) {
  tls_.setPeerVerifyMode(QSslSocket::VerifyPeer);
  if (!options_.extra_ca_file) return;
  const QString file = QString::fromStdString(options_.extra_ca_file->string());
  const QList<QSslCertificate> extra = QSslCertificate::fromPath(file, QSsl::Pem);
  if (extra.isEmpty()) {
    setup_error_ = QStringLiteral("no certificate could be read from ") + file;
    return;
  }
  // The extra certificates join those of the default configuration and do not replace them.
  tls_.addCaCertificates(extra);
}

namespace {

// A type of our own: the web engine's library exports the shared-pointer blocks of plain types
// (built without type information), which the sanitizer's type check then meets in our objects.
struct ReplyEnd {
  // These flags tell the finished handler which limit aborted the reply; the reply itself would
  // only report a cancelled operation.
  bool too_large = false;
  bool past_deadline = false;
};

}  // namespace

QNetworkReply* HttpClient::start_get(const QUrl& url, const Headers& headers) {
  QNetworkRequest request(url);
  // This timeout ends a transfer on which no bytes move, unlike the deadline of get(), which
  // bounds the whole answer.
  request.setTransferTimeout(options_.transfer_timeout_ms);
  request.setSslConfiguration(tls_);
  for (const auto& [name, value] : headers)
    request.setRawHeader(name, value);
  return network_.get(request);
}

void HttpClient::get(const QUrl& url, const Headers& headers, Done done,
                     std::optional<std::chrono::milliseconds> deadline) {
  QNetworkReply* reply = start_get(url, headers);
  auto end = std::make_shared<ReplyEnd>();
  const qint64 largest = options_.largest_body;
  connect(reply, &QNetworkReply::downloadProgress, reply,
          [reply, end, largest](qint64 received, qint64) {
            if (received <= largest || end->too_large) return;
            // The flag is set first, because abort() emits finished at once and the handler reads
            // it. A body of exactly largest bytes still passes.
            end->too_large = true;
            reply->abort();
          });
  if (deadline) {
    QTimer::singleShot(*deadline, reply, [reply, end] {
      if (reply->isFinished()) return;
      end->past_deadline = true;
      reply->abort();
    });
  }
  connect(reply, &QNetworkReply::finished, this, [reply, end, largest, deadline, done] {
    reply->deleteLater();
    if (end->too_large)
      return done(
          std::unexpected(QStringLiteral("the answer is larger than %1 bytes").arg(largest)));
    if (end->past_deadline) {
      return done(std::unexpected(
          QStringLiteral("the answer did not come within %1 s").arg(deadline->count() / 1000.0)));
    }
    const int status = status_of(*reply);
    if (status == 0) return done(std::unexpected(reply->errorString()));
    // A status with a body that broke off is no answer.
    const auto error = reply->error();
    // Network and proxy errors lie below ContentAccessDenied (201). A 404 sets
    // ContentNotFoundError (203) and so reaches done as a response with its status and body.
    if (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
      return done(std::unexpected(reply->errorString()));
    done(HttpResponse{status, headers_of(*reply), reply->readAll()});
  });
}

int HttpClient::status_of(const QNetworkReply& reply) {
  // Without an HTTP answer the attribute is an invalid QVariant, and toInt() gives 0.
  return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

Headers HttpClient::headers_of(const QNetworkReply& reply) {
  Headers headers;
  for (const auto& [name, value] : reply.rawHeaderPairs())
    headers.emplace_back(name, value);
  return headers;
}

}  // namespace tarn::http
