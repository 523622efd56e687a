/*
 * Derives capture rates, preset widths and display identities from the window records.
 */
#include "common_kvo/rendering_window.h"

#include <charconv>

namespace common_kvo {

std::string_view fps_digits(Fps fps) {
  // Dropping the first letter turns "F60" into "60", so a new rate's name must keep that form.
  return json::Codec<Fps>::name(fps).substr(1);
}

std::uint32_t fps_value(Fps fps) {
  const std::string_view digits = fps_digits(fps);
  std::uint32_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// The number in a preset's name is not the width returned: R1080p gives 1920.
std::optional<std::uint32_t> preset_width(Resolution resolution) {
  switch (resolution) {
    case Resolution::R480p:
      return 640;
    case Resolution::R720p:
      return 1280;
    case Resolution::R1080p:
      return 1920;
    case Resolution::R1440p:
      return 2560;
    case Resolution::R2160p:
      return 3840;
    case Resolution::R4320p:
      return 7680;
    case Resolution::Captured:
      return std::nullopt;
  }
  // Reached only by a value outside the enumerators.
  return std::nullopt;
}

DisplayFinder display_finder_from_window(const RenderingWindow& window) {
  return {window.id, window.name};
}

}  // namespace common_kvo
