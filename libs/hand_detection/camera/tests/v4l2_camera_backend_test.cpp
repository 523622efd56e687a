/*
 * Checks the V4L2 back end and its two device-free helpers on temporary folders and byte buffers.
 * The folders hold links, plain files and directories under node names, so listing and opening run
 * through the real file system and end without a camera. The helpers are tested directly for node
 * order, row padding and short buffers. The last test alone uses the back end's default folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hand_detection/camera.h"
#include "hand_detection/v4l2_camera_backend.h"
#include "platform_testing/temp_dir.h"
#include "v4l2_layout.h"

// This machine has no video device and no video driver to make one: the back end is checked on
// device folders without capture nodes.
namespace hand_detection {
namespace {

namespace fs = std::filesystem;

TEST(V4l2CameraBackend, ListsNothingInAFolderWithoutCaptureNodes) {
  platform::testing::TempDir folder("v4l2");
  V4l2CameraBackend backend(folder.path());
  const auto empty = backend.enumerate_devices();
  ASSERT_TRUE(empty.has_value()) << empty.error();
  EXPECT_TRUE(empty->empty());

  // Nodes that answer no capability query, and names that are not videoN nodes.
  fs::create_symlink("/dev/null", folder.path() / "video0");
  // A plain file and a directory carry valid node names, so the name filter lets them pass and the
  // back end itself has to drop them. One such entry must not make the whole listing fail.
  std::ofstream(folder.path() / "video1") << "not a device";
  fs::create_directory(folder.path() / "video2");
  fs::create_symlink("/dev/null", folder.path() / "videoX");
  fs::create_symlink("/dev/null", folder.path() / "video");
  const auto devices = backend.enumerate_devices();
  ASSERT_TRUE(devices.has_value()) << devices.error();
  EXPECT_TRUE(devices->empty());
  EXPECT_TRUE(list_cameras(backend).empty());
}

// An empty folder is a successful listing, so the failure comes from the index and not from the
// listing. Through open_camera the same situation gives the general message with the device text.
TEST(V4l2CameraBackend, OpensNothingWithoutCameras) {
  platform::testing::TempDir folder("v4l2");
  V4l2CameraBackend backend(folder.path());
  const auto handle = backend.open_by_index(0);
  ASSERT_FALSE(handle.has_value());
  EXPECT_EQ(handle.error(), "no camera at index 0");
  const auto opened = open_camera(backend, "usb", [](std::chrono::milliseconds) { return true; });
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error(), "no camera opened for device usb; try another index or `usb`");
}

TEST(V4l2CameraBackend, ReportsAFolderThatCannotBeListed) {
  platform::testing::TempDir folder("v4l2");
  V4l2CameraBackend backend(folder.path() / "missing");
  const auto devices = backend.enumerate_devices();
  ASSERT_FALSE(devices.has_value());
  // Only the beginning is compared, since the text after it comes from the system. list_cameras
  // hides this failure and returns an empty list.
  EXPECT_TRUE(devices.error().starts_with("cannot list " + (folder.path() / "missing").string()))
      << devices.error();
  EXPECT_FALSE(backend.open_by_index(0).has_value());
  EXPECT_TRUE(list_cameras(backend).empty());
}

// By number the order is 0, 2, 10; sorted as text, video10 would come before video2. Names without
// digits after the prefix are left out. Plain files are enough, as video_nodes looks at names
// alone.
TEST(VideoNodes, AreTheVideoEntriesInNodeNumberOrder) {
  platform::testing::TempDir folder("v4l2");
  for (const char* name : {"video10", "video2", "media0", "video0", "videoX", "video", "v4l"}) {
    std::ofstream(folder.path() / name) << "";
  }
  EXPECT_EQ(video_nodes(folder.path()),
            (std::expected<std::vector<fs::path>, std::string>(std::vector<fs::path>{
                folder.path() / "video0", folder.path() / "video2", folder.path() / "video10"})));
}

// The padded layout needs 8 + 6 = 14 bytes, so 14 pass and 13 fail. With no line length given,
// rows are 6 bytes apart: the second starts at byte 6, and the two zeros become picture bytes.
TEST(CopyBgrRows, PacksTheRowsOfACompleteBuffer) {
  // 2 x 2 pixels, rows 8 bytes apart.
  const std::vector<std::uint8_t> buffer{1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12};
  struct Case {
    std::string what;
    std::size_t used;
    BgrLayout layout;
    bool copied;
    std::vector<std::uint8_t> pixels;
  };
  for (const Case& c : {
           Case{"padded rows", 14, {2, 2, 8}, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
           Case{"no padding given", 12, {2, 2, 0}, true, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10}},
           Case{"last row short", 13, {2, 2, 8}, false, {99}},
           Case{"empty layout", 14, {0, 2, 8}, false, {99}},
       }) {
    // The single 99 shows whether a rejected buffer left the frame untouched.
    CameraFrame frame{{99}, 0, 0, 0, 0};
    EXPECT_EQ(copy_bgr_rows(std::span(buffer).first(c.used), c.layout, frame), c.copied) << c.what;
    EXPECT_EQ(frame.pixels, c.pixels) << c.what;
    if (c.copied) {
      EXPECT_EQ(frame.stride, 6u) << c.what;
      EXPECT_EQ(frame.width, 2) << c.what;
      EXPECT_EQ(frame.height, 2) << c.what;
      EXPECT_EQ(frame.channels, 3) << c.what;
    }
  }
}

// Depends on the machine: without cameras the list is empty and the loop checks nothing, but the
// listing itself must succeed.
TEST(V4l2CameraBackend, ListsTheSystemsDevices) {
  const auto devices = V4l2CameraBackend().enumerate_devices();
  ASSERT_TRUE(devices.has_value()) << devices.error();
  for (const CameraDevice& device : *devices)
    EXPECT_TRUE(device.path.starts_with("/dev/video"));
}

}  // namespace
}  // namespace hand_detection
