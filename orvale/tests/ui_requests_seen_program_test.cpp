// The built engine driven by a UI host written in Python, its requests' effects seen from outside:
// the engine window's picture read back through XGetImage, the pointer through xdotool, the
// settings files and the host's lines. The panels show xlogo windows filled with one colour,
// mapped before the engine so that its window covers them; Remote glasses fed by a Python
// OpenTrack sender.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "desktop_testing/private_x_server.h"
#include "opentrack_sender.h"
#include "output_text.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"
#include "settings_files.h"

namespace orvale::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildInput;
using platform::testing::ChildProcess;
using platform::testing::TempDir;

// The tests drive the engine one request at a time and compare pictures of the X screen taken
// before and after. `start` brings up the engine, a sender for its announced port and the host, in
// that order; `step` then hands the host one line and waits for its "done". The tests wait on
// `until`, which keeps draining both children while it polls a condition, and `settled` builds on
// it to return a measurement only when the picture stands still. Panels are told apart by colour
// alone, so the windows they show are plain red or blue.
constexpr auto kLongWait = 120s;  // for what takes a few seconds on an idle machine
constexpr int kWidth = 3840;      // the X screen, which the engine's window fills
constexpr int kHeight = 1080;

enum class Colour { red, blue };

// The pixels of one colour in a picture: their bounding box and count.
struct Extent {
  // The start values lie outside any picture, so the first pixel found sets all four edges. They
  // stay as they are when nothing is found, which makes two empty extents equal.
  int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
  long pixels = 0;
  // Both edges count: 100 to 198 gives 99. Without the test for zero pixels an empty extent would
  // give a huge negative width.
  int width() const { return pixels == 0 ? 0 : right - left + 1; }
  int height() const { return pixels == 0 ? 0 : bottom - top + 1; }
  // For an empty extent this is a number far outside the screen, so a caller has to check `pixels`
  // before comparing centres.
  int centre_x() const { return (left + right) / 2; }
  // Compares all edges and the count, so `settled` notices a change of a single sampled pixel.
  friend bool operator==(const Extent&, const Extent&) = default;
};

std::ostream& operator<<(std::ostream& out, const Extent& extent) {
  return out << extent.width() << "x" << extent.height() << "+" << extent.left << "+" << extent.top
             << " (" << extent.pixels << " px)";
}

// The screen's picture, taken anew by `grab`.
class Picture {
 public:
  // A failed connection leaves `display_` null; SetUp checks `open` before any test calls `grab`,
  // which needs the connection.
  explicit Picture(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
  ~Picture() {
    // XDestroyImage frees the pixel data along with the structure. The class owns both image and
    // connection.
    if (image_ != nullptr) XDestroyImage(image_);
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  // A copy would free the same image and close the same connection twice.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool open() const { return display_ != nullptr; }
  void grab() {
    // The old picture goes first, so at most one is held and anything measured from it must have
    // been read before.
    if (image_ != nullptr) XDestroyImage(image_);
    // The root window's image includes the visible windows on top of it, and so the engine's. The
    // rectangle has to lie within the screen, which holds because the server is created from the
    // same two constants.
    image_ =
        XGetImage(display_, DefaultRootWindow(display_), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
  }
  bool is(Colour colour, int x, int y) const {
    if (image_ == nullptr) return false;  // the grab failed
    const unsigned long pixel = XGetPixel(image_, x, y);
    // Takes red from the third byte, green from the second and blue from the lowest, as on a
    // 24-bit screen: 0xC01010 gives 192, 16, 16.
    const int r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
    // The limits leave room for dimmed or blended pixels: 192, 16, 16 still counts as red, while
    // white and grey count as neither colour.
    return colour == Colour::red ? r > 160 && g < 90 && b < 90 : b > 160 && r < 90 && g < 90;
  }
  // Every second pixel each way is looked at.
  Extent extent(Colour colour) const {
    Extent found;
    // `pixels` is therefore about a quarter of the real area: a full 960 x 540 rectangle counts
    // 480 * 270 = 129600. The edges are exact to about two pixels.
    for (int y = 0; y < kHeight; y += 2) {
      for (int x = 0; x < kWidth; x += 2) {
        if (!is(colour, x, y)) continue;
        found.left = std::min(found.left, x);
        found.right = std::max(found.right, x);
        found.top = std::min(found.top, y);
        found.bottom = std::max(found.bottom, y);
        ++found.pixels;
      }
    }
    return found;
  }
  // How many pixels of the column are of the colour.
  int column(Colour colour, int x) const {
    int count = 0;
    // Every row is read here, as the curvature test compares two columns to within a few pixels.
    for (int y = 0; y < kHeight; ++y)
      count += is(colour, x, y) ? 1 : 0;
    return count;
  }

 private:
  Display* display_;
  XImage* image_ = nullptr;
};

// An xlogo window of one colour; `record` is the UI host's record of it.
struct PatternWindow {
  // Foreground and background get the same colour, so the logo vanishes and the window is an even
  // rectangle.
  PatternWindow(const std::string& display, std::string_view name, std::string_view colour, int x,
                int y)
      : process("xlogo",
                {"-bg", std::string(colour), "-fg", std::string(colour), "-title",
                 std::string(name), "-geometry", fmt::format("960x540+{}+{}", x, y)},
                {{"DISPLAY", display}}) {
    // --sync makes xdotool wait until a window matches, so the constructor does not go on before
    // the window can be found. The anchors keep a longer title with this name in it from matching.
    const auto found = platform::testing::run_to_end(
        "xdotool", {"search", "--sync", "--name", fmt::format("^{}$", name)},
        {{"DISPLAY", display}});
    // The first line only, should several windows match. With no output the record below gets id
    // 0, which keeps the JSON well formed.
    const std::string id = found.standard_output.substr(0, found.standard_output.find('\n'));
    record = fmt::format(
        R"({{"id":{},"name":"{}","friendly_name":"{}","x":{},"y":{},"width":960,"height":540,)"
        R"("scale_factor":1.0,"window_type":{{"PickedTarget":{{"is_window":true}}}},)"
        R"("properties":{{"enabled":true,"capture_resolution":"R1080p","capture_fps":"F60"}},)"
        R"("pipewire_node_id":null}})",
        id.empty() ? "0" : id, name, name, x, y);
  }
  ChildProcess process;
  std::string record;
};

class UiRequestsSeen : public ::testing::Test {
 protected:
  void SetUp() override {
    python_ = std::getenv("TARN_PYTHON") ? std::getenv("TARN_PYTHON") : "";
    ASSERT_TRUE(std::filesystem::exists(python_)) << "TARN_PYTHON must name a python3";
    // `picture_` connected when the fixture was built, before SetUp; a failed connection ends the
    // test here.
    ASSERT_TRUE(picture_.open());
    write_quiet_app_settings(home_.path());
  }
  void TearDown() override {
    // No host exists when `start` failed early, and then there is nothing to wait for.
    if (!host_) return;
    // The host reads its steps from this pipe, so the end of input tells it that no more will
    // come. Its exit status then shows whether it ran without an error.
    host_->close_input();
    EXPECT_EQ(host_->wait_for_exit(60s), 0) << host_->standard_error();
  }

  // The engine with Remote glasses and `panels`; once they are connected, the host's link.
  // The engine with `panels` and the glasses `device`, its output going to the test.
  void launch(const std::vector<const PatternWindow*>& panels, const std::string& device,
              bool basic_mode) {
    std::string records;
    // A comma goes before every record but the first, so two panels give "{...},{...}" and none
    // gives an empty list.
    for (const PatternWindow* panel : panels)
      records += (records.empty() ? "" : ",") + panel->record;
    std::vector<std::string> arguments{
        "--connect-ui", "--ar-device-type", device, "--json",
        fmt::format(R"({{"initial_rendering_monitors":[{}],"immersive_assets":[]}})", records)};
    if (basic_mode) arguments.push_back("--basic-mode");
    engine_.emplace(
        ORVALE_PROGRAM, arguments,
        platform::testing::EnvironmentChanges{{"DISPLAY", server_.display()},
                                              {"XDG_CONFIG_HOME", home_.path().string()},
                                              {"XDG_RUNTIME_DIR", runtime_.path().string()},
                                              {"SPDLOG_LEVEL", std::nullopt}});
  }
  // With Remote glasses, and the host's link once a sender feeds them.
  void start(const std::vector<const PatternWindow*>& panels, bool basic_mode = false) {
    // The order is fixed: the port is known only once the engine listens, the sender needs the
    // port, the glasses connect only once they are fed, and the requests need connected glasses.
    launch(panels, R"({"Remote":"127.0.0.1:0"})", basic_mode);
    const int port = announced_remote_port(*engine_, kLongWait);
    ASSERT_NE(port, 0) << output();
    sender_.emplace(python_,
                    std::vector<std::string>{"-c", kOpenTrackSender, std::to_string(port), "0"},
                    platform::testing::EnvironmentChanges{}, ChildInput::open_pipe);
    ASSERT_TRUE(engine_->wait_for_output("Showing popup: Glasses connected", kLongWait))
        << output();
    start_host();
  }
  void start_host() {
    // The pipe stays open between steps, since `step` writes to it throughout the test.
    host_.emplace(python_,
                  std::vector<std::string>{UI_HOST_SCRIPT, "steps",
                                           (runtime_.path() / "tarnxr.sock").string()},
                  platform::testing::EnvironmentChanges{}, ChildInput::open_pipe);
  }

  // Has the host carry out `step` and waits until it has.
  void step(const std::string& text) {
    // Counted before the write, so that the "done" of this step is the one that raises the number.
    // Counted afterwards, a quick host could already have answered and the wait would run to its
    // deadline.
    const std::size_t done = count_of(host_->standard_output(), "done ");
    ASSERT_TRUE(host_->write_input(text + "\n")) << host_->standard_error();
    ASSERT_TRUE(until([&] { return count_of(host_->standard_output(), "done ") > done; }))
        << text << "\n"
        << host_->standard_output() << host_->standard_error();
  }
  // Waits, taking in both children's output, until `condition` holds.
  bool until(const std::function<bool()>& condition) {
    for (auto deadline = std::chrono::steady_clock::now() + kLongWait;
         std::chrono::steady_clock::now() < deadline;) {
      // Looked at before collecting, so a condition that already holds costs no wait.
      if (condition()) return true;
      engine_->collect_output(20ms);
      host_->collect_output(20ms);
    }
    // One last look, as the final pass may have collected the awaited output just before the
    // deadline.
    return condition();
  }
  bool printed(std::string_view line, std::size_t times = 1) {
    // Counts from the start of the engine's output, so an earlier line satisfies it as well. To
    // wait for a new one, pass a higher number, as the zoom check does with zooms + 1.
    return until([&] { return count_of(engine_->standard_output(), line) >= times; });
  }
  // The colour's extent once three pictures in a row agree and `accept` holds for it.
  std::optional<Extent> settled(Colour colour, const std::function<bool(const Extent&)>& accept) {
    // Holds the latest three extents. For A, B, B, B the window A, B, B is not yet steady; the
    // next grab makes it B, B, B, and only then is `accept` asked. A panel still in motion thus
    // cannot pass by a value it merely goes through.
    std::vector<Extent> last;
    const bool found = until([&] {
      // The picture stays in `picture_`, so `accept` and the caller can measure other things in
      // the very picture that settled.
      picture_.grab();
      last.push_back(picture_.extent(colour));
      if (last.size() > 3) last.erase(last.begin());
      return last.size() == 3 && last[0] == last[1] && last[1] == last[2] && accept(last[2]);
    });
    if (!found) {
      // The failure is recorded here with the engine's output, so callers need only test the
      // optional.
      ADD_FAILURE() << output() << "\nthe picture did not settle; last "
                    << (last.empty() ? Extent{} : last.back());
      return std::nullopt;
    }
    return last.back();
  }
  std::string output() const { return engine_->standard_output() + engine_->standard_error(); }
  std::string stored(const std::string& name) const {
    return file_text(storage_under(home_.path()) / (name + ".json"));
  }

  // Declared before `picture_`, which connects to it while the fixture is built. Members are
  // destroyed in reverse, so the children and the connection go before the server.
  desktop::testing::PrivateXServer server_{fmt::format("{}x{}x24", kWidth, kHeight)};
  Picture picture_{server_.display()};
  std::string python_;
  TempDir home_{"orvale-ui-seen-home"};
  TempDir runtime_{"orvale-ui-seen-runtime"};
  std::optional<ChildProcess> engine_;
  std::optional<ChildProcess> sender_;
  std::optional<ChildProcess> host_;
};

// An UpdateGlassesSettings request for the Remote glasses with the yaw sensitivity.
std::string settings_update(std::string_view fov, std::string_view yaw) {
  // The numbers come as text and are put in unchanged, so "30.0" keeps its decimal point. The
  // result is a whole "send:" step, ready for `step`.
  return fmt::format(
      R"(send:{{"UpdateGlassesSettings":{{"camera_fov":{},"glass_state":{{"name":"Remote",)"
      R"("pause_3dof":false,"yaw_sensitivity":{},"invert_yaw":false,"pitch_sensitivity":1.0,)"
      R"("invert_pitch":false,"roll_sensitivity":1.0,"invert_roll":false,)"
      R"("glasses_sensitivity":1.0,"six_dof_sensitivity":5.0,"pause_6dof":false,)"
      R"("auto_electrochromic_film":false,"axis_pairs":[]}}}}}})",
      fov, yaw);
}

const auto kAny = [](const Extent&) { return true; };
// Sampled pixels, so this asks for about 40000 real ones, less than a third of a full-size pattern
// window.
const auto kShown = [](const Extent& e) { return e.pixels > 10000; };

TEST_F(UiRequestsSeen, PanelsComeGoGrowShrinkAndFollowTheFieldOfView) {
  const PatternWindow red{server_.display(), "red pattern", "red", 2400, 100};
  const PatternWindow blue{server_.display(), "blue pattern", "blue", 2400, 600};
  // Only red starts as a panel. The blue window exists too but lies under the engine's window, so
  // blue in the picture can come only from a panel.
  ASSERT_NO_FATAL_FAILURE(start({&red}));
  ASSERT_TRUE(settled(Colour::red, kShown));

  step("send:{\"Activate\":" + blue.record + "}");
  // The second such line: the first belongs to the red panel's capture.
  EXPECT_TRUE(printed("Output frame size: 960 x 540", 2)) << output();
  ASSERT_TRUE(settled(Colour::blue, kShown)) << "a new panel in the picture";
  step("send:{\"Deactivate\":" + blue.record + "}");
  EXPECT_TRUE(settled(Colour::blue, [](const Extent& e) { return e.pixels == 0; }))
      << "the panel goes";
  // Taken after the blue panel has gone, so that its coming and going cannot affect the
  // comparison.
  const std::optional<Extent> before = settled(Colour::red, kAny);
  ASSERT_TRUE(before);

  // A fifth of a second at the walking speed: still in front of the panel.
  step("every:50:4:{\"CameraMoveInput\":[0.0,0.0,1.0]}");
  // Wider than before and steady for three pictures, so the walk has ended as well as begun.
  const std::optional<Extent> grown =
      settled(Colour::red, [&](const Extent& e) { return e.width() > before->width(); });
  ASSERT_TRUE(grown) << "the camera came nearer";
  // Still: nothing moves it once the moves stopped coming.
  for (int k = 0; k < 5; ++k) {
    // About a second in all, compared exactly with the settled picture, so even a slow drift would
    // show.
    engine_->collect_output(200ms);
    picture_.grab();
    EXPECT_EQ(picture_.extent(Colour::red), *grown) << k;
  }

  // The count so far, so that only a line printed after this request will do.
  const std::size_t zooms = count_of(engine_->standard_output(), "Zooming out camera\n");
  step("send:\"ZoomOutCamera\"");
  EXPECT_TRUE(printed("Zooming out camera\n", zooms + 1)) << output();
  const std::optional<Extent> zoomed =
      settled(Colour::red, [&](const Extent& e) { return e.width() < grown->width(); });
  ASSERT_TRUE(zoomed) << "the panel shrinks";

  const auto glasses_file = storage_under(home_.path()) / "glasses_state_remote.json";
  // Removed so that what is read below must have been written by the update and cannot be left
  // over from earlier.
  std::filesystem::remove(glasses_file);
  step(settings_update("30.0", "2.0"));
  // Once the reply is there, the files are read directly, without polling.
  step("expect:{\"GlassesSettingsChanged\":{\"camera_fov\":30.0,");
  EXPECT_NE(stored("app_settings").find("\"camera_fov_angle\": 30.0"), std::string::npos)
      << stored("app_settings");
  EXPECT_NE(file_text(glasses_file).find("\"yaw_sensitivity\": 2.0"), std::string::npos)
      << "the glasses file rewritten: " << file_text(glasses_file);
  // Asks only for a different width, measured against the zoomed picture and not the first one.
  EXPECT_TRUE(settled(Colour::red, [&](const Extent& e) { return e.width() != zoomed->width(); }))
      << "the panel resized from " << *zoomed;

  // A bad field of view is refused; the glasses state beside it is stored.
  step(settings_update("0.0", "3.0"));
  // The refused field of view brings no settings reply to wait for, so the file itself is polled.
  EXPECT_TRUE(until([&] {
    return file_text(glasses_file).find("\"yaw_sensitivity\": 3.0") != std::string::npos;
  })) << file_text(glasses_file);
  // Still 30 and not 0: one half of the request is stored and the other refused.
  EXPECT_NE(stored("app_settings").find("\"camera_fov_angle\": 30.0"), std::string::npos)
      << stored("app_settings");

  step("send:\"ResetGlassesSettings\"");
  step("expect:{\"GlassesSettingsChanged\":{\"camera_fov\":25.0,");
  EXPECT_NE(stored("app_settings").find("\"camera_fov_angle\": 25.0"), std::string::npos)
      << stored("app_settings");
  const std::string reset = file_text(glasses_file);
  EXPECT_NE(reset.find("\"name\": \"Remote\""), std::string::npos) << reset;
  // Back from the 3.0 stored above.
  EXPECT_NE(reset.find("\"yaw_sensitivity\": 1.0"), std::string::npos) << reset;
  // Replies come in order, so a second answer to the reset would reach the host before this Pong
  // and be counted below.
  step("send:\"Ping\"");
  step("expect:\"Pong\"");
  // The accepted update to 30 and the reset; the refused update adds none.
  EXPECT_EQ(count_of(host_->standard_output(), "{\"GlassesSettingsChanged\""), 2u)
      << "one reply each\n"
      << host_->standard_output();
}

TEST_F(UiRequestsSeen, HotkeyAndKeyRequestsActAsTheEnginesOwnKeys) {
  const PatternWindow red{server_.display(), "red pattern", "red", 2400, 100};
  ASSERT_NO_FATAL_FAILURE(start({&red}));

  const auto xdotool = [&](const std::vector<std::string>& arguments) {
    return platform::testing::run_to_end("xdotool", arguments, {{"DISPLAY", server_.display()}})
        .standard_output;
  };
  // Away from the middle, so that finding the pointer there later proves it was moved.
  xdotool({"mousemove", "100", "100"});
  step("send:\"MoveMouseToOrvale\"");
  EXPECT_TRUE(printed("Hotkey: Back to Orvale\n")) << output();
  // 3840 / 2 and 1080 / 2, so the line reads "Center: [1920, 540]".
  EXPECT_TRUE(printed(fmt::format("Center: [{}, {}]\n", kWidth / 2, kHeight / 2))) << output();
  std::string location;
  // The pointer is asked for again on each pass, as it may move only after the line is printed.
  // The space after y keeps 540 from matching a longer number.
  EXPECT_TRUE(until([&] {
    location = xdotool({"getmouselocation"});
    return location.find(fmt::format("x:{} y:{} ", kWidth / 2, kHeight / 2)) != std::string::npos;
  })) << location;

  step("send:{\"HotKeyAction\":\"BringAppToCurrentDisplay\"}");
  step("expect:\"BringAppToCurrentDisplay\"");
  EXPECT_TRUE(printed("Hotkey: Bring app to current display\n")) << output();

  const auto glasses_file = storage_under(home_.path()) / "glasses_state_remote.json";
  step("send:{\"HotKeyAction\":\"TogglePause3dof\"}");
  EXPECT_TRUE(printed("Hotkey: Toggle 3DOF tracking\n")) << output();
  // Polled, because the printed line does not show that the file has been written yet.
  EXPECT_TRUE(until([&] {
    return file_text(glasses_file).find("\"pause_3dof\": true") != std::string::npos;
  })) << file_text(glasses_file);

  // The camera goes sideways, and the recenter puts the panel before it again.
  const std::optional<Extent> centred = settled(Colour::red, kShown);
  ASSERT_TRUE(centred);
  step("every:50:4:{\"CameraMoveInput\":[1.0,0.0,0.0]}");
  const std::optional<Extent> aside = settled(Colour::red, [&](const Extent& e) {
    // An empty extent has a huge centre and would pass the distance test, so the panel must still
    // be in sight.
    return e.pixels > 0 && std::abs(e.centre_x() - centred->centre_x()) > 100;
  });
  ASSERT_TRUE(aside);
  step("send:{\"HotKeyAction\":\"Recenter\"}");
  EXPECT_TRUE(printed("Hotkey: Recenter\n")) << output();
  EXPECT_TRUE(settled(Colour::red, [&](const Extent& e) {
    // The centre has to lie between 1881 and 1959. The tolerance takes in small offsets, while the
    // shift above was over 100 pixels.
    return e.pixels > 0 && std::abs(e.centre_x() - kWidth / 2) < 40;
  })) << "the view recentred";

  // Held until seen: a press and its release in one frame leave no key held in it.
  step("send:{\"KeyboardInput\":[\"KeyP\",true]}");
  EXPECT_TRUE(printed("Syncing displays positions\n")) << output();
  step("send:{\"KeyboardInput\":[\"KeyP\",false]}");

  step("send:\"StartCalibration\"");
  step("expect:\"CalibrationStarted\"");
  // The answer goes out before the fusion command is sent on a later frame.
  const auto calibration_sent = [&] {
    return in_order(engine_->standard_output(),
                    {"Server requested calibration\n", "Sending fusion command: StartCalibration"});
  };
  // The result is dropped on purpose; the expectation after it checks the same thing again.
  until([&] { return static_cast<bool>(calibration_sent()); });
  EXPECT_TRUE(calibration_sent());
  step("send:{\"KeyboardInput\":[\"Space\",true]}");
  EXPECT_TRUE(printed("Starting calibration\n")) << output();
  step("send:{\"KeyboardInput\":[\"Space\",false]}");
  // The second one: the first came from the request above, this one from the Space key.
  EXPECT_TRUE(printed("Sending fusion command: StartCalibration", 2)) << output();

  step("send:{\"ShowPopup\":\"hi\"}");
  EXPECT_TRUE(printed("Queueing popup: hi\n")) << output();
  // "Showing next popup" when it follows one still shown.
  EXPECT_TRUE(until([&] {
    // Either wording will do, so the two counts are added.
    return count_of(engine_->standard_output(), "Showing popup: hi\n") +
               count_of(engine_->standard_output(), "Showing next popup: hi\n") >
           0;
  })) << output();
  // A reply to the Pong would come before the glasses settings.
  step("send:\"Pong\"");
  step("send:\"SyncGlassesSettings\"");
  step("expect:{\"GlassesSettingsChanged\"");
  EXPECT_EQ(count_of(host_->standard_output(), "other \"Pong\""), 0u) << host_->standard_output();

  step("send:\"Exit\"");
  EXPECT_EQ(engine_->wait_for_exit(60s), 0) << output();
  // Searched for in both streams, after the engine has ended and its output is complete.
  for (const char* line : {"Preparing orvale for exit", "Shutting down AR bridge"})
    EXPECT_NE(output().find(line), std::string::npos) << line << "\n" << output();
}

TEST_F(UiRequestsSeen, WithoutGlassesTheirSettingsAreNotReported) {
  const PatternWindow red{server_.display(), "red pattern", "red", 2400, 100};
  // `launch` and not `start`: no glasses connect here, so there is no port to read and no popup to
  // wait for, and the host is started by hand.
  launch({&red}, "rokid", false);  // no such glasses here
  start_host();
  step("send:\"SyncGlassesSettings\"");
  // The Pong comes after the sync request has been dealt with, so a settings report would have
  // arrived before it. Without it, a missing report might only be a late one.
  step("send:\"Ping\"");
  step("expect:\"Pong\"");
  EXPECT_EQ(count_of(host_->standard_output(), "GlassesSettingsChanged"), 0u)
      << host_->standard_output();
  step("send:\"Exit\"");
  EXPECT_EQ(engine_->wait_for_exit(60s), 0) << output();
}

TEST_F(UiRequestsSeen, BasicModeCurvatureBendsThePanelsAndTheGapWidens) {
  const PatternWindow red{server_.display(), "red pattern", "red", 2400, 100};
  const PatternWindow blue{server_.display(), "blue pattern", "blue", 2400, 600};
  ASSERT_NO_FATAL_FAILURE(start({&red, &blue}, true));
  // Ignores the red extent it is given and looks for blue in the same picture, so `settled`
  // returns only when both panels are shown.
  const auto both = [&](const Extent&) { return picture_.extent(Colour::blue).pixels > 10000; };
  const std::optional<Extent> flat = settled(Colour::red, both);
  ASSERT_TRUE(flat);
  const auto gap = [&] {
    // Measures the picture grabbed last, so it is meaningful only right after `settled` or within
    // its condition. It is negative when the two panels overlap from left to right.
    return picture_.extent(Colour::blue).left - picture_.extent(Colour::red).right;
  };
  const int flat_gap = gap();
  ASSERT_GT(flat_gap, 0) << "red on the left, blue on the right";

  step("send:{\"SetBasicModeCurvature\":1.7}");
  const std::optional<Extent> bent = settled(Colour::red, [&](const Extent& e) {
    // Compares the height of red near the left edge with that in the middle. Four pixels inward
    // avoid the blended border, and the edge must be more than four pixels taller, so that
    // rounding alone does not pass for a bend.
    return e != *flat && picture_.column(Colour::red, e.left + 4) >
                             picture_.column(Colour::red, e.centre_x()) + 4;
  });
  EXPECT_TRUE(bent) << "the edges taller than the middle";

  step("send:{\"SetBasicModeGap\":0.5}");
  const std::optional<Extent> spaced =
      settled(Colour::red, [&](const Extent&) { return gap() > flat_gap + 10; });
  EXPECT_TRUE(spaced) << "the gap wider than " << flat_gap;
}

}  // namespace
}  // namespace orvale::testing
