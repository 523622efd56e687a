#include "runner/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace tarn::runner {

namespace {

constexpr int kWaitMs = 2000;
// A first instance that is still starting answers once its event loop runs.
constexpr int kAnswerWaitMs = 15000;
constexpr int kLockPollMs = 20;
const QByteArray kAcknowledge = "ok\n";

// The uid of the process at the other end of a local socket.
std::optional<uid_t> peer_uid(qintptr descriptor) {
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
    return std::nullopt;
  }
  return credentials.uid;
}

bool same_user(const QLocalSocket& socket) {
  return peer_uid(socket.socketDescriptor()) == getuid();
}

// An exclusive lock on a file of the private folder, held while it lives. A start that cannot
// get it within the wait gives up rather than hang behind a stuck one.
class StartLock {
 public:
  explicit StartLock(const QString& path)
      : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    for (int waited = 0; fd_ >= 0 && !locked_ && waited <= kWaitMs; waited += kLockPollMs) {
      locked_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
      if (!locked_) ::usleep(kLockPollMs * 1000);
    }
  }
  ~StartLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  StartLock(const StartLock&) = delete;
  StartLock& operator=(const StartLock&) = delete;
  bool locked() const { return locked_; }

 private:
  int fd_;
  bool locked_ = false;
};

std::expected<QString, QString> checked_folder(const QString& folder) {
  QByteArray path = QFile::encodeName(folder);
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected(QStringLiteral("cannot create %1: %2")
                               .arg(folder, QString::fromLocal8Bit(strerror(errno))));
  }
  struct stat info {};
  if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return std::unexpected(QStringLiteral("%1 is not a folder").arg(folder));
  }
  if (info.st_uid != getuid()) {
    return std::unexpected(QStringLiteral("%1 belongs to another user").arg(folder));
  }
  if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) {
    return std::unexpected(QStringLiteral("%1 cannot be made private").arg(folder));
  }
  return folder;
}

}  // namespace

std::expected<QString, QString> private_folder() {
  QString fallback = QStringLiteral("/tmp/tarnxr-%1").arg(getuid());
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return checked_folder(fallback);
  // A runtime folder that is not usable (another user's, after a change of user) leaves the
  // fallback.
  auto folder = checked_folder(QDir(runtime).filePath(QStringLiteral("tarnxr")));
  return folder ? folder : checked_folder(fallback);
}

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept_connection);
}

QString SingleInstance::socket_path() const {
  return QDir(folder_).filePath(QStringLiteral("instance"));
}

SingleInstance::Reached SingleInstance::deliver(const SecondStart& start, QString& problem) const {
  QLocalSocket socket;
  socket.connectToServer(socket_path());
  if (!socket.waitForConnected(kWaitMs)) return Reached::NoInstance;
  if (!same_user(socket)) {
    problem = QStringLiteral("%1 is served by another user").arg(socket_path());
    return Reached::Failed;
  }
  socket.write(encode_second_start(start));
  socket.waitForBytesWritten(kWaitMs);
  QByteArray reply;
  while (!reply.contains('\n') && socket.waitForReadyRead(kAnswerWaitMs))
    reply += socket.readAll();
  if (reply != kAcknowledge) {
    problem = QStringLiteral("the running instance did not answer");
    return Reached::Failed;
  }
  return Reached::Delivered;
}

std::expected<SingleInstance::Outcome, QString> SingleInstance::claim(
    const QStringList& arguments) {
  QString problem;
  switch (deliver({arguments, true}, problem)) {
    case Reached::Delivered:
      return Outcome::Forwarded;
    case Reached::Failed:
      return std::unexpected(problem);
    case Reached::NoInstance:
      break;
  }
  StartLock lock(QDir(folder_).filePath(QStringLiteral("start.lock")));
  if (!lock.locked()) {
    return std::unexpected(QStringLiteral("another start holds %1/start.lock").arg(folder_));
  }
  // An instance that appeared meanwhile takes the link too.
  switch (deliver({arguments, true}, problem)) {
    case Reached::Delivered:
      return Outcome::FoundLate;
    case Reached::Failed:
      return std::unexpected(problem);
    case Reached::NoInstance:
      break;
  }
  // Under the lock nobody else listens: a socket file left here belongs to an ended instance.
  QLocalServer::removeServer(socket_path());
  if (!server_.listen(socket_path())) {
    return std::unexpected(
        QStringLiteral("cannot listen on %1: %2").arg(socket_path(), server_.errorString()));
  }
  return Outcome::First;
}

void SingleInstance::accept_connection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!same_user(*socket)) {
      std::fprintf(stderr, "tarnxr: refused a second start of another user\n");
      socket->abort();
      socket->deleteLater();
      continue;
    }
    QTimer::singleShot(kWaitMs, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // The bytes stay in the socket until its line is complete; it is the connection's only one.
      auto start = read_second_start(socket->peek(kLongestSecondStart));
      if (!start) return;
      disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
      if (!*start) {
        std::fprintf(stderr, "tarnxr: a second start sent a bad message: %s\n",
                     start->error().toLocal8Bit().constData());
        socket->abort();
        return;
      }
      socket->write(kAcknowledge);
      socket->disconnectFromServer();
      emit secondStart((*start)->arguments, (*start)->forward);
    });
  }
}

}  // namespace tarn::runner
