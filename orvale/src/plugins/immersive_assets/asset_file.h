#pragma once

// The bytes of an immersive asset's file (or of a file a glTF scene names), read whole: only a
// regular file of at most the limit, a FIFO or device in its place refused without blocking.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

namespace orvale::plugins::immersive_assets {

// Files larger than this are not read.
inline constexpr std::size_t kMaxAssetFileBytes = std::size_t{512} << 20;

// The file's bytes, or why they cannot be had ("not a regular file", "larger than … bytes", the
// system's reason).
std::expected<std::string, std::string> read_asset_file(const std::filesystem::path& file,
                                                        std::size_t largest = kMaxAssetFileBytes);

}  // namespace orvale::plugins::immersive_assets
