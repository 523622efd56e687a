#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hand_detection/camera.h"
#include "hand_detection/v4l2_camera_backend.h"
#include "platform_testing/temp_dir.h"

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
  std::ofstream(folder.path() / "video1") << "not a device";
  fs::create_directory(folder.path() / "video2");
  fs::create_symlink("/dev/null", folder.path() / "videoX");
  fs::create_symlink("/dev/null", folder.path() / "video");
  const auto devices = backend.enumerate_devices();
  ASSERT_TRUE(devices.has_value()) << devices.error();
  EXPECT_TRUE(devices->empty());
  EXPECT_TRUE(list_cameras(backend).empty());
}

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
  EXPECT_TRUE(devices.error().starts_with("cannot list " + (folder.path() / "missing").string()))
      << devices.error();
  EXPECT_FALSE(backend.open_by_index(0).has_value());
  EXPECT_TRUE(list_cameras(backend).empty());
}

TEST(V4l2CameraBackend, ListsTheSystemsDevices) {
  const auto devices = V4l2CameraBackend().enumerate_devices();
  ASSERT_TRUE(devices.has_value()) << devices.error();
  for (const CameraDevice& device : *devices)
    EXPECT_TRUE(device.path.starts_with("/dev/video"));
}

}  // namespace
}  // namespace hand_detection
