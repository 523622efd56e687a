// The services behind the functions, in-process: the monitor listing, virtual displays refused,
// saved set-ups in the engine's file, the game pad stand-in, the glasses listener and the faults.

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

#include "brisel/display_setups.h"
#include "brisel/displays.h"
#include "brisel/faults.h"
#include "brisel/gamepad.h"
#include "brisel/glasses.h"
#include "brisel/system.h"
#include "desktop_testing/fake_monitor_source.h"
#include "json/json.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "posted.h"

namespace brisel {
namespace {

namespace native = tarn::native;
using testing::item;
using testing::Posted;

desktop::MonitorInfo monitor(std::uint32_t id, std::int32_t x, std::uint32_t width) {
  return {.device_name = "HDMI-" + std::to_string(id & 0xff),
          .friendly_name = "Office",
          .id = id,
          .x = x,
          .width = width,
          .height = 1080,
          .refresh_rate = 60,
          .is_primary = x == 0};
}

TEST(RenderingWindows, AreTheDesktopsMonitors) {
  desktop::testing::FakeMonitorSource desktop;
  desktop.monitors = {monitor(0x80000001, 0, 1920), monitor(0x80000002, -1280, 1280)};
  auto windows = rendering_windows(desktop, nullptr).value();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[1].id, 0x80000002u);
  EXPECT_EQ(windows[1].x, -1280);
  EXPECT_EQ(windows[0].window_type,
            native::RenderingWindowType(native::rendering_window_type::Display{0, 60, true}));
  EXPECT_TRUE(windows[0].properties.enabled);

  desktop.failure = "RandR is gone";
  EXPECT_EQ(rendering_windows(desktop, nullptr).error(), "cannot list the monitors: RandR is gone");
}

TEST(VirtualDisplays, RefuseWhatTheyCannotShowBeforeTheyReachTheDesktop) {
  platform::testing::TempDir folder{"brisel"};
  auto displays = VirtualDisplays::open(folder.path() / "virtual_displays.json",
                                        make_randr_monitor_maker(":nowhere"));
  ASSERT_TRUE(displays) << displays.error();
  auto no_rate = native::build_virtual_display_config(1920, 1080, "a");
  no_rate.refresh_rate = 0;
  const std::pair<native::VirtualDisplayConfig, std::string> cases[] = {
      {native::build_virtual_display_config(0, 1080, "a"), "a virtual display cannot be 0x1080"},
      {native::build_virtual_display_config(20000, 1080, "a"),
       "a virtual display cannot be 20000x1080"},
      {no_rate, "a virtual display cannot refresh at 0 Hz"},
  };
  for (const auto& [config, error] : cases)
    EXPECT_EQ((*displays)->add(config).error(), error);
  EXPECT_TRUE((*displays)->ids().empty());
}

struct SavedSetups : ::testing::Test {
  platform::testing::TempDir folder{"brisel"};
  std::filesystem::path file() const { return folder.path() / "orvale_display_setups.json"; }

  void write_setups(const std::vector<std::string>& names) {
    common_kvo::OrvaleDisplaySetup setups;
    for (const auto& name : names) {
      common_kvo::ArDisplaySetupState state;
      state.rendering_window.id = static_cast<std::uint32_t>(name.size());
      state.rendering_window.friendly_name = name;
      setups.setups[name] = {state, state};
    }
    std::ofstream(file()) << json::to_json(setups, json::Layout::Pretty);
  }
};

TEST_F(SavedSetups, AMissingFileIsCreatedEmpty) {
  auto manager = OrvaleDisplaySetupManager::load(folder.path()).value();
  EXPECT_TRUE(manager->all_setups().empty());
  EXPECT_TRUE(std::filesystem::exists(file()));
}

TEST_F(SavedSetups, ListsByNameReadsAfreshAndRemovesWithASave) {
  write_setups({"desk"});
  auto manager = OrvaleDisplaySetupManager::load(folder.path()).value();
  // The engine saved another layout since.
  write_setups({"sofa", "desk"});
  const auto setups = manager->all_setups();
  ASSERT_EQ(setups.size(), 2u);
  EXPECT_EQ(setups[0].first, "desk");
  EXPECT_EQ(setups[1].first, "sofa");
  EXPECT_EQ(setups[1].second.size(), 2u);
  EXPECT_EQ(setups[1].second[0]->state().rendering_window.friendly_name, "sofa");

  const auto windows = manager->rendering_windows("sofa");
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].id, 4u);
  EXPECT_TRUE(manager->rendering_windows("garage").empty());

  ASSERT_TRUE(manager->remove_setup("sofa"));
  const auto saved = json::from_json<common_kvo::OrvaleDisplaySetup>(
      std::string(std::istreambuf_iterator<char>(std::ifstream(file()).rdbuf()), {}));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->setups.size(), 1u);
  EXPECT_TRUE(saved->setups.contains("desk"));
}

TEST_F(SavedSetups, AFileTheEngineCannotReadIsLeftAsItIs) {
  std::ofstream(file()) << "{\"setups\": 3}";
  const auto manager = OrvaleDisplaySetupManager::load(folder.path());
  ASSERT_FALSE(manager);
  EXPECT_NE(manager.error().find("cannot load the saved set-ups"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(file()));
}

TEST(Gamepad, WithoutUinputThePadRecordsWhatItIsSent) {
  auto pad = Ref<VigemService>::make("/nonexistent/uinput");
  EXPECT_FALSE(pad->is_connected());
  EXPECT_EQ(pad->update({}).error(), "the virtual game pad is not connected");
  ASSERT_TRUE(pad->connect_xbox360());
  ASSERT_TRUE(pad->connect_xbox360());
  EXPECT_TRUE(pad->is_connected());
  ASSERT_TRUE(pad->update({0x1000, 255, 0, -1, 1, 2, 3}));
  ASSERT_TRUE(pad->update({0x0001, 0, 0, 0, 0, 0, 0}));
  ASSERT_NE(pad->recorder(), nullptr);
  const auto states = pad->recorder()->states();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0], (native::VigemXboxGamepadState{0x1000, 255, 0, -1, 1, 2, 3}));
  ASSERT_TRUE(pad->disconnect());
  EXPECT_FALSE(pad->is_connected());
}

TEST(Gamepad, TheRecorderAppendsEachStateToItsFile) {
  platform::testing::TempDir folder;
  const auto file = folder.path() / "pad.jsonl";
  const platform::testing::ScopedEnv record("BRISEL_GAMEPAD_RECORD", file.string());
  auto pad = Ref<VigemService>::make("/nonexistent/uinput");
  ASSERT_TRUE(pad->connect_xbox360());
  ASSERT_TRUE(pad->update({0x1005, 255, 128, -32768, 32767, 1, -1}));
  ASSERT_TRUE(pad->disconnect());
  std::ifstream lines(file);
  std::vector<std::string> read;
  for (std::string line; std::getline(lines, line);)
    read.push_back(line);
  EXPECT_EQ(read, (std::vector<std::string>{
                      R"({"plugged":true})",
                      R"({"buttons":4101,"leftTrigger":255,"rightTrigger":128,"thumbLX":-32768,)"
                      R"("thumbLY":32767,"thumbRX":1,"thumbRY":-1})",
                      R"({"plugged":false})"}));
}

TEST(Gamepad, TheUinputProbeSaysWhatThePadWillBe) {
  EXPECT_EQ(driver_version("/nonexistent/uinput"), "recorder (no writable /nonexistent/uinput)");
  EXPECT_EQ(driver_version("/nonexistent/ViGEmBus.sys"), std::nullopt);
  platform::testing::TempDir folder;
  const auto writable = folder.path() / "uinput";
  std::ofstream(writable).put('\n');
  const auto answer = driver_version(writable.string());
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->starts_with("uinput, Linux ")) << *answer;
  EXPECT_GT(answer->size(), std::string("uinput, Linux ").size());
}

TEST(Gamepad, TheRecorderKeepsTheNewestStates) {
  GamepadRecorder recorder;
  for (std::size_t i = 0; i < GamepadRecorder::kKeptStates + 5; ++i) {
    ASSERT_TRUE(recorder.send({static_cast<std::uint16_t>(i)}));
  }
  const auto states = recorder.states();
  EXPECT_EQ(states.size(), GamepadRecorder::kKeptStates);
  EXPECT_EQ(states.front().buttons, 5);
}

class ScriptedScanner final : public GlassesScanner {
 public:
  Outcome<std::vector<native::ArDevice>> scan() override {
    std::lock_guard lock(mutex_);
    ++scans_;
    changed_.notify_all();
    if (failing_) return std::unexpected("the bus is gone");
    return devices_;
  }
  void set(std::vector<native::ArDevice> devices, bool failing = false) {
    std::lock_guard lock(mutex_);
    devices_ = std::move(devices);
    failing_ = failing;
  }
  // Waits until `count` more scans have begun; the listener has then dealt with all scans but
  // the last.
  bool wait_for_scans(int count) {
    std::unique_lock lock(mutex_);
    const int until = scans_ + count;
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return scans_ >= until; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<native::ArDevice> devices_;
  bool failing_ = false;
  int scans_ = 0;
};

struct GlassesListener : testing::RuntimeFixture {};

TEST_F(GlassesListener, PostsTheListAtOnceAndAgainOnlyWhenItChanges) {
  auto scanner = std::make_shared<ScriptedScanner>();
  scanner->set({openxr_device()});
  auto glasses = Ref<GlassesService>::make(scanner, std::chrono::milliseconds(5));
  glasses->add_listener(41);
  auto first = Posted::instance().wait_for(41, 1);
  EXPECT_EQ(item<std::vector<native::ArDevice>>(first[0]), std::vector{openxr_device()});

  ASSERT_TRUE(scanner->wait_for_scans(3));
  EXPECT_EQ(Posted::instance().messages(41).size(), 1u) << "the same list again";
  scanner->set({openxr_device()}, true);
  ASSERT_TRUE(scanner->wait_for_scans(3));
  EXPECT_EQ(Posted::instance().messages(41).size(), 1u) << "a failed scan";
  scanner->set({});
  auto later = Posted::instance().wait_for(41, 2);
  EXPECT_TRUE(item<std::vector<native::ArDevice>>(later[1]).empty());
  // A failed scan posts nothing: an error item would end the UI's stream.
  for (const auto& message : later)
    EXPECT_EQ(message[0], 0);
}

TEST_F(GlassesListener, ALateListenerGetsTheCurrentList) {
  auto scanner = std::make_shared<ScriptedScanner>();
  scanner->set({virtual_device()});
  auto glasses = Ref<GlassesService>::make(scanner, std::chrono::milliseconds(5));
  glasses->add_listener(51);
  Posted::instance().wait_for(51, 1);
  glasses->add_listener(52);
  auto late = Posted::instance().wait_for(52, 1);
  EXPECT_EQ(item<std::vector<native::ArDevice>>(late[0]), std::vector{virtual_device()});
}

TEST(Glasses, DevicesAreNamedByTheirModel) {
  const ar_drivers::ConnectedGlassesInfo air{"Air", "XREAL", ar_driver_utils::device_kind::Xreal{},
                                             0x0424, 0x3318};
  const auto device = ar_device_from(air);
  EXPECT_EQ(device.id, "usb:3318:0424");
  EXPECT_EQ(device.brand, "XREAL");
  EXPECT_EQ(device.vendor_id, 0x3318);
  EXPECT_EQ(device.device_type, native::ArDeviceType(native::ar_device_type::Xreal{}));
  const ar_drivers::ConnectedGlassesInfo rayneo{"Glasses", "RayNeo",
                                                ar_driver_utils::device_kind::RayNeo{}, 1, 2};
  EXPECT_EQ(ar_device_from(rayneo).device_type,
            native::ArDeviceType(native::ar_device_type::RayNeo{}));
  EXPECT_EQ(ar_device_from(rayneo).name, "Glasses");
  EXPECT_EQ(remote_device("1.2.3.4:4242", "Remote Device").device_type,
            native::ArDeviceType(native::ar_device_type::Remote{"1.2.3.4:4242"}));
}

TEST(Faults, ReadFromTheirText) {
  const auto faults =
      parse_faults("5:error=boom;46:delay=250;9:stream-error=gone;;21:native=crash;17:stream-end")
          .value();
  EXPECT_EQ(faults.at(5).error, "boom");
  EXPECT_EQ(faults.at(46).delay, std::chrono::milliseconds(250));
  EXPECT_EQ(faults.at(9).stream_error, "gone");
  EXPECT_EQ(faults.at(21).native_failure, "crash");
  EXPECT_TRUE(faults.at(17).stream_end);
  EXPECT_EQ(parse_faults("1:delay=99999999").value().at(1).delay, std::chrono::minutes(1));
  EXPECT_EQ(parse_faults("40:action=9").value().at(40).action, 9);
  for (const char* bad :
       {"x:error=a", "5", "5:explode", "5:delay=-1", "5:delay=soon", "5:action=256", "5:action="}) {
    EXPECT_FALSE(parse_faults(bad)) << bad;
  }
}

}  // namespace
}  // namespace brisel
