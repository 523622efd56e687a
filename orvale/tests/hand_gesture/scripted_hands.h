#pragma once

// Hands drawn by hand: a palm 100 px wide (knuckles 5, 9, 13, 17 on y = 100), the wrist below at
// (50, 200), all in one plane (z = 0) unless a test moves a landmark out of it.

#include <array>
#include <cstddef>
#include <utility>

#include "hand_detection/hands.h"

namespace orvale::plugins::hand_gesture::testing {

using hand_detection::HandDetection;
using hand_detection::HandLandmark;

struct Point {
  double x = 0;
  double y = 0;
};

inline HandDetection hand_of(const std::array<Point, 21>& points) {
  HandDetection hand;
  for (std::size_t i = 0; i < points.size(); ++i)
    hand.landmarks.push_back({.index = i, .x = points[i].x, .y = points[i].y, .presence = 0.9});
  return hand;
}

// Four fingers curled onto the palm: middle joints 30 px and tips 50 px below the knuckles.
inline std::array<Point, 21> curled_fingers() {
  std::array<Point, 21> p{};
  p[0] = {50, 200};
  const double knuckles[] = {0, 33, 67, 100};
  for (std::size_t f = 0; f < 4; ++f) {
    const double x = knuckles[f];
    p[5 + 4 * f] = {x, 100};
    p[6 + 4 * f] = {x, 130};
    p[7 + 4 * f] = {x, 140};
    p[8 + 4 * f] = {x, 150};
  }
  return p;
}

// Fingers straight up (tips 120 px above the knuckles), the thumb out to the side.
inline HandDetection open_hand() {
  std::array<Point, 21> p = curled_fingers();
  for (std::size_t f = 0; f < 4; ++f) {
    const double x = p[5 + 4 * f].x;
    p[6 + 4 * f] = {x, 40};
    p[7 + 4 * f] = {x, 10};
    p[8 + 4 * f] = {x, -20};
  }
  p[1] = {10, 180};
  p[2] = {-20, 160};
  p[3] = {-40, 140};
  p[4] = {-60, 120};
  return hand_of(p);
}

// The thumb tip rests 36 px from the index knuckle, 28 px from the index tip.
inline HandDetection fist() {
  std::array<Point, 21> p = curled_fingers();
  p[1] = {30, 170};
  p[2] = {20, 150};
  p[3] = {20, 140};
  p[4] = {20, 130};
  return hand_of(p);
}

inline HandDetection thumbs_up() {
  std::array<Point, 21> p = curled_fingers();
  p[1] = {10, 170};
  p[2] = {-10, 150};
  p[3] = {-20, 90};
  p[4] = {-25, 40};
  return hand_of(p);
}

// Index and middle finger up, ring and little finger curled, the thumb across the palm.
inline HandDetection victory() {
  HandDetection hand = open_hand();
  std::array<Point, 21> p{};
  for (const HandLandmark& l : hand.landmarks)
    p[l.index] = {l.x, l.y};
  const std::array<Point, 21> curled = curled_fingers();
  for (std::size_t i = 13; i <= 20; ++i)
    p[i] = curled[i];
  p[3] = {30, 150};
  p[4] = {50, 140};
  return hand_of(p);
}

inline HandDetection moved(HandDetection hand, std::size_t index, double x, double y,
                           double z = 0) {
  for (HandLandmark& l : hand.landmarks) {
    if (l.index == index) {
      l.x = x;
      l.y = y;
      l.z = z;
    }
  }
  return hand;
}

inline HandDetection without(HandDetection hand, std::size_t index) {
  std::erase_if(hand.landmarks, [&](const HandLandmark& l) { return l.index == index; });
  return hand;
}

inline HandDetection shifted(HandDetection hand, double dx, double dy) {
  for (HandLandmark& l : hand.landmarks) {
    l.x += dx;
    l.y += dy;
  }
  return hand;
}

}  // namespace orvale::plugins::hand_gesture::testing
