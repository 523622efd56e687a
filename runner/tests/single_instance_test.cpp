/*
 * Tests the private runtime folder and the hand-over between two instances within one process. The
 * first instance lives on the test's thread and needs that thread's event loop to be served, so
 * run_elsewhere puts the other side on a second thread and processes events until it has finished.
 * The fixture points XDG_RUNTIME_DIR at a temporary folder before a test calls private_folder().
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "runner/single_instance.h"
#include "ui_testing/application.h"

namespace tarn::runner {
namespace {

// lstat looks at a link itself rather than its target. The zeroed struct makes a failed call read
// as mode 0, which differs from the 0700 expected below.
mode_t mode_of(const QString& path) {
  struct stat info {};
  lstat(QFile::encodeName(path).constData(), &info);
  return info.st_mode & 0777;
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() {
    ui_testing::ensure_application(ui_testing::ApplicationKind::Core);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  }
  // Members are destroyed after this body, so the variable is cleared before `runtime` deletes its
  // folder.
  ~SingleInstanceTest() override { qunsetenv("XDG_RUNTIME_DIR"); }

  // Runs `work` on a thread of its own while this thread serves the first instance's socket,
  // after being busy for `busy` (a first instance whose event loop has not started yet).
  static void run_elsewhere(const char* name, const std::function<void()>& work,
                            std::chrono::milliseconds busy = {}) {
    std::atomic<bool> finished = false;
    std::thread thread([&] {
      pthread_setname_np(pthread_self(), name);
      work();
      finished = true;
    });
    // No events are handled during this sleep, which is what makes the first instance look busy to
    // the client.
    std::this_thread::sleep_for(busy);
    while (!finished)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    thread.join();
  }

  static std::expected<SingleInstance::Outcome, QString> claim_elsewhere(
      const QString& folder, const QStringList& arguments, std::chrono::milliseconds busy = {}) {
    // Starts as an error so that work that never ran cannot pass for a claim.
    std::expected<SingleInstance::Outcome, QString> outcome = std::unexpected(QString("not run"));
    run_elsewhere(
        "second-start",
        [&] {
          // Created, used and destroyed on one thread, since a QObject belongs to the thread that
          // made it.
          SingleInstance instance(folder);
          outcome = instance.claim(arguments);
        },
        busy);
    return outcome;
  }

  QTemporaryDir runtime;
};

TEST_F(SingleInstanceTest, PrivateFolderIsTheUsersAlone) {
  auto folder = private_folder();
  ASSERT_TRUE(folder) << folder.error().toStdString();
  EXPECT_EQ(*folder, runtime.filePath("tarnxr"));
  EXPECT_EQ(mode_of(*folder), 0700u);

  chmod(QFile::encodeName(*folder).constData(), 0755);
  ASSERT_TRUE(private_folder());
  EXPECT_EQ(mode_of(*folder), 0700u);

  // A link planted where the folder belongs is never used.
  QDir(*folder).removeRecursively();
  QFile::link(QDir::tempPath(), *folder);
  // The call succeeds with another folder: for user 1000 that is /tmp/tarnxr-1000.
  auto refused = private_folder();
  ASSERT_TRUE(refused);
  EXPECT_EQ(*refused, QStringLiteral("/tmp/tarnxr-%1").arg(getuid()));
}

TEST_F(SingleInstanceTest, SecondStartHandsItsArgumentsToTheFirst) {
  QString folder = *private_folder();
  SingleInstance first(folder);
  ASSERT_EQ(first.claim({}), SingleInstance::Outcome::First);
  QSignalSpy received(&first, &SingleInstance::secondStart);

  auto outcome = claim_elsewhere(folder, {"tarnxr://webxr"});
  ASSERT_TRUE(outcome) << outcome.error().toStdString();
  EXPECT_EQ(*outcome, SingleInstance::Outcome::Forwarded);
  // The signal may already have come while run_elsewhere was processing events. wait() looks for a
  // further one, so the count is tested first.
  ASSERT_TRUE(received.count() == 1 || received.wait(2000));
  EXPECT_EQ(received[0][0].toStringList(), QStringList{"tarnxr://webxr"});
  EXPECT_TRUE(received[0][1].toBool());
}

TEST_F(SingleInstanceTest, SecondStartWaitsForAFirstInstanceThatIsStillStarting) {
  QString folder = *private_folder();
  SingleInstance first(folder);
  ASSERT_EQ(first.claim({}), SingleInstance::Outcome::First);
  QSignalSpy received(&first, &SingleInstance::secondStart);

  // The first instance already holds its claim but handles nothing for three seconds, so claim()
  // on the other thread has to outlast that.
  auto outcome = claim_elsewhere(folder, {"tarnxr://late"}, std::chrono::seconds(3));
  ASSERT_TRUE(outcome) << outcome.error().toStdString();
  EXPECT_EQ(*outcome, SingleInstance::Outcome::Forwarded);
  ASSERT_TRUE(received.count() == 1 || received.wait(2000));
  EXPECT_EQ(received[0][0].toStringList(), QStringList{"tarnxr://late"});
}

TEST_F(SingleInstanceTest, SocketLeftByAnEndedInstanceIsTakenOver) {
  QString folder = *private_folder();
  {
    // A plain file with nobody listening behind it takes the place of the left socket. Leaving the
    // block closes it before the claim.
    QFile stale(QDir(folder).filePath("instance"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  SingleInstance instance(folder);
  EXPECT_EQ(instance.claim({}), SingleInstance::Outcome::First);
}

TEST_F(SingleInstanceTest, GarbageFromAClientIsDropped) {
  QString folder = *private_folder();
  SingleInstance first(folder);
  ASSERT_EQ(first.claim({}), SingleInstance::Outcome::First);
  QSignalSpy received(&first, &SingleInstance::secondStart);
  run_elsewhere("bad-client", [&] {
    QLocalSocket socket;
    socket.connectToServer(first.socket_path());
    if (socket.waitForConnected(2000)) {
      socket.write("not json\n");
      socket.waitForBytesWritten(2000);
      // Gives the first instance time to handle the bad line and drop the connection before the
      // count is read.
      socket.waitForDisconnected(2000);
    }
  });
  EXPECT_EQ(received.count(), 0);
  // It still serves the next start.
  EXPECT_EQ(claim_elsewhere(folder, {"x"}), SingleInstance::Outcome::Forwarded);
}

}  // namespace
}  // namespace tarn::runner
