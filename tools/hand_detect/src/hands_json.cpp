#include "hands_json.h"

#include <fmt/format.h>

namespace hand_detect {
namespace {

// The hand each handedness class is in an image as taken (not mirrored): the network's labels
// of its classes, "Left" and "Right", hold for mirrored (selfie) images.
constexpr const char* kHands[] = {"right", "left"};

}  // namespace

std::string hands_json(const std::vector<hand_detection::HandDetection>& hands) {
  std::string out = "{\"hands\": [";
  for (std::size_t h = 0; h < hands.size(); ++h) {
    const auto& hand = hands[h];
    out += h ? ",\n  " : "\n  ";
    const char* side = hand.handedness < 2 ? kHands[hand.handedness] : "unknown";
    out += fmt::format(
        "{{\"handedness\": {}, \"hand\": \"{}\", \"score\": {:.6g}, \"presence\": {:.6g},\n"
        "   \"box\": {{\"x1\": {:.2f}, \"y1\": {:.2f}, \"x2\": {:.2f}, \"y2\": {:.2f}}},\n"
        "   \"landmarks\": [",
        hand.handedness, side, hand.score,
        hand.landmarks.empty() ? 0.0 : hand.landmarks.front().presence, hand.box_x1, hand.box_y1,
        hand.box_x2, hand.box_y2);
    for (std::size_t i = 0; i < hand.landmarks.size(); ++i) {
      const auto& l = hand.landmarks[i];
      out += fmt::format("{}{{\"index\": {}, \"x\": {:.2f}, \"y\": {:.2f}, \"z\": {:.4f}}}",
                         i ? ",\n     " : "\n     ", l.index, l.x, l.y, l.z);
    }
    out += "]}";
  }
  out += hands.empty() ? "]}\n" : "\n]}\n";
  return out;
}

}  // namespace hand_detect
