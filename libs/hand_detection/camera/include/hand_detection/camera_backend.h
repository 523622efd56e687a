#pragma once

// What the camera module needs of a capture library: list the video-capture devices, open one by
// its index, set its capture size, read BGR frames, and release it when the handle goes.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "hand_detection/camera_frame.h"

namespace hand_detection {

struct CameraDevice {
  std::string name;  // the friendly name
  std::string path;  // the device node
  bool operator==(const CameraDevice&) const = default;
};

// One opened device; dropping it releases the device.
class CameraHandle {
 public:
  virtual ~CameraHandle() = default;

  virtual bool is_open() const = 0;
  virtual std::expected<void, std::string> set_resolution(std::uint32_t width,
                                                          std::uint32_t height) = 0;
  // True when a frame of 8-bit B, G, R pixels was written into `frame`, false when none came.
  virtual std::expected<bool, std::string> read(CameraFrame& frame) = 0;
};

// Listing runs on the frame loop's thread while another thread may hold an opened device.
class CameraBackend {
 public:
  virtual ~CameraBackend() = default;

  virtual std::expected<std::vector<CameraDevice>, std::string> enumerate_devices() const = 0;
  // Index n is the n-th device of index_order(enumerate_devices()).
  virtual std::expected<std::unique_ptr<CameraHandle>, std::string> open_by_index(
      std::uint32_t index) = 0;
};

// The devices by path, byte-wise ascending; equal paths keep their listed order.
std::vector<CameraDevice> index_order(std::vector<CameraDevice> devices);

}  // namespace hand_detection
