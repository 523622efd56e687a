#include "http_transfer/http_client.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>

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
  tls_.addCaCertificates(extra);
}

namespace {

// A type of our own: the web engine's library exports the shared-pointer blocks of plain types
// (built without type information), which the sanitizer's type check then meets in our objects.
struct BodyOverLimit {
  bool seen = false;
};

}  // namespace

QNetworkReply* HttpClient::start_get(const QUrl& url, const Headers& headers) {
  QNetworkRequest request(url);
  request.setTransferTimeout(options_.transfer_timeout_ms);
  request.setSslConfiguration(tls_);
  for (const auto& [name, value] : headers)
    request.setRawHeader(name, value);
  return network_.get(request);
}

void HttpClient::get(const QUrl& url, const Headers& headers, Done done) {
  QNetworkReply* reply = start_get(url, headers);
  auto too_large = std::make_shared<BodyOverLimit>();
  const qint64 largest = options_.largest_body;
  connect(reply, &QNetworkReply::downloadProgress, reply,
          [reply, too_large, largest](qint64 received, qint64) {
            if (received <= largest || too_large->seen) return;
            too_large->seen = true;
            reply->abort();
          });
  connect(reply, &QNetworkReply::finished, this, [reply, too_large, largest, done] {
    reply->deleteLater();
    if (too_large->seen)
      return done(
          std::unexpected(QStringLiteral("the answer is larger than %1 bytes").arg(largest)));
    const int status = status_of(*reply);
    if (status == 0) return done(std::unexpected(reply->errorString()));
    // A status with a body that broke off is no answer.
    const auto error = reply->error();
    if (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
      return done(std::unexpected(reply->errorString()));
    done(HttpResponse{status, headers_of(*reply), reply->readAll()});
  });
}

int HttpClient::status_of(const QNetworkReply& reply) {
  return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

Headers HttpClient::headers_of(const QNetworkReply& reply) {
  Headers headers;
  for (const auto& [name, value] : reply.rawHeaderPairs())
    headers.emplace_back(name, value);
  return headers;
}

}  // namespace tarn::http
