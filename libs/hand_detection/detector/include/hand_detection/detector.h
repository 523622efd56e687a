#pragma once

// The hand detector: the palm network over the letterboxed frame, then the landmark network over
// a rotated crop of each kept palm region. Owned and used by one thread.

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "hand_detection/camera_frame.h"
#include "hand_detection/hands.h"
#include "hand_detection/inference_runtime.h"
#include "hand_detection/math/anchors.h"
#include "hand_detection/preprocess.h"

namespace hand_detection {

struct DetectorConfig {
  double detector_conf = 0.65;  // a palm counts with a score strictly above it
  std::uint64_t max_detections = 2;
  double min_landmark_score = 0.65;  // a hand counts with a presence at or above it
  float brightness_scale = 1.0f;
  float brightness_bias = 0.0f;
};

struct PalmStage {
  LoadedNetwork network;
  std::vector<math::Anchor> anchors;
  std::vector<float> input;
  std::vector<float> regressors;
  std::vector<float> scores;
  double score_threshold = 0;  // read by process_frame in place of config.detector_conf
  std::size_t row_width = 0;
  std::int32_t input_height = 0;
  std::int32_t input_width = 0;
};

struct LandmarkStage {
  LoadedNetwork network;
  std::vector<float> input;
  std::vector<float> coordinates;
  std::vector<float> presence;
  std::vector<float> handedness;
  std::vector<float> world;
};

using NetworkRunner = std::function<std::expected<void, std::string>(
    LoadedNetwork&, const std::array<std::size_t, 4>&, std::span<const float>,
    std::span<const std::span<float>>)>;

struct HandDetector {
  PalmStage palm;
  LandmarkStage landmark;
  Preprocessor preprocessor;
  CameraFrame brightness_copy;
  CameraFrame crop_copy;
  DetectorConfig config;
  NetworkRunner run = run_network;  // tests put scripted outputs in place
};

// Configures the inference runtime once per process, then loads and warms up both embedded
// networks. Fails with "bad input shape" or "bad boxes shape" on unusable palm shapes.
std::expected<HandDetector, std::string> new_detector(const DetectorConfig& config);

// The detector around networks already loaded, with every buffer allocated.
std::expected<HandDetector, std::string> assemble_detector(const DetectorConfig& config,
                                                           LoadedNetwork palm,
                                                           LoadedNetwork landmark);

// The hands of one B, G, R frame by descending palm score. Fails with "frame: invalid layout"
// on a frame whose size, stride or byte count do not fit, and with the palm stage's errors; a
// hand whose landmark stage fails is left out.
std::expected<std::vector<HandDetection>, std::string> process_frame(HandDetector& detector,
                                                                     const CameraFrame& frame);

}  // namespace hand_detection
