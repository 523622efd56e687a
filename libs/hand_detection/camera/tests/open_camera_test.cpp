/*
 * Checks the opening of a camera from the device text to the chosen size, and the reading of
 * frames afterwards. The scripted backend records size requests, reads and live handles, and a
 * pause callback records waiting times in milliseconds in place of sleeping. Most expectations are
 * therefore exact traces, and a changed probing order or waiting time shows up as a different
 * list. The callback can also abandon an opening part-way.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "hand_detection/camera.h"
#include "hand_detection_testing/scripted_camera_backend.h"
#include "logging_testing/log_capture.h"

namespace hand_detection {
namespace {

using testing::FrameSize;
using testing::ScriptedCamera;
using testing::ScriptedCameraBackend;
using Pauses = std::vector<int>;
using Sizes = std::vector<FrameSize>;

constexpr FrameSize full_hd{1920, 1080};
constexpr FrameSize hd{1280, 720};
constexpr FrameSize vga{640, 480};

// Records each pause in place of sleeping; abandons the opening at the pause numbered `stop_at`.
struct RecordedPauses {
  Pauses pauses;
  // The default is a number no pause reaches, so the opening runs to its end.
  std::size_t stop_at = SIZE_MAX;
  ProbePause pause() {
    // Holds a pointer to this object, which must therefore outlive the use of the callback.
    return [this](std::chrono::milliseconds duration) {
      pauses.push_back(static_cast<int>(duration.count()));
      // The pause is already stored, so size() - 1 is its number from zero: with stop_at = 3 the
      // fourth pause returns false and four pauses are on record.
      return pauses.size() - 1 != stop_at;
    };
  }
};

ScriptedCamera camera(std::string name = "USB Camera", std::string path = "/dev/video0") {
  return {.name = std::move(name), .path = std::move(path)};
}

// The byte count is independent of the size, which allows pictures whose pixels do not match their
// dimensions. A negative width is clamped for the stride, as converting it to an unsigned type
// would give a huge value.
CameraFrame picture(std::int32_t width, std::int32_t height, std::size_t bytes) {
  return CameraFrame{std::vector<std::uint8_t>(bytes, 7), 3 * std::size_t(std::max(width, 0)),
                     height, width, 3};
}

// The pauses of one probe that finds no usable frame: 150 to settle, then 40 for each of eight
// reads, 470 ms in total.
Pauses unusable_probe() {
  Pauses pauses{150};
  pauses.insert(pauses.end(), 8, 40);
  return pauses;
}

Pauses joined(std::initializer_list<Pauses> parts) {
  Pauses all;
  for (const Pauses& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Each row traces one opening. A delivered 1280x720 ends the probing at the first size, while
// 640x480 leads through all three sizes. The size set again is the request that gave the best
// frame, not the size of that frame: a camera stuck at 640x480 gets 1920x1080 again, since no
// later request did better. That last setting is followed by a pause of 100.
TEST(OpenCamera, ProbesSizesAndSetsTheBestOneAgain) {
  struct Case {
    std::string what;
    ScriptedCamera camera;
    Sizes requested;
    Pauses pauses;
    FrameSize opened;
  };
  ScriptedCamera always_hd = camera();
  always_hd.delivered_size = hd;
  ScriptedCamera always_vga = camera();
  always_vga.delivered_size = vga;
  ScriptedCamera refuses_full_hd = camera();
  refuses_full_hd.refused_sizes = {full_hd};
  ScriptedCamera slow_start = camera();
  // Exactly the reads of one probe, so the first size finds nothing and the second succeeds on its
  // first read.
  slow_start.empty_reads = 8;
  ScriptedCamera read_fails = camera();
  // A read error ends a probe without retries, hence a single 150 for each size. The camera still
  // counts as opened, with size 0x0.
  read_fails.read_error = "device gone";
  ScriptedCamera upside_down = camera();
  // Not handled like an empty frame: the row expects one request, no retry and no second setting,
  // and the size reported is 0x0.
  upside_down.picture = picture(1280, -720, 16);
  ScriptedCamera refuses_all = camera();
  // A refused size is neither waited for nor read, so this row expects no pauses.
  refuses_all.refused_sizes = {full_hd, hd, vga};
  for (const Case& c : {
           Case{"delivers what is asked", camera(), {full_hd, full_hd}, {150, 100}, full_hd},
           Case{"always 1280x720", always_hd, {full_hd, full_hd}, {150, 100}, hd},
           Case{"always 640x480",
                always_vga,
                {full_hd, hd, vga, full_hd},
                {150, 150, 150, 100},
                vga},
           Case{"refuses 1920x1080", refuses_full_hd, {full_hd, hd, hd}, {150, 100}, hd},
           Case{"eight empty reads",
                slow_start,
                {full_hd, hd, hd},
                joined({unusable_probe(), {150, 100}}),
                hd},
           Case{"reads fail", read_fails, {full_hd, hd, vga}, {150, 150, 150}, {0, 0}},
           Case{"negative height", upside_down, {full_hd}, {150}, {0, 0}},
           Case{"refuses every size", refuses_all, {full_hd, hd, vga}, {}, {0, 0}},
       }) {
    // A new backend for each row, so that the requests and counts start from nothing.
    ScriptedCameraBackend backend({c.camera});
    RecordedPauses pauses;
    const auto opened = open_camera(backend, "0", pauses.pause());
    ASSERT_TRUE(opened.has_value()) << c.what << ": " << opened.error();
    EXPECT_EQ(opened->index, 0u) << c.what;
    EXPECT_EQ((FrameSize{opened->width, opened->height}), c.opened) << c.what;
    EXPECT_EQ(backend.requested_sizes(0), c.requested) << c.what;
    EXPECT_EQ(pauses.pauses, c.pauses) << c.what;
    EXPECT_TRUE(backend.is_held(0)) << c.what;
  }
}

// Three sizes with eight reads each make the 24 reads, and three unusable probes make 27 pauses.
// No size is set again because none gave a frame, yet the opening succeeds with 0x0.
TEST(OpenCamera, ReadsAtMostEightTimesAProbeUntilAFrameIsUsable) {
  struct Case {
    std::string what;
    CameraFrame picture;
  };
  for (const Case& c :
       {Case{"no bytes", picture(1280, 720, 0)}, Case{"height 0", picture(1280, 0, 16)},
        Case{"width 0", picture(0, 720, 16)}, Case{"negative width", picture(-1280, 720, 16)}}) {
    ScriptedCamera unusable = camera();
    unusable.picture = c.picture;
    ScriptedCameraBackend backend({unusable});
    RecordedPauses pauses;
    const auto opened = open_camera(backend, "", pauses.pause());
    ASSERT_TRUE(opened.has_value()) << c.what;
    EXPECT_EQ((FrameSize{opened->width, opened->height}), (FrameSize{0, 0})) << c.what;
    EXPECT_EQ(backend.read_count(0), 24) << c.what;
    EXPECT_EQ(pauses.pauses, joined({unusable_probe(), unusable_probe(), unusable_probe()}))
        << c.what;
  }
}

// The logged size is the delivered 1280x720, not the requested 1920x1080.
TEST(OpenCamera, LogsTheOpenedCamera) {
  logging::testing::LogCapture log;
  ScriptedCamera always_hd = camera();
  always_hd.delivered_size = hd;
  ScriptedCameraBackend backend({always_hd});
  RecordedPauses pauses;
  ASSERT_TRUE(open_camera(backend, "usb", pauses.pause()).has_value());
  EXPECT_THAT(log.texts("hand_detection::camera"),
              ::testing::ElementsAre("Camera opened on index 0 at 1280x720"));
}

// Both external cameras come first, so the candidates are 0, 1, 2, 3. The first gives an error;
// the second hands out a handle that is not open, which counts as an opening but must be released
// again. The third opens, and the fourth must stay untouched.
TEST(OpenCamera, GoesOnWithTheNextCandidateWhenOneDoesNotOpen) {
  logging::testing::LogCapture log;
  ScriptedCamera fails = camera("USB Camera", "/dev/video0");
  fails.open_error = "busy";
  ScriptedCamera not_open = camera("XREAL Eye", "/dev/video1");
  not_open.reports_open = false;
  ScriptedCameraBackend backend(
      {fails, not_open, camera("HD Webcam", "/dev/video2"), camera("Other", "/dev/video3")});
  RecordedPauses pauses;
  const auto opened = open_camera(backend, "usb", pauses.pause());
  ASSERT_TRUE(opened.has_value()) << opened.error();
  EXPECT_EQ(opened->index, 2u);
  EXPECT_EQ(backend.opened_count(1), 1);
  EXPECT_FALSE(backend.is_held(1));
  EXPECT_EQ(backend.opened_count(3), 0);
  EXPECT_THAT(log.texts("hand_detection::camera"),
              ::testing::ElementsAre("Camera opened on index 2 at 1920x1080"));
}

// The rows reach the same error in different ways: opening fails, the handle is not open, index 0
// or 5 does not exist, or the node is not listed and there is nothing to try. The error names the
// device text as given, and no pause occurs because no probe starts.
TEST(OpenCamera, FailsWhenNoCandidateOpens) {
  ScriptedCamera fails = camera();
  fails.open_error = "busy";
  ScriptedCamera not_open = camera("HD Webcam", "/dev/video1");
  not_open.reports_open = false;
  struct Case {
    std::string device;
    std::vector<ScriptedCamera> cameras;
  };
  for (const Case& c : {Case{"cam", {fails}}, Case{"usb", {fails, not_open}}, Case{"usb", {}},
                        Case{"5", {camera()}}, Case{"/dev/video3", {camera()}}}) {
    ScriptedCameraBackend backend(c.cameras);
    RecordedPauses pauses;
    const auto opened = open_camera(backend, c.device, pauses.pause());
    ASSERT_FALSE(opened.has_value()) << c.device;
    EXPECT_EQ(opened.error(),
              "no camera opened for device " + c.device + "; try another index or `usb`");
    EXPECT_TRUE(pauses.pauses.empty()) << c.device;
  }
}

TEST(OpenCamera, OpensTheNamedNodeNotTheListIndex) {
  // Node 1 is a metadata node and is not listed, so /dev/video2 is the second listed camera.
  ScriptedCameraBackend backend(
      {camera("HD Webcam", "/dev/video0"), camera("USB Camera", "/dev/video2")});
  RecordedPauses pauses;
  const auto opened = open_camera(backend, "/dev/video2", pauses.pause());
  ASSERT_TRUE(opened.has_value()) << opened.error();
  // The position in the list, although the node is number 2; taking the 2 as an index would find
  // no camera.
  EXPECT_EQ(opened->index, 1u);
  EXPECT_EQ(backend.opened_count(1), 1);
  EXPECT_EQ(backend.opened_count(0), 0);
}

TEST(OpenCamera, StopsWhenAPauseIsAbandoned) {
  ScriptedCamera slow_start = camera();
  slow_start.empty_reads = 8;
  // With eight empty reads, pause 0 is the first 150, pauses 1 to 8 are the 40s, pause 9 is the
  // 150 of the second size and pause 10 the final 100. The opening must fail at once at each of
  // these points, without a further pause, and release the handle.
  for (std::size_t stop_at : {0u, 3u, 10u}) {  // settle, retry, final settle
    ScriptedCameraBackend backend({slow_start});
    RecordedPauses pauses{.stop_at = stop_at};
    const auto opened = open_camera(backend, "usb", pauses.pause());
    ASSERT_FALSE(opened.has_value()) << stop_at;
    EXPECT_EQ(opened.error(), "opening the camera for device usb was stopped");
    EXPECT_EQ(pauses.pauses.size(), stop_at + 1);
    EXPECT_FALSE(backend.is_held(0)) << stop_at;
  }
}

// The second half needs an opening that succeeds although reads fail; the read error then reaches
// the caller unchanged.
TEST(ReadFrame, HandsBackTheCamerasAnswer) {
  ScriptedCamera vga_camera = camera();
  vga_camera.delivered_size = vga;
  ScriptedCameraBackend backend({vga_camera});
  RecordedPauses pauses;
  auto opened = open_camera(backend, "0", pauses.pause());
  ASSERT_TRUE(opened.has_value());
  CameraFrame frame;
  ASSERT_EQ(read_frame(*opened, frame), (std::expected<bool, std::string>(true)));
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 480);
  EXPECT_EQ(frame.pixels.size(), 640u * 480u * 3u);

  ScriptedCamera broken = camera();
  broken.read_error = "device gone";
  ScriptedCameraBackend broken_backend({broken});
  auto broken_camera = open_camera(broken_backend, "0", pauses.pause());
  ASSERT_TRUE(broken_camera.has_value());
  EXPECT_EQ(read_frame(*broken_camera, frame), std::unexpected(std::string("device gone")));
}

}  // namespace
}  // namespace hand_detection
