// The fake answers as the library does, through the same interface the services use.

#include <gtest/gtest.h>

#include "native_testing/fake_native_lib.h"

namespace tarn::native::testing {
namespace {

// Unwraps an answer that is expected to be there at once and to be a success; errors are examined
// through `result()` instead. It uses EXPECT because gtest's ASSERT macros need a function
// returning void.
template <class T>
T value(const Async<T>& async) {
  EXPECT_TRUE(async.done());
  EXPECT_TRUE(async.result()) << async.result().error().text();
  return *async.result();
}

TEST(FakeNativeLib, StandsInBehindTheInterface) {
  FakeNativeLib fake;
  // The calls go through the interface; the fake itself is used only to set up `world` and to read
  // `calls`.
  NativeLibApi& api = fake;
  fake.world.monitors = {RenderingWindow{.id = 0x80000001, .width = 1920, .height = 1080}};

  const VirtualDisplayImpl driver = value(api.newVirtualDisplay());
  const auto id =
      value(api.addVirtualDisplay(driver, build_virtual_display_config(2560, 1440, "V 1")));
  ASSERT_TRUE(id);
  const auto windows = value(api.getRenderingWindows());
  ASSERT_EQ(windows.size(), 2u);
  // Index 1, because the one monitor comes first and virtual displays follow.
  EXPECT_EQ(windows[1].id, *id);
  EXPECT_EQ(windows[1].friendly_name, "V 1");
  // The monitor starts at 0 and is 1920 wide, so the first virtual display begins at 1920.
  EXPECT_EQ(windows[1].x, 1920);

  EXPECT_EQ(value(api.arDeviceTypeToJsonString(ar_device_type::XrealOne{})), "\"XrealOne\"");
  EXPECT_EQ(api.immersiveAssetFromJson("{").error().kind, BridgeError::Kind::NativeCall);
  EXPECT_EQ(api.imuFilterTypeFromJsonString("\"Kalman\"").result().error().kind,
            BridgeError::Kind::Generic);
  // One id per call above, in order. The last two calls failed and are still listed.
  EXPECT_EQ(fake.calls, (std::vector<std::int32_t>{32, 29, 46, 38, 58, 60}));
}

TEST(FakeNativeLib, TheEngineLinkIsDrivenByTheTest) {
  FakeNativeLib fake;
  const SocketServiceImpl socket = value(fake.newSocketService());
  std::vector<ClientMessage> received;
  const Subscription subscription = fake.clientMessages(socket).listen(
      [&](const ClientMessage& message) { received.push_back(message); });
  fake.push_client_message(client_message::Connected{});
  EXPECT_EQ(received, std::vector<ClientMessage>{client_message::Connected{}});

  // The pushed `Connected` message did not set `world.engine_connected`, so this event is refused.
  EXPECT_EQ(fake.sendEvent(socket, server_message::Ping{}).result().error().message,
            "no engine is connected to the UI socket");
  fake.world.engine_connected = true;
  value(fake.sendEvent(socket, server_message::StartCalibration{}));
  // Holds only the second event: the refused `Ping` was not recorded.
  EXPECT_EQ(fake.sent, std::vector<ServerMessage>{server_message::StartCalibration{}});

  fake.failures[fn::StartServer::id] = {BridgeError::Kind::NativeCall, "address in use", {}};
  EXPECT_EQ(fake.startServer(socket).result().error().message, "address in use");
  // The scripted failure ended the call before the flag could be set.
  EXPECT_FALSE(fake.server_started);
}

TEST(FakeNativeLib, HandlesGiveTheirReferencesBack) {
  FakeNativeLib fake;
  // Empty windows will do, as only their number decides how many panel handles are made.
  fake.world.setups = {{"desk", {RenderingWindow{}, RenderingWindow{}}}};
  {
    const OrvaleDisplaySetupManagerImpl manager = value(fake.loadOrvaleDisplaySetupManager());
    const SetupMap setups = value(fake.getAllSetups(manager));
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0].second.size(), 2u);
    // One manager and two panels.
    EXPECT_EQ(fake.live_handles(), 3u);
    // Gives the manager's reference back at once, although the variable lives until the end of the
    // block.
    manager.dispose();
    EXPECT_EQ(fake.live_handles(), 2u);
    // The disposed manager stops the call before new panels are made.
    EXPECT_EQ(fake.getAllSetups(manager).result().error().kind, BridgeError::Kind::Disposed);
  }
  // Leaving the block releases the two panels, and the manager, already disposed, is not
  // subtracted a second time.
  EXPECT_EQ(fake.live_handles(), 0u);
}

TEST(FakeNativeLib, DeviceListenersGetTheListAndEveryChange) {
  FakeNativeLib fake;
  fake.world.devices = {value(fake.virtualDevice())};
  const GlassesServiceImpl glasses = value(fake.newGlassesService());
  auto stream = fake.setListener(glasses);
  // Pushed before anyone listens: the stream must hold both the opening list and this empty one.
  fake.push_devices({});
  std::vector<std::vector<ArDevice>> lists;
  const Subscription subscription = std::move(stream).listen(
      [&](const std::vector<ArDevice>& devices) { lists.push_back(devices); });
  // The list sent when the stream was opened, then the pushed one, in that order.
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].at(0).id, "virtual");
  EXPECT_TRUE(lists[1].empty());
}

}  // namespace
}  // namespace tarn::native::testing
