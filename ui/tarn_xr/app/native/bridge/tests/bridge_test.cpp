// The frame against the real libbrisel.so: loading, the content-hash check, calls of each
// kind, handles, reply actions, held stream items and injected faults.

#include <gtest/gtest.h>

#include <cstdlib>

#include "bridge_fixture.h"

namespace tarn::native {
namespace {

using testing::Bridge;
using testing::collect;
using testing::kTimeout;
using Kind = BridgeError::Kind;

TEST(BridgeLoading, ACallBeforeInitialisationFailsAtOnceAndSendsNothing) {
  NativeLib lib;
  const std::size_t ports = PortHub::instance().open_ports();
  const auto log_path = lib.api().getLogPath();
  ASSERT_TRUE(log_path.done());
  EXPECT_EQ(log_path.result().error().text(),
            "Bad state: the bridge is not initialised: the native library must be initialised "
            "first (NativeLib::init)");
  const auto listener = collect(lib.api().setListener(GlassesServiceImpl()));
  EXPECT_TRUE(listener->done);
  ASSERT_EQ(listener->errors.size(), 1u);
  EXPECT_EQ(listener->errors[0].kind, Kind::State);
  EXPECT_EQ(lib.api().immersiveAssetToJson({"a", "b"}).error().kind, Kind::State);
  EXPECT_EQ(PortHub::instance().open_ports(), ports);
}

TEST(BridgeLoading, OnlyAnExistingFileAtAnAbsolutePathIsOpened) {
  QueueEventLoop loop;
  NativeLib lib;
  const auto relative = lib.init("libbrisel.so", loop);
  EXPECT_EQ(
      relative.result().error(),
      (BridgeError{Kind::Load, "the native library libbrisel.so: the path is not absolute", {}}));
  const auto missing = lib.init("/nonexistent/libbrisel.so", loop);
  EXPECT_EQ(missing.result().error().message,
            "the native library /nonexistent/libbrisel.so: the file does not exist");
  EXPECT_FALSE(lib.initialised());
}

TEST(BridgeLoading, ALibraryOfAnotherInterfaceIsRefusedBeforeItStarts) {
  QueueEventLoop loop;
  NativeLib lib;
  // The stale library has nothing but its hash: starting it would fail on a missing symbol.
  const auto init = lib.init(TARN_STALE_LIBRARY, loop);
  ASSERT_TRUE(init.done());
  const BridgeError& error = init.result().error();
  EXPECT_EQ(error.kind, Kind::State);
  EXPECT_NE(error.message.find("out of sync"), std::string::npos) << error.message;
  EXPECT_NE(error.message.find(std::to_string(content_hash())), std::string::npos);
  EXPECT_NE(error.message.find(std::to_string(content_hash() ^ 0x5a5a5a5a)), std::string::npos);
  EXPECT_FALSE(lib.initialised());
}

TEST_F(Bridge, InitialisesOnceAndAnswersCalls) {
  setenv("XDG_STATE_HOME", "/state", 1);
  init();
  EXPECT_EQ(wait(lib.init(TARN_BRISEL_LIBRARY, loop), loop, kTimeout).error().message,
            "the bridge must not be initialised twice");
  EXPECT_EQ(value(api().getLogPath()), "/state/tarn_xr/logs");
  EXPECT_TRUE(value(api().hasNativeUltrawideAnd3Dof(0x0435, 0x3318)));
  EXPECT_FALSE(value(api().hasNativeUltrawideAnd3Dof(0x3318, 0x0435)));
  EXPECT_EQ(value(api().arDeviceTypeToJsonString(ar_device_type::RayNeo{})), "\"RayNeo\"");
  EXPECT_EQ(value(api().remoteDevice("10.0.0.2:4242", "Remote Device")).device_type,
            ArDeviceType(ar_device_type::Remote{"10.0.0.2:4242"}));
  EXPECT_EQ(value(api().imuFilterTypeFromJsonString(R"({"Madgwick":{"beta":0.25}})")),
            ImuFilterType(imu_filter_type::Madgwick{0.25}));
  EXPECT_TRUE(value(api().checkDriverInstalled(value(api().newVirtualDisplay()))));
}

TEST_F(Bridge, ReplyActionsBecomeTheirErrors) {
  init();
  // A function without error reader: the raw reply bytes travel with a generic error.
  const BridgeError filter = error(api().imuFilterTypeFromJsonString("\"Kalman\""));
  EXPECT_EQ(filter.kind, Kind::Generic);
  ASSERT_GE(filter.raw.size(), 4u);
  EXPECT_EQ(std::string(filter.raw.begin() + 4, filter.raw.end()).substr(0, 17),
            "unknown variant `");
  // A fallible function: the library's text.
  const BridgeError admin = error(api().runAsAdmin("installer.bat", 0, "/opt/driver"));
  EXPECT_EQ(admin.kind, Kind::NativeCall);
  EXPECT_NE(admin.message.find("administrator rights"), std::string::npos);
}

TEST_F(Bridge, SynchronousConversionsAnswerBeforeTheyReturn) {
  init();
  EXPECT_EQ(api().immersiveAssetToJson({"Beach", "/b.glb"}), R"({"name":"Beach","path":"/b.glb"})");
  EXPECT_EQ(api().immersiveAssetFromJson(R"({"name":"Beach","path":"/b.glb"})"),
            (ImmersiveAsset{"Beach", "/b.glb"}));
  const auto broken = api().immersiveAssetFromJson("{");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind, Kind::NativeCall);
  EXPECT_EQ(broken.error().message, "EOF while parsing an object at line 1 column 1");
}

TEST_F(Bridge, HandlesStayValidAcrossCallsUntilDisposed) {
  init();
  const VirtualDisplayImpl driver = value(api().newVirtualDisplay());
  ASSERT_FALSE(driver.disposed());
  const auto id =
      value(api().addVirtualDisplay(driver, build_virtual_display_config(1920, 1080, "V 1")));
  ASSERT_TRUE(id);
  EXPECT_EQ(value(api().getVirtualDisplayIds(driver)), std::vector{*id});
  value(api().removeVirtualDisplay(driver, *id));
  EXPECT_TRUE(value(api().getVirtualDisplayIds(driver)).empty());

  const VirtualDisplayImpl copy = driver;
  driver.dispose();
  EXPECT_TRUE(copy.disposed());
  const auto used = api().getVirtualDisplayIds(copy);
  ASSERT_TRUE(used.done());
  EXPECT_EQ(used.result().error(),
            (BridgeError{Kind::Disposed, "a disposed VirtualDisplay was used", {}}));
}

TEST_F(Bridge, ItemsPostedBeforeAnyoneListensAreHeldBack) {
  init();
  const GlassesServiceImpl glasses = value(api().newGlassesService());
  auto stream = api().setListener(glasses);
  // The listener posts the connected glasses (none here) at once; nobody listens yet.
  loop.run_until([] { return false; }, std::chrono::milliseconds(300));
  std::vector<std::vector<ArDevice>> lists;
  const Subscription subscription = std::move(stream).listen(
      [&](const std::vector<ArDevice>& devices) { lists.push_back(devices); });
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0], value(api().getConnectedDevices(glasses)));
}

TEST_F(Bridge, StartUpFailsWhenTheLibraryCannotStart) {
  setenv("BRISEL_FAULTS", "62:error=no display", 1);
  const auto started = wait(lib.init(TARN_BRISEL_LIBRARY, loop), loop, kTimeout);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().kind, Kind::Generic);
  EXPECT_EQ(started.error().raw, (std::vector<std::uint8_t>{10, 0, 0, 0, 'n', 'o', ' ', 'd', 'i',
                                                            's', 'p', 'l', 'a', 'y'}));
}

TEST_F(Bridge, InjectedFaultsReachTheCallers) {
  init(
      "52:error=no names;53:native=log folder broke;40:delay=50;9:stream-error=bus gone;"
      "17:stream-end;51:action=9");
  EXPECT_EQ(error(api().getKnownMonitorNames()).kind, Kind::Generic);
  EXPECT_EQ(error(api().getLogPath()), (BridgeError{Kind::NativeFailure, "log folder broke", {}}));
  EXPECT_EQ(error(api().getDriverVersion("viture")),
            (BridgeError{Kind::UnsupportedMessage, "action 9", {}}));
  EXPECT_FALSE(value(api().baseStorageDirectory()).empty()) << "the bridge goes on";

  const GlassesServiceImpl glasses = value(api().newGlassesService());
  auto devices = collect(api().setListener(glasses));
  loop.run_until([&] { return devices->done; }, kTimeout);
  ASSERT_EQ(devices->errors.size(), 1u);
  EXPECT_EQ(devices->errors[0], (BridgeError{Kind::NativeCall, "bus gone", {}}));

  const SocketServiceImpl socket = value(api().newSocketService());
  auto messages = collect(api().clientMessages(socket));
  loop.run_until([&] { return messages->done; }, kTimeout);
  EXPECT_TRUE(messages->done);
  EXPECT_TRUE(messages->errors.empty());
  EXPECT_TRUE(messages->items.empty());
}

}  // namespace
}  // namespace tarn::native
