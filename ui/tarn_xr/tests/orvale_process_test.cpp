/*
 * Runs OrvaleService against a real child process, a shell script put where the engine program is
 * expected, and checks how starts, GPU checks, exits and output are handled. The tests steer the
 * script through environment variables that the child inherits, so these are set before
 * start_server(). The script answers through files in the test's home folder: one named after its
 * process id with the arguments, and one that gains a line per GPU check. The rest is read from
 * the service's state, the storage, the log and the recorded dialogs and bars.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "app/services/output_lines.h"
#include "engine_services_home.h"

namespace tarn::app {
namespace {

constexpr int kPatienceMs = 20000;

// Only whole lines come out of feed(), and the rest waits for the next read. "next \xc3" ends in
// the first byte of a two-byte UTF-8 letter, so it must not be decoded until \xa9 arrives. The \r
// before the newline is dropped. finish() hands out the unfinished "last" once and is then empty.
TEST(OutputLines, ASequenceOrALineSplitAcrossReadsStaysWhole) {
  OutputLines lines;
  EXPECT_EQ(lines.feed("thread 'main' pan"), QStringList{});
  EXPECT_EQ(lines.feed("icked at x\nnext \xc3"), QStringList{"thread 'main' panicked at x"});
  EXPECT_EQ(lines.feed("\xa9\r\nlast"), QStringList{QString::fromUtf8("next \xc3\xa9")});
  EXPECT_EQ(lines.finish(), QStringList{"last"});
  EXPECT_EQ(lines.finish(), QStringList{});
}

// The engine program replaced by a shell script: "--check-gpu" prints $GPU_REPORT (or hangs
// for "hang") and counts the checks; any other start writes its arguments one per line and
// does what $ENGINE_ACTION says (the list appears whole, renamed into place).
constexpr const char* kStandIn = R"(#!/bin/sh
if [ "$1" = "--check-gpu" ]; then
  echo check >> "$STAND_IN_DIR/checks"
  [ "$GPU_REPORT" = hang ] && exec sleep 60
  printf '%s' "$GPU_REPORT"
  exit 0
fi
for arg in "$@"; do printf '%s\n' "$arg"; done > "$STAND_IN_DIR/args.$$.part"
mv "$STAND_IN_DIR/args.$$.part" "$STAND_IN_DIR/args.$$"
case "$ENGINE_ACTION" in
  exit3) exit 3 ;;
  panic) exec /usr/bin/python3 -c "$SPLIT_PANIC" ;;
  utf8) printf 'caf\303'; sleep 0.2; printf '\251\n'; exec sleep 60 ;;
  *) exec sleep 60 ;;
esac
)";

// The panic line in two writes, the second once the host has read the first from the pipe.
constexpr const char* kSplitPanic = R"(
import fcntl, os, struct, sys, termios, time
def unread():
    return struct.unpack('i', fcntl.ioctl(2, termios.FIONREAD, b'0000'))[0]
os.write(2, b"thread 'main' pan")
while unread():
    time.sleep(0.01)
os.write(2, b'icked at x\n')
sys.exit(101)
)";

class OrvaleProcessTest : public ::testing::Test, public EngineServicesHome {
 protected:
  // The service member already exists when this body runs, so the script and the variables only
  // have to be in place before the first start. The defaults report one Vulkan adapter and leave
  // the engine sleeping until it is killed.
  OrvaleProcessTest() {
    QDir().mkpath(home.path("program/binaries"));
    QFile script(engine_path());
    script.open(QIODevice::WriteOnly);
    script.write(kStandIn);
    script.close();
    // The script is started as a program, which needs the execute bit.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("STAND_IN_DIR", home.path().toUtf8());
    qputenv("SPLIT_PANIC", kSplitPanic);
    qputenv("GPU_REPORT", R"({"vulkan_adapters": 1, "dx12_adapters": 0})");
    qunsetenv("ENGINE_ACTION");
  }
  ~OrvaleProcessTest() override {
    // The service goes first, while the variables its child processes use are still set.
    orvale.reset();
    // The environment belongs to the whole test process, so a value left here would reach later
    // tests.
    for (const char* variable : {"STAND_IN_DIR", "SPLIT_PANIC", "GPU_REPORT", "ENGINE_ACTION"})
      qunsetenv(variable);
  }

  QString engine_path() const { return home.path("program/binaries/orvale"); }
  native::ArDevice device() const {
    native::ArDevice d;
    d.id = "remote-1";
    d.name = "Remote Device";
    d.device_type = native::ar_device_type::Remote{};
    return d;
  }
  // Returns once the service reports the start as complete, which includes the GPU check if one is
  // needed. A missing engine also completes, so callers check current_pid() themselves.
  void start_server() {
    bool done = false;
    orvale->startArServer(AppFeature::opentrack, device(), ArServerType::udp,
                          NetworkProtocolConfig::default_config().get_args(), [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kPatienceMs));
  }
  // The script names its file after its own process id, which is the pid the service reports.
  // Empty if no file appears in time.
  QStringList args_of(std::int64_t pid) const {
    QFile file(home.path(QStringLiteral("args.%1").arg(pid)));
    if (!QTest::qWaitFor([&] { return file.exists() && file.size() > 0; }, kPatienceMs)) return {};
    file.open(QIODevice::ReadOnly);
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Each argument ends in a newline, so "a\nb\n" splits into "a", "b" and an empty string, which
    // is dropped here.
    lines.removeLast();
    return lines;
  }
  int gpu_checks() const {
    QFile file(home.path("checks"));
    // The script creates the file on its first check, so no file means no checks.
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return static_cast<int>(file.readAll().count('\n'));
  }
  bool wait_log(const QString& text) {
    return QTest::qWaitFor([&] { return home.log_text().contains(text); }, kPatienceMs);
  }

  // A pointer, so that a test can build the service again with other options and the destructor
  // can end it early.
  std::unique_ptr<OrvaleService> orvale =
      std::make_unique<OrvaleService>(storage, files, ui, native, options);
};

TEST_F(OrvaleProcessTest, TheEngineGetsTheListAsSeparateArguments) {
  start_server();
  const std::int64_t pid = orvale->current_pid();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(storage.orvaleProcessId(), pid);
  EXPECT_TRUE(orvale->isOrvaleConnecting());
  QStringList args = args_of(pid);
  EXPECT_EQ(args.first(), "--connect-ui");
  // The protocol's own arguments come last, here the five from the default config.
  EXPECT_EQ(args.mid(args.size() - 5),
            (QStringList{"udp", "--host", "127.0.0.1", "--port", "4242"}));
  const qsizetype type_at = args.indexOf("--ar-device-type");
  ASSERT_GE(type_at, 0);
  EXPECT_EQ(args.value(type_at + 1), QString::fromStdString(native::text_of(device().device_type)));
  EXPECT_TRUE(
      home.log_text().contains(QStringLiteral("Starting Orvale with [") + args.join(", ") + "]"));
  EXPECT_TRUE(home.log_text().contains(QStringLiteral("OrvaleProcess id: %1").arg(pid)));
}

TEST_F(OrvaleProcessTest, AStartNamesItsFeatureAndDevice) {
  std::vector<std::pair<AppFeature, std::string>> used;
  options.feature_used = [&](AppFeature feature, const native::ArDevice& device) {
    used.emplace_back(feature, device.id);
  };
  // Built again so that the service is made with the hook set.
  orvale = std::make_unique<OrvaleService>(storage, files, ui, native, options);
  start_server();
  bool done = false;
  // The second start takes the other entry point with another feature. Both must call the hook,
  // once each and in order.
  orvale->startOrvaleCore(AppFeature::orvaleBasic, device(), true, native::CliArgs{},
                          [&] { done = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kPatienceMs));
  EXPECT_EQ(used, (std::vector<std::pair<AppFeature, std::string>>{
                      {AppFeature::opentrack, "remote-1"}, {AppFeature::orvaleBasic, "remote-1"}}));
}

TEST_F(OrvaleProcessTest, TheGpuCheckRunsOnceAndIsCached) {
  start_server();
  // One Vulkan and no DX12 adapter in the default report become {true, false}.
  EXPECT_EQ(storage.supportedGpuBackends(), (SupportedGpuBackends{true, false}));
  EXPECT_EQ(args_of(orvale->current_pid()).join(' ').contains("--use-vulkan true"), true);
  start_server();
  // The second start takes the stored answer, so the script's check file still has one line.
  EXPECT_EQ(gpu_checks(), 1);
}

TEST_F(OrvaleProcessTest, NoAdapterStoresNothingAndTheEngineStillStarts) {
  qputenv("GPU_REPORT", R"({"vulkan_adapters": 0, "dx12_adapters": 0})");
  start_server();
  EXPECT_TRUE(home.log_text().contains("No gpu backend found"));
  // With nothing stored, an empty report is not remembered as an answer. The engine is started
  // with Vulkan off.
  EXPECT_FALSE(storage.supportedGpuBackends());
  EXPECT_TRUE(args_of(orvale->current_pid()).join(' ').contains("--use-vulkan false"));
}

TEST_F(OrvaleProcessTest, AHangingGpuCheckIsKilledAndTheStartGoesOn) {
  // The script's check now sleeps for 60 seconds, but start_server() waits 20 at most. Getting
  // past it shows that the check was cut short.
  qputenv("GPU_REPORT", "hang");
  start_server();
  EXPECT_TRUE(home.log_text().contains("Failed to check gpu backend: the check did not end"));
  EXPECT_GT(orvale->current_pid(), 0);
  EXPECT_TRUE(args_of(orvale->current_pid()).join(' ').contains("--use-vulkan false"));
}

TEST_F(OrvaleProcessTest, TheCurrentEnginesExitResetsTheState) {
  qputenv("ENGINE_ACTION", "exit3");
  start_server();
  // Marks the engine connected by hand, so that its exit has a state to clear.
  orvale->handle_client_message(native::client_message::Connected{});
  EXPECT_TRUE(orvale->isOrvaleConnected());
  ASSERT_TRUE(wait_log("OrvaleExitCode: 3"));
  EXPECT_FALSE(orvale->isOrvaleConnected());
  EXPECT_FALSE(orvale->isOrvaleConnecting());
  EXPECT_EQ(orvale->current_pid(), 0);
  // The stored pid goes as well as the one in memory.
  EXPECT_FALSE(storage.orvaleProcessId());
}

TEST_F(OrvaleProcessTest, AnEngineEndedByASignalCountsAsAnExit) {
  start_server();
  const std::int64_t pid = orvale->current_pid();
  args_of(pid);  // the script has reached its sleep
  orvale->handle_client_message(native::client_message::Connected{});
  ::kill(static_cast<pid_t>(pid), SIGSEGV);
  // SIGSEGV is signal 11. An engine killed this way has no exit code of its own, yet the state
  // must be reset as after a normal exit.
  ASSERT_TRUE(wait_log("ended by signal 11"));
  EXPECT_FALSE(orvale->isOrvaleConnected());
  EXPECT_EQ(orvale->current_pid(), 0);
}

TEST_F(OrvaleProcessTest, TheExitOfAStoppedEngineIsIgnored) {
  start_server();
  const std::int64_t first = orvale->current_pid();
  // The second start replaces the first engine, whose exit is then reported when another pid is
  // current.
  start_server();
  const std::int64_t second = orvale->current_pid();
  ASSERT_NE(first, second);
  orvale->handle_client_message(native::client_message::Connected{});
  ASSERT_TRUE(wait_log(QStringLiteral("Ignoring OrvaleExitCode from stale process %1 (current %2)")
                           .arg(first)
                           .arg(second)));
  // Had the old exit been taken for the current engine's, both the connection and the pid would be
  // gone.
  EXPECT_TRUE(orvale->isOrvaleConnected());
  EXPECT_EQ(orvale->current_pid(), second);
}

TEST_F(OrvaleProcessTest, APanicSplitOverTwoWritesOpensOneDialog) {
  qputenv("ENGINE_ACTION", "panic");
  start_server();
  // The script exits with 101 only after its second write, so waiting for that exit lets both
  // halves arrive before the dialogs are counted.
  ASSERT_TRUE(wait_log("OrvaleExitCode: 101"));
  ASSERT_EQ(dialogs.count(), 1);
  EXPECT_TRUE(
      dialogs[0][1].toMap().value("content").toString().contains("thread 'main' panicked at x"))
      << dialogs[0][1].toMap().keys().join(',').toStdString();
  EXPECT_TRUE(home.log_text().contains("StdErr: thread 'main' panicked at x"));
}

TEST_F(OrvaleProcessTest, OutputIsUtf8AcrossReads) {
  // The script writes the two bytes of the last letter 0.2 seconds apart, so they come in separate
  // reads.
  qputenv("ENGINE_ACTION", "utf8");
  start_server();
  EXPECT_TRUE(wait_log(QString::fromUtf8("Stdout caf\xc3\xa9")));
}

TEST_F(OrvaleProcessTest, AMissingEngineIsReportedAndNothingStarts) {
  // Removes the script that the constructor wrote. The start still calls back, but leaves no
  // process and shows one bar with the path.
  QFile::remove(engine_path());
  start_server();
  EXPECT_FALSE(orvale->isOrvaleConnecting());
  EXPECT_EQ(orvale->current_pid(), 0);
  ASSERT_EQ(bars.count(), 1);
  EXPECT_EQ(bars[0][2].toString(), QStringLiteral("File does not exist: ") + engine_path());
}

}  // namespace
}  // namespace tarn::app
