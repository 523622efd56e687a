#include "data/device_options.h"

namespace orvale {

namespace filter = common_kvo::imu_filter;

std::optional<ArDeviceType> device_kind_from_args(const OrvaleArgs& args) {
  if (!args.ar_device_type) return std::nullopt;
  return ar_driver_utils::parse_ar_device_type(*args.ar_device_type);
}

std::optional<GlassesConfig> glasses_config_from_args(const OrvaleArgs& args) {
  if (!args.glasses_config) return std::nullopt;
  auto config = ar_driver_utils::parse_glasses_config(*args.glasses_config);
  if (!config) return std::nullopt;
  return std::move(*config);
}

ImuFilterType imu_filter_from_args(const OrvaleArgs& args) {
  if (!args.imu_filter) return filter::Plain{};
  const std::string& text = *args.imu_filter;
  if (auto parsed = json::from_json<ImuFilterType>(text)) return *parsed;
  if (text == "madgwick") return filter::Madgwick{.beta = 0.025};
  if (text == "mahony") return filter::Mahony{.kp = 0.5, .ki = 0.0};
  if (text == "fusion-ahrs") {
    return filter::FusionAhrs{.gain = 0.5f,
                              .gyroscope_range = 0.0f,
                              .acceleration_rejection = 10.0f,
                              .magnetic_rejection = 20.0f};
  }
  return filter::Plain{};
}

std::string startup_line(const std::optional<ArDeviceType>& kind) {
  return "Starting Orvale with AR device type: " + json::debug_text(kind);
}

}  // namespace orvale
