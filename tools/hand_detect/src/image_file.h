#pragma once

// A PNG or JPEG file as a camera frame (B, G, R bytes).

#include <expected>
#include <filesystem>
#include <string>

#include "hand_detection/camera_frame.h"

namespace hand_detect {

std::expected<hand_detection::CameraFrame, std::string> read_image(
    const std::filesystem::path& path);

}  // namespace hand_detect
