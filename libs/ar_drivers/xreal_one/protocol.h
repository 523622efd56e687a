#pragma once

// The XREAL One family's network link as bytes and values: the 84-byte IMU frames of the stream
// port, found in a byte stream and checked for plausibility, and the 14-byte setting commands of
// the control port. No I/O.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ar_drivers/glasses_event.h"

namespace ar_drivers::xreal_one {

inline constexpr char kGlassesAddress[] = "169.254.2.1";
inline constexpr std::uint16_t kImuPort = 52998;
inline constexpr std::uint16_t kControlPort = 52999;

inline constexpr std::size_t kFrameSize = 84;
inline constexpr std::array<std::uint8_t, 6> kFrameHeader = {0x28, 0x36, 0x00, 0x00, 0x00, 0x80};
// Somewhere in every frame.
inline constexpr std::array<std::uint8_t, 6> kFrameMarker = {0x00, 0x40, 0x1F, 0x00, 0x00, 0x40};

struct ImuFrame {
  std::uint64_t timestamp = 0;  // nanoseconds
  std::array<float, 3> gyroscope{};
  std::array<float, 3> accelerometer{};
  bool operator==(const ImuFrame&) const = default;
};

// The frame's values when they are plausible: the marker is present, every value is finite,
// the gyroscope within ±1000 and the accelerometer within ±100 per axis, not both vectors
// (near) zero, and the acceleration's length between 5 and 15.
std::optional<ImuFrame> decode_frame(std::span<const std::uint8_t, kFrameSize> bytes);

// The glasses' axes turned into the system's, microseconds from nanoseconds.
glasses_event::Imu imu_event(const ImuFrame& frame);

// The bytes of the IMU stream not yet consumed, and the frames found in them.
class FrameBuffer {
 public:
  void append(std::span<const std::uint8_t> bytes);
  // The first valid frame, with the bytes before it and it consumed. Bytes before a header are
  // dropped, a header whose frame is implausible is skipped, and a frame still arriving waits.
  std::optional<ImuFrame> next_frame();
  std::size_t size() const { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

using Command = std::array<std::uint8_t, 14>;

// Brightness 0..10, film 0..2; the caller checks the ranges.
Command brightness_command(std::uint8_t level);
Command display_mode_command(bool stereo);
Command electrochromic_film_command(std::uint8_t level);

}  // namespace ar_drivers::xreal_one
