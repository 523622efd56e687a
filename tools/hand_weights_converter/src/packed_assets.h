#pragma once

// The npm package's packed asset file: one blob of several files, whose byte ranges its loader
// script lists as `"filename": "<path>", "start": <n>, "end": <m>`.

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace hand_weights {

// The bytes of the packed file whose path ends with `name`.
std::expected<std::span<const std::byte>, std::string> packed_asset(
    std::span<const std::byte> packed, std::string_view loader_script, std::string_view name);

}  // namespace hand_weights
