#pragma once

// A detector whose networks return outputs a test sets: the palm outputs stay as set, the
// landmark replies are taken one a call (the last one repeats). Inputs are recorded.

#include <deque>
#include <string>

#include "compiled_graph.h"
#include "hand_detection/detector.h"

namespace hand_detection::testing {

struct LandmarkReply {
  std::vector<float> coordinates = std::vector<float>(63, 112.0f);  // the crop's centre
  float presence = 1.0f;                                            // the network's own logistic
  float handedness = 0.9f;
  std::string error;  // when set, the run fails with it
};

struct Script {
  std::vector<float> regressors = std::vector<float>(2016 * 18, 0.0f);
  std::vector<float> scores = std::vector<float>(2016, -100.0f);
  std::deque<LandmarkReply> landmarks{LandmarkReply{}};
  std::vector<float> palm_input;
  std::vector<std::vector<float>> landmark_inputs;

  // A palm at `anchor` with centre and size in palm input pixels and keypoint 2 at (k2x, k2y)
  // from keypoint 0, which sits on the anchor.
  void palm(std::size_t anchor, float raw_score, double x, double y, double size, float k2x,
            float k2y) {
    const double ax = anchor_x(anchor), ay = anchor_y(anchor);
    float* r = regressors.data() + anchor * 18;
    r[0] = static_cast<float>(x - ax * 192);
    r[1] = static_cast<float>(y - ay * 192);
    r[2] = r[3] = static_cast<float>(size);
    r[4] = r[5] = 0;
    r[8] = k2x;
    r[9] = k2y;
    scores[anchor] = raw_score;
  }

  static double anchor_x(std::size_t anchor) {
    return math::generate_anchors(math::palm_anchor_options(192, 192))[anchor].x;
  }
  static double anchor_y(std::size_t anchor) {
    return math::generate_anchors(math::palm_anchor_options(192, 192))[anchor].y;
  }
};

inline LoadedNetwork scripted_network(NetworkKind kind) {
  using Shapes = std::vector<std::vector<std::size_t>>;
  std::vector<std::unique_ptr<CompiledGraph>> graphs;
  graphs.push_back(std::make_unique<CompiledGraph>());
  if (kind == NetworkKind::Palm)
    return LoadedNetwork(kind, {1, 192, 192, 3}, Shapes{{1, 2016, 18}, {1, 2016, 1}},
                         std::move(graphs));
  return LoadedNetwork(kind, {1, 224, 224, 3}, Shapes{{1, 63}, {1, 1}, {1, 1}, {1, 63}},
                       std::move(graphs));
}

inline HandDetector scripted_detector(const DetectorConfig& config, Script& script) {
  auto detector = assemble_detector(config, scripted_network(NetworkKind::Palm),
                                    scripted_network(NetworkKind::Landmark));
  detector->run =
      [&script](LoadedNetwork& network, const std::array<std::size_t, 4>&,
                std::span<const float> input,
                std::span<const std::span<float>> outputs) -> std::expected<void, std::string> {
    if (network.kind() == NetworkKind::Palm) {
      script.palm_input.assign(input.begin(), input.end());
      std::ranges::copy(script.regressors, outputs[0].begin());
      std::ranges::copy(script.scores, outputs[1].begin());
      return {};
    }
    script.landmark_inputs.emplace_back(input.begin(), input.end());
    const LandmarkReply reply = script.landmarks.front();
    if (script.landmarks.size() > 1) script.landmarks.pop_front();
    if (!reply.error.empty()) return std::unexpected(reply.error);
    std::ranges::copy(reply.coordinates, outputs[0].begin());
    outputs[1][0] = reply.presence;
    outputs[2][0] = reply.handedness;
    std::ranges::fill(outputs[3], 0.0f);
    return {};
  };
  return std::move(*detector);
}

}  // namespace hand_detection::testing
