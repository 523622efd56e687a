/*
 * Finds hands in two network passes. The frame is letterboxed into the palm network, whose rows
 * are decoded, turned into rotated square regions, sorted and merged; each region left is then cut
 * out upright, run through the landmark network and mapped back to frame pixels. Palm values are
 * fractions of the letterboxed square, region centres are fractions of the frame's own width and
 * height, and region sizes are fractions of its longer side, so each step has to scale by the
 * matching length. The detector's buffers are overwritten on every frame. Wild network values are
 * filtered by comparisons written so that NaN fails them.
 */
#include "hand_detection/detector.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <optional>

#include "hand_detection/math/nms.h"
#include "hand_detection/network_loading.h"

namespace hand_detection {
namespace {

using math::PalmRegion;

constexpr std::size_t kLandmarkSize = 224;
constexpr std::size_t kLandmarkValues = 63;
constexpr double kPalmScale = 1.0 / 192;  // regressors are in palm input pixels
constexpr double kIouThreshold = 0.45;
constexpr std::size_t kMostMerged = 100;

// 1 / (1 + e^-v) with v capped at 80, and e^-80 below -80.
double logistic(double v) {
  if (v < -80.0) return 1.8048513878454153e-35;
  return 1.0 / (1.0 + std::exp(-std::min(v, 80.0)));
}

// NaN goes to `low`.
double clamp_to(double v, double low, double high) {
  if (!(v >= low)) return low;
  return v > high ? high : v;
}

bool finite(std::initializer_list<double> values) {
  return std::ranges::all_of(values, [](double v) { return std::isfinite(v); });
}

// Values are fractions of the letterboxed square, not of the frame; k0 and k2 are the two
// keypoints that give the palm its direction.
struct Palm {
  double score, x, y, size, k0x, k0y, k2x, k2y;
};

std::vector<Palm> decode_palms(const PalmStage& palm) {
  std::vector<Palm> palms;
  // The shortest of the three buffers bounds the loop, and a zero row width is caught here because
  // the division comes before the width check below.
  const std::size_t rows =
      std::min({palm.scores.size(), palm.anchors.size(),
                palm.row_width == 0 ? 0 : palm.regressors.size() / palm.row_width});
  // Index 9 is the highest one read from a row, so a row needs at least ten values.
  if (palm.row_width < 10) return palms;
  for (std::size_t i = 0; i < rows; ++i) {
    const double score = logistic(palm.scores[i]);
    // Negated so that a NaN score, which logistic passes on as NaN, is dropped too.
    if (!(score > palm.score_threshold)) continue;
    const math::Anchor& a = palm.anchors[i];
    const float* r = palm.regressors.data() + i * palm.row_width;
    const auto along_x = [&](float v) { return v * a.width * kPalmScale; };
    const auto along_y = [&](float v) { return v * a.height * kPalmScale; };
    // The offsets are relative to the anchor, while the size is not. fmax ignores a single NaN, so
    // a row with one bad side still gets its size from the other.
    palms.push_back({
        .score = score,
        .x = a.x + along_x(r[0]),
        .y = a.y + along_y(r[1]),
        .size = std::fmax(along_x(r[2]), along_y(r[3])),
        .k0x = a.x + along_x(r[4]),
        .k0y = a.y + along_y(r[5]),
        .k2x = a.x + along_x(r[8]),
        .k2y = a.y + along_y(r[9]),
    });
  }
  return palms;
}

// Rotated squares around the hands, normalised to the frame; candidates with a non-finite value
// or no size are dropped.
std::vector<PalmRegion> palm_regions(std::span<const Palm> palms, std::int32_t width,
                                     std::int32_t height) {
  constexpr double pi = std::numbers::pi;
  const double longer = std::max(width, height);
  // Integer division: the band before the picture in units of frame pixels, 280 for 720 x 1280 and
  // 80 for 641 x 480.
  const double padding = std::abs(width - height) / 2;
  std::vector<PalmRegion> regions;
  for (const Palm& p : palms) {
    if (!finite({p.x, p.y, p.size, p.k0x, p.k0y, p.k2x, p.k2y}) || !(p.size > 0)) continue;
    // Image y grows downwards, so the difference is negated to get the usual counterclockwise
    // angle.
    const double angle = std::atan2(-(p.k2y - p.k0y), p.k2x - p.k0x);
    double rotation = pi / 2 - angle;
    // Wraps into [-pi, pi). With k2 straight below k0 the angle is -pi/2 and the rotation pi; the
    // floor gives 1, and the result is -pi.
    rotation -= 2 * pi * std::floor((rotation + pi) / (2 * pi));
    // Moves the centre half a palm along the hand's direction; at rotation 0 that is straight up,
    // towards smaller y.
    double x = p.x + 0.5 * p.size * std::sin(rotation);
    double y = p.y - 0.5 * p.size * std::cos(rotation);
    // Only the shorter side has bands to take off. On 720 x 1280 an x of 0.5 becomes (640 - 280) /
    // 720 = 0.5, and an x of 42/192 becomes 0, the left edge.
    if (height > width)
      x = (x * longer - padding) / width;
    else
      y = (y * longer - padding) / height;
    // The size stays a fraction of the longer side, unlike the centre, so users of a region
    // multiply it by that side.
    regions.push_back({.size = 2.9 * p.size,
                       .rotation = rotation,
                       .center_x = x,
                       .center_y = y,
                       .score = p.score});
  }
  return regions;
}

std::vector<PalmRegion> merged_regions(std::vector<PalmRegion> regions, std::int32_t width,
                                       std::int32_t height) {
  // Highest score first; process_frame later cuts the list from the end and relies on this order.
  if (regions.size() > 1) math::sort_by_score(regions);
  const double longer = std::max(width, height);
  std::vector<math::Box> boxes;
  std::vector<double> scores;
  boxes.reserve(regions.size());
  scores.reserve(regions.size());
  // Boxes are built in pixels because centre and size have different units. They ignore the
  // rotation, and boxes, scores and regions share one index.
  for (const PalmRegion& r : regions) {
    const double half = r.size * longer / 2;
    const double x = r.center_x * width, y = r.center_y * height;
    boxes.push_back({x - half, y - half, x + half, y + half});
    scores.push_back(r.score);
  }
  const auto merged = math::non_max_suppression(boxes, scores, kMostMerged, kIouThreshold);
  return math::to_palm_regions(merged, regions, width, height);
}

// Centre and size are in frame pixels and the rotation in radians; side is the size rounded to the
// whole pixels of the cut-out picture.
struct Crop {
  double rotation, cx, cy, size;
  std::int32_t side;
};

// The landmark stage of one region; nothing when the hand is left out.
std::optional<HandDetection> find_hand(HandDetector& d, const CameraFrame& frame, const Crop& crop,
                                       double score) {
  Preprocessor& pre = d.preprocessor;
  const double c = crop.side;
  const auto a = static_cast<float>(std::cos(crop.rotation));
  const auto b = static_cast<float>(std::sin(crop.rotation));
  // The crop maps x' = a*x + b*y + tx and y' = -b*x + a*y + ty, with the shift chosen so that the
  // region's centre lands on (c/2, c/2). At rotation 0, c = 200 and cx = 300 give tx = -200. The
  // landmark loop below applies the inverse, so both must change together.
  const double tx = (c / 2 - crop.cx) + ((1 - a) * crop.cx - b * crop.cy);
  const double ty = (c / 2 - crop.cy) + ((1 - a) * crop.cy + b * crop.cx);
  // The crop is copied to a buffer outside the Preprocessor, which fit_resize is handed next.
  copy_frame(d.crop_copy, rotated_crop(pre, frame, crop.side, crop.side, a, b,
                                       static_cast<float>(tx), static_cast<float>(ty)));
  auto fitted = fit_resize(pre, d.crop_copy, kLandmarkSize, kLandmarkSize);
  if (!fitted) return std::nullopt;
  LandmarkStage& lm = d.landmark;
  if (!image_to_tensor(fitted->letterboxed, lm.input)) return std::nullopt;
  // The runner gets the outputs by position, so this order is part of the contract with the
  // landmark network.
  const std::array<std::span<float>, 4> outputs{lm.coordinates, lm.presence, lm.handedness,
                                                lm.world};
  if (!d.run(lm.network, {1, kLandmarkSize, kLandmarkSize, 3}, lm.input, outputs))
    return std::nullopt;
  if (lm.coordinates.size() < kLandmarkValues || lm.world.size() < kLandmarkValues ||
      lm.presence.empty() || lm.handedness.empty())
    return std::nullopt;  // "landmark: short output"
  // The network's presence already went through a logistic; a second one puts it in
  // [0.5, 0.7310585786300049], so a min_landmark_score above that finds no hand.
  const double presence = logistic(lm.presence[0]);
  // Written so that a NaN presence leaves the hand out.
  if (!(presence >= d.config.min_landmark_score)) return std::nullopt;

  const CameraFrame& scaled = fitted->resized;
  const CameraFrame& padded = fitted->letterboxed;
  const double pad_x = std::max((padded.width - scaled.width) / 2, 0);
  const double pad_y = std::max((padded.height - scaled.height) / 2, 0);
  // Each axis has its own scale, taken from the picture actually resized, because truncation can
  // make it a pixel smaller than the target. A 200 pixel crop scaled to 224 has unit 1.12, so
  // coordinate 112 goes back to 100, the crop's middle.
  const double unit_x = scaled.width / c, unit_y = scaled.height / c;
  const double cos_r = std::cos(crop.rotation), sin_r = std::sin(crop.rotation);
  const double width = frame.width, height = frame.height;
  // The box is the unrotated square around the centre, cut to the frame; it uses the unrounded
  // size. A handedness of exactly 0.5, or NaN, gives 0.
  HandDetection hand{
      .roi_rotation = crop.rotation,
      .roi_center_x = crop.cx,
      .roi_center_y = crop.cy,
      .roi_size = crop.size,
      .box_x1 = clamp_to(crop.cx - crop.size / 2, 0, width),
      .box_y1 = clamp_to(crop.cy - crop.size / 2, 0, height),
      .box_x2 = clamp_to(crop.cx + crop.size / 2, 0, width),
      .box_y2 = clamp_to(crop.cy + crop.size / 2, 0, height),
      .score = score,
      .frame_width = frame.width,
      .frame_height = frame.height,
      .handedness = static_cast<std::uint8_t>(lm.handedness[0] > 0.5f ? 1 : 0),
  };
  hand.landmarks.reserve(21);
  for (std::size_t j = 0; j < 21; ++j) {
    // Clamping to the crop first sends NaN to 0 and an infinity to an edge, so the rotation below
    // works on finite numbers.
    const double x = clamp_to((lm.coordinates[3 * j] - pad_x) / unit_x, 0, c);
    const double y = clamp_to((lm.coordinates[3 * j + 1] - pad_y) / unit_y, 0, c);
    const double dx = x - c / 2, dy = y - c / 2;
    hand.landmarks.push_back({
        .index = j,
        .x = clamp_to(crop.cx + cos_r * dx - sin_r * dy, 0, width),
        .y = clamp_to(crop.cy + sin_r * dx + cos_r * dy, 0, height),
        .z = lm.coordinates[3 * j + 2],
        .presence = presence,
    });
  }
  return hand;
}

// Everything needed from the network's shapes is checked before the network is moved into the
// stage. Dimensions 1 and 2 of the input are height and width, and the last dimension of output 0
// is the row width.
std::expected<PalmStage, std::string> palm_stage(LoadedNetwork network, double threshold) {
  const std::vector<std::size_t> input = network.input_shape();
  if (input.size() < 3) return std::unexpected(std::string("bad input shape"));
  auto boxes = output_shape(network, 0);
  if (!boxes) return std::unexpected(boxes.error());
  if (boxes->empty()) return std::unexpected(std::string("bad boxes shape"));
  PalmStage palm{.network = std::move(network)};
  palm.input_height = static_cast<std::int32_t>(input[1]);
  palm.input_width = static_cast<std::int32_t>(input[2]);
  palm.row_width = boxes->back();
  palm.anchors =
      math::generate_anchors(math::palm_anchor_options(palm.input_height, palm.input_width));
  palm.input.assign(input[1] * input[2] * 3, 0.0f);
  // One row per anchor: 2016 anchors with 18 values each take 36288 floats.
  palm.regressors.assign(palm.anchors.size() * palm.row_width, 0.0f);
  palm.scores.assign(palm.anchors.size(), 0.0f);
  palm.score_threshold = threshold;
  return palm;
}

// run is not named here, so it keeps its default, run_network, until a caller replaces it.
HandDetector make_detector(const DetectorConfig& config, PalmStage palm, LoadedNetwork landmark) {
  return HandDetector{
      .palm = std::move(palm),
      .landmark =
          {
              .network = std::move(landmark),
              .input = std::vector<float>(kLandmarkSize * kLandmarkSize * 3),
              .coordinates = std::vector<float>(kLandmarkValues),
              .presence = std::vector<float>(1),
              .handedness = std::vector<float>(1),
              .world = std::vector<float>(kLandmarkValues),
          },
      .config = config,
  };
}

}  // namespace

std::expected<HandDetector, std::string> new_detector(const DetectorConfig& config) {
  configure_gpu_runtime();
  auto palm = load_palm_network();
  if (!palm) return std::unexpected(palm.error());
  auto stage = palm_stage(std::move(*palm), config.detector_conf);
  if (!stage) return std::unexpected(stage.error());
  auto landmark = load_landmark_network();
  if (!landmark) return std::unexpected(landmark.error());
  return make_detector(config, std::move(*stage), std::move(*landmark));
}

// Leaves the runtime's configuration to the caller, unlike new_detector, but applies the same
// checks to the palm shapes.
std::expected<HandDetector, std::string> assemble_detector(const DetectorConfig& config,
                                                           LoadedNetwork palm,
                                                           LoadedNetwork landmark) {
  auto stage = palm_stage(std::move(palm), config.detector_conf);
  if (!stage) return std::unexpected(stage.error());
  return make_detector(config, std::move(*stage), std::move(landmark));
}

std::expected<std::vector<HandDetection>, std::string> process_frame(HandDetector& d,
                                                                     const CameraFrame& input) {
  if (!frame_layout_valid(input)) return std::unexpected(std::string("frame: invalid layout"));
  // Points at the caller's frame or at the adjusted copy; both stages below must read through it
  // to see the same picture.
  const CameraFrame* frame = &input;
  // The engine adjusts brightness on its camera thread and passes the identity here.
  if (std::fabs(d.config.brightness_scale - 1.0f) >= std::numeric_limits<float>::epsilon() ||
      std::fabs(d.config.brightness_bias) >= std::numeric_limits<float>::epsilon()) {
    copy_frame_adjusted(d.brightness_copy, input, d.config.brightness_scale,
                        d.config.brightness_bias);
    frame = &d.brightness_copy;
  }
  const std::int32_t width = frame->width, height = frame->height;

  PalmStage& palm = d.palm;
  // A failure here ends the whole frame, while the same failure on a hand's crop only loses that
  // hand.
  auto letterboxed = fit_resize(d.preprocessor, *frame, palm.input_width, palm.input_height);
  if (!letterboxed) return std::unexpected(letterboxed.error());
  if (auto ok = image_to_tensor(letterboxed->letterboxed, palm.input); !ok)
    return std::unexpected(ok.error());
  // Boxes come first, then scores, matching palm_stage, which reads the row width from output 0.
  const std::array<std::span<float>, 2> outputs{palm.regressors, palm.scores};
  const std::array<std::size_t, 4> shape{1, static_cast<std::size_t>(palm.input_height),
                                         static_cast<std::size_t>(palm.input_width), 3};
  if (auto ok = d.run(palm.network, shape, palm.input, outputs); !ok)
    return std::unexpected(ok.error());

  std::vector<PalmRegion> regions =
      merged_regions(palm_regions(decode_palms(palm), width, height), width, height);
  // The cut comes before the landmark stage, so a region that fails there is not replaced by the
  // next best one. With a limit of 0 the palm network still runs and the result is empty.
  if (regions.size() > d.config.max_detections) regions.resize(d.config.max_detections);

  const double longer = std::max(width, height);
  std::vector<HandDetection> hands;
  for (const PalmRegion& r : regions) {
    const double size = r.size * longer;
    const double cx = r.center_x * width, cy = r.center_y * height;
    // A crop wider than twice the frame holds nothing to find; this also keeps wild regressor
    // values from ever becoming an integer.
    if (!(size <= 2 * longer) || !finite({cx, cy, r.rotation})) continue;
    // A size of 0.4 rounds to 0 and is skipped, since a crop needs at least one pixel; the upper
    // bound keeps the cast to int32 defined.
    const double side = std::round(size);
    if (side < 1 || side > std::numeric_limits<std::int32_t>::max()) continue;
    if (auto hand = find_hand(d, *frame,
                              {r.rotation, cx, cy, size, static_cast<std::int32_t>(side)}, r.score))
      hands.push_back(std::move(*hand));
  }
  return hands;
}

}  // namespace hand_detection
