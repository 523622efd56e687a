/*
 * Turns the parsed command line into the renderer's settings and spells them as start-up lines.
 * Unknown texts raise no error here; they leave the default in place.
 */
#include "orvale/graphics_settings.h"

#include <algorithm>

namespace orvale {

Dx12Compiler dx12_compiler_from_args(const OrvaleArgs& args) {
  if (!args.dxcompiler) return Dx12Compiler::Fxc;
  std::string lowered = *args.dxcompiler;
  // Lowers ASCII letters alone, independent of the locale: "DxC" becomes "dxc".
  std::ranges::transform(lowered, lowered.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lowered == "dxc" ? Dx12Compiler::Dxc : Dx12Compiler::Fxc;
}

GraphicsSettings graphics_settings_from_args(const OrvaleArgs& args) {
  GraphicsSettings settings;
  // The comparison is exact, unlike the compiler's: "High" matches neither line and leaves None.
  if (args.gpu_preference == "low") settings.power_preference = PowerPreference::LowPower;
  if (args.gpu_preference == "high") settings.power_preference = PowerPreference::HighPerformance;
  if (args.use_vulkan.value_or(false)) {
    settings.backends = Backends::Vulkan;
  } else {
    // The compiler is read in this branch alone. With Vulkan chosen, "--dxcompiler dxc" has no
    // effect and the start-up line still says Fxc.
    settings.backends = Backends::Dx12;
    settings.dx12_compiler = dx12_compiler_from_args(args);
  }
  return settings;
}

std::string_view text(Backends backends) {
  return backends == Backends::Vulkan ? "VULKAN" : "DX12";
}

std::string_view text(PowerPreference preference) {
  switch (preference) {
    case PowerPreference::LowPower:
      return "LowPower";
    case PowerPreference::HighPerformance:
      return "HighPerformance";
    case PowerPreference::None:
      break;
  }
  return "None";
}

std::string_view text(Dx12Compiler compiler) {
  return compiler == Dx12Compiler::Dxc ? "Dxc" : "Fxc";
}

std::array<std::string, 3> graphics_settings_lines(const GraphicsSettings& settings) {
  return {std::string("Backends: ").append(text(settings.backends)),
          std::string("GPU Power Preference: ").append(text(settings.power_preference)),
          std::string("DXCompiler: ").append(text(settings.dx12_compiler))};
}

}  // namespace orvale
