/*
 * Starts a child Python process that serves a folder on a port the system picks, and learns that
 * port from the child's standard output. Construction blocks until the port line arrives, the
 * child ends or thirty seconds pass, so a caller checks running() before using url(). The same
 * output later carries the POST bodies, which are parsed when posts() is called.
 */
#pragma once

// A real HTTP peer on 127.0.0.1 for the update and analytics tests: Python's http.server serving
// a folder, which also answers a POST with 200 and prints its body as one line.

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUrl>

namespace tarn::app {

class LocalHttpServer {
 public:
  explicit LocalHttpServer(const QString& folder) { start(folder); }
  ~LocalHttpServer() { stop(); }

  bool running() const { return port_ > 0 && process_.state() == QProcess::Running; }
  QString url(const QString& path = {}) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
  }
  // The bodies of the POSTs received so far.
  QStringList posts() {
    read_lines();
    return posts_;
  }
  void stop() {
    // An explicit stop() followed by the destructor ends here the second time.
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(30000);
  }

 private:
  void start(const QString& folder) {
    static const char* script = R"(
import functools, http.server, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        print('POST ' + body.decode('utf-8'), flush=True)
        self.send_response(200)
        self.send_header('Content-Length', '0')
        self.end_headers()
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0),
                                         functools.partial(Handler, directory=sys.argv[1]))
print('PORT %d' % server.server_address[1], flush=True)
server.serve_forever()
)";
    // http.server logs its requests to standard error; kept apart, they cannot mix with the PORT
    // and POST lines.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(QStringLiteral("/usr/bin/python3"), {"-u", "-c", script, folder});
    QDeadlineTimer deadline(30000);
    while (port_ == 0 && !deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
      process_.waitForReadyRead(1000);
      read_lines();
    }
  }
  void read_lines() {
    buffer_ += QString::fromUtf8(process_.readAllStandardOutput());
    qsizetype end;
    // Output can arrive cut anywhere, so an unfinished last line waits in buffer_ for a later
    // read. "PORT 40123" sets port_ to 40123.
    while ((end = buffer_.indexOf(u'\n')) >= 0) {
      const QString line = buffer_.left(end);
      buffer_.remove(0, end + 1);
      if (line.startsWith(QStringLiteral("PORT "))) port_ = line.mid(5).toInt();
      if (line.startsWith(QStringLiteral("POST "))) posts_.append(line.mid(5));
    }
  }

  QProcess process_;
  QString buffer_;
  QStringList posts_;
  int port_ = 0;
};

}  // namespace tarn::app
