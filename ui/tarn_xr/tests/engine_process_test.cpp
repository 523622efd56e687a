/*
 * Proves that a stored engine process id leads to a kill only while the id still belongs to the
 * engine's program. The first tests call runs_program and terminate_stale_engine directly on real
 * child processes. The later ones go through OrvaleService, which takes the id from the storage,
 * deals with the process, forgets the id and calls back. The system's sleep program plays both
 * roles: run from its own path it is a stranger, run from a copy at the engine's path it is the
 * engine.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "app/services/engine_process.h"
#include "app/services/file_service.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "native_bridge/native_lib.h"
#include "tarn_common/app_router.h"
#include "tarn_common/ui.h"
#include "test_support.h"

namespace tarn::app {
namespace {

// A long-running child started from `program`.
class Child {
 public:
  explicit Child(const QString& program) {
    process_.start(program, {"30"});
    process_.waitForStarted();
  }
  // Waiting after the kill makes sure the process is gone when the object goes out of scope; the
  // test of an ended id depends on that.
  ~Child() {
    process_.kill();
    process_.waitForFinished();
  }
  std::int64_t pid() const { return process_.processId(); }
  bool ended(int wait_ms) { return process_.waitForFinished(wait_ms); }

 private:
  QProcess process_;
};

TEST(EngineProcess, ProcOfTheIdMustShowTheProgram) {
  ui_testing::ensure_application();
  Child sleeper("/bin/sleep");
  EXPECT_TRUE(runs_program(sleeper.pid(), "/bin/sleep"));
  EXPECT_FALSE(runs_program(sleeper.pid(), "/bin/true"));
  EXPECT_FALSE(runs_program(0, "/bin/sleep"));
  EXPECT_FALSE(runs_program(-1, "/bin/sleep"));
  // 2^40 does not fit a 32-bit process id: cut down to 32 bits it would turn into 0, so the check
  // has to cope with the full width.
  EXPECT_FALSE(runs_program(1LL << 40, "/bin/sleep"));
}

TEST(EngineProcess, AnUnrelatedProcessIsNeverTerminated) {
  ui_testing::ensure_application();
  Child unrelated("/bin/sleep");
  EXPECT_EQ(terminate_stale_engine(unrelated.pid(), "/opt/tarnxr/binaries/orvale"),
            StaleEngine::NotOurs);
  EXPECT_FALSE(unrelated.ended(100));
}

TEST(EngineProcess, AnEndedOrImpossibleIdIsGone) {
  ui_testing::ensure_application();
  std::int64_t ended = 0;
  {
    // The inner scope ends the child before its id is used below.
    Child sleeper("/bin/sleep");
    ended = sleeper.pid();
  }
  for (std::int64_t pid : {ended, std::int64_t{0}, std::int64_t{-1}, std::int64_t{1} << 40})
    EXPECT_EQ(terminate_stale_engine(pid, "/bin/sleep"), StaleEngine::Gone) << pid;
}

class StaleEngineTest : public ::testing::Test {
 protected:
  StaleEngineTest() : ui(router) {
    QDir().mkpath(home.path("program/binaries"));
    // The folder has to exist first, since the copy does not create it. A process started from the
    // copy shows the engine's path as its program, yet still takes sleep's argument.
    QFile::copy("/bin/sleep", engine_path());
    QFile::setPermissions(engine_path(), QFile::ReadOwner | QFile::ExeOwner);
    storage.init();
  }
  QString engine_path() const { return home.path("program/binaries/orvale"); }

  TestHome home;
  common::AppRouter router;
  common::Ui ui;
  FileService files{ui, home.path("program")};
  StorageService storage{home.preferences_file().toStdString()};
  OrvaleService orvale{storage, files, ui, native::NativeLib::instance().api()};
};

TEST_F(StaleEngineTest, LeftoverEngineIsTerminatedAndItsIdForgotten) {
  Child engine(engine_path());
  const std::int64_t pid = engine.pid();
  storage.setOrvaleProcessId(pid);
  bool done = false;
  orvale.stopOrvaleProcessIfRunning(true, [&] { done = true; });
  // Left alone the child sleeps for 30 seconds, so an end within 5 is the service's doing.
  EXPECT_TRUE(engine.ended(5000));
  EXPECT_FALSE(storage.orvaleProcessId());
  EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
  EXPECT_TRUE(
      home.log_text().contains(QStringLiteral("Killing stale Orvale process: %1").arg(pid)));
}

TEST_F(StaleEngineTest, ReusedIdOfAnotherProgramIsLeftRunning) {
  Child other("/bin/sleep");
  storage.setOrvaleProcessId(other.pid());
  bool done = false;
  orvale.stopOrvaleProcessIfRunning(true, [&] { done = true; });
  // With nothing to kill the callback has already run when the call returns, so no event loop is
  // needed here.
  EXPECT_TRUE(done);
  EXPECT_FALSE(other.ended(200));
  EXPECT_FALSE(storage.orvaleProcessId());
  EXPECT_TRUE(home.log_text().contains("is not the engine"));
}

TEST_F(StaleEngineTest, NoStoredIdDoesNothing) {
  bool done = false;
  orvale.stopOrvaleProcessIfRunning(true, [&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_FALSE(home.log_text().contains("Killing"));
}

}  // namespace
}  // namespace tarn::app
