// The UI host with the real native library and the real engine on the test display: the free
// start of the virtual glasses on an added display, the GPU check, the server starts, an engine
// ended by a signal or left by a killed host, and the link server with a client of its own.

#include <gtest/gtest.h>

#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

#include "app/services/engine_process.h"

#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "app/services/virtual_display_service.h"
#include "desktop_testing/private_x_server.h"
#include "main/app_root.h"
#include "native_bridge/native_lib.h"
#include "platform_testing/scoped_env.h"
#include "real_native_host.h"
#include "tarn_common/ui.h"

namespace tarn::app {
namespace {

constexpr int kEngineWaitMs = 240000;  // a windowed engine on lavapipe on a loaded machine
constexpr int kWaitMs = 30000;
// Set in the host that the killed-host test starts and kills.
constexpr const char* kKilledHost = "TARN_KILLED_HOST";
constexpr const char* kHomeVariables[] = {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                          "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};

class EngineE2eTest : public ::testing::Test, public RealNativeHost {
 protected:
  EngineE2eTest() {
    QDir().mkpath(host.program_folder + "/binaries");
    QFile::link(QStringLiteral(ORVALE_PROGRAM), host.program_folder + "/binaries/orvale");
  }
  ~EngineE2eTest() override {
    qunsetenv("VK_ICD_FILENAMES");
    qunsetenv("BRISEL_FAULTS");
  }

  void start() {
    root = std::make_unique<AppRoot>(host);
    ASSERT_TRUE(root->start());
    orvale = &root->locator().get<OrvaleService>();
    devices = &root->locator().get<NativeBridgeService>();
    storage = &root->locator().get<StorageService>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !devices->monitors().empty(); }, kWaitMs));
    ASSERT_TRUE(wait_log("ArSocket: Server started")) << home.app_log_text().toStdString();
  }
  bool wait_log(const QString& text, int ms = kWaitMs) {
    return QTest::qWaitFor([&] { return home.app_log_text().contains(text); }, ms);
  }
  static QString after(const QStringList& args, const QString& option) {
    qsizetype at = args.indexOf(option);
    return at >= 0 ? args.value(at + 1) : QString();
  }
  void start_udp(const native::ArDevice& device) {
    bool done = false;
    orvale->startArServer(AppFeature::opentrack, device, ArServerType::udp,
                          NetworkProtocolConfig{"127.0.0.1", 0}.get_args(), [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
  }
  // The monitors read again (an added display among them), then the virtual glasses selected.
  void select_virtual_glasses(std::optional<native::ArDevice>& glasses) {
    bool refreshed = false;
    devices->refreshAvailableMonitors([&](auto) { refreshed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed; }, kWaitMs));
    devices->loadVirtualGlasses([&](auto device) {
      if (device) glasses = *device;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return glasses.has_value(); }, kWaitMs));
    devices->set_selected_device(glasses);
  }
  // A remote device's OpenTrack engine, selected and linked.
  void start_linked_udp_engine() {
    native::ArDevice remote = remote_device();
    devices->set_selected_device(remote);
    start_udp(remote);
    ASSERT_TRUE(QTest::qWaitFor([&] { return orvale->isOrvaleConnected(); }, kEngineWaitMs))
        << home.app_log_text().toStdString();
  }
  // The host that the killed-host test starts and kills: it starts an engine, says its home and
  // the engine's id, and waits.
  void hold_an_engine_until_killed() {
    start();
    start_linked_udp_engine();
    std::printf("home %s\nengine %lld\n", qPrintable(home.path()),
                static_cast<long long>(orvale->current_pid()));
    std::fflush(stdout);
    QEventLoop().exec();
  }
  native::ArDevice remote_device() {
    std::optional<native::ArDevice> device;
    devices->loadRemoteDevice("127.0.0.1:0", [&](auto loaded) {
      if (loaded) device = *loaded;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return device.has_value(); }, kWaitMs));
    return device.value_or(native::ArDevice{});
  }

  std::unique_ptr<AppRoot> root;
  OrvaleService* orvale = nullptr;
  NativeBridgeService* devices = nullptr;
  StorageService* storage = nullptr;
};

TEST_F(EngineE2eTest, TheVirtualGlassesAskTheEngineForTheirAddedDisplay) {
  start();
  const std::uint32_t desktop_id = devices->monitors().front().id;
  std::optional<native::BridgeResult<std::optional<std::uint32_t>>> added;
  native::VirtualDisplayConfig config;
  config.width = 1920;
  config.height = 1080;
  config.refresh_rate = 60;
  config.name = "XREAL Air";
  native::NativeLib::instance()
      .api()
      .addVirtualDisplay(devices->virtual_display(), config)
      .then([&](auto result) { added = result; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return added.has_value(); }, kWaitMs));
  ASSERT_TRUE(*added);
  std::optional<native::ArDevice> glasses;
  ASSERT_NO_FATAL_FAILURE(select_virtual_glasses(glasses));
  auto display = devices->loadSelectedDisplayForGlasses(*glasses);
  ASSERT_TRUE(display);
  EXPECT_EQ(display->friendly_name, "XREAL Air");

  orvale->startFreeSetupOrvale(AppFeature::orvaleAdvanced);
  ASSERT_TRUE(QTest::qWaitFor([&] { return orvale->current_pid() > 0; }, kWaitMs));
  const std::int64_t pid = orvale->current_pid();
  const QStringList args = engine_arguments(pid, kWaitMs);
  ASSERT_FALSE(args.isEmpty());
  EXPECT_TRUE(home.app_log_text().contains(QStringLiteral("Starting Orvale with [") +
                                           args.join(", ") + "]"));
  EXPECT_EQ(after(args, "--use-vulkan"), "true");

  QProcess python;
  python.start("/usr/bin/python3",
               {"-c",
                "import json, sys\n"
                "a = json.loads(sys.argv[1])\n"
                "print(a['monitor']['friendly_name'])\n"
                "print(' '.join(str(m['id']) for m in a['initial_rendering_monitors']))\n",
                after(args, "--json")});
  ASSERT_TRUE(python.waitForFinished(kWaitMs));
  const QStringList read = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split('\n');
  ASSERT_EQ(read.size(), 2) << python.readAllStandardError().toStdString();
  EXPECT_EQ(read[0], "XREAL Air");
  EXPECT_EQ(read[1], QString::number(desktop_id));

  // The added display is a monitor of the X server without a CRTC: the engine finds it by its
  // name and opens its window there.
  ASSERT_TRUE(wait_log("Stdout Selected Monitor: XREAL-Air", kEngineWaitMs))
      << home.app_log_text().toStdString();
  EXPECT_FALSE(home.app_log_text().contains("No monitor found"))
      << home.app_log_text().toStdString();
  EXPECT_EQ(storage->supportedGpuBackends(), (SupportedGpuBackends{true, false}));
  EXPECT_EQ(home.app_log_text().count("Checking gpu backend"), 1);
}

TEST_F(EngineE2eTest, ATwoByTwoSetupCreatesThreeDisplaysBesideTheDesktopOnce) {
  start();
  const std::uint32_t desktop_id = devices->monitors().front().id;
  bool glasses_display = false;
  root->locator().get<VirtualDisplayService>().addVirtualDisplay(
      native::build_virtual_display_config(3840, 1080, "XREAL Air"), false, false,
      [&](auto display) { glasses_display = display && *display; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return glasses_display; }, kWaitMs));
  std::optional<native::ArDevice> glasses;
  ASSERT_NO_FATAL_FAILURE(select_virtual_glasses(glasses));
  ASSERT_TRUE(devices->loadSelectedDisplayForGlasses(*glasses));

  bool done = false;
  orvale->startFixedSetupOrvale(DisplayFixedSetupType::g2x2, 1920, 1080, false,
                                [&] { done = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kEngineWaitMs));
  ASSERT_GT(orvale->current_pid(), 0) << home.app_log_text().toStdString();
  std::vector<std::uint32_t> enabled;
  for (const auto& monitor : devices->monitors()) {
    if (monitor.properties.enabled) enabled.push_back(monitor.id);
  }
  ASSERT_EQ(enabled.size(), 4u);
  EXPECT_EQ(enabled[0], desktop_id);
  QStringList names;
  for (const auto& monitor : devices->monitors())
    names << QString::fromStdString(monitor.friendly_name);
  EXPECT_EQ(names.mid(1), (QStringList{"XREAL Air", "Virtual Desktop 1", "Virtual Desktop 2",
                                       "Virtual Desktop 3"}));

  const QStringList args = engine_arguments(orvale->current_pid(), kWaitMs);
  EXPECT_TRUE(args.contains("--basic-mode"));
  QProcess python;
  python.start("/usr/bin/python3",
               {"-c",
                "import json, sys\n"
                "a = json.loads(sys.argv[1])\n"
                "print(a['fixed_row_column'])\n"
                "print(' '.join(str(m['id']) for m in a['initial_rendering_monitors']))\n",
                after(args, "--json")});
  ASSERT_TRUE(python.waitForFinished(kWaitMs));
  const QStringList read = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split('\n');
  ASSERT_EQ(read.size(), 2) << python.readAllStandardError().toStdString();
  EXPECT_EQ(read[0], "[2, 2]");
  QStringList ids;
  for (std::uint32_t id : enabled)
    ids << QString::number(id);
  EXPECT_EQ(read[1], ids.join(' '));

  done = false;
  orvale->startFixedSetupOrvale(DisplayFixedSetupType::g2x2, 1920, 1080, false,
                                [&] { done = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kEngineWaitMs));
  EXPECT_TRUE(home.app_log_text().contains("Available displays: 4 Required displays: 0"));
  std::optional<std::vector<std::uint32_t>> virtual_ids;
  root->locator().get<VirtualDisplayService>().getVirtualDisplayIds([&](auto listed) {
    if (listed) virtual_ids = *listed;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return virtual_ids.has_value(); }, kWaitMs));
  EXPECT_EQ(virtual_ids->size(), 4u);
}

TEST_F(EngineE2eTest, AnEngineClientsAddDisplayIsListedAndActivated) {
  start();
  QProcess client;
  client.start("/usr/bin/python3", {"-c",
                                    "import socket, sys\n"
                                    "s = socket.socket(socket.AF_UNIX)\n"
                                    "s.connect(sys.argv[1])\n"
                                    "s.sendall(b'{\"AddDisplay\":[1920.7,1080.2]}\\n')\n"
                                    "f = s.makefile()\n"
                                    "for line in f:\n"
                                    "    if 'Activate' in line:\n"
                                    "        print(line.strip())\n"
                                    "        break\n",
                                    home.path("xdg_runtime_dir/tarnxr.sock")});
  ASSERT_TRUE(client.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, kWaitMs))
      << home.app_log_text().toStdString();
  const QString activate = QString::fromUtf8(client.readAllStandardOutput());
  EXPECT_TRUE(activate.startsWith("{\"Activate\":")) << client.readAllStandardError().toStdString();
  EXPECT_TRUE(activate.contains("Virtual Desktop 1")) << activate.toStdString();

  std::optional<std::vector<native::RenderingWindow>> listed;
  native::NativeLib::instance().api().getRenderingWindows().then([&](auto windows) {
    if (windows) listed = *windows;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return listed.has_value(); }, kWaitMs));
  auto added = std::find_if(listed->begin(), listed->end(),
                            [](const auto& w) { return w.friendly_name == "Virtual Desktop 1"; });
  ASSERT_NE(added, listed->end());
  EXPECT_EQ(added->width, 1920u);
  EXPECT_EQ(added->height, 1080u);
  const auto* display = std::get_if<native::rendering_window_type::Display>(&added->window_type);
  ASSERT_TRUE(display);
  EXPECT_EQ(display->refresh_rate, 60.0);
}

TEST_F(EngineE2eTest, WithoutAVulkanDriverTheEngineStillStarts) {
  qputenv("VK_ICD_FILENAMES", "/nonexistent");
  start();
  start_udp(remote_device());
  ASSERT_GT(orvale->current_pid(), 0);
  EXPECT_TRUE(home.app_log_text().contains("No gpu backend found"));
  EXPECT_FALSE(storage->supportedGpuBackends());
  EXPECT_EQ(after(engine_arguments(orvale->current_pid(), kWaitMs), "--use-vulkan"), "false");
}

TEST_F(EngineE2eTest, OsdControlsWithoutGlassesEndTheEngine) {
  start();
  native::ArDevice xreal;
  xreal.id = "xreal";
  xreal.device_type = native::ar_device_type::Xreal{};
  bool done = false;
  orvale->startArServer(AppFeature::glassesOsd, xreal, ArServerType::osdControls, {},
                        [&] { done = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
  ASSERT_TRUE(wait_log("OrvaleExitCode: 0", kEngineWaitMs));
  EXPECT_TRUE(home.app_log_text().contains("No glasses connected"));
  EXPECT_FALSE(storage->orvaleProcessId());
  EXPECT_EQ(orvale->current_pid(), 0);
  EXPECT_FALSE(orvale->isOrvaleConnected());
  EXPECT_FALSE(orvale->isOrvaleConnecting());
}

TEST_F(EngineE2eTest, TheSecondOfTwoUdpStartsStaysConnected) {
  start();
  native::ArDevice remote = remote_device();
  // A connected engine without a selected device is stopped by the device service.
  devices->set_selected_device(remote);
  start_udp(remote);
  const std::int64_t first = orvale->current_pid();
  start_udp(remote);
  const std::int64_t second = orvale->current_pid();
  // The first may end before the second is current: "(current null)" then.
  ASSERT_TRUE(
      wait_log(QStringLiteral("Ignoring OrvaleExitCode from stale process %1 (current ").arg(first),
               kEngineWaitMs))
      << home.app_log_text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return orvale->isOrvaleConnected(); }, kEngineWaitMs));
  EXPECT_EQ(orvale->current_pid(), second);
}

TEST_F(EngineE2eTest, ARefusedSocketIsTriedTwice) {
  qputenv("BRISEL_FAULTS", "21:error=address in use");
  root = std::make_unique<AppRoot>(host);
  ASSERT_TRUE(root->start());
  ASSERT_TRUE(QTest::qWaitFor([&] { return home.app_log_text().count("ArSocket: Error: ") >= 2; },
                              kWaitMs));
  EXPECT_EQ(home.app_log_text().count("address in use"), 2);
  EXPECT_FALSE(home.app_log_text().contains("ArSocket: Server started"));
  bool sent = false;
  root->locator().get<OrvaleService>().sendMessageToOrvale(native::server_message::Ping{},
                                                           [&] { sent = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return sent; }, kWaitMs));
}

TEST_F(EngineE2eTest, AnEngineKilledBySegvResetsTheCells) {
  // The sanitiser's own handler would turn the signal into an exit code.
  const QByteArray sanitiser = qgetenv("ASAN_OPTIONS");
  platform::testing::ScopedEnv no_handler(
      "ASAN_OPTIONS",
      ((sanitiser.isEmpty() ? QByteArray() : sanitiser + ":") + "handle_segv=0").toStdString());
  start();
  start_linked_udp_engine();
  const std::int64_t pid = orvale->current_pid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSEGV), 0);
  ASSERT_TRUE(wait_log("OrvaleExitCode: none, ended by signal 11", kEngineWaitMs))
      << home.app_log_text().toStdString();
  EXPECT_FALSE(orvale->isOrvaleConnected());
  EXPECT_FALSE(orvale->isOrvaleConnecting());
  EXPECT_FALSE(orvale->isCalibrating());
  EXPECT_EQ(orvale->current_pid(), 0);
  EXPECT_FALSE(storage->orvaleProcessId());
}

TEST_F(EngineE2eTest, AClientsCalibrationCompleteShowsItsMessage) {
  start();
  auto* ui = root->engine()->singletonInstance<common::Ui*>(qmlTypeId("TarnXR.Common", 1, 0, "UI"));
  ASSERT_TRUE(ui);
  QSignalSpy bars(ui, &common::Ui::barRequested);
  QProcess client;
  start_engine_stand_in(*root, client, "\"CalibrationStarted\"\n\"CalibrationComplete\"\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bars.isEmpty(); }, kWaitMs))
      << client.readAllStandardError().toStdString() << home.app_log_text().toStdString();
  EXPECT_EQ(bars[0][1].toString(), "success");
  EXPECT_EQ(bars[0][2].toString(), "Calibration completed");
  EXPECT_FALSE(orvale->isCalibrating());
  client.closeWriteChannel();
  EXPECT_TRUE(client.waitForFinished(kWaitMs));
}

TEST_F(EngineE2eTest, AnEngineLeftByAKilledHostIsStoppedByTheNextTarnxr) {
  if (qEnvironmentVariableIsSet(kKilledHost)) return hold_an_engine_until_killed();
  desktop::testing::PrivateXServer server;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", QString::fromStdString(server.display()));
  environment.insert("TMPDIR", home.path());  // the killed host's home goes with this test's

  QProcess killed_host;
  QProcessEnvironment host_environment = environment;
  host_environment.insert(kKilledHost, "1");
  killed_host.setProcessEnvironment(host_environment);
  killed_host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  killed_host.start(
      QCoreApplication::applicationFilePath(),
      {"--gtest_filter=EngineE2eTest.AnEngineLeftByAKilledHostIsStoppedByTheNextTarnxr"});
  static const QRegularExpression said_pattern("\nhome (\\S+)\nengine (\\d+)\n");
  QByteArray said;
  QRegularExpressionMatch match;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        said += killed_host.readAllStandardOutput();
        match = said_pattern.match(QString::fromUtf8(said));
        return match.hasMatch();
      },
      kEngineWaitMs))
      << said.toStdString();
  const QString host_home = match.captured(1);
  const std::int64_t engine = match.captured(2).toLongLong();
  ASSERT_TRUE(runs_program(engine, QStringLiteral(ORVALE_PROGRAM)));
  killed_host.kill();
  ASSERT_TRUE(killed_host.waitForFinished(kWaitMs));
  ASSERT_EQ(killed_host.exitStatus(), QProcess::CrashExit);
  // The engine may be gone already: its next line into the killed host's pipe ends it.

  for (const char* variable : kHomeVariables)
    environment.insert(variable, host_home + "/" + QString::fromLatin1(variable).toLower());
  QProcess tarnxr;
  tarnxr.setProcessEnvironment(environment);
  tarnxr.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  tarnxr.start(QStringLiteral(TARNXR_PROGRAM), QStringList{});
  auto log_text = [&] {
    QFile log(host_home + "/xdg_state_home/tarn_xr/logs/tarnxr.log");
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  };
  const QString killing = QStringLiteral("Killing stale Orvale process: %1").arg(engine);
  ASSERT_TRUE(QTest::qWaitFor([&] { return log_text().contains(killing); }, kEngineWaitMs))
      << log_text().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !runs_program(engine, QStringLiteral(ORVALE_PROGRAM)); },
                              kWaitMs));
  EXPECT_FALSE(log_text().contains("left running")) << "the id is known as the engine's";
  tarnxr.kill();
  tarnxr.waitForFinished(kWaitMs);
}

}  // namespace
}  // namespace tarn::app
