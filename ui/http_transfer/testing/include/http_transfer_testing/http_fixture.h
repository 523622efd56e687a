#pragma once

// The tests' HTTPS peer: tools/http_fixture_server.py on 127.0.0.1 with a certificate made by
// `openssl req` for this run. The answers are a script the test sets at any time; the requests
// the server saw are read back from its log.

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <vector>

namespace tarn::http::testing {

class HttpFixture {
 public:
  HttpFixture();
  ~HttpFixture();

  bool running() const { return port_ > 0 && server_.state() == QProcess::Running; }
  // Why the server did not start.
  const QString& start_error() const { return error_; }
  QUrl url(const QString& path) const;
  // The certificate to trust (PEM).
  std::filesystem::path ca_file() const;
  QString folder() const { return folder_.path(); }

  // {"/path": [answer, ...]}: the answers of tools/http_fixture_server.py.
  void set_routes(const QJsonObject& routes);
  // Every request so far, oldest first: {"method", "path", "query", "headers"}.
  std::vector<QJsonObject> requests() const;

 private:
  bool make_certificate();

  QTemporaryDir folder_;
  QProcess server_;
  QString error_;
  int port_ = 0;
};

// A file answer: the file's bytes with Accept-Ranges and the tag, other members over it.
QJsonObject file_answer(const QString& file, const QJsonObject& extra = {});

// `size` bytes of a generator seeded with `seed` written to `file`; the bytes, or none when the
// file cannot be written.
QByteArray write_random_file(const QString& file, qsizetype size, quint32 seed);

}  // namespace tarn::http::testing
