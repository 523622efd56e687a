#include "viture/kit_backend.h"

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ar_drivers/driver_shutdown.h"
#include "ar_drivers_testing/simulated_hid.h"
#include "ar_drivers_testing/simulated_usb.h"
#include "fake_kit_session.h"
#include "json/json.h"
#include "logging_testing/log_capture.h"
#include "viture/device.h"

namespace ar_drivers::viture {
namespace {

using namespace std::chrono_literals;
using logging::testing::LogCapture;
using logging::testing::LogRecord;
using testing::FakeKit;
using testing::FakeKitOpener;
using testing::SessionScript;
using testing::StartUpThread;
using Kind = GlassSettingKind;
using Level = spdlog::level::level_enum;
using Calls = std::vector<std::string>;
namespace setting = common_kvo::glass_setting;

// Position first, then the quaternion with w leading; kPoseEvent is the same pose as the backend
// should report it.
const std::array<float, 7> kPose = {0.1f, 0.2f, 0.3f, 1.0f, 0.0f, 0.0f, 0.0f};
const glasses_event::Orientation kPoseEvent{Vec3{0.1f, 0.2f, 0.3f}, Quat{1, 0, 0, 0}};

VitureConfig config_at(std::string folder) {
  VitureConfig config;
  config.sdk_path = std::move(folder);
  return config;
}

// Members are destroyed in reverse order, so the opener goes before the kit and the log capture
// goes last. Backends are locals of the tests and are gone before any of them.
class KitBackendTest : public ::testing::Test {
 protected:
  std::unique_ptr<VitureOfficialBackend> open(const SessionScript& script,
                                              std::optional<VitureModel> model) {
    // Replaces the opener of an earlier call, so opener->events() belongs to the latest backend.
    opener.emplace(script);
    // Pauses are recorded instead of slept, which keeps the tests fast and lets them check the
    // lengths. The lambda holds this, so the backend must not outlive the fixture.
    return testing::open_fake_backend(
        *opener, model, [this](std::chrono::milliseconds pause) { pauses.push_back(pause); });
  }
  // Gathers records of one level from whichever logger wrote them.
  std::vector<std::string> texts_at(Level level) const {
    std::vector<std::string> lines;
    for (const LogRecord& record : log.records()) {
      if (record.level == level) lines.push_back(record.text);
    }
    return lines;
  }
  Calls calls() const { return kit.calls(); }
  // Takes the log size noted earlier, so calls made while opening stay out of the comparison. The
  // log must not have been reset in between.
  Calls calls_since(std::size_t first) const {
    const Calls all = calls();
    return Calls(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
  }

  LogCapture log;
  FakeKit kit;
  std::optional<FakeKitOpener> opener;
  std::vector<std::chrono::milliseconds> pauses;
};

TEST_F(KitBackendTest, LoadingResolvesEveryEntryPoint) {
  auto loaded = VitureKit::load(testing::fake_kit_folder() + "/libglasses.so");
  ASSERT_TRUE(loaded) << loaded.error();
  KitEntryPoints entry_points = loaded->entry_points();
  int resolved = 0;
  entry_points.for_each([&](const auto& entry) {
    EXPECT_TRUE(entry.resolved()) << entry.name();
    // Adds 1 for a resolved entry and 0 otherwise, so the total also shows that for_each visited
    // the full set.
    resolved += entry.resolved();
  });
  EXPECT_EQ(resolved, 24);
  EXPECT_FALSE(VitureKit::load("/nonexistent/libglasses.so"));
}

// Loading succeeds even though no symbol is found; the failure appears when an operation needs its
// entry point.
TEST_F(KitBackendTest, MissingEntryPointsFailTheirOperations) {
  auto empty = VitureKit::load(testing::empty_kit_folder() + "/libglasses.so");
  ASSERT_TRUE(empty) << empty.error();
  auto [sender, events] = make_channel<GlassesEvent>(1);
  auto [camera_sender, frames] = make_channel<CameraFrame>(1);
  // The handle 0x1 points to nothing, which does no harm here because the library has no entry
  // point to receive it. The senders stay in scope, so the channels remain open.
  KitSession session{reinterpret_cast<ProviderHandle>(0x1), std::move(events), std::move(frames)};
  session.native_support = 1;
  VitureOfficialBackend backend(std::move(*empty), std::move(session), VitureModel::Pro);
  const auto read = backend.read_setting(Kind::Brightness);
  ASSERT_FALSE(read);
  // Compares the start of the text only, as the loader's own message follows and differs between
  // systems.
  EXPECT_TRUE(read.error().text().starts_with(
      "Viture SDK entry point xr_device_provider_get_brightness_level is not available: "))
      << read.error().text();
  // Native support is claimed above, but the mode query cannot be made, so the list ends with the
  // plain display mode.
  EXPECT_EQ(backend.supported_settings().back(), Kind::DisplayMode);  // native query failed
  // Gives the caller no error, so the log is where the failure can be seen.
  backend.reset_pose(ResetPose{});
  EXPECT_TRUE(log.texts("ar_drivers::viture::viture_official")
                  .front()
                  .starts_with("Failed to reset pose: Viture SDK entry point"));
}

TEST_F(KitBackendTest, CreationNeedsAnOpenerAndAnAbsoluteKitFolder) {
  const FakeKitOpener fake;
  const std::string folder = testing::fake_kit_folder();
  struct Case {
    const char* what;
    VitureConfig config;
    const KitOpener* opener;
  };
  // The NUL case matters because a C path stops there: the folder would be cut back to the valid
  // one and load. The other cases lack an opener, a folder, an absolute path or the library
  // itself.
  const std::vector<Case> refused = {
      {"no opener", config_at(folder), nullptr},
      {"no folder", VitureConfig{}, &fake},
      {"relative folder", config_at("viture_fake_kit"), &fake},
      {"folder without the kit", config_at("/nonexistent"), &fake},
      {"folder with a NUL", config_at(folder + std::string(1, '\0') + "x"), &fake},
  };
  for (const Case& c : refused) {
    const auto backend = create_official_backend(0x1201, c.config, VitureModel::Beast, c.opener);
    ASSERT_FALSE(backend) << c.what;
    EXPECT_EQ(backend.error().text(), "Device not supported") << c.what;
  }
  // The opener records the product as its first step, so an empty value proves that none of the
  // refused cases reached it.
  EXPECT_EQ(fake.requested_product(), std::nullopt);

  // A trailing slash on the folder is accepted.
  const auto backend =
      create_official_backend(0x1201, config_at(folder + "/"), VitureModel::Beast, &fake);
  ASSERT_TRUE(backend) << backend.error().text();
  EXPECT_EQ(fake.requested_product(), 0x1201);
}

TEST_F(KitBackendTest, SelectionPrefersTheKit) {
  ar_drivers::testing::SimulatedHid hid;
  ar_drivers::testing::SimulatedUsbBus usb;
  const HidManager manager(hid, usb);
  const FakeKitOpener fake(SessionScript{.serial_number = "VB42"});
  // The pause function does nothing, so a pause asked for through this context costs no time.
  const VitureContext context{manager, &fake, [](auto) {}};
  auto backend = select_viture_driver(context, 0x1201, config_at(testing::fake_kit_folder()),
                                      VitureModel::Beast);
  ASSERT_TRUE(backend) << backend.error().text();
  EXPECT_EQ(log.texts("ar_drivers::viture"),
            std::vector<std::string>{"Using official Viture driver"});
  VitureDevice device(std::move(*backend), 0x1201, VitureModel::Beast);
  EXPECT_EQ(device.name(), "Viture Beast");
  // The serial number comes from the session the opener filled in, having passed through the
  // backend to the device.
  EXPECT_EQ(device.serial_number().value(), std::optional<std::string>("VB42"));
}

// Each expected list pairs a setting with its upper limit, or nullopt where no range is given. The
// lists are compared in order, so the order of supported_settings is tested too.
TEST_F(KitBackendTest, SettingsByModelAndNativeMode) {
  struct Case {
    const char* what;
    std::optional<VitureModel> model;
    std::uint32_t native_support;
    std::int32_t native_mode;
    std::vector<std::pair<Kind, std::optional<std::int32_t>>> expected;
  };
  // Shared by two cases, since a native mode query that fails (-2) must give the same settings as
  // one that answers 0.
  const std::vector<std::pair<Kind, std::optional<std::int32_t>>> beast_without_native_modes = {
      {Kind::Brightness, 8},
      {Kind::Volume, 15},
      {Kind::ElectrochromicFilm, 8},
      {Kind::DisplayMode, std::nullopt}};
  const std::vector<Case> cases = {
      {"One Lite",
       VitureModel::OneLite,
       0,
       1,
       {{Kind::ElectrochromicFilm, 1}, {Kind::DisplayMode, std::nullopt}}},
      {"Beast, native on",
       VitureModel::Beast,
       1,
       1,
       {{Kind::Brightness, 8},
        {Kind::Volume, 15},
        {Kind::ElectrochromicFilm, 8},
        {Kind::NativeDofMode, std::nullopt},
        {Kind::NativeDisplayMode, std::nullopt},
        {Kind::NativeDisplaySize, std::nullopt},
        {Kind::NativeDisplayDistance, 10}}},
      {"Beast, native off", VitureModel::Beast, 1, 0, beast_without_native_modes},
      {"Beast, native mode failing", VitureModel::Beast, 1, -2, beast_without_native_modes},
      {"One",
       VitureModel::One,
       0,
       1,
       {{Kind::Brightness, 6},
        {Kind::Volume, 7},
        {Kind::ElectrochromicFilm, 1},
        {Kind::DisplayMode, std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit.set_result("xr_device_provider_native_get_mode", c.native_mode);
    // The backend dies at the end of each round, and its teardown joins the callback thread. The
    // next round could not start another one otherwise.
    const auto backend = open(SessionScript{.native_support = c.native_support}, c.model);
    std::vector<std::pair<Kind, std::optional<std::int32_t>>> answered;
    for (const Kind kind : backend->supported_settings()) {
      answered.emplace_back(kind, backend->setting_range(kind));
    }
    EXPECT_EQ(answered, c.expected);
  }
}

// Covers the two ways a reading can fail: a negative result from the kit, and a result that is no
// known value, such as DOF mode 7.
TEST_F(KitBackendTest, ReadingSettings) {
  kit.set_result("xr_device_provider_native_get_mode", 1);
  // 0x10C is 268, and its low byte 0x0C is the 12 expected below.
  kit.set_result("xr_device_provider_get_volume_level", 0x10C);  // low byte used
  kit.set_result("xr_device_provider_native_get_display_mode", 0x40);
  kit.set_result("xr_device_provider_get_brightness_level", -2);
  kit.set_result("xr_device_provider_native_get_dof", 7);
  // With native support this level reads as step 2; the next test reads the same 0.3 as 1.
  kit.set_film_level(0.3f);
  auto backend = open(SessionScript{.native_support = 1}, VitureModel::Beast);
  EXPECT_EQ(backend->read_setting(Kind::Volume), GlassSetting(setting::Volume{12}));
  EXPECT_EQ(backend->read_setting(Kind::NativeDisplayMode),
            GlassSetting(setting::NativeDisplayMode{DisplayMode::UltraWide}));
  EXPECT_EQ(backend->read_setting(Kind::ElectrochromicFilm),
            GlassSetting(setting::ElectrochromicFilm{2}));
  EXPECT_EQ(backend->read_setting(Kind::Brightness).error().text(), "USB unavailable (-2)");
  EXPECT_EQ(backend->read_setting(Kind::NativeDofMode).error().text(),
            "Unknown native DOF mode: 7");
  EXPECT_EQ(backend->read_setting(Kind::DisplayMode).error().kind(),
            DeviceError::Kind::NotSupported);  // the native modes are on

  kit.set_result("xr_device_provider_get_film_mode", -5);
  EXPECT_EQ(backend->read_setting(Kind::ElectrochromicFilm).error().text(), "no data (-5)");
}

// A level between 0 and 1 must count as on: 0.3 gives 1, not 0.
TEST_F(KitBackendTest, FilmWithoutNativeSupportIsOnOrOff) {
  kit.set_film_level(0.3f);
  auto backend = open(SessionScript{}, VitureModel::Pro);
  EXPECT_EQ(backend->read_setting(Kind::ElectrochromicFilm),
            GlassSetting(setting::ElectrochromicFilm{1}));
}

TEST_F(KitBackendTest, ApplyingSettings) {
  auto backend = open(SessionScript{}, VitureModel::Beast);
  const std::size_t before = calls().size();
  struct Case {
    GlassSetting setting;
    std::optional<std::string> call;  // none: refused without a kit call
  };
  // UltraWide is refused as a plain display mode but accepted as a native one, where it is sent as
  // 64. HalfSBS is refused in both places.
  const std::vector<Case> cases = {
      {setting::Brightness{7}, "xr_device_provider_set_brightness_level(7)"},
      {setting::Volume{15}, "xr_device_provider_set_volume_level(15)"},
      {setting::DisplayMode{DisplayMode::StereoHighRefreshRate},
       "xr_device_provider_set_display_mode(69)"},
      {setting::DisplayMode{DisplayMode::HalfSBS}, std::nullopt},
      {setting::DisplayMode{DisplayMode::UltraWide}, std::nullopt},
      {setting::ElectrochromicFilm{1}, "xr_device_provider_set_film_mode(1)"},
      {setting::NativeDofMode{common_kvo::NativeDofMode::SmoothFollow},
       "xr_device_provider_native_set_dof(2)"},
      {setting::NativeDisplaySize{common_kvo::NativeDisplaySize::Ultra},
       "xr_device_provider_native_set_display_size(4)"},
      {setting::NativeDisplayMode{DisplayMode::UltraWide},
       "xr_device_provider_native_set_display_mode(64)"},
      {setting::NativeDisplayMode{DisplayMode::HalfSBS}, std::nullopt},
      {setting::NativeDisplayDistance{10}, "xr_device_provider_native_set_display_distance(10)"},
  };
  // Starts from the calls made while opening. Each accepted setting adds one line, so comparing
  // the whole log also proves that the refused ones never reached the kit.
  Calls expected = calls();
  for (const Case& c : cases) {
    const auto applied = backend->apply_setting(c.setting);
    EXPECT_EQ(applied.has_value(), c.call.has_value()) << json::to_json(c.setting);
    if (!applied) {
      EXPECT_EQ(applied.error().kind(), DeviceError::Kind::NotSupported);
    }
    if (c.call) expected.push_back(*c.call);
  }
  EXPECT_EQ(calls(), expected);
  EXPECT_GT(calls().size(), before);

  // For a setter a positive result is an error as well, unlike the getters, where it carries the
  // value.
  kit.set_result("xr_device_provider_set_volume_level", 5);
  EXPECT_EQ(backend->apply_setting(setting::Volume{3}).error().text(),
            "unknown Viture SDK error (5)");
}

TEST_F(KitBackendTest, PosePollingReplacesEventsFromTheKitThreads) {
  kit.set_pose(kPose);
  // Two deliveries give two orientation events without a position. The two reads below must return
  // the polled pose in their place.
  auto backend = open(SessionScript{.carina_active = true, .pose_polling = true, .deliveries = 2},
                      VitureModel::Beast);
  EXPECT_EQ(backend->read_event(), GlassesEvent(kPoseEvent));
  EXPECT_EQ(backend->read_event(), GlassesEvent(kPoseEvent));
  const glasses_event::VitureStatistics statistics{true, "fps 60"};
  // Sent through the opener's own sender, after both deliveries have been read, so the next read
  // must get it.
  ASSERT_TRUE(opener->events()->send(statistics));
  EXPECT_EQ(backend->read_event(), GlassesEvent(statistics));  // never replaced
  // Two poses have been read by now, but the message is logged once.
  EXPECT_EQ(texts_at(Level::info), std::vector<std::string>{"Viture: Pose initialized"});

  backend->reset_pose(ResetPose{kPose});
  // fmt prints the shortest form of a float, so 1.0f appears as 1 and 0.1f as 0.1.
  EXPECT_EQ(calls().back(), "xr_device_provider_reset_origin_carina(0.1, 0.2, 0.3, 1, 0, 0, 0)");
  // No event within the wait: the kit's pose all the same.
  EXPECT_EQ(backend->read_event(), GlassesEvent(kPoseEvent));
  // A reset makes the next good pose count as the first again, hence the second "Pose
  // initialized".
  EXPECT_EQ(texts_at(Level::info),
            (std::vector<std::string>{"Viture: Pose initialized", "Viture: Pose reset",
                                      "Viture: Pose initialized"}));

  // Without a pose the reset goes through reset_pose_carina instead of reset_origin_carina, so the
  // failure is set on that entry point.
  kit.set_result("xr_device_provider_reset_pose_carina", -10);
  backend->reset_pose(ResetPose{});
  EXPECT_EQ(log.records().back(), (LogRecord{"ar_drivers::viture::viture_official", Level::err,
                                             "Failed to reset pose: -10"}));
}

TEST_F(KitBackendTest, FailedPosesLeaveTheEvents) {
  // The call itself returns 0 and just the status is -5, so the status alone must be enough to
  // reject the pose.
  kit.set_pose(kPose, -5);
  auto backend = open(SessionScript{.carina_active = true, .pose_polling = true, .deliveries = 1},
                      VitureModel::Beast);
  // The delivery with n = 0 comes through unchanged, its position still empty.
  EXPECT_EQ(backend->read_event(),
            GlassesEvent(glasses_event::Orientation{std::nullopt, Quat{1, 0, 0, 0}}));
  // The channel is now empty and the pose still bad, so there is nothing to return and the read
  // times out.
  EXPECT_EQ(backend->read_event().error().kind(), DeviceError::Kind::PacketTimeout);
}

TEST_F(KitBackendTest, EventsAndCameraFramesFromTheKitThread) {
  auto backend = open(SessionScript{.deliveries = 3}, VitureModel::Luma);
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(backend->read_event(),
              GlassesEvent(glasses_event::Orientation{
                  std::nullopt, Quat{1, static_cast<float>(n) / 100.0f, 0, 0}}));
  }
  // The kit's thread sends each frame after its event.
  const auto next_frame = [&] {
    CameraFramePoll frame = backend->poll_camera_frame();
    for (int wait = 0; wait < 200 && std::holds_alternative<NoCameraFrame>(frame); ++wait) {
      std::this_thread::sleep_for(5ms);
      frame = backend->poll_camera_frame();
    }
    return frame;
  };
  for (int n = 0; n < 3; ++n) {
    CameraFrame frame;
    frame.fill(static_cast<std::uint8_t>(n));
    EXPECT_EQ(next_frame(), CameraFramePoll(frame));
  }
  EXPECT_EQ(backend->poll_camera_frame(), CameraFramePoll(NoCameraFrame{}));
}

TEST_F(KitBackendTest, AClosedEventChannelIsTheEndOfTheGlasses) {
  auto backend = open(SessionScript{}, VitureModel::Pro);
  // With the shutdown flag set, an open but empty channel must still read as a timeout and not as
  // a disconnect.
  set_driver_shutdown();
  EXPECT_EQ(backend->read_event().error().kind(), DeviceError::Kind::PacketTimeout);
  // The flag is global to the process and would otherwise leak into later tests.
  clear_driver_shutdown();
  // The script makes no deliveries, so the callback context holds no event sender. This was the
  // last one, and dropping it closes the channel.
  opener->events().reset();
  const auto event = backend->read_event();
  ASSERT_FALSE(event);
  EXPECT_EQ(event.error().text(), "Viture event channel disconnected");
}

TEST_F(KitBackendTest, TeardownUndoesTheStartUpInReverse) {
  auto backend = open(
      SessionScript{
          .teardown = {true, true, true, 3}, .deliveries = 1, .start_up = StartUpThread::Finishing},
      VitureModel::Beast);
  backend.reset();
  const Calls all = calls();
  const Calls teardown = {"xr_device_provider_close_imu(3)", "xr_device_provider_stop()",
                          "callback thread joined", "xr_device_provider_shutdown()",
                          "xr_device_provider_destroy()"};
  // Five teardown lines and at least the start-up thread's note; this guards the iterator
  // arithmetic below.
  ASSERT_GE(all.size(), teardown.size() + 1);
  EXPECT_EQ(Calls(all.end() - static_cast<std::ptrdiff_t>(teardown.size()), all.end()), teardown);
  // Searches only the part before the teardown lines: the backend has to wait for the start-up
  // thread before its first teardown call.
  EXPECT_NE(std::find(all.begin(), all.end() - static_cast<std::ptrdiff_t>(teardown.size()),
                      "start-up thread finished"),
            all.end() - static_cast<std::ptrdiff_t>(teardown.size()));
  EXPECT_EQ(log.texts("ar_drivers::viture::viture_official").back(), "Viture provider torn down");
  // An ordinary teardown asks for no pause, unlike the one at application exit.
  EXPECT_TRUE(pauses.empty());
}

TEST_F(KitBackendTest, TeardownGoesOnlyAsFarAsTheStartUpCame) {
  // Just the first flag is set, so the IMU and stop steps must be left out. The callback thread
  // then keeps waiting until the fixture's kit is reset.
  auto backend = open(SessionScript{.teardown = {true, false, false, 0}}, VitureModel::Beast);
  const std::size_t before = calls().size();
  backend.reset();
  EXPECT_EQ(calls_since(before),
            (Calls{"xr_device_provider_shutdown()", "xr_device_provider_destroy()"}));

  // The teardown flags keep their defaults here, so it is the null provider alone that prevents
  // the calls. No callback thread is started either, which matters because the one from the first
  // half has not been joined yet.
  auto without_provider = open(SessionScript{.without_provider = true}, VitureModel::Beast);
  const std::size_t after = calls().size();
  without_provider.reset();
  EXPECT_EQ(calls().size(), after);
}

TEST_F(KitBackendTest, AtApplicationExitWithTrackingTheProviderIsNotDestroyed) {
  auto backend = open(SessionScript{.carina_active = true}, VitureModel::Beast);
  const std::size_t before = calls().size();
  // Must be set before the backend is destroyed, since the teardown is what depends on it.
  set_driver_shutdown();
  backend.reset();
  clear_driver_shutdown();
  EXPECT_EQ(calls_since(before),
            (Calls{"xr_device_provider_close_imu(2)", "xr_device_provider_stop()",
                   "callback thread joined", "xr_device_provider_shutdown()"}));
  const auto lines = log.texts("ar_drivers::viture::viture_official");
  // Second from the end, as the teardown writes one more record after this one.
  EXPECT_EQ(lines.at(lines.size() - 2),
            "Skipping xr_device_provider_destroy on Carina app exit; libcarina_vio finalizes at "
            "process exit");
  // Recorded by the fixture and not slept, so the test does not take the extra 200 ms.
  EXPECT_EQ(pauses, std::vector{200ms});
}

TEST_F(KitBackendTest, TeardownWaitsThreeSecondsForAStuckStartUpThread) {
  auto backend = open(SessionScript{.start_up = StartUpThread::Stuck}, VitureModel::Beast);
  const auto started = std::chrono::steady_clock::now();
  // This wait is real time: it does not go through the pause function, so the test takes at least
  // three seconds.
  backend.reset();
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, 3s);
  EXPECT_LT(waited, 5s);
  EXPECT_EQ(texts_at(Level::warn),
            std::vector<std::string>{
                "Timed out after 3s waiting for background thread; continuing teardown"});
  // Destroy is still the last line because the stuck thread has not written its note yet.
  EXPECT_EQ(calls().back(), "xr_device_provider_destroy()");

  // The thread still has to call into the kit library, so it is released and awaited here, for up
  // to 200 rounds of 5 ms, before the fixture lets the library go.
  opener->release_start_up_thread();
  for (int wait = 0; wait < 200 && calls().back() != "start-up thread finished"; ++wait) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(calls().back(), "start-up thread finished");
}

}  // namespace
}  // namespace ar_drivers::viture
