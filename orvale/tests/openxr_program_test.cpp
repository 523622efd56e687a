// The engine with the OpenXR device kind under an Xvfb of its own, against the test runtime
// through the loader, the OpenXR and Vulkan validation layers on: the panel of a monitor painted
// red shows in both eyes, and the session starts and ends with the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <stb/stb_image.h>
#include <glm/matrix.hpp>

#include "desktop_testing/private_x_server.h"
#include "display_records.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"
#include "xr_core/camera.h"

namespace orvale::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;

// The desktop's id of the monitor named RIGHT (a monitor without outputs is known by its name).
constexpr std::uint32_t kRightMonitorId = 2610419589u;

// The id, the name and the 1920 agree with the monitor that the fixture sets up with xrandr at
// offset +1920; change them together, as start() passes this record as the one monitor to render.
std::string right_monitor_record() {
  return display_record(kRightMonitorId, "RIGHT", 1920, false);
}

// Counts places where the text occurs, not whole lines. The search resumes one character after
// each hit, so overlapping hits count too: "aa" is found twice in "aaa".
std::size_t count_of(const std::string& text, std::string_view line) {
  std::size_t count = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
    ++count;
  return count;
}

// A decoded picture, four bytes a pixel without padding, rows from the top down.
struct View {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  // The point is in pixels from the top-left corner and must lie inside the picture, as nothing is
  // checked here. Fractions are cut off: in a 320 wide view (10.7, 2.9) is pixel 2 * 320 + 10 =
  // 650, whose bytes start at 2600.
  std::array<int, 4> at(glm::vec2 point) const {
    const std::size_t i =
        static_cast<std::size_t>(point.y) * width + static_cast<std::size_t>(point.x);
    return {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
  }
};

// Gives nothing when the file is absent or cannot be decoded, which the polling callers take as
// "not yet" and try again.
std::optional<View> read_view(const std::filesystem::path& file) {
  View view;
  int channels = 0;
  // The last argument makes stb deliver four channels whatever the file holds, so the stride of 4
  // in View::at is right; `channels` only receives the file's own count.
  std::uint8_t* pixels = stbi_load(file.c_str(), &view.width, &view.height, &channels, 4);
  if (pixels == nullptr) return std::nullopt;
  view.rgba.assign(pixels, pixels + view.width * view.height * 4);
  stbi_image_free(pixels);
  return view;
}

// Where the test runtime's eye (its fields of view, the head 1.6 m over the stage's floor, eyes
// 63 mm apart) sees a point given in the stage.
glm::vec2 in_eye(int eye, glm::vec3 point, int width, int height) {
  // These limits are the left eye's. The right eye gets them mirrored, -0.70 to 0.80, so a point
  // straight ahead falls right of the middle in the left eye and left of it in the right eye.
  const float left = -0.80f, right = 0.70f, up = 0.75f, down = -0.72f;
  const glm::mat4 projection = eye == 0
                                   ? xr_core::calculate_projection(0.1f, left, right, down, up)
                                   : xr_core::calculate_projection(0.1f, -right, -left, down, up);
  // Half of the 63 mm to each side. The eyes look along -z without rotation, so subtracting this
  // position is the whole view transform.
  const glm::vec3 eye_position(eye == 0 ? -0.0315f : 0.0315f, 1.6f, 0.0f);
  const glm::vec4 clip = projection * glm::vec4(point - eye_position, 1.0f);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // Maps -1..1 to pixels and turns y over, since picture rows count downwards: (0.5, 0.5) in a
  // 320x240 view becomes (240, 60). A point outside the field of view gives a position outside the
  // picture, which View::at must not be given.
  return {(ndc.x + 1) / 2 * width, (1 - ndc.y) / 2 * height};
}

::testing::AssertionResult near(std::array<int, 4> seen, std::array<int, 4> expected) {
  // Each channel may be off by up to 2, which leaves room for rounding in the colour conversions:
  // 126 to 130 pass for 128. Alpha is compared like the colours.
  for (int c = 0; c < 4; ++c) {
    if (std::abs(seen[c] - expected[c]) > 2) {
      return ::testing::AssertionFailure()
             << fmt::format("({}, {}, {}, {})", seen[0], seen[1], seen[2], seen[3]);
    }
  }
  return ::testing::AssertionSuccess();
}

// Two monitors: the engine's window goes to the primary one on the left, the right one is
// painted red with a grey (#808080) top-left corner and shown as the one panel.
class OpenXrEngine : public ::testing::Test {
 protected:
  // The members, the X server among them, are built before this body runs, so the monitors and the
  // painted windows are set up before a test calls start().
  OpenXrEngine() {
    // The geometry is width in pixels/millimetres by height in pixels/millimetres, then the
    // offset. The third value is xrandr's list of outputs: LEFT gets the output called "screen",
    // RIGHT gets none and is therefore known by its name.
    for (auto [name, geometry, primary] :
         {std::tuple{"LEFT", "1920/508x1080/286+0+0", "screen"},
          std::tuple{"RIGHT", "1920/508x1080/286+1920+0", "none"}}) {
      auto set = platform::testing::run_to_end(
          "xrandr", {"-display", server.display(), "--setmonitor", name, geometry, primary});
      // The ASSERT macros cannot be used in a constructor, so a failed xrandr is recorded and the
      // setup goes on.
      EXPECT_EQ(set.status, 0) << set.standard_error;
    }
    // Side by side, so that no window covers another.
    paint("#808080", "480x270+1920+0");
    // The three windows tile RIGHT exactly: 480 + 1440 = 1920 across and 270 + 810 = 1080 down.
    // The grey one's middle, (240, 135), is an eighth of the way in from the left and the top,
    // which on the 3.33 m by 1.875 m panel is 1.25 m left of and 0.703 m above the centre:
    // kGreyPoint. Change the geometry and that point together.
    paint("red", "1440x270+2400+0");
    paint("red", "1920x810+1920+270");
  }
  // With the same colour for the logo and its background, the xlogo window is one flat area. The
  // process is kept in `painters` so that it stays for the whole test.
  void paint(const char* colour, const char* geometry) {
    painters.push_back(std::make_unique<ChildProcess>(
        "xlogo", std::vector<std::string>{"-display", server.display(), "-bg", colour, "-fg",
                                          colour, "-geometry", geometry}));
  }
  // The scenario file is written in a block of its own, so it is closed and flushed before the
  // engine starts. `immersive_assets` goes unescaped between the brackets of a JSON array: pass
  // JSON objects, or nothing for an empty array. Without a manifest the loader is pointed at the
  // test runtime.
  void start(const std::string& scenario, std::optional<std::string> manifest = std::nullopt,
             const std::string& immersive_assets = "") {
    { std::ofstream(out.path() / "scenario.json") << scenario; }
    engine.emplace(
        ORVALE_PROGRAM,
        std::vector<std::string>{
            "--ar-device-type", R"("OpenXR")", "--json",
            fmt::format(R"({{"initial_rendering_monitors":[{}],"immersive_assets":[{}]}})",
                        right_monitor_record(), immersive_assets)},
        platform::testing::EnvironmentChanges{
            {"DISPLAY", server.display()},
            {"XDG_CONFIG_HOME", home.path().string()},
            {"SPDLOG_LEVEL", std::nullopt},
            {"XR_RUNTIME_JSON", manifest.value_or(OPENXR_TEST_RUNTIME_MANIFEST)},
            {"XR_TEST_RUNTIME_SCENARIO", (out.path() / "scenario.json").string()},
            {"XR_TEST_RUNTIME_OUT", out.path().string()}});
  }
  // Standard output comes first and standard error after it, so positions in this text do not show
  // the order in time between the two. Checks of order use one stream.
  std::string output() const { return engine->standard_output() + engine->standard_error(); }
  // Reads the whole log anew each time, and gives an empty text while there is no file, so it can
  // be polled from the start.
  std::string calls() const {
    std::ifstream log(out.path() / "calls.log");
    return {std::istreambuf_iterator<char>(log), {}};
  }
  // Waits until the output holds `line` `times` times.
  ::testing::AssertionResult wait_for(std::string_view line, std::size_t times = 1) {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    // Counts from the engine's start, not from this call: waiting for a second session's state
    // needs `times` = 2.
    while (count_of(output(), line) < times) {
      // Also the pause between two looks at the output. An engine that ends early fails the wait
      // at once instead of after the two minutes.
      if (engine->wait_for_exit(20ms)) return ::testing::AssertionFailure() << output();
      if (std::chrono::steady_clock::now() > deadline) {
        return ::testing::AssertionFailure() << "no " << line << " in:\n" << output();
      }
    }
    return ::testing::AssertionSuccess();
  }
  // Waits until the calls log holds `call` `times` times.
  ::testing::AssertionResult wait_for_call(std::string_view call, std::size_t times) {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    // The log is read while the engine still runs, so it may hold more than `times` calls by the
    // time the caller reads it.
    while (count_of(calls(), call) < times) {
      if (engine->wait_for_exit(20ms)) return ::testing::AssertionFailure() << output();
      if (std::chrono::steady_clock::now() > deadline) {
        return ::testing::AssertionFailure() << "no " << call << " in the calls log";
      }
    }
    return ::testing::AssertionSuccess();
  }
  // Frames until both eyes show the red panel at its centre and the grey at its corner.
  ::testing::AssertionResult eyes_see_the_panel() {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    for (;;) {
      // The pictures are read again in each round. The right eye is looked at only once the left
      // one matches, and a picture that cannot be read yet counts as no match. The points scale
      // with each picture's own size, so scenarios may choose other view sizes.
      bool both = true;
      for (int eye = 0; eye < 2 && both; ++eye) {
        auto view = read_view(out.path() / fmt::format("view-{}.png", eye));
        both = view &&
               near(view->at(in_eye(eye, kPanelCentre, view->width, view->height)),
                    {255, 0, 0, 255}) &&
               near(view->at(in_eye(eye, kGreyPoint, view->width, view->height)),
                    {128, 128, 128, 255});
      }
      if (both) return ::testing::AssertionSuccess();
      if (engine->wait_for_exit(50ms)) return ::testing::AssertionFailure() << output();
      if (std::chrono::steady_clock::now() > deadline) {
        return ::testing::AssertionFailure() << "the eyes do not see the red panel";
      }
    }
  }
  void end_with_sigterm() {
    // Without a handler of the engine's own, SIGTERM would kill the process and the clean ending
    // could not be tested. A failure here returns from this helper only; the test's body goes on.
    ASSERT_TRUE(engine->catches(SIGTERM));
    engine->send_signal(SIGTERM);
    EXPECT_EQ(engine->wait_for_exit(60s), 0) << output();
  }

  // One panel in OpenXR mode: 5 m in front of the stage's origin.
  const glm::vec3 kPanelCentre{0.0f, 0.0f, -5.0f};
  // The middle of the grey corner (the panel is 3.33 m by 1.875 m).
  const glm::vec3 kGreyPoint = kPanelCentre + glm::vec3(-1.25f, 0.703f, 0.0f);
  // Wide enough for both monitors of 1920. The order of these members matters, as they are
  // destroyed in reverse: the engine goes first, then its directories and the painters, and the X
  // server they draw on last.
  desktop::testing::PrivateXServer server{"3840x1080x24"};
  std::vector<std::unique_ptr<ChildProcess>> painters;
  const platform::testing::TempDir home{"orvale-openxr-home"};
  const platform::testing::TempDir out{"orvale-openxr-out"};
  std::optional<ChildProcess> engine;
};

TEST_F(OpenXrEngine, ShowsThePanelInBothEyesAndEndsTheSessionOnSigterm) {
  start(R"({"view_width": 320, "view_height": 240, "blend_modes": [1, 2, 3]})");
  ASSERT_TRUE(wait_for("entered XR state FOCUSED"));
  ASSERT_TRUE(eyes_see_the_panel());
  const std::string started = output();
  EXPECT_EQ(count_of(started, "Loaded OpenXR runtime: openxr_test_runtime 1.2.3"), 1u);
  EXPECT_EQ(count_of(started, "Using system: Tarn test HMD"), 1u);
  for (int eye = 0; eye < 2; ++eye) {
    auto view = read_view(out.path() / fmt::format("view-{}.png", eye));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->width, 320);
    EXPECT_EQ(view->height, 240);
    // Two opposite corners lie outside the panel and must be fully transparent, alpha included,
    // where the blend mode lets the surroundings show.
    EXPECT_TRUE(near(view->at({0, 0}), {0, 0, 0, 0})) << "eye " << eye;
    EXPECT_TRUE(near(view->at({319, 239}), {0, 0, 0, 0})) << "eye " << eye;
  }
  // Works on the projection helper alone and reads no picture. It makes sure that the points
  // matched above really differ between the eyes in the expected direction.
  EXPECT_GT(in_eye(0, kPanelCentre, 320, 240).x, in_eye(1, kPanelCentre, 320, 240).x)
      << "the left eye sees the panel further right";
  const std::string log = calls();
  // 43 is VK_FORMAT_R8G8B8A8_SRGB; the space after it keeps longer numbers from matching.
  EXPECT_NE(log.find("format=43 "), std::string::npos) << "Rgba8UnormSrgb";
  EXPECT_NE(log.find("layers=1 views=2 blend=3)"), std::string::npos)
      << "alpha blend, offered last";
  EXPECT_EQ(log.find("views=1"), std::string::npos) << "one projection layer of two views";
  // The counts are equal only if each " views=2 " directly follows " layers=1".
  EXPECT_EQ(count_of(log, " views=2 "), count_of(log, " layers=1 views=2 "))
      << "the projection is a frame's only layer";

  end_with_sigterm();
  // One stream only, as the order of the lines is checked.
  const std::string& printed = engine->standard_output();
  const std::size_t stopping = printed.find("entered XR state STOPPING");
  // Searching from STOPPING on skips an IDLE printed at the session's start. If STOPPING is
  // missing, the search from npos finds nothing either, so the later checks fail as well.
  const std::size_t idle = printed.find("entered XR state IDLE", stopping);
  EXPECT_NE(stopping, std::string::npos) << printed;
  EXPECT_NE(idle, std::string::npos) << printed;
  EXPECT_NE(printed.find("entered XR state EXITING", idle), std::string::npos) << printed;
  const std::string ended = calls();
  std::size_t at = 0;
  for (std::string_view call : {"xrRequestExitSession(", "xrEndSession(", "xrDestroySwapchain(",
                                "xrDestroySession(", "xrDestroyInstance("}) {
    // Each search starts where the former call was found, so the calls must appear in this order.
    // Once one is missing, `at` stays npos and those after it fail too.
    at = ended.find(call, at);
    EXPECT_NE(at, std::string::npos) << call << " in order";
  }
  // Holds only for the log of an ended engine: while it runs, a frame may have been waited for and
  // not yet ended.
  EXPECT_EQ(count_of(ended, "xrWaitFrame("), count_of(ended, "xrEndFrame("));
  EXPECT_EQ(count_of(output(), "[error]"), 0u) << output();
  EXPECT_EQ(count_of(output(), "VUID"), 0u) << output();
}

// A Radiance image of flat RGBE pixels: `upper` over the top half, `lower` below (each channel
// 0 or 1).
void write_radiance(const std::filesystem::path& file, int width, int height,
                    std::array<std::uint8_t, 3> upper, std::array<std::uint8_t, 3> lower) {
  std::ofstream image(file, std::ios::binary);
  // "-Y height +X width" means rows from the top down and pixels from left to right, so the first
  // rows written are the sky's upper half.
  image << "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " << height << " +X " << width << "\n";
  for (int y = 0; y < height; ++y) {
    const auto& colour = y < height / 2 ? upper : lower;
    for (int x = 0; x < width; ++x) {
      // No row may begin with the bytes 2, 2, which mark run-length coding. With 0 and 128 as the
      // only mantissas, the reader takes the pixels as flat.
      for (std::uint8_t channel : colour)
        image.put(static_cast<char>(channel != 0 ? 128 : 0));
      image.put(static_cast<char>(129));  // mantissa 128 at exponent 1: 1.0
    }
  }
}

TEST_F(OpenXrEngine, BothEyesSeeTheEnvironmentImageAroundThePanel) {
  const auto sky = home.path() / "sky.hdr";
  // Green above the horizon and blue below: rows 0 to 15 of the 32 are green.
  write_radiance(sky, 64, 32, {0, 1, 0}, {0, 0, 1});
  start(R"({"view_width": 320, "view_height": 240})", std::nullopt,
        fmt::format(R"({{"name":"sky","path":"{}"}})", sky.string()));
  ASSERT_TRUE(wait_for("entered XR state FOCUSED"));
  ASSERT_TRUE(eyes_see_the_panel());
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  const glm::vec3 above = kPanelCentre + glm::vec3(0.0f, 3.4f, 0.0f);  // 20° over the eyes
  // At y = -1.5, below the panel's lower edge at about -0.94, and some 32° under the eyes, which
  // is still inside the field of view.
  const glm::vec3 below = kPanelCentre - glm::vec3(0.0f, 1.5f, 0.0f);
  const auto seen = [&](int eye, glm::vec3 point) {
    auto view = read_view(out.path() / fmt::format("view-{}.png", eye));
    // Stands for a picture that cannot be read. The -1 of the alpha channel is far from 255, so it
    // matches none of the expected colours.
    return view ? view->at(in_eye(eye, point, view->width, view->height))
                : std::array<int, 4>{-1, -1, -1, -1};
  };
  const auto sees = [&](int eye, glm::vec3 point, std::array<int, 4> colour) {
    return bool(near(seen(eye, point), colour));
  };
  // The panel may show before the environment does, so the pictures are polled again until all
  // four points match.
  while (!(sees(0, above, {0, 255, 0, 255}) && sees(1, above, {0, 255, 0, 255}) &&
           sees(0, below, {0, 0, 255, 255}) && sees(1, below, {0, 0, 255, 255}))) {
    ASSERT_FALSE(engine->wait_for_exit(50ms)) << output();
    ASSERT_LT(std::chrono::steady_clock::now(), deadline)
        << "no environment in the eyes: " << ::testing::PrintToString(seen(0, above)) << " above, "
        << ::testing::PrintToString(seen(0, below)) << " below\n"
        << output();
  }
  // Checked after the sky has appeared, since only then could the sky cover the panel.
  EXPECT_TRUE(sees(0, kPanelCentre, {255, 0, 0, 255})) << "the panel stays in front";
  end_with_sigterm();
  EXPECT_EQ(count_of(output(), "[error]"), 0u) << output();
}

// The names of the calls in the log that are among `names`, in order.
std::vector<std::string> calls_among(const std::string& log,
                                     std::initializer_list<std::string_view> names) {
  std::vector<std::string> found;
  for (std::size_t start = 0; start < log.size();) {
    // A last line without a newline ends at the log's end; `start` then passes the size and the
    // loop stops.
    const std::size_t end = std::min(log.find('\n', start), log.size());
    const std::string_view line(log.data() + start, end - start);
    // "xrSyncActions() -> XR_SUCCESS" gives "xrSyncActions". A whole name is compared, so
    // xrCreateAction does not stand for xrCreateActionSet.
    const std::string_view name = line.substr(0, line.find('('));
    if (std::ranges::find(names, name) != names.end()) found.emplace_back(name);
    start = end + 1;
  }
  return found;
}

TEST_F(OpenXrEngine, TheControllerActionsAreDeclaredSuggestedAttachedAndSyncedEveryFrame) {
  start(R"({"view_width": 160, "view_height": 120})");
  ASSERT_TRUE(wait_for("entered XR state FOCUSED"));
  // Twenty syncs give the twenty pairs of wait and sync that the size check below asks for.
  ASSERT_TRUE(wait_for_call("xrSyncActions(", 20));
  const std::string log = calls();
  EXPECT_EQ(count_of(log, "xrCreateActionSet(name=tarnxr_controllers) -> XR_SUCCESS"), 1u);
  for (std::string_view action :
       {"left_aim_pose type=pose", "right_aim_pose type=pose", "left_trigger type=float",
        "right_trigger type=float", "left_squeeze type=float", "right_squeeze type=float",
        "left_thumbstick type=vector2f", "right_thumbstick type=vector2f",
        "primary_button type=boolean", "secondary_button type=boolean"}) {
    EXPECT_EQ(count_of(log, fmt::format("xrCreateAction(name={}) -> XR_SUCCESS", action)), 1u)
        << action;
  }
  // Together with the ten names above, this rules out further actions. The parenthesis keeps
  // xrCreateActionSet out of the count.
  EXPECT_EQ(count_of(log, "xrCreateAction("), 10u);
  for (std::string_view suggestion :
       {"oculus/touch_controller count=12", "valve/index_controller count=10",
        "khr/simple_controller count=6"}) {
    EXPECT_EQ(count_of(log, fmt::format("xrSuggestInteractionProfileBindings(profile=/"
                                        "interaction_profiles/{}) -> XR_SUCCESS",
                                        suggestion)),
              1u)
        << suggestion;
  }
  EXPECT_EQ(count_of(log, "xrSuggestInteractionProfileBindings("), 3u);
  EXPECT_EQ(count_of(log, "xrAttachSessionActionSets() -> XR_SUCCESS"), 1u);
  // From the first sync on, each frame's wait is followed by one sync.
  auto frames = calls_among(log, {"xrWaitFrame", "xrSyncActions"});
  const auto first_sync = std::ranges::find(frames, "xrSyncActions");
  // Ensures that there is an entry before the first sync, which the next step keeps.
  ASSERT_NE(first_sync, frames.begin());
  // Drops the waits from before the actions were synced, except the one that belongs to the first
  // sync: wait, wait, wait, sync becomes wait, sync.
  frames.erase(frames.begin(), first_sync - 1);
  // The log was read while the engine ran, so it can end between a wait and its sync; that open
  // frame is dropped.
  while (frames.back() != "xrSyncActions")
    frames.pop_back();
  ASSERT_GE(frames.size(), 40u);
  for (std::size_t i = 0; i < frames.size(); ++i)
    EXPECT_EQ(frames[i], i % 2 == 0 ? "xrWaitFrame" : "xrSyncActions") << "call " << i;
  const std::string printed = output();
  for (std::string_view line :
       {"OpenXR Controller Actions initialized successfully",
        "OpenXR Controller Action Set attached", "attaching 1 sessions", "attached sessions!"}) {
    EXPECT_EQ(count_of(printed, line), 1u) << line << " in:\n" << printed;
  }
  end_with_sigterm();
  EXPECT_EQ(count_of(output(), "[error]"), 0u) << output();
}

TEST_F(OpenXrEngine, ALostSessionIsFollowedByANewOneThatRenders) {
  // At frame 30 the runtime announces that the session will be lost, so the first session has
  // rendered for a while before the second is needed.
  start(R"({"view_width": 160, "view_height": 120,
            "steps": [{"frame": 30, "session_state": "LOSS_PENDING"}]})");
  ASSERT_TRUE(wait_for("entered XR state LOSS_PENDING"));
  ASSERT_TRUE(wait_for("entered XR state FOCUSED", 2));
  ASSERT_TRUE(wait_for_call("xrCreateSession(", 2));
  // Frames of the second session with the projection layer.
  const std::size_t second = calls().rfind("xrCreateSession(");
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  while (calls().find("views=2", second) == std::string::npos) {
    ASSERT_FALSE(engine->wait_for_exit(20ms)) << output();
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the second session renders";
  }
  EXPECT_EQ(count_of(output(), "Failed to"), 0u) << output();
  // The controllers' set is attached to each session; the instance takes suggestions only once.
  EXPECT_EQ(count_of(calls(), "xrAttachSessionActionSets() -> XR_SUCCESS"), 2u);
  EXPECT_EQ(count_of(output(), "attached sessions!"), 2u) << output();
  // One message for each of the three controller profiles, which are suggested again with the
  // second session and refused.
  EXPECT_EQ(count_of(output(),
                     "Binding Suggested for an Action whith an ActionSet that was "
                     "already attached!"),
            3u)
      << output();
  // A pair of hands with each session, gone before it.
  EXPECT_EQ(count_of(calls(), "xrCreateHandTrackerEXT("), 4u);
  end_with_sigterm();
  EXPECT_EQ(count_of(calls(), "xrDestroySession("), 2u);
  // Counted after the engine's end, so it covers the second session's two trackers as well as the
  // first's.
  EXPECT_EQ(count_of(calls(), "xrDestroyHandTrackerEXT() -> XR_SUCCESS"), 4u);
}

TEST_F(OpenXrEngine, ASessionTheRuntimeEndsEndsTheEngine) {
  start(R"({"view_width": 160, "view_height": 120,
            "steps": [{"frame": 30, "session_state": "STOPPING"}]})");
  ASSERT_TRUE(wait_for("entered XR state EXITING"));
  // No signal is sent here: the engine must end by itself, and with status 0.
  EXPECT_EQ(engine->wait_for_exit(60s), 0) << output();
  EXPECT_EQ(count_of(output(), "OpenXR runtime ended the session"), 1u) << output();
  // Tells this ending from the one by SIGTERM, where the engine itself asks for the session to
  // end.
  EXPECT_EQ(count_of(calls(), "xrRequestExitSession("), 0u);
}

TEST_F(OpenXrEngine, WithoutAStageTheViewsStandInLocal) {
  start(R"({"view_width": 320, "view_height": 240, "stage": false})");
  ASSERT_TRUE(wait_for("entered XR state FOCUSED"));
  EXPECT_EQ(count_of(output(), "Error while creating reference space: "), 1u) << output();
  // In LOCAL the head is at the space's origin: the panel is 1.6 m higher in the eyes than over
  // the stage's floor.
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  for (;;) {
    auto view = read_view(out.path() / "view-0.png");
    // The added 1.6 m cancels the eye height that in_eye subtracts, so the centre is looked for
    // level with the eyes instead of 1.6 m below them.
    if (view && near(view->at(in_eye(0, kPanelCentre + glm::vec3(0.0f, 1.6f, 0.0f), view->width,
                                     view->height)),
                     {255, 0, 0, 255})) {
      break;
    }
    ASSERT_FALSE(engine->wait_for_exit(50ms)) << output();
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the panel is seen in LOCAL";
  }
  // In OpenXR's numbering of reference spaces 2 is LOCAL and 3 is STAGE.
  EXPECT_NE(calls().find("xrCreateReferenceSpace(type=2)"), std::string::npos);
  end_with_sigterm();
}

// OpenXR cannot start: the line says why, and the engine runs on with its window alone.
struct FailedStart {
  const char* name;
  const char* scenario;
  // True starts with the test runtime's manifest, false with a path at which the loader finds
  // none.
  bool manifest;
  // Part of the output that names this cause; it need not be a whole line.
  const char* line;
  // GoogleTest finds this by argument lookup and prints the case's name instead of the struct's
  // bytes.
  friend void PrintTo(const FailedStart& failure, std::ostream* out) { *out << failure.name; }
};

class OpenXrFailedStart : public OpenXrEngine, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(OpenXrFailedStart, TheWindowRunsOn) {
  const FailedStart& failure = GetParam();
  start(failure.scenario,
        failure.manifest ? std::nullopt : std::optional<std::string>("/nonexistent.json"));
  ASSERT_TRUE(wait_for(failure.line));
  // The renderer on a device of its own.
  ASSERT_TRUE(wait_for("[renderer] [info] Vulkan device \""));
  // Exactly one such message in each case, also where `line` is another text: the start is not
  // tried over and over.
  EXPECT_EQ(count_of(output(), "Failed to initialize openxr: "), 1u) << output();
  // The engine must still be running a second later, so the failure did not end it with a delay.
  // Only then is it stopped by the signal.
  EXPECT_FALSE(engine->wait_for_exit(1s)) << output();
  end_with_sigterm();
}

// The lambda makes each `name` the end of a test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Causes, OpenXrFailedStart,
    ::testing::Values(
        FailedStart{"NoRuntime", "{}", false, "Failed to initialize openxr: OpenXR error: "},
        FailedStart{"NoVulkanEnable2", R"({"extensions_off": ["XR_KHR_vulkan_enable2"]})", true,
                    "Failed to initialize openxr: No compatible backend available"},
        FailedStart{"Vulkan13AtLeast", R"({"min_vulkan_version": [1, 3, 0]})", true,
                    "OpenXR runtime requires Vulkan version > 1.3.0, < 2.0.0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenXrEngine, WithoutHandTrackingOnAnUnnamedSystemTheSessionRuns) {
  start(R"({"view_width": 160, "view_height": 120, "system_name": "",
            "extensions_off": ["XR_EXT_hand_tracking"]})");
  ASSERT_TRUE(wait_for("entered XR state FOCUSED"));
  EXPECT_EQ(count_of(output(),
                     "Extension \"XR_EXT_hand_tracking\" not available in the current "
                     "OpenXR runtime. Disabling extension."),
            1u)
      << output();
  EXPECT_EQ(count_of(output(), "Using system: <unnamed>"), 1u) << output();
  // Once for each hand; the session goes on without trackers.
  EXPECT_EQ(count_of(output(), "Handtracking Extension not loaded, Unable to create Handtracker!"),
            2u)
      << output();
  // The closing parenthesis fixes the end of the list: the Vulkan extension is the only one asked
  // for, and the unavailable hand tracking is left out rather than making the creation fail.
  EXPECT_EQ(
      count_of(calls(), "xrCreateInstance(application=TarnXR extensions=XR_KHR_vulkan_enable2)"),
      1u);
  end_with_sigterm();
}

}  // namespace
}  // namespace orvale::testing
