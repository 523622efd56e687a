#pragma once

// FusionState turns one pair of glasses' device events into the head orientation the engine
// receives as UpdateImu, and runs the 5 s IMU calibration. It lives on the bridge thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "ar_bridge/calibration_store.h"
#include "ar_bridge/clock.h"
#include "ar_bridge/imu_filter.h"
#include "ar_bridge/running_mean.h"
#include "ar_driver_utils/euler_yxz.h"
#include "ar_drivers/channel.h"
#include "ar_drivers/glasses_event.h"
#include "common_kvo/fusion.h"

namespace ar_bridge {

using EventSender = ar_drivers::Sender<common_kvo::FusionEvent>;

// How a failed send on a bridge channel reads in the log.
inline constexpr std::string_view kSendErrorText = "SendError(..)";

// The calibration collects for this long once started.
inline constexpr std::uint64_t kCalibrationMs = 5000;

std::unique_ptr<ImuFilter> make_imu_filter(const common_kvo::ImuFilterType& type);

class FusionState {
 public:
  // Opens the calibration of `glasses_id` (moving one stored under `older_name`), and keeps the
  // pitch adjustment as a rotation about X.
  FusionState(const std::string& glasses_id, const std::optional<std::string>& older_name,
              std::optional<float> pitch_adjustment_degrees, EventSender events,
              const std::filesystem::path& storage_dir, const common_kvo::ImuFilterType& filter,
              std::shared_ptr<const Clock> clock = system_clock());

  // Imu, ImuWithMagnetometer, Orientation and EulerAngles; every other event is ignored.
  void process_device_event(const ar_drivers::GlassesEvent& event);

  void start_calibration();
  void stop_calibration();
  // Back to the default calibration, saved; reports Calibrated (false).
  void reset_calibration();
  // The current orientation becomes straight ahead; sends the identity at once.
  void recenter();
  // The new filter starts from its own initial orientation.
  void set_filter(const common_kvo::ImuFilterType& type) { filter_ = make_imu_filter(type); }

  bool is_calibrated() const { return ar_bridge::is_calibrated(calibration_.value); }
  const CalibrationData& calibration() const { return calibration_.value; }

 private:
  void process_imu(const ar_drivers::ImuSample& sample, bool with_magnetometer);
  void process_orientation(const glm::quat& orientation, const std::optional<glm::vec3>& position);
  void emit_orientation(glm::quat q, const std::optional<glm::vec3>& position);
  void check_calibration_progress();
  void finish_calibration(std::uint64_t elapsed_ms);
  void save_calibration(std::string_view failure);
  void send_logged(common_kvo::FusionEvent event);
  void clear_samples();

  OpenedCalibration calibration_;
  EventSender events_;
  std::shared_ptr<const Clock> clock_;
  std::unique_ptr<ImuFilter> filter_;
  std::optional<glm::quat> pitch_adjustment_;
  std::optional<glm::quat> last_output_;
  std::optional<std::uint64_t> last_sample_us_;
  std::optional<glm::vec3> position_;
  std::optional<ar_driver_utils::YawPitchRoll> recenter_zero_;
  glm::quat raw_orientation_{1, 0, 0, 0};
  std::optional<std::uint64_t> calibration_start_ms_;  // present while calibrating
  bool collecting_ = false;
  RunningMean<glm::vec3, glm::dvec3> gyroscope_samples_{glm::dvec3(0.0)};
  RunningMean<glm::vec3, glm::dvec3> accelerometer_samples_{glm::dvec3(0.0)};
  RunningMean<glm::vec3, glm::dvec3> magnetometer_samples_{glm::dvec3(0.0)};
  RunningMean<glm::quat, glm::dquat> orientation_samples_{glm::dquat(0, 0, 0, 0)};
};

}  // namespace ar_bridge
