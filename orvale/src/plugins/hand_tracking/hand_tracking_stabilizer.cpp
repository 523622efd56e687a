#include "plugins/hand_tracking/hand_tracking_stabilizer.h"

#include <cmath>

namespace orvale::plugins::hand_tracking {
namespace {

using hand_detection::HandDetection;
using hand_detection::HandLandmark;
using hand_detection::kHandednessUnknown;

float handedness_penalty(std::uint8_t hand, std::uint8_t track) {
  if (hand == kHandednessUnknown || track == kHandednessUnknown) return 10.0f;
  return hand == track ? 0.0f : 40.0f;
}

double blend(double old_value, double new_value) {
  return old_value * 0.55 + new_value * 0.45;
}

// The unmatched track whose wrist is nearest, handedness weighed in; earlier tracks win ties.
std::optional<std::size_t> best_track(const HandDetection& hand,
                                      const std::vector<TrackedHand>& tracks,
                                      const std::vector<bool>& matched) {
  const HandLandmark* wrist = hand_detection::landmark(hand, 0);
  if (wrist == nullptr) return std::nullopt;
  const auto wx = static_cast<float>(wrist->x), wy = static_cast<float>(wrist->y);
  std::optional<std::size_t> best;
  float best_cost = 0;
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    const HandLandmark* track_wrist = hand_detection::landmark(tracks[t].hand, 0);
    if (matched[t] || track_wrist == nullptr) continue;
    const float dx = wx - static_cast<float>(track_wrist->x);
    const float dy = wy - static_cast<float>(track_wrist->y);
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (!(distance <= kMatchDistance)) continue;
    const float cost = distance + handedness_penalty(hand.handedness, tracks[t].hand.handedness);
    if (!best || cost < best_cost) {
      best = t;
      best_cost = cost;
    }
  }
  return best;
}

void follow(TrackedHand& track, const HandDetection& hand, float now) {
  HandDetection& state = track.hand;
  const std::size_t known = state.landmarks.size();
  for (std::size_t i = 0; i < known; ++i) {
    HandLandmark& l = state.landmarks[i];
    if (const HandLandmark* seen = hand_detection::landmark(hand, l.index)) {
      l.x = blend(l.x, seen->x);
      l.y = blend(l.y, seen->y);
      l.z = blend(l.z, seen->z);
      l.presence = blend(l.presence, seen->presence);
    }
  }
  for (const HandLandmark& l : hand.landmarks)
    if (hand_detection::landmark(state, l.index) == nullptr) state.landmarks.push_back(l);
  // The region's centre and size stay those of the track's first detection.
  state.roi_rotation = hand.roi_rotation;
  state.box_x1 = hand.box_x1;
  state.box_y1 = hand.box_y1;
  state.box_x2 = hand.box_x2;
  state.box_y2 = hand.box_y2;
  state.score = hand.score;
  state.frame_width = hand.frame_width;
  state.frame_height = hand.frame_height;
  state.handedness = hand.handedness;
  track.last_seen = now;
}

}  // namespace

HandResults stabilize_hands(HandTrackingStabilizer& stabilizer, const HandResults& results,
                            float now) {
  const bool fresh = stabilizer.last_sequence != results.sequence;
  stabilizer.last_sequence = results.sequence;
  std::vector<TrackedHand>& tracks = stabilizer.tracks;
  std::vector<bool> matched_tracks(tracks.size(), false);
  std::vector<bool> matched_hands(results.hands.size(), false);
  if (fresh) {
    for (std::size_t h = 0; h < results.hands.size(); ++h) {
      const auto t = best_track(results.hands[h], tracks, matched_tracks);
      if (!t) continue;
      matched_tracks[*t] = matched_hands[h] = true;
      follow(tracks[*t], results.hands[h], now);
    }
  }
  HandResults out{.frame_width = results.frame_width,
                  .frame_height = results.frame_height,
                  .sequence = results.sequence};
  std::vector<TrackedHand> kept;
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    if (!(now - tracks[t].last_seen <= kTrackLifetime) && !matched_tracks[t]) continue;
    out.hands.push_back(tracks[t].hand);
    kept.push_back(std::move(tracks[t]));
  }
  if (fresh) {
    for (std::size_t h = 0; h < results.hands.size(); ++h) {
      if (matched_hands[h]) continue;
      out.hands.push_back(results.hands[h]);
      kept.push_back({results.hands[h], now});
    }
  }
  tracks = std::move(kept);
  return out;
}

}  // namespace orvale::plugins::hand_tracking
