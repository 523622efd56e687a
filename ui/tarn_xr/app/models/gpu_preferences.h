#pragma once

// The graphics choices the engine's command line is built from, and the cached GPU check.

#include <array>
#include <string>
#include <string_view>

#include "json/json.h"

namespace tarn::app {

enum class GpuBackendPreference { Auto, Vulkan, Dx12 };
enum class Dx12CompilerPreference { Fxc, Dxc };

inline constexpr std::array<std::string_view, 3> kGpuBackendNames = {"auto", "vulkan", "dx12"};
inline constexpr std::array<std::string_view, 2> kDx12CompilerNames = {"fxc", "dxc"};

// The stored name of a value, and the value of a stored name (an unknown one reads as the first).
template <class Enum, std::size_t N>
constexpr std::string_view name_of(Enum value, const std::array<std::string_view, N>& names) {
  return names[static_cast<std::size_t>(value)];
}
template <class Enum, std::size_t N>
constexpr Enum from_storage(std::string_view stored, const std::array<std::string_view, N>& names) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == stored) return static_cast<Enum>(i);
  }
  return static_cast<Enum>(0);
}

struct SupportedGpuBackends {
  bool vulkan = false;
  bool dx12 = false;

  // SupportedGpuBackends(vulkan: true, dx12: false)
  std::string text() const {
    return std::string("SupportedGpuBackends(vulkan: ") + (vulkan ? "true" : "false") +
           ", dx12: " + (dx12 ? "true" : "false") + ")";
  }
  bool operator==(const SupportedGpuBackends&) const = default;
};

}  // namespace tarn::app

template <>
struct json::Describe<tarn::app::SupportedGpuBackends> {
  using T = tarn::app::SupportedGpuBackends;
  static constexpr std::string_view name = "SupportedGpuBackends";
  static constexpr auto fields =
      std::tuple{json::field("vulkan", &T::vulkan), json::field("dx12", &T::dx12)};
};
