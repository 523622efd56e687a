// hello_xr, the Khronos sample, runs against the test runtime through the real loader, with the
// OpenXR core validation layer and the Vulkan validation layer on.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::ChildInput;
using platform::testing::ChildProcess;
using platform::testing::TempDir;

// Gives an empty string for an unset variable, since building a string from a null pointer is
// undefined. Unset and empty therefore look the same to the callers.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A file that does not exist reads as empty, which lets the tests poll for the log before the
// child has created it.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The session states in the order the application polled them.
std::vector<std::string> polled_states(const std::string& log) {
  std::vector<std::string> states;
  // The group captures the name without its prefix, so a state appears as "FOCUSED" in the result.
  const std::regex state_line(
      R"(xrPollEvent\(event=SESSION_STATE_CHANGED state=XR_SESSION_STATE_(\w+)\))");
  for (std::sregex_iterator it(log.begin(), log.end(), state_line), end; it != end; ++it)
    states.push_back((*it)[1]);
  return states;
}

std::size_t count_of(const std::string& log, const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
    ++count;
  return count;
}

// Counts successful ends with one layer of two views; frames without a layer do not match. The
// expression is static because the log is searched again on each poll.
std::size_t rendered_frames(const std::string& log) {
  static const std::regex frame(
      R"(xrEndFrame\(frame=\d+ layers=1 views=2 blend=1\) -> XR_SUCCESS)");
  return std::distance(std::sregex_iterator(log.begin(), log.end(), frame), std::sregex_iterator());
}

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};

// Asks for four channels whatever the file holds. If the file cannot be loaded, the pixels stay
// empty.
Image load_png(const std::filesystem::path& file) {
  Image image;
  int channels = 0;
  unsigned char* pixels = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
  if (pixels == nullptr) return image;
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
  stbi_image_free(pixels);
  return image;
}

// Compares each byte with the same channel of the first pixel, for example byte 6 with byte 2. An
// empty image counts as uniform, so a picture that failed to load also fails the tests that expect
// content.
bool uniform(const Image& image) {
  for (std::size_t i = 4; i < image.rgba.size(); ++i) {
    if (image.rgba[i] != image.rgba[i % 4]) return false;
  }
  return true;
}

class HelloXr : public ::testing::Test {
 protected:
  // Starts hello_xr on the scenario; its standard input is a pipe the test closes.
  void start(const std::string& scenario) {
    const auto scenario_file = folder_.path() / "scenario.json";
    // The temporary stream is closed at the end of this statement, so the scenario is on disk
    // before the child starts.
    std::ofstream(scenario_file) << scenario;
    platform::testing::EnvironmentChanges changes{
        {"XR_RUNTIME_JSON", env("XR_RUNTIME_JSON")},
        {"XR_TEST_RUNTIME_SCENARIO", scenario_file.string()},
        {"XR_TEST_RUNTIME_OUT", out().string()},
        {"XR_API_LAYER_PATH", env("XR_CORE_VALIDATION_LAYER_PATH")},
        {"XR_ENABLE_API_LAYERS", "XR_APILAYER_LUNARG_core_validation"},
        {"XR_CORE_VALIDATION_FILE_NAME", (folder_.path() / "core_validation.txt").string()},
        {"VK_INSTANCE_LAYERS", "VK_LAYER_KHRONOS_validation"},
        {"ASAN_OPTIONS", "detect_leaks=0"},
    };
    // Set only when a library is named, so that the child otherwise keeps its own preload setting.
    if (const std::string preload = env("OPENXR_TEST_RUNTIME_PRELOAD"); !preload.empty())
      changes["LD_PRELOAD"] = preload;
    child_.emplace(env("HELLO_XR"),
                   std::vector<std::string>{"-g", "Vulkan2", "-ff", "Hmd", "-vc", "Stereo", "-v"},
                   changes, ChildInput::open_pipe);
  }

  std::filesystem::path out() const { return folder_.path() / "out"; }
  std::string log() const { return read_file(out() / "calls.log"); }

  // Waits, draining the child's output, until the log holds what `done` looks for.
  template <class Done>
  bool wait_for_log(Done&& done, std::chrono::seconds limit = 240s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (done(log())) return true;
      // This is both the pause between two looks at the log and the draining: a child whose output
      // pipe is full would block and never reach the awaited line.
      child_->collect_output(100ms);
    }
    // One last look, for a line written during the final pause.
    return done(log());
  }

  // Closes standard input and waits for the exit status.
  std::optional<int> finish() {
    // The sample quits when reading its standard input returns, and the end of input is enough for
    // that.
    child_->close_input();
    return child_->wait_for_exit(120s);
  }

  // Searches both output streams and the core validation file, as the two layers report in
  // different places. Call it after the child has exited, when the messages are complete.
  void expect_no_validation_errors() {
    const std::string output = child_->standard_output() + child_->standard_error() +
                               read_file(folder_.path() / "core_validation.txt");
    EXPECT_EQ(output.find("VUID-"), std::string::npos) << output;
    EXPECT_EQ(output.find("Validation Error"), std::string::npos) << output;
  }

  // Declared before the child so that it is destroyed after it, and the folder outlives the
  // process that writes there.
  TempDir folder_{"hello_xr"};
  std::optional<ChildProcess> child_;
};

TEST_F(HelloXr, RendersFramesOfTwoViewsThroughTheLifeCycle) {
  start(R"({"render_frames": 100})");
  ASSERT_TRUE(wait_for_log([](const std::string& l) { return rendered_frames(l) >= 100; }))
      << child_->standard_output() << child_->standard_error();
  EXPECT_EQ(finish(), 0) << child_->standard_output() << child_->standard_error();
  const std::string calls = log();
  // The wait accepts 100 or more, but the count must be exact: the sample runs on until its input
  // closes, and the scenario has to stop the rendering at 100.
  EXPECT_EQ(rendered_frames(calls), 100u);
  const std::vector<std::string> expected{"IDLE", "READY", "SYNCHRONIZED", "VISIBLE", "FOCUSED"};
  EXPECT_EQ(polled_states(calls), expected);
  expect_no_validation_errors();

  const Image left = load_png(out() / "view-0.png");
  const Image right = load_png(out() / "view-1.png");
  ASSERT_EQ(left.width, 256);
  ASSERT_EQ(left.height, 256);
  ASSERT_EQ(right.rgba.size(), left.rgba.size());
  EXPECT_FALSE(uniform(left));
  EXPECT_FALSE(uniform(right));
  // The eyes look from different positions, so equal pictures would mean that one view was used
  // for both.
  EXPECT_NE(left.rgba, right.rgba);
}

TEST_F(HelloXr, ReachesFocusedWithoutStage) {
  start(R"({"stage": false, "render_frames": 5})");
  ASSERT_TRUE(wait_for_log([](const std::string& l) { return rendered_frames(l) >= 5; }))
      << child_->standard_output() << child_->standard_error();
  EXPECT_EQ(finish(), 0);
  const std::string calls = log();
  EXPECT_EQ(polled_states(calls).back(), "FOCUSED");
  // The sample asks for the stage, is refused and goes on, so the refusal must be in the log for
  // the test to mean anything.
  EXPECT_GT(
      count_of(calls, "xrCreateReferenceSpace(type=3) -> XR_ERROR_REFERENCE_SPACE_UNSUPPORTED"),
      0u);
  expect_no_validation_errors();
}

TEST_F(HelloXr, EndsTheSessionOnAScriptedStop) {
  start(R"({"steps": [{"frame": 10, "session_state": "STOPPING"}]})");
  // hello_xr leaves on EXITING by itself, its input still open.
  const auto status = child_->wait_for_exit(240s);
  EXPECT_EQ(status, 0) << child_->standard_output() << child_->standard_error();
  const std::string calls = log();
  EXPECT_EQ(count_of(calls, "xrEndSession("), 1u);
  // The total number of errors must equal the sum of the two tolerated codes, so an error of a
  // third kind breaks the equality.
  EXPECT_EQ(count_of(calls, "-> XR_ERROR"),
            count_of(calls, "XR_ERROR_REFERENCE_SPACE_UNSUPPORTED") +
                count_of(calls, "XR_ERROR_SIZE_INSUFFICIENT"));
  const auto states = polled_states(calls);
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[states.size() - 2], "IDLE");
  EXPECT_EQ(states.back(), "EXITING");
  expect_no_validation_errors();
}

TEST_F(HelloXr, StartsAgainAfterALostSession) {
  start(R"({"steps": [{"frame": 10, "session_state": "LOSS_PENDING"}]})");
  // Two instances and two focused states mean that the sample has recovered fully, not merely
  // begun to start again.
  ASSERT_TRUE(wait_for_log([](const std::string& l) {
    return count_of(l, "xrCreateInstance(") == 2 &&
           count_of(l, "state=XR_SESSION_STATE_FOCUSED") == 2;
  })) << child_->standard_output()
      << child_->standard_error();
  EXPECT_EQ(finish(), 0);
  const std::string calls = log();
  // The lost session and its instance go before the second instance is made.
  const auto lost = calls.find("state=XR_SESSION_STATE_LOSS_PENDING");
  const auto second = calls.find("xrCreateInstance(", calls.find("xrCreateInstance(") + 1);
  // The search starts at the loss. A missing call gives npos, the largest value, so the
  // comparisons with the second instance fail in that case as well.
  const auto destroyed_session = calls.find("xrDestroySession(", lost);
  const auto destroyed_instance = calls.find("xrDestroyInstance(", lost);
  EXPECT_LT(destroyed_session, second);
  EXPECT_LT(destroyed_instance, second);
  EXPECT_LT(destroyed_session, destroyed_instance);
  expect_no_validation_errors();
}

}  // namespace
