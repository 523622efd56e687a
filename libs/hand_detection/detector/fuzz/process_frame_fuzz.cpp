/*
 * Turns the fuzzer's bytes into a camera frame and scripted network outputs, runs process_frame on
 * them and traps when a returned box or score is not finite. Input deals the bytes out in order,
 * so the order of the take calls fixes what each byte means. An error from process_frame is an
 * accepted outcome.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hand_detection/detector.h"
#include "scripted_network.h"

// Outside frames of any layout and network outputs of any value (NaN and infinities included)
// go through the whole pipeline: it either fails with a text or gives hands with finite boxes.
namespace {

using hand_detection::CameraFrame;
using hand_detection::testing::Script;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  template <typename T>
  T take() {
    // Past the end of the data the rest of the value stays zero, so even an empty input gives a
    // complete frame and script.
    T value{};
    const std::size_t n = std::min(sizeof(T), size_ - used_);
    std::memcpy(&value, data_ + used_, n);
    used_ += n;
    return value;
  }
  std::size_t left() const { return size_ - used_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

void fill_from(Input& input, std::vector<float>& values, std::size_t count) {
  for (std::size_t i = 0; i < count && input.left() >= sizeof(std::uint32_t); ++i) {
    // A later write to the same slot wins. The vector must not be empty, since the slot is taken
    // modulo its size.
    const std::size_t slot = input.take<std::uint16_t>() % values.size();
    values[slot] = input.take<float>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  const std::int32_t width = input.take<std::int16_t>() % 700;
  const std::int32_t height = input.take<std::int16_t>() % 700;
  const std::size_t padding = input.take<std::uint8_t>() % 8;
  const std::size_t missing = input.take<std::uint8_t>() % 4;
  CameraFrame frame;
  frame.width = width;
  frame.height = height;
  frame.channels = 3;
  // A row holds at least 3 bytes and missing is at most 3, so the unsigned difference cannot wrap:
  // width 1, padding 0 and missing 3 give stride 0.
  frame.stride = width > 0 ? 3 * static_cast<std::size_t>(width) + padding - missing : padding;
  if (width > 0 && height > 0) {
    const std::size_t full = frame.stride * static_cast<std::size_t>(height);
    frame.pixels.assign(full > missing ? full - missing : 0, 0x80);
  }

  Script script;
  fill_from(input, script.scores, 8);
  fill_from(input, script.regressors, 64);
  fill_from(input, script.landmarks.front().coordinates, 16);
  script.landmarks.front().presence = input.take<float>();
  script.landmarks.front().handedness = input.take<float>();

  hand_detection::DetectorConfig config;
  auto detector = hand_detection::testing::scripted_detector(config, script);
  const auto hands = hand_detection::process_frame(detector, frame);
  if (!hands) return 0;
  for (const auto& hand : *hands) {
    for (double v : {hand.box_x1, hand.box_y1, hand.box_x2, hand.box_y2, hand.score})
      if (!std::isfinite(v)) __builtin_trap();
  }
  return 0;
}
