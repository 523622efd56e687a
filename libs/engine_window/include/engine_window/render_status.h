#pragma once

// The host's report in the main world, kept current each frame and left behind when the host
// ends (with what the validation layer counted up to the end).

#include <cstdint>
#include <string>

namespace engine_window {

struct RenderStatus {
  std::string device_name;
  std::uint64_t frames_drawn = 0;
  std::uint32_t validation_errors = 0;
};

}  // namespace engine_window
