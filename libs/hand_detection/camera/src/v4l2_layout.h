#pragma once

// The parts of the V4L2 back end that need no device: which nodes a device folder holds, and
// frames out of a captured buffer.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "hand_detection/camera_frame.h"

namespace hand_detection {

// The folder's "videoN" entries by N ascending.
std::expected<std::vector<std::filesystem::path>, std::string> video_nodes(
    const std::filesystem::path& folder);

struct BgrLayout {
  std::size_t width = 0;
  std::size_t height = 0;
  std::size_t bytes_per_line = 0;  // 0 or less than 3 x width: rows without padding
};

// The picture's rows, packed 3 x width apart; false, leaving the frame, for a buffer too short
// for the layout or an empty layout.
bool copy_bgr_rows(std::span<const std::uint8_t> buffer, const BgrLayout& layout,
                   CameraFrame& frame);

}  // namespace hand_detection
