#pragma once

// The glasses plug-in's channel "quorra": one method, "getPlatformVersion", answered with the
// system's name and kernel release. The UI code does not call it.

#include <optional>
#include <string>
#include <string_view>

namespace quorra {

inline constexpr std::string_view kChannel = "quorra";

// "Linux " followed by the kernel release ("Linux 6.1.0-18-amd64").
std::string platform_version();

// The answer to a method call of the channel; none when the method is not implemented.
std::optional<std::string> handle_method_call(std::string_view method);

}  // namespace quorra
