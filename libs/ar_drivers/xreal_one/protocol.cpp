/*
 * Turns the raw IMU byte stream into checked frames and builds the fixed-layout setting commands.
 * Bytes collect in FrameBuffer; next_frame moves a header to the front, waits for a full frame,
 * and lets decode_frame judge it before the bytes are dropped. imu_event then converts an accepted
 * frame to the system's axes and units.
 */
#include "xreal_one/protocol.h"

#include <algorithm>
#include <cmath>

#include "ar_drivers/little_endian.h"

namespace ar_drivers::xreal_one {
namespace {

constexpr std::size_t kTimestampOffset = 14;
constexpr std::size_t kGyroscopeOffset = 34;
constexpr std::size_t kAccelerometerOffset = 46;

std::array<float, 3> vector_at(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return {little_endian_at<float>(bytes, offset), little_endian_at<float>(bytes, offset + 4),
          little_endian_at<float>(bytes, offset + 8)};
}

float length(const std::array<float, 3>& v) {
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

bool within(const std::array<float, 3>& v, float limit) {
  return std::ranges::all_of(v,
                             [limit](float x) { return std::isfinite(x) && std::abs(x) <= limit; });
}

Command setting_command(std::uint8_t first, std::uint8_t second, std::uint8_t value) {
  // Two leading bytes select the setting and the last carries its value; the bytes between are the
  // same for each setting here.
  return {first, second, 0x00, 0x00, 0x00, 0x08, 0x80, 0x00, 0x00, 0x01, 0x1A, 0x02, 0x08, value};
}

// Where the header starts in `bytes`, or none.
std::optional<std::size_t> find_header(std::span<const std::uint8_t> bytes) {
  const auto found = std::ranges::search(bytes, kFrameHeader);
  if (found.empty()) return std::nullopt;
  return static_cast<std::size_t>(found.begin() - bytes.begin());
}

}  // namespace

std::optional<ImuFrame> decode_frame(std::span<const std::uint8_t, kFrameSize> bytes) {
  if (std::ranges::search(bytes, kFrameMarker).empty()) return std::nullopt;
  ImuFrame frame{.timestamp = little_endian_at<std::uint64_t>(bytes, kTimestampOffset),
                 .gyroscope = vector_at(bytes, kGyroscopeOffset),
                 .accelerometer = vector_at(bytes, kAccelerometerOffset)};
  if (!within(frame.gyroscope, 1000.0f) || !within(frame.accelerometer, 100.0f)) {
    return std::nullopt;
  }
  // The per-axis check has to come first: a NaN length would pass both comparisons of the range
  // test below.
  const float gravity = length(frame.accelerometer);
  if (length(frame.gyroscope) < 1e-6f && gravity < 1e-6f) return std::nullopt;
  if (gravity < 5.0f || gravity > 15.0f) return std::nullopt;
  return frame;
}

glasses_event::Imu imu_event(const ImuFrame& frame) {
  const auto& a = frame.accelerometer;
  const auto& g = frame.gyroscope;
  // Axes are negated and the last two swapped, so gravity of 9.81 on the frame's second axis comes
  // out as -9.81 on the third. The division truncates: 1999 ns becomes 1 µs.
  return {ImuSample{.timestamp_us = frame.timestamp / 1000,
                    .accelerometer = {-a[0], -a[2], -a[1]},
                    .gyroscope = {-g[0], -g[2], -g[1]}}};
}

void FrameBuffer::append(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

std::optional<ImuFrame> FrameBuffer::next_frame() {
  while (bytes_.size() >= kFrameHeader.size()) {
    const auto start = find_header(bytes_);
    if (!start) {
      // Only a header's first bytes at the very end can still become a frame; garbage without
      // any header never grows the buffer.
      bytes_.erase(bytes_.begin(), bytes_.end() - (kFrameHeader.size() - 1));
      return std::nullopt;
    }
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(*start));
    // The header now sits at offset 0, so later appends complete this same frame.
    if (bytes_.size() < kFrameSize) return std::nullopt;
    // The decoded frame holds copies of the values, so erasing the bytes under the span afterwards
    // does not touch it.
    if (auto frame = decode_frame(std::span(bytes_).first<kFrameSize>())) {
      bytes_.erase(bytes_.begin(), bytes_.begin() + kFrameSize);
      return frame;
    }
    // Drops the 6 header bytes and not all 84, because a real frame may begin inside the rejected
    // one. Each pass removes bytes, so the loop ends.
    bytes_.erase(bytes_.begin(), bytes_.begin() + kFrameHeader.size());
  }
  return std::nullopt;
}

Command brightness_command(std::uint8_t level) {
  return setting_command(0x27, 0x1C, level);
}

Command display_mode_command(bool stereo) {
  return setting_command(0x28, 0x22, stereo ? 0x01 : 0x00);
}

Command electrochromic_film_command(std::uint8_t level) {
  return setting_command(0x27, 0x27, level);
}

}  // namespace ar_drivers::xreal_one
