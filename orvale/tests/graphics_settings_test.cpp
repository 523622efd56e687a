// The renderer's back ends, power preference and DX12 compiler from the command line.

#include <gtest/gtest.h>

#include "orvale/graphics_settings.h"

namespace orvale {
namespace {

TEST(GraphicsSettings, ChosenByTheCommandLine) {
  struct Case {
    std::optional<bool> use_vulkan;
    std::optional<std::string> gpu_preference;
    std::optional<std::string> dxcompiler;
    GraphicsSettings expected;
  };
  // An unset use_vulkan gives DX12, just as false does. The power preference is matched with its
  // case, so "HIGH" falls back to None, whereas "DXC" is accepted in capitals. The compiler
  // matters to DX12 alone: with Vulkan, "dxc" still yields Fxc. Unknown words such as "medium" and
  // "clang" end in the same defaults as absent ones.
  const std::vector<Case> cases = {
      {std::nullopt,
       "high",
       std::nullopt,
       {Backends::Dx12, PowerPreference::HighPerformance, Dx12Compiler::Fxc}},
      {true, "low", "dxc", {Backends::Vulkan, PowerPreference::LowPower, Dx12Compiler::Fxc}},
      {false, "HIGH", "DXC", {Backends::Dx12, PowerPreference::None, Dx12Compiler::Dxc}},
      {false, std::nullopt, "fxc", {Backends::Dx12, PowerPreference::None, Dx12Compiler::Fxc}},
      {false, "medium", "clang", {Backends::Dx12, PowerPreference::None, Dx12Compiler::Fxc}},
  };
  for (const Case& c : cases) {
    OrvaleArgs args;
    args.use_vulkan = c.use_vulkan;
    args.gpu_preference = c.gpu_preference;
    args.dxcompiler = c.dxcompiler;
    EXPECT_EQ(graphics_settings_from_args(args), c.expected)
        << c.gpu_preference.value_or("-") << " " << c.dxcompiler.value_or("-");
  }
}

TEST(GraphicsSettings, TheThreeStartUpLines) {
  // The order is part of the contract: back end, power preference, compiler. The back end is
  // printed in capitals, while the other two keep the spelling of their enumerators.
  const auto lines = graphics_settings_lines(
      {Backends::Vulkan, PowerPreference::HighPerformance, Dx12Compiler::Fxc});
  EXPECT_EQ(lines[0], "Backends: VULKAN");
  EXPECT_EQ(lines[1], "GPU Power Preference: HighPerformance");
  EXPECT_EQ(lines[2], "DXCompiler: Fxc");
  EXPECT_EQ(graphics_settings_lines({Backends::Dx12, PowerPreference::None, Dx12Compiler::Dxc}),
            (std::array<std::string, 3>{"Backends: DX12", "GPU Power Preference: None",
                                        "DXCompiler: Dxc"}));
}

}  // namespace
}  // namespace orvale
