// The UI host with the real native library and the real engine on the test display: the free
// start of the virtual glasses on an added display, the GPU check, the server starts and the
// link server's start.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QTest>

#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "main/app_root.h"
#include "native_bridge/native_lib.h"
#include "test_support.h"

namespace tarn::app {
namespace {

constexpr int kEngineWaitMs = 240000;  // a windowed engine on lavapipe on a loaded machine
constexpr int kWaitMs = 30000;

class EngineE2eTest : public ::testing::Test {
 protected:
  EngineE2eTest() {
    window.setGeometry(10, 10, 1280, 720);
    host.window = &window;
    host.program_folder = home.path("program");
    host.quit = [] {};
    // The link's socket folder is the user's alone.
    QFile::setPermissions(home.path("xdg_runtime_dir"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(host.program_folder + "/binaries");
    QFile::link(QStringLiteral(BRISEL_LIBRARY), host.program_folder + "/libbrisel.so");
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
  static QStringList cmdline(std::int64_t pid) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList parts = QString::fromUtf8(file.readAll()).split(QChar(u'\0'));
    if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
    if (!parts.isEmpty()) parts.removeFirst();
    return parts;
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
  native::ArDevice remote_device() {
    std::optional<native::ArDevice> device;
    devices->loadRemoteDevice("127.0.0.1:0", [&](auto loaded) {
      if (loaded) device = *loaded;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return device.has_value(); }, kWaitMs));
    return device.value_or(native::ArDevice{});
  }

  TestHome home;
  QQuickWindow window;
  HostContext host;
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
  bool refreshed = false;
  devices->refreshAvailableMonitors([&](auto) { refreshed = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed; }, kWaitMs));
  std::optional<native::ArDevice> glasses;
  devices->loadVirtualGlasses([&](auto device) {
    if (device) glasses = *device;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return glasses.has_value(); }, kWaitMs));
  devices->set_selected_device(glasses);
  auto display = devices->loadSelectedDisplayForGlasses(*glasses);
  ASSERT_TRUE(display);
  EXPECT_EQ(display->friendly_name, "XREAL Air");

  orvale->startFreeSetupOrvale(AppFeature::orvaleAdvanced);
  ASSERT_TRUE(QTest::qWaitFor([&] { return orvale->current_pid() > 0; }, kWaitMs));
  const std::int64_t pid = orvale->current_pid();
  const QStringList args = cmdline(pid);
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

  // The added display is a stand-in of the native library, which the X server does not show: the
  // engine looks for it for 50 frames, then ends and tells why.
  ASSERT_TRUE(wait_log("OrvaleExitCode: ", kEngineWaitMs)) << home.app_log_text().toStdString();
  EXPECT_TRUE(
      home.app_log_text().contains("panicked: No monitor found matching Some(\"XREAL Air\")"))
      << home.app_log_text().toStdString();
  EXPECT_EQ(storage->supportedGpuBackends(), (SupportedGpuBackends{true, false}));
  EXPECT_EQ(home.app_log_text().count("Checking gpu backend"), 1);
}

TEST_F(EngineE2eTest, WithoutAVulkanDriverTheEngineStillStarts) {
  qputenv("VK_ICD_FILENAMES", "/nonexistent");
  start();
  start_udp(remote_device());
  ASSERT_GT(orvale->current_pid(), 0);
  EXPECT_TRUE(home.app_log_text().contains("No gpu backend found"));
  EXPECT_FALSE(storage->supportedGpuBackends());
  EXPECT_EQ(after(cmdline(orvale->current_pid()), "--use-vulkan"), "false");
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

}  // namespace
}  // namespace tarn::app
