#pragma once

// The graphics settings the command line chooses for the renderer, and their start-up lines.

#include <array>
#include <string>
#include <string_view>

#include "data/start_options.h"

namespace orvale {

// The set of graphics back ends: one of the two.
enum class Backends { Vulkan, Dx12 };
// None: the renderer picks the adapter by its own ranking.
enum class PowerPreference { None, LowPower, HighPerformance };
// Only used with Direct3D 12; Fxc is the renderer's default.
enum class Dx12Compiler { Fxc, Dxc };

struct GraphicsSettings {
  Backends backends = Backends::Dx12;
  PowerPreference power_preference = PowerPreference::None;
  Dx12Compiler dx12_compiler = Dx12Compiler::Fxc;
  friend bool operator==(const GraphicsSettings&, const GraphicsSettings&) = default;
};

// "dxc" in any letter case selects Dxc; any other text, and none, Fxc.
Dx12Compiler dx12_compiler_from_args(const OrvaleArgs& args);

GraphicsSettings graphics_settings_from_args(const OrvaleArgs& args);

std::string_view text(Backends backends);
std::string_view text(PowerPreference preference);
std::string_view text(Dx12Compiler compiler);

// "Backends: ", "GPU Power Preference: " and "DXCompiler: " with their values.
std::array<std::string, 3> graphics_settings_lines(const GraphicsSettings& settings);

}  // namespace orvale
