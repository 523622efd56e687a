/*
 * Checks how a device text becomes an ordered list of camera indices, how camera names are
 * classed, and how cameras are numbered. Scripted cameras supply the names and paths, so no
 * hardware is involved. An index here is a position after a byte-wise sort by path, neither a node
 * number nor a place in the script, and the expected values rest on that.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hand_detection/camera.h"
#include "hand_detection_testing/scripted_camera_backend.h"

namespace hand_detection {
namespace {

using testing::ScriptedCamera;
using testing::ScriptedCameraBackend;
using Indices = std::vector<std::uint32_t>;

// Cameras named in list order, at /dev/video0, /dev/video1, ...
ScriptedCameraBackend cameras_named(const std::vector<std::string>& names) {
  std::vector<ScriptedCamera> cameras;
  for (const std::string& name : names) {
    // The size is read before the push, so the first camera gets video0. Beyond ten names video10
    // would sort before video2, and list order would no longer be index order.
    cameras.push_back({.name = name, .path = "/dev/video" + std::to_string(cameras.size())});
  }
  // The backend can be neither copied nor moved; returning a temporary builds it directly in the
  // caller's object.
  return ScriptedCameraBackend(std::move(cameras));
}

// A plain number is an index and is not checked against the list: 007 gives 7 although three
// cameras exist. A node path gives the position of that node, so /dev/video12 expects 1, and an
// unlisted node gives no candidate at all. Text of no known form falls back to index 0, as does
// 4294967296, one more than 32 bits can hold.
TEST(ResolveCameraSpec, FollowsTheRuleTable) {
  // Listed in node order; by path, byte-wise, video12 comes before video2. Node 1 (a metadata
  // node) is not listed.
  const ScriptedCameraBackend backend({{.name = "HD Webcam", .path = "/dev/video0"},
                                       {.name = "USB Camera", .path = "/dev/video2"},
                                       {.name = "Capture Card", .path = "/dev/video12"}});
  struct Case {
    std::string device;
    Indices candidates;
  };
  // The rows also fix the spelling rules: case is ignored for usb but not for video or /dev/video,
  // spaces are not trimmed, and leading zeros do not matter, so /dev/video012 is node 12.
  for (const Case& c : {Case{"", {0}},
                        Case{"007", {7}},
                        Case{"+3", {3}},
                        Case{"4294967295", {4294967295u}},
                        Case{"-1", {0}},
                        Case{"+", {0}},
                        Case{"++3", {0}},
                        Case{"3.0", {0}},
                        Case{"4294967296", {0}},
                        Case{"/dev/video", {0}},
                        Case{"/dev/videoX", {0}},
                        Case{"/dev/video0", {0}},
                        Case{"/dev/video2", {2}},
                        Case{"/dev/video12", {1}},
                        Case{"/dev/video012", {1}},
                        Case{"/dev/video1", {}},
                        Case{"/dev/video7", {}},
                        Case{"video2", {2}},
                        Case{"video", {0}},
                        Case{"videoX", {0}},
                        Case{"Video2", {0}},
                        Case{"/DEV/VIDEO2", {0}},
                        Case{"USB", {2, 0, 1}},
                        Case{"uSb", {2, 0, 1}},
                        Case{" usb", {0}},
                        Case{"usb ", {0}},
                        Case{"cam", {0}}}) {
    EXPECT_EQ(resolve_camera_spec(backend, c.device), c.candidates)
        << "device '" << c.device << "'";
  }
}

// With an external camera present, it moves to the front and the others keep their order, even an
// integrated one: {1, 0, 2} in the first row. Without one, the integrated camera goes last, as in
// the second row. Several external cameras stay in index order among themselves, and an empty list
// still yields index 0 to try.
TEST(ResolveCameraSpec, OrdersUsbCamerasExternalFirstElseIntegratedLast) {
  struct Case {
    std::vector<std::string> names;
    Indices candidates;
  };
  for (const Case& c : {
           Case{{"Integrated Camera", "USB Camera", "HD Webcam"}, {1, 0, 2}},
           Case{{"Integrated Camera", "HD Webcam"}, {1, 0}},
           Case{{"HD Webcam", "OBS Virtual Camera", "FaceTime HD Camera"}, {1, 0, 2}},
           Case{{"XREAL Eye", "HD Webcam", "Logitech C920"}, {0, 2, 1}},
           Case{{"HD Webcam"}, {0}},
           Case{{}, {0}},
       }) {
    EXPECT_EQ(resolve_camera_spec(cameras_named(c.names), "usb"), c.candidates)
        << ::testing::PrintToString(c.names);
  }
}

// The two forms differ when there is no list: usb still has index 0 to try, while a node path
// cannot be matched to a position and gives no candidate.
TEST(ResolveCameraSpec, UsbGivesIndexZeroWhenListingFails) {
  ScriptedCameraBackend backend = cameras_named({"Integrated Camera", "USB Camera"});
  backend.fail_enumeration("no devices folder");
  EXPECT_EQ(resolve_camera_spec(backend, "usb"), Indices{0});
  EXPECT_EQ(resolve_camera_spec(backend, "/dev/video1"), Indices{});
}

// The classes exclude each other but need not apply: HD Webcam is neither. An integrated name wins
// over the word USB, and a maker's name counts at the start of the name but not after another
// word.
TEST(CameraNames, TellIntegratedAndExternalCameras) {
  struct Case {
    std::string name;
    bool integrated, external;
  };
  for (const Case& c :
       {Case{"Integrated Camera", true, false},  Case{"Integrated USB Camera", true, false},
        Case{"FaceTime HD Camera", true, false}, Case{"Built-in iSight", true, false},
        Case{"BUILTIN cam", true, false},        Case{"Built In Camera", true, false},
        Case{"Infrared Sensor", true, false},    Case{"IR Camera", true, false},
        Case{"Windows Hello Face", true, false}, Case{"USB Camera", false, true},
        Case{"Generic UVC device", false, true}, Case{"External Cam", false, true},
        Case{"Logitech BRIO", false, true},      Case{"My Logitech", false, false},
        Case{"Elgato Facecam", false, true},     Case{"The Elgato", false, false},
        Case{"XREAL Eye", false, true},          Case{"VITURE camera", false, true},
        Case{"Rokid Max", false, true},          Case{"Brilliant Labs Frame", false, true},
        Case{"HD Webcam", false, false},         Case{"", false, false}}) {
    EXPECT_EQ(is_integrated_camera(c.name), c.integrated) << c.name;
    EXPECT_EQ(is_external_camera(c.name), c.external) << c.name;
  }
}

// video10 sorts before video2 byte by byte, and the twins with one path keep their script order.
// The numbers must agree with open_by_index, or a listed camera would open as a different one. The
// last field tells whether the name is an external one.
TEST(ListCameras, NumbersTheDevicesInPathOrder) {
  const ScriptedCameraBackend backend({{.name = "USB Camera", .path = "/dev/video2"},
                                       {.name = "Integrated Camera", .path = "/dev/video0"},
                                       {.name = "Twin A", .path = "/dev/video10"},
                                       {.name = "Twin B", .path = "/dev/video10"}});
  EXPECT_EQ(list_cameras(backend), (std::vector<CameraEntry>{{"Integrated Camera", 0, false},
                                                             {"Twin A", 1, false},
                                                             {"Twin B", 2, false},
                                                             {"USB Camera", 3, true}}));
}

TEST(ListCameras, IsEmptyWhenListingFails) {
  ScriptedCameraBackend backend = cameras_named({"USB Camera"});
  backend.fail_enumeration("no devices folder");
  EXPECT_TRUE(list_cameras(backend).empty());
}

}  // namespace
}  // namespace hand_detection
