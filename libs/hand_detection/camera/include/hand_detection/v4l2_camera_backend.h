#pragma once

// Cameras of the Linux video devices: the videoN nodes of a device folder that capture video,
// opened through libv4l2, whose format conversion delivers BGR24 from MJPEG or YUYV.

#include <filesystem>

#include "hand_detection/camera_backend.h"

namespace hand_detection {

class V4l2CameraBackend final : public CameraBackend {
 public:
  explicit V4l2CameraBackend(std::filesystem::path device_folder = "/dev");

  // Nodes whose device capabilities hold video capture (metadata nodes are left out), in node
  // number order; the name is the driver's card name.
  std::expected<std::vector<CameraDevice>, std::string> enumerate_devices() const override;
  std::expected<std::unique_ptr<CameraHandle>, std::string> open_by_index(
      std::uint32_t index) override;

 private:
  std::filesystem::path device_folder_;
};

}  // namespace hand_detection
