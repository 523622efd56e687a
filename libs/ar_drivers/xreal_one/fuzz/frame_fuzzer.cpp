// Any byte stream, split where its first byte says, goes through the frame search: every frame
// found is plausible and the buffer never holds more than was given.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "xreal_one/protocol.h"

using namespace ar_drivers::xreal_one;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> input(data, size);
  const std::size_t cut = 1 + input[0] % (size);
  FrameBuffer buffer;
  std::size_t given = 0;
  for (const auto part : {input.subspan(1, cut - 1), input.subspan(cut)}) {
    buffer.append(part);
    given += part.size();
    while (const auto frame = buffer.next_frame()) {
      const auto event = imu_event(*frame);
      const auto& a = event.sample.accelerometer;
      const float gravity = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
      if (!(gravity >= 5.0f && gravity <= 15.0f)) std::abort();
    }
    if (buffer.size() > given) std::abort();
  }
  return 0;
}
