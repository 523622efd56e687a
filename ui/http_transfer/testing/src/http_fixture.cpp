/*
 * Runs a local HTTPS server for tests and talks to it through files in a temporary folder. The
 * constructor makes a certificate, writes an empty script, starts the server and reads its port
 * from standard output. After that set_routes() replaces the script and requests() parses the log.
 * A failed start leaves port_ at 0 and the reason in error_, so running() has to be checked before
 * use.
 */
#include "http_transfer_testing/http_fixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <system_error>

namespace tarn::http::testing {

namespace {

// Applies to openssl and to the server's start separately.
constexpr int kStartMs = 60'000;

}  // namespace

HttpFixture::HttpFixture() {
  if (!folder_.isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return;
  }
  if (!make_certificate()) return;
  // Written before the start, so that the script passed to the server already exists.
  set_routes({});
  server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  server_.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(HTTP_FIXTURE_SERVER), "--cert", folder_.filePath("cert.pem"),
                 "--key", folder_.filePath("key.pem"), "--script", folder_.filePath("script.json"),
                 "--log", folder_.filePath("requests.log")});
  QByteArray output;
  QDeadlineTimer deadline(kStartMs);
  // Output may arrive in pieces and is gathered until a line is complete. Waits of at most one
  // second let the loop notice an expired deadline or a server that has exited.
  while (!output.contains('\n') && !deadline.hasExpired() &&
         server_.state() != QProcess::NotRunning) {
    server_.waitForReadyRead(1000);
    output += server_.readAllStandardOutput();
  }
  // "PORT 40123" gives 40123; text that is no number gives 0 and is reported below.
  if (output.startsWith("PORT ")) port_ = output.mid(5).trimmed().toInt();
  if (port_ == 0) error_ = QStringLiteral("the server did not start: ") + QString::fromUtf8(output);
}

HttpFixture::~HttpFixture() {
  if (server_.state() == QProcess::NotRunning) return;
  server_.kill();
  // The process is gone before the members are destroyed and folder_ removes its files.
  server_.waitForFinished(30'000);
}

bool HttpFixture::make_certificate() {
  QProcess openssl;
  openssl.setProcessChannelMode(QProcess::MergedChannels);
  // The certificate is self-signed, so the same file serves as the CA a client trusts. Its
  // subjectAltName has to match the host in url(), or peer verification fails. -nodes leaves the
  // key without a passphrase.
  openssl.start(
      QStringLiteral("openssl"),
      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
       "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
       folder_.filePath("key.pem"), "-out", folder_.filePath("cert.pem")});
  if (!openssl.waitForFinished(kStartMs) || openssl.exitCode() != 0) {
    error_ = QStringLiteral("openssl req failed: ") + QString::fromUtf8(openssl.readAll());
    return false;
  }
  return true;
}

QUrl HttpFixture::url(const QString& path) const {
  return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port_).arg(path));
}

std::filesystem::path HttpFixture::ca_file() const {
  return folder_.filePath("cert.pem").toStdString();
}

void HttpFixture::set_routes(const QJsonObject& routes) {
  // Written aside and renamed: the server never reads half a script.
  QFile file(folder_.filePath("script.json.new"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  file.write(QJsonDocument(QJsonObject{{"routes", routes}}).toJson());
  // Closing flushes the script before the rename makes it visible.
  file.close();
  std::error_code ignored;
  std::filesystem::rename(folder_.filePath("script.json.new").toStdString(),
                          folder_.filePath("script.json").toStdString(), ignored);
}

std::vector<QJsonObject> HttpFixture::requests() const {
  std::vector<QJsonObject> requests;
  QFile log(folder_.filePath("requests.log"));
  if (!log.open(QIODevice::ReadOnly)) return requests;
  // The newline after the last entry leaves an empty piece, which is skipped.
  for (const QByteArray& line : log.readAll().split('\n'))
    if (!line.isEmpty()) requests.push_back(QJsonDocument::fromJson(line).object());
  return requests;
}

QByteArray write_random_file(const QString& file, qsizetype size, quint32 seed) {
  QByteArray bytes(size, Qt::Uninitialized);
  // The same seed and size give the same bytes, so a test can be repeated.
  QRandomGenerator generator(seed);
  for (char& byte : bytes)
    byte = static_cast<char>(generator.bounded(256));
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != size) return {};
  return bytes;
}

QJsonObject file_answer(const QString& file, const QJsonObject& extra) {
  // insert() replaces a member that is already there, so extra overrides these defaults. The
  // quotes belong to the tag; without W/ it is a strong one, which resume_validator() takes.
  QJsonObject answer{{"file", file}, {"etag", "\"tag-1\""}, {"ranges", true}};
  for (auto it = extra.begin(); it != extra.end(); ++it)
    answer.insert(it.key(), it.value());
  return answer;
}

}  // namespace tarn::http::testing
