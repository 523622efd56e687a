#pragma once

// Follows the detector's hands from publication to publication by their wrists, smooths the
// landmarks of a followed hand and lets a hand go once it has not been seen for 0.2 s.

#include <cstdint>
#include <optional>
#include <vector>

#include "hand_detection/hands.h"

namespace orvale::plugins::hand_tracking {

// What the detector thread publishes; `sequence` changes with every publication.
struct HandResults {
  std::vector<hand_detection::HandDetection> hands;
  std::uint32_t frame_width = 0;
  std::uint32_t frame_height = 0;
  std::uint64_t sequence = 0;
};

struct TrackedHand {
  hand_detection::HandDetection hand;  // the smoothed state
  float last_seen = 0;                 // seconds, the last publication that matched it
};

struct HandTrackingStabilizer {
  std::vector<TrackedHand> tracks;
  std::optional<std::uint64_t> last_sequence;
};

inline constexpr float kMatchDistance = 140.0f;  // pixels between wrists
inline constexpr float kTrackLifetime = 0.2f;    // seconds

// Called every frame with the latest publication; a publication already seen only ages the
// tracks. The output lists the surviving tracks, then the hands that started new ones.
HandResults stabilize_hands(HandTrackingStabilizer& stabilizer, const HandResults& results,
                            float now);

}  // namespace orvale::plugins::hand_tracking
