/*
 * Checks how the device service finds the display that belongs to a pair of glasses, and how it
 * keeps its devices, monitors and selections in step with new listings. The first tests call the
 * rule functions directly on hand-built monitors. The fixture tests fill the fields of `native`,
 * call `init()` to link the service to the engine service, and then push changes through
 * `report()` or a refresh. Results are read from the service's getters, the engine service's link
 * state, the home's log text and the `bars` spy.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "app/services/device_rules.h"
#include "app/services/native_bridge_service.h"
#include "engine_services_home.h"

namespace tarn::app {
namespace {

native::ArDevice glasses(const std::string& id, std::uint16_t product_id = 0x0424) {
  native::ArDevice d;
  d.id = id;
  d.name = "XREAL Air";
  d.product_id = product_id;
  d.device_type = native::ar_device_type::Xreal{};
  return d;
}

native::ArDevice open_xr() {
  native::ArDevice d;
  d.id = "openxr";
  d.device_type = native::ar_device_type::OpenXr{};
  return d;
}

// `id` gives the monitor its identity and `x` its place: calling this twice with one id and
// different `x` models a monitor that was moved on the desktop.
native::RenderingWindow monitor(std::uint32_t id, const std::string& friendly, std::int32_t x = 0) {
  native::RenderingWindow w;
  w.id = id;
  w.name = "DP-" + std::to_string(id);
  w.friendly_name = friendly;
  w.x = x;
  w.width = 1920;
  w.height = 1080;
  w.window_type = native::rendering_window_type::Display{0, 60, false};
  return w;
}

// The cases run down the order of precedence: device type, stored id, known name, nothing. In the
// stale case the stored id 9 is not among 1 to 3, so the known name decides. It picks monitor 2,
// although the case differs and the monitor's name goes on with " 2", because that one is listed
// before monitor 3, which also matches.
TEST(GlassesDisplay, TheFirstMatchingRuleWins) {
  const std::vector<native::RenderingWindow> monitors = {
      monitor(1, "DELL U2720Q"), monitor(2, "Xreal Air 2"), monitor(3, "XREAL AIR")};
  const std::vector<std::string> known = {"XREAL Air"};
  struct Case {
    const char* name;
    native::ArDevice device;
    std::optional<std::int64_t> stored;
    std::vector<std::string> known;
    DisplayChoice choice;
    std::optional<std::uint32_t> id;
  };
  for (const Case& c :
       {Case{"openxr_even_with_a_stored_id", open_xr(), 1, known, DisplayChoice::openXr,
             std::nullopt},
        Case{"stored_id_listed", glasses("g"), 3, known, DisplayChoice::stored, 3},
        Case{"stale_stored_id_falls_to_the_name", glasses("g"), 9, known, DisplayChoice::knownName,
             2},
        Case{"name_in_another_case", glasses("g"), std::nullopt, known, DisplayChoice::knownName,
             2},
        Case{"nothing_known", glasses("g"), std::nullopt, {}, DisplayChoice::none, std::nullopt},
        Case{"an_empty_name_matches_nothing",
             glasses("g"),
             std::nullopt,
             {""},
             DisplayChoice::none,
             std::nullopt}}) {
    GlassesDisplay found = choose_glasses_display(c.device, c.stored, monitors, c.known);
    EXPECT_EQ(found.choice, c.choice) << c.name;
    // Without a display both sides are empty optionals, so the `openXr` and `none` cases also
    // prove that no display comes back beside the choice.
    EXPECT_EQ(found.display ? std::optional(found.display->id) : std::nullopt, c.id) << c.name;
  }
}

// The fresh listing decides which monitors exist, their order and their position; the held list
// only lends its properties, matched by id. So monitor 5 disappears, monitor 2 stays as listed,
// and monitor 1 has the new x of 1920 with its old properties.
TEST(DeviceRules, MovedMonitorsKeepTheirProperties) {
  native::RenderingWindow held = monitor(1, "A");
  held.properties = {true, native::Resolution::r1080P, native::Fps::f60};
  std::vector<native::RenderingWindow> fresh = {monitor(2, "B"), monitor(1, "A", 1920)};
  auto merged = merge_monitors({held, monitor(5, "gone")}, fresh);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0], fresh[0]);
  EXPECT_EQ(merged[1].x, 1920);
  EXPECT_EQ(merged[1].properties, held.properties);
}

// Taking display 2 out of 1, 2, 3 leaves 1 and then 3, in listing order. With no glasses display
// nothing is taken out.
TEST(DeviceRules, TheEnginesWindowsLeaveTheGlassesDisplayOut) {
  std::vector<native::RenderingWindow> monitors = {monitor(1, "A"), monitor(2, "G"),
                                                   monitor(3, "C")};
  auto windows = orvale_rendering_windows(monitors, monitor(2, "G"));
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].id, 1u);
  EXPECT_EQ(windows[1].id, 3u);
  EXPECT_EQ(orvale_rendering_windows(monitors, std::nullopt).size(), 3u);
}

class NativeBridgeServiceTest : public ::testing::Test, public EngineServicesHome {
 protected:
  // The members below are already constructed when this body runs; the listings only have to be in
  // place before `init()` reads them. The known name is in lower case while monitor 2 is not, so
  // finding the glasses display depends on ignoring case.
  NativeBridgeServiceTest() {
    native.rendering_windows = {monitor(1, "DELL"), monitor(2, "XREAL Air")};
    native.known_monitor_names = {"xreal air"};
    native.connected = {glasses("air-1")};
  }
  void init() {
    // The flag is checked without running an event loop, so `init()` has to finish within the
    // call. A failed ASSERT leaves only this helper, not the calling test.
    bool done = false;
    devices.init(orvale, [&] { done = true; });
    ASSERT_TRUE(done);
  }
  // The tests look at the service right after this call, so they rely on the report being handled
  // before it returns.
  void report(std::vector<native::ArDevice> list) { native.device_reports->item(std::move(list)); }

  // Declared before `devices`, which `init()` links to it, and therefore destroyed after it.
  OrvaleService orvale{storage, files, ui, native, options};
  // The last argument decides when postponed work runs. Running it at once lets the disconnect
  // test check the cleared selection on the next line.
  NativeBridgeService devices{storage, router, native, [](auto then) { then(); }};
};

TEST_F(NativeBridgeServiceTest, InitListsDevicesAndMonitors) {
  init();
  ASSERT_EQ(devices.devices().size(), 1u);
  EXPECT_EQ(devices.monitors().size(), 2u);
  EXPECT_EQ(devices.known_monitor_names(), std::vector<std::string>{"xreal air"});
}

TEST_F(NativeBridgeServiceTest, AReportWithoutTheSelectedGlassesStopsTheEngine) {
  init();
  devices.set_selected_device(glasses("air-1"));
  devices.loadSelectedDisplayForGlasses(glasses("air-1"));
  ASSERT_TRUE(devices.selected_display());
  // Without a link first, the later check that the engine is not connected would hold even if the
  // report had stopped nothing.
  orvale.handle_client_message(native::client_message::Connected{});
  // Only the device goes: the selected display is still there, as the logged "SelectedMonitor:
  // true" shows, so a missing device alone is enough to stop the engine.
  report({});
  EXPECT_FALSE(devices.selected_device());
  EXPECT_FALSE(orvale.isOrvaleConnected());
  EXPECT_TRUE(home.log_text().contains("Selected device is not in the list, resetting"));
  EXPECT_TRUE(
      home.log_text().contains("Stopping Orvale: SelectedMonitor: true, SelectedDevice: false"));
}

TEST_F(NativeBridgeServiceTest, TheVirtualDeviceAndItsSelectionSurviveAReport) {
  init();
  bool loaded = false;
  devices.loadVirtualGlasses([&](auto) { loaded = true; });
  devices.loadVirtualGlasses([&](auto device) { EXPECT_TRUE(device); });
  ASSERT_TRUE(loaded);
  // One reported device plus the virtual one: loading it a second time answers with a device but
  // adds no second entry.
  ASSERT_EQ(devices.devices().size(), 2u);
  devices.set_selected_device(devices.devices()[1]);
  orvale.handle_client_message(native::client_message::Connected{});
  // The report replaces "air-1" with "air-2" and does not mention the virtual device, which is
  // kept behind the reported ones together with its selection.
  report({glasses("air-2")});
  ASSERT_EQ(devices.devices().size(), 2u);
  EXPECT_EQ(devices.devices()[0].id, "air-2");
  EXPECT_EQ(devices.devices()[1].id, "virtual");
  ASSERT_TRUE(devices.selected_device());
  EXPECT_EQ(devices.selected_device()->id, "virtual");
  EXPECT_TRUE(orvale.isOrvaleConnected());
}

// A refresh lists the connected glasses only; a device loaded while it was under way (a tap on
// "Try Without Glasses" before the start-up listing answered) is kept.
TEST_F(NativeBridgeServiceTest, ARefreshDropsEarlierLoadedDevicesButNotOnesLoadedMeanwhile) {
  init();
  // Set after `init()`, whose own listing must answer at once. From here a listing stays open
  // until the test completes it, which makes room for a load in between.
  native.hold_listings = true;
  // The order of the passes matters. The first ends with "air-2" alone, so in the second the
  // virtual device is not yet listed when the refresh starts.
  for (const bool loaded_before : {true, false}) {
    if (loaded_before) devices.loadVirtualGlasses([](auto) {});
    devices.refreshArDevices();
    if (!loaded_before) devices.loadVirtualGlasses([](auto) {});
    ASSERT_EQ(native.held_listings.size(), 1u);
    native.held_listings[0].complete(std::vector{glasses("air-2")});
    // Emptied so that the next pass again finds exactly one held listing, at index 0.
    native.held_listings.clear();
    std::vector<std::string> ids;
    for (const auto& device : devices.devices())
      ids.push_back(device.id);
    const std::vector<std::string> expected = loaded_before
                                                  ? std::vector<std::string>{"air-2"}
                                                  : std::vector<std::string>{"air-2", "virtual"};
    EXPECT_EQ(ids, expected);
  }
}

TEST_F(NativeBridgeServiceTest, ARefreshKeepsTheEditedPropertiesOfMovedMonitors) {
  init();
  native::RenderingWindow edited = devices.monitors()[0];
  edited.properties.enabled = true;
  devices.updateRenderingWindow(edited);
  // The monitors change places as well as position, so the edit made at index 0 has to turn up at
  // index 1: properties follow the id, not the index.
  native.rendering_windows = {monitor(2, "XREAL Air"), monitor(1, "DELL", 1920)};
  devices.refreshAvailableMonitors();
  ASSERT_EQ(devices.monitors().size(), 2u);
  EXPECT_EQ(devices.monitors()[1].x, 1920);
  EXPECT_TRUE(devices.monitors()[1].properties.enabled);
  EXPECT_FALSE(devices.monitors()[0].properties.enabled);
}

TEST_F(NativeBridgeServiceTest, TheDisplayNumberIsItsPlaceInTheFreshListing) {
  init();
  std::optional<std::pair<native::RenderingWindow, int>> found;
  devices.getDisplayIndexForGlasses(glasses("air-1"), [&](auto index) { found = index; });
  ASSERT_TRUE(found);
  EXPECT_EQ(found->first.id, 2u);
  // Places count from 1: the glasses display is at index 1 of the listing, which gives 2.
  EXPECT_EQ(found->second, 2);
  EXPECT_TRUE(home.log_text().contains("Auto identified monitor: XREAL Air"));
}

TEST_F(NativeBridgeServiceTest, ARemovedSelectedDisplayIsReset) {
  init();
  devices.loadSelectedDisplayForGlasses(glasses("air-1"));
  native.rendering_windows = {monitor(1, "DELL")};
  devices.refreshAvailableMonitors();
  EXPECT_FALSE(devices.selected_display());
  EXPECT_TRUE(home.log_text().contains("Selected monitor is not in the list, resetting"));
}

TEST_F(NativeBridgeServiceTest, AnUnknownWindowIsNotUpdated) {
  init();
  devices.updateRenderingWindow(monitor(9, "none"));
  EXPECT_TRUE(home.log_text().contains("Rendering window not found"));
}

// The device is asked for before the display: with neither chosen, the only message is about the
// device. Each refusal adds one bar, and neither attempt leaves the engine connecting.
TEST_F(NativeBridgeServiceTest, AFreeStartNeedsADeviceAndADisplay) {
  init();
  orvale.startFreeSetupOrvale(AppFeature::orvaleAdvanced);
  ASSERT_EQ(bars.count(), 1);
  EXPECT_EQ(bars[0][2].toString(), "Please connect an AR device");
  devices.set_selected_device(glasses("air-1"));
  orvale.startFreeSetupOrvale(AppFeature::orvaleAdvanced);
  ASSERT_EQ(bars.count(), 2);
  EXPECT_EQ(bars[1][2].toString(), "Please add a desktop first");
  EXPECT_FALSE(orvale.isOrvaleConnecting());
}

TEST_F(NativeBridgeServiceTest, DisconnectClearsTheSelectionAfterTheFrame) {
  init();
  devices.set_selected_device(glasses("air-1"));
  devices.loadSelectedDisplayForGlasses(glasses("air-1"));
  devices.disconnectDevice(glasses("air-1"));
  EXPECT_FALSE(devices.selected_device());
  EXPECT_FALSE(devices.selected_display());
  EXPECT_TRUE(home.log_text().contains("Disconnecting Device XREAL Air"));
}

TEST_F(NativeBridgeServiceTest, TheInstallerFailsWithItsOwnText) {
  init();
  std::optional<std::expected<void, QString>> ran;
  devices.runCommandAsAdmin("/opt/driver", [&](auto result) { ran = result; });
  ASSERT_TRUE(ran);
  EXPECT_EQ(*ran, std::unexpected(QString("Failed to install drivers")));
  // Starts as true so that the false checked below can only come from the callback.
  bool signing = true;
  devices.isTestSigningActive([&](bool active) { signing = active; });
  EXPECT_FALSE(signing);
  EXPECT_TRUE(home.log_text().contains("Failed to check test signing: "));
}

}  // namespace
}  // namespace tarn::app
