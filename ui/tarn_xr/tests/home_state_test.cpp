// The home screen's ways to a device on the native library's fake, and the Wi-Fi address rule.

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "app/modules/home/home_state.h"
#include "app/services/wifi_address.h"
#include "screen_fixture.h"

namespace tarn::app {
namespace {

// A temporary folder stands in for the kernel's list of network interfaces, so the result rests on
// these folders and the listed cases, not on the machine that runs the test.
TEST(WifiAddress, TheFirstIpv4OfAnUpWirelessInterfaceElseOfAnyUpOne) {
  TestHome home;
  const QString net = home.path("net");
  // An interface counts as wireless when its folder holds a "wireless" entry, whatever it is
  // called. wlan7 is left out on purpose: its name looks wireless, yet it is handled like a wired
  // one.
  for (const char* name : {"wlan0", "wlp2s0", "wlan9"})
    QDir().mkpath(net + "/" + name + "/wireless");
  QDir().mkpath(net + "/eth0");
  struct Case {
    const char* name;
    std::vector<NetworkInterface> interfaces;
    const char* address;
  };
  for (const Case& c : {
           Case{"none", {}, "0.0.0.0"},
           Case{"wired_only", {{"eth0", true, {"10.0.0.2"}}}, "10.0.0.2"},
           Case{"loopback_only", {{"lo", true, {"127.0.0.1"}, true}}, "0.0.0.0"},
           Case{"loopback_then_wired",
                {{"lo", true, {"127.0.0.1"}, true}, {"eth0", true, {"10.0.0.2"}}},
                "10.0.0.2"},
           Case{"wired_down", {{"eth0", false, {"10.0.0.2"}}}, "0.0.0.0"},
           Case{"wireless_down", {{"wlan0", false, {"192.168.1.5"}}}, "0.0.0.0"},
           Case{"wireless_without_ipv4", {{"wlan0", true, {}}}, "0.0.0.0"},
           Case{"wired_first_then_wireless",
                {{"eth0", true, {"10.0.0.2"}}, {"wlp2s0", true, {"192.168.1.7", "192.168.1.8"}}},
                "192.168.1.7"},
           Case{"first_qualifying_wins",
                {{"wlan0", false, {"192.168.1.5"}},
                 {"wlan9", true, {"172.16.0.9"}},
                 {"wlp2s0", true, {"192.168.1.7"}}},
                "172.16.0.9"},
           Case{"unknown_to_the_kernel_counts_as_wired",
                {{"wlan7", true, {"192.168.1.5"}}},
                "192.168.1.5"},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wifi_ipv4(c.interfaces, net), c.address);
  }
}

// Each test starts on HomeView, so a screen name or depth read later comes from the action under
// test.
class HomeStateTest : public ::testing::Test, public ScreenHome {
 protected:
  HomeStateTest() { router.go("HomeView", {}, false); }
  // The address callback reads the member at the time of the call, so a test can change `wifi`
  // first. It captures the fixture, which must outlive any HomeState attached to these services.
  HomeServices home_services() {
    return {&devices, &storage, &ui, &router, nullptr, nullptr, [this] { return wifi; }};
  }
  // A dialog's record holds its id first and its description second; press() answers through that
  // id, so older dialogs can still be answered after newer ones have opened.
  QVariantMap dialog(int index) const { return dialogs.at(index).at(1).toMap(); }
  void press(int index, int button) { ui.dialogAction(dialogs.at(index).at(0).toInt(), button); }

  QString wifi = "0.0.0.0";
};

TEST_F(HomeStateTest, AChosenDeviceIsSelectedAndOpensTheDashboardOrInBasicModeTheArView) {
  native_fake.connected = {[] {
    native::ArDevice glasses;
    glasses.id = "air";
    glasses.name = "XREAL Air";
    glasses.device_type = native::ar_device_type::Xreal{};
    return glasses;
  }()};
  // The fake's glasses enter the device list only through this refresh; without it index 0 would
  // name nothing.
  devices.refreshArDevices();
  HomeState state;
  state.attach(home_services());
  // The list has one entry, so index 3 is out of range: the call must leave the selection empty
  // and not fail.
  state.connectDeviceAt(3);
  EXPECT_FALSE(devices.selected_device());
  state.connectDeviceAt(0);
  ASSERT_TRUE(devices.selected_device());
  EXPECT_EQ(devices.selected_device()->id, "air");
  EXPECT_EQ(router.currentScreen(), "Dashboard");
  // The Dashboard takes the place of home, leaving depth 1, while the ArView of basic mode is put
  // on top of it and gives depth 2.
  EXPECT_EQ(router.depth(), 1);

  router.go("HomeView", {}, false);
  storage.setBasicMode(true);
  state.tryWithoutGlasses();
  EXPECT_EQ(router.currentScreen(), "ArView");
  EXPECT_EQ(router.depth(), 2) << "over home";
  EXPECT_EQ(devices.selected_device()->id, "virtual");
}

TEST_F(HomeStateTest, TryingWithoutGlassesTwiceListsTheVirtualGlassesOnce) {
  HomeState state;
  state.attach(home_services());
  // The second round finds the virtual entry of the first still listed and must use it again;
  // adding blindly would give two devices.
  for (int i = 0; i < 2; ++i) {
    router.go("HomeView", {}, false);
    state.tryWithoutGlasses();
  }
  ASSERT_EQ(devices.devices().size(), 1u);
  EXPECT_EQ(devices.devices()[0].id, "virtual");
}

TEST_F(HomeStateTest, OpenXrConnectsTheRuntimesDevice) {
  HomeState state;
  state.attach(home_services());
  state.connectOpenXRDevice();
  ASSERT_TRUE(devices.selected_device());
  EXPECT_EQ(devices.selected_device()->id, "openxr");
  EXPECT_EQ(router.currentScreen(), "Dashboard");
}

TEST_F(HomeStateTest, RefreshWithoutGlassesOpensTheDialogEachTime) {
  HomeState state;
  state.attach(home_services());
  // The first dialog is still unanswered when the second refresh runs, so an open dialog must not
  // suppress the next one.
  for (int i = 0; i < 2; ++i) {
    state.refresh();
    ASSERT_EQ(dialogs.size(), i + 1);
    EXPECT_EQ(dialog(i)["title"], "No glasses detected");
    EXPECT_EQ(dialog(i)["content"], "Please connect your glasses");
    EXPECT_EQ(dialog(i)["buttons"].toStringList(), (QStringList{"Close", "USB Devices"}));
  }
  // Button numbers are positions in the "buttons" list: 0 is "Close" and stays on home, 1 is "USB
  // Devices" and opens the USB screen.
  press(0, 0);
  EXPECT_EQ(router.currentScreen(), "HomeView");
  press(1, 1);
  EXPECT_EQ(router.currentScreen(), "DetectUsbView");

  router.go("HomeView", {}, false);
  native_fake.connected = {native::ArDevice{"rokid", "Rokid Max", "Rokid", 0x04D2, 0x162F,
                                            native::ar_device_type::Rokid{}}};
  state.refresh();
  EXPECT_EQ(dialogs.size(), 2) << "glasses found: no dialog";
  EXPECT_EQ(devices.devices().size(), 1u);
}

TEST_F(HomeStateTest, TheRemoteDeviceUsesTheWifiAddressAndCanBeTurnedOff) {
  struct Case {
    const char* wifi;
    const char* address;
  };
  for (const Case& c : {Case{"192.168.1.7", "192.168.1.7:4242"}, Case{"0.0.0.0", "0.0.0.0:4242"}}) {
    SCOPED_TRACE(c.wifi);
    wifi = c.wifi;
    // The round before ends by turning the setting off, so it is turned on again, and before
    // attach(), because the state keeps the value it started with.
    storage.setShouldUseRemoteDevice(true);
    router.go("HomeView", {}, false);
    HomeState state;
    state.attach(home_services());
    EXPECT_TRUE(state.useRemote());
    // Dialogs pile up over both rounds, two in each, so positions are counted from here: 0 and 1
    // in the first round, 2 and 3 in the second.
    const int before = static_cast<int>(dialogs.size());
    state.connectRemoteDevice();
    ASSERT_EQ(dialogs.size(), before + 1);
    EXPECT_EQ(dialog(before)["title"], "Remote Device");
    EXPECT_EQ(dialog(before)["content"],
              QStringLiteral("Use the following address to connect glasses remotely to the app: "
                             "%1\nDisable Remote device from settings if not needed")
                  .arg(c.address));
    EXPECT_EQ(dialog(before)["buttons"].toStringList(),
              (QStringList{"Disable Remote Device", "OK"}));
    press(before, 1);
    ASSERT_TRUE(devices.selected_device());
    EXPECT_EQ(
        std::get<native::ar_device_type::Remote>(devices.selected_device()->device_type).address,
        c.address);
    EXPECT_EQ(router.currentScreen(), "Dashboard");

    router.go("HomeView", {}, false);
    state.connectRemoteDevice();
    // Button 0 turns the stored setting off and leaves the user on home, whereas "OK" above went
    // on to the Dashboard.
    press(before + 1, 0);
    EXPECT_FALSE(storage.shouldUseRemoteDevice());
    EXPECT_TRUE(state.useRemote()) << "the buttons follow at the next build of home";
    EXPECT_EQ(router.currentScreen(), "HomeView");
  }
}

}  // namespace
}  // namespace tarn::app
