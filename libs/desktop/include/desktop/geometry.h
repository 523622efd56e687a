#pragma once

#include <cstdint>

namespace desktop {

struct Dimensions {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool operator==(const Dimensions&) const = default;
};

}  // namespace desktop
