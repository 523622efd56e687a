#pragma once

// A camera chosen by a short device choice (an index, "/dev/videoN" or "videoN", or "usb"), opened
// at the largest of three probed capture sizes, and the camera list of the menu's picker.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hand_detection/camera_backend.h"
#include "hand_detection/camera_frame.h"

namespace hand_detection {

struct CameraEntry {
  std::string name;
  std::uint32_t index = 0;
  bool external = false;
  bool operator==(const CameraEntry&) const = default;
};

struct OpenedCamera {
  std::unique_ptr<CameraHandle> camera;
  // Of the largest frame seen while probing; 0 x 0 when no probe gave a usable frame.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t index = 0;
};

// Waits between probe steps; returns false when the caller wants the opening abandoned.
using ProbePause = std::function<bool(std::chrono::milliseconds)>;

// Sleeps the calling thread; never abandons.
bool sleep_for_probe(std::chrono::milliseconds duration);

std::vector<CameraEntry> list_cameras(const CameraBackend& backend);

bool is_integrated_camera(std::string_view name);
bool is_external_camera(std::string_view name);

// The camera indices to try, in order. A choice naming a device node that is not listed gives none.
std::vector<std::uint32_t> resolve_camera_spec(const CameraBackend& backend,
                                               std::string_view device);

std::expected<OpenedCamera, std::string> open_camera(CameraBackend& backend,
                                                     std::string_view device,
                                                     const ProbePause& pause = sleep_for_probe);

std::expected<bool, std::string> read_frame(OpenedCamera& camera, CameraFrame& frame);

}  // namespace hand_detection
