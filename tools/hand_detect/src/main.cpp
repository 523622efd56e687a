// Runs the hand detector on an image file and prints the hands found as JSON:
//   hand_detect [--max-hands N] <image.png|image.jpg>

#include <fmt/format.h>

#include <charconv>
#include <string_view>

#include "hand_detection/detector.h"
#include "hands_json.h"
#include "image_file.h"

namespace {

// Returns 2 so that a wrong command line can be told from a failure while working, which ends with
// 1.
int usage(const char* program) {
  fmt::print(stderr, "usage: {} [--max-hands N] <image file>\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  hand_detection::DetectorConfig config;
  const char* image = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // As the last argument, --max-hands has no value to take; it then fails the test for a file
    // name as well, because of its dashes, and ends in usage.
    if (arg == "--max-hands" && i + 1 < argc) {
      const std::string_view n = argv[++i];
      if (std::from_chars(n.data(), n.data() + n.size(), config.max_detections).ptr !=
          n.data() + n.size()) {
        return usage(argv[0]);
      }
    } else if (!image && !arg.starts_with("--")) {
      image = argv[i];
    } else {
      return usage(argv[0]);
    }
  }
  if (!image) return usage(argv[0]);
  // Read before the detector is built, so an unreadable image is reported without that work.
  auto frame = hand_detect::read_image(image);
  if (!frame) {
    fmt::print(stderr, "hand_detect: {}\n", frame.error());
    return 1;
  }
  auto detector = hand_detection::new_detector(config);
  if (!detector) {
    fmt::print(stderr, "hand_detect: {}\n", detector.error());
    return 1;
  }
  auto hands = hand_detection::process_frame(*detector, *frame);
  if (!hands) {
    fmt::print(stderr, "hand_detect: {}\n", hands.error());
    return 1;
  }
  // Standard output is written just here, after the steps that can fail, so a failed run leaves it
  // empty.
  fmt::print("{}", hand_detect::hands_json(*hands));
  return 0;
}
