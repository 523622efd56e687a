/*
 * Finds the numbered video nodes of a folder and copies rows out of a captured buffer into a
 * tightly packed frame. A node's name is turned into a number first, so that sorting follows the
 * number and not the text. The two functions share no state and report failure through their
 * return values.
 */
#include "v4l2_layout.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/os_error.h"

namespace hand_detection {
namespace {

// The number N of a node named "videoN".
std::optional<std::uint32_t> node_number(const std::string& file_name) {
  constexpr std::string_view prefix = "video";
  if (!file_name.starts_with(prefix) || file_name.size() == prefix.size()) return std::nullopt;
  const char* first = file_name.data() + prefix.size();
  const char* last = file_name.data() + file_name.size();
  if (!std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(first, last, number);
  // Digits alone can still overflow: video4294967296 does not fit 32 bits and so counts as no
  // node.
  if (error != std::errc{} || end != last) return std::nullopt;
  return number;
}

}  // namespace

std::expected<std::vector<std::filesystem::path>, std::string> video_nodes(
    const std::filesystem::path& folder) {
  std::error_code error;
  // Captures error by reference, so the text describes the failure at the time of the call.
  const auto listing_failure = [&] {
    return std::unexpected(
        fmt::format("cannot list {}: {}", folder.string(), platform::os_error_text(error)));
  };
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return listing_failure();
  std::vector<std::pair<std::uint32_t, std::filesystem::path>> numbered;
  // A failing increment sets error and makes the iterator the end iterator. The loop then stops as
  // it does after a full listing, and only the check behind it tells the two apart.
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    if (const auto number = node_number(entries->path().filename().string())) {
      numbered.emplace_back(*number, entries->path());
    }
  }
  if (error) return listing_failure();
  std::ranges::sort(numbered, {}, &std::pair<std::uint32_t, std::filesystem::path>::first);
  std::vector<std::filesystem::path> nodes;
  for (auto& [number, node] : numbered)
    nodes.push_back(std::move(node));
  return nodes;
}

bool copy_bgr_rows(std::span<const std::uint8_t> buffer, const BgrLayout& layout,
                   CameraFrame& frame) {
  const std::size_t row_bytes = 3 * layout.width;
  const std::size_t stride = std::max(layout.bytes_per_line, row_bytes);
  // The last row needs no padding: 2 x 2 pixels at 8 bytes a line take 8 + 6 = 14 bytes, not 16.
  // The zero checks come first because height - 1 would wrap around.
  if (layout.width == 0 || layout.height == 0 ||
      buffer.size() < stride * (layout.height - 1) + row_bytes) {
    return false;
  }
  frame.pixels.resize(row_bytes * layout.height);
  for (std::size_t row = 0; row < layout.height; ++row) {
    std::memcpy(frame.pixels.data() + row * row_bytes, buffer.data() + row * stride, row_bytes);
  }
  frame.stride = row_bytes;
  frame.width = static_cast<std::int32_t>(layout.width);
  frame.height = static_cast<std::int32_t>(layout.height);
  frame.channels = 3;
  return true;
}

}  // namespace hand_detection
