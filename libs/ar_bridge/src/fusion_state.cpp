/*
 * Turns device events into the orientation stream and runs the calibration. IMU samples pass
 * through the chosen filter, while ready-made orientations skip it; both leave through
 * emit_orientation, which applies pitch adjustment, recentring and smoothing in that order. A
 * calibration collects samples from start_calibration until enough time has passed, then turns
 * their means into biases and saves them. Incoming samples drive it, not a timer, so without
 * samples it neither advances nor ends. The state has no lock of its own, so calls must not
 * overlap.
 */
#include "ar_bridge/fusion_state.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "ar_bridge/log_targets.h"
#include "json/debug_text.h"
#include "logging/print_line.h"
#include "overloaded.h"

namespace ar_bridge {
namespace {

using common_kvo::FusionEvent;
namespace fusion_event = common_kvo::fusion_event;

// A calibration mean counts only from this many samples on.
constexpr std::size_t kMinimumSamples = 50;
// Share of the remaining angle covered per event: with a steady target 10 degrees away the output
// moves 1.8 degrees, then 1.476, and so on, so the lag depends on the event rate.
constexpr float kSmoothing = 0.18f;

glm::vec3 to_glm(const ar_drivers::Vec3& v) {
  return {v.x, v.y, v.z};
}

std::optional<glm::vec3> to_glm(const std::optional<ar_drivers::Vec3>& v) {
  if (!v) return std::nullopt;
  return to_glm(*v);
}

bool all_finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// slerp(p, q, 0.18) along the shorter arc; nearly equal orientations blend linearly.
glm::quat smooth(const glm::quat& p, glm::quat q) {
  float d = glm::dot(p, q);
  // q and -q are the same rotation; a negative dot product means that the sign given leads the
  // long way round.
  if (d < 0) {
    q = -q;
    d = -d;
  }
  // Near 1, sin(theta) approaches zero, and rounding can push d past 1, where acos gives NaN, so
  // the division below must not be reached.
  if (d > 1.0f - 0x1p-23f) return glm::normalize(p * (1 - kSmoothing) + q * kSmoothing);
  const float theta = std::acos(d);
  return (p * std::sin((1 - kSmoothing) * theta) + q * std::sin(kSmoothing * theta)) /
         std::sin(theta);
}

std::string vector_text(const glm::vec3& v) {
  std::string out = "[";
  json::append_debug_float(out, v.x);
  out += ", ";
  json::append_debug_float(out, v.y);
  out += ", ";
  json::append_debug_float(out, v.z);
  return out + "]";
}

std::string quat_text(const glm::quat& q) {
  std::string out = "Quat(";
  for (float c : {q.x, q.y, q.z}) {
    json::append_debug_float(out, c);
    out += ", ";
  }
  json::append_debug_float(out, q.w);
  return out + ")";
}

}  // namespace

// The lambdas spell out their return type because std::visit demands the same one from all
// alternatives.
std::unique_ptr<ImuFilter> make_imu_filter(const common_kvo::ImuFilterType& type) {
  return std::visit(
      Overloaded{[](const common_kvo::imu_filter::Plain&) -> std::unique_ptr<ImuFilter> {
                   return std::make_unique<PlainFilter>();
                 },
                 [](const common_kvo::imu_filter::Madgwick& m) -> std::unique_ptr<ImuFilter> {
                   return std::make_unique<MadgwickFilter>(m.beta);
                 },
                 [](const common_kvo::imu_filter::Mahony& m) -> std::unique_ptr<ImuFilter> {
                   return std::make_unique<MahonyFilter>(m.kp, m.ki);
                 },
                 [](const common_kvo::imu_filter::FusionAhrs& f) -> std::unique_ptr<ImuFilter> {
                   return std::make_unique<FusionAhrsFilter>(f);
                 }},
      static_cast<const common_kvo::ImuFilterType::variant&>(type));
}

FusionState::FusionState(const std::string& glasses_id,
                         const std::optional<std::string>& older_name,
                         std::optional<float> pitch_adjustment_degrees, EventSender events,
                         const std::filesystem::path& storage_dir,
                         const common_kvo::ImuFilterType& filter,
                         std::shared_ptr<const Clock> clock)
    : calibration_(open_calibration(storage_dir, glasses_id, older_name)),
      events_(std::move(events)),
      clock_(std::move(clock)),
      filter_(make_imu_filter(filter)) {
  // Not fatal: the biases are held in calibration_.value and apply for this run.
  if (!calibration_.store) {
    fusion_data_log().error("calibration of {} runs without its file: changes are not saved",
                            glasses_id);
  }
  if (pitch_adjustment_degrees) {
    fusion_data_log().info("Pitch adjustment for {}: {}", glasses_id, *pitch_adjustment_degrees);
    const float half = *pitch_adjustment_degrees * 0.017453292f * 0.5f;
    // A quaternion holds half the angle, here about x: 10 degrees give (0.9962, 0.0872, 0, 0).
    pitch_adjustment_ = glm::quat(std::cos(half), std::sin(half), 0, 0);
  }
}

void FusionState::process_device_event(const ar_drivers::GlassesEvent& event) {
  namespace ev = ar_drivers::glasses_event;
  std::visit(Overloaded{
                 [&](const ev::Imu& e) { process_imu(e.sample, false); },
                 [&](const ev::ImuWithMagnetometer& e) { process_imu(e.sample, true); },
                 [&](const ev::Orientation& e) {
                   const auto& q = e.orientation;
                   process_orientation(glm::quat(q.w, q.x, q.y, q.z), to_glm(e.position));
                 },
                 [&](const ev::EulerAngles& e) {
                   emit_orientation(ar_driver_utils::quat_from_euler_yxz({e.yaw, e.pitch, e.roll}),
                                    std::nullopt);
                 },
                 [](const auto&) {},
             },
             event);
}

void FusionState::process_imu(const ar_drivers::ImuSample& sample, bool with_magnetometer) {
  const std::uint64_t t = sample.timestamp_us;
  if (last_sample_us_) {
    // Timestamps are unsigned, so a backward one would wrap on subtraction; it counts as 10 ms
    // instead, as does a repeated one. From 1000000 to 1002000 gives 0.002 s.
    const float dt = t <= *last_sample_us_
                         ? 0.01f
                         : static_cast<float>(static_cast<double>(t - *last_sample_us_) / 1e6);
    // A gap of 0.1 s or more is too long to integrate in one step, so the sample skips the filter;
    // its timestamp is still kept, and the next sample continues from there.
    if (dt > 0.0f && dt < 0.1f) {
      const glm::vec3 gyroscope = to_glm(sample.gyroscope) - calibration_.value.gyro_bias;
      const auto magnetometer =
          with_magnetometer ? std::optional(to_glm(sample.magnetometer)) : std::nullopt;
      if (auto q = filter_->update(gyroscope, to_glm(sample.accelerometer), magnetometer, dt)) {
        raw_orientation_ = *q;
        position_ = to_glm(sample.position);
        emit_orientation(*q, position_);
      }
    }
  }
  last_sample_us_ = t;
  if (!collecting_) return;
  // Raw values, without the current bias taken off: the mean replaces the stored bias, so it must
  // hold the whole of it and not just what is left over.
  gyroscope_samples_.push(to_glm(sample.gyroscope));
  accelerometer_samples_.push(to_glm(sample.accelerometer));
  if (with_magnetometer) magnetometer_samples_.push(to_glm(sample.magnetometer));
  check_calibration_progress();
}

void FusionState::process_orientation(const glm::quat& orientation,
                                      const std::optional<glm::vec3>& position) {
  raw_orientation_ = orientation;
  position_ = position;
  emit_orientation(orientation, position);
  if (!collecting_) return;
  orientation_samples_.push(orientation);
  check_calibration_progress();
}

void FusionState::emit_orientation(glm::quat q, const std::optional<glm::vec3>& position) {
  // Multiplied on the right, the adjustment turns about the glasses' own x axis, whichever way
  // they face.
  if (pitch_adjustment_) q = q * *pitch_adjustment_;
  if (recenter_zero_) {
    const auto angles = ar_driver_utils::euler_yxz(q);
    q = ar_driver_utils::quat_from_euler_yxz({angles.yaw - recenter_zero_->yaw,
                                              angles.pitch - recenter_zero_->pitch,
                                              angles.roll - recenter_zero_->roll});
  }
  if (last_output_) q = smooth(*last_output_, q);
  last_output_ = q;
  (void)events_.send(fusion_event::UpdateImu{q, position});
}

void FusionState::recenter() {
  recenter_zero_ = ar_driver_utils::euler_yxz(raw_orientation_);
  (void)events_.send(fusion_event::UpdateImu{glm::quat(1, 0, 0, 0), position_});
}

// Starting again during a calibration throws the samples away and restarts the time. They must be
// cleared here because stop_calibration leaves them in place.
void FusionState::start_calibration() {
  send_logged(fusion_event::CalibrationStarted{true});
  collecting_ = true;
  clear_samples();
  calibration_start_ms_ = clock_->now_unix_ms();
}

// Biases and file stay as they were; the samples gathered are not evaluated.
void FusionState::stop_calibration() {
  collecting_ = false;
  calibration_start_ms_.reset();
  send_logged(fusion_event::CalibrationStarted{false});
}

void FusionState::reset_calibration() {
  // Every bias is_calibrated looks at goes back to its default, so the answer below is what the
  // glasses really have now and after the next start.
  calibration_.value = CalibrationData{};
  save_calibration("Error resetting calibration data: ");
  send_logged(fusion_event::Calibrated{is_calibrated()});
  clear_samples();
  collecting_ = false;
  calibration_start_ms_.reset();
}

void FusionState::check_calibration_progress() {
  const std::uint64_t now = clock_->now_unix_ms();
  // Unix time can be set back; elapsed then stays 0 instead of wrapping to a huge unsigned value,
  // which would end the calibration at once.
  const std::uint64_t elapsed =
      calibration_start_ms_ && now > *calibration_start_ms_ ? now - *calibration_start_ms_ : 0;
  const float progress =
      calibration_start_ms_
          ? std::min(static_cast<float>(elapsed) / static_cast<float>(kCalibrationMs), 1.0f)
          : 0.0f;
  (void)events_.send(fusion_event::CalibrationProgress{progress});
  if (calibration_start_ms_ && collecting_ && elapsed >= kCalibrationMs)
    finish_calibration(elapsed);
}

void FusionState::finish_calibration(std::uint64_t elapsed_ms) {
  logging::print_line(fmt::format("Calibration auto-completing after {}ms", elapsed_ms));

  CalibrationData& value = calibration_.value;
  // A mean that is not finite (a device sent NaN) would make the file unreadable: keep the old.
  const auto take_mean = [](const RunningMean<glm::vec3, glm::dvec3>& samples, glm::vec3& bias) {
    // Judged per sensor: with fewer than 50 samples the former bias stays, as happens to the
    // magnetometer bias when no event carries magnetometer data.
    if (samples.size() < kMinimumSamples) return;
    const glm::vec3 mean = samples.mean();
    if (all_finite(mean)) bias = mean;
  };
  take_mean(gyroscope_samples_, value.gyro_bias);
  take_mean(accelerometer_samples_, value.accel_bias);
  take_mean(magnetometer_samples_, value.mag_bias);
  if (orientation_samples_.size() >= kMinimumSamples) {
    const glm::quat mean = orientation_samples_.mean();
    if (is_finite(mean)) value.quat_bias = mean;
  }
  auto& log = fusion_data_log();
  log.info("Calibration complete");
  log.info("Gyro bias: {}", vector_text(value.gyro_bias));
  log.info("Accel bias: {}", vector_text(value.accel_bias));
  log.info("Mag bias: {}", vector_text(value.mag_bias));
  log.info("Quat bias: {}", quat_text(value.quat_bias));
  save_calibration("Error updating calibration data: ");

  // The filter's state was built up with the old gyroscope bias, so it starts afresh with the new
  // one.
  filter_->reset();
  clear_samples();
  collecting_ = false;
  calibration_start_ms_.reset();
  send_logged(fusion_event::CalibrationStarted{false});
  send_logged(fusion_event::Calibrated{true});
}

// The value in memory stays changed when saving fails. The text given is a prefix, as in "Error
// resetting calibration data: the calibration file could not be opened".
void FusionState::save_calibration(std::string_view failure) {
  if (!calibration_.store) {
    fusion_data_log().error("{}the calibration file could not be opened", failure);
    return;
  }
  if (auto saved = calibration_.store->set(calibration_.value); !saved) {
    fusion_data_log().error("{}{}", failure, saved.error().debug_text());
  }
}

// Used for changes of state; poses and progress go out with the stream of samples and drop a
// failed send silently.
void FusionState::send_logged(FusionEvent event) {
  if (!events_.send(std::move(event))) {
    fusion_data_log().error("Error sending event: {}", kSendErrorText);
  }
}

// Clears all four together, so that no calibration mixes in samples from an earlier one.
void FusionState::clear_samples() {
  gyroscope_samples_.clear();
  accelerometer_samples_.clear();
  magnetometer_samples_.clear();
  orientation_samples_.clear();
}

}  // namespace ar_bridge
