#pragma once

// What the command line says about the glasses: their kind, their configuration and the IMU
// filter. Texts that do not parse are taken as not given, without a message.

#include <optional>
#include <string>

#include "ar_driver_utils/ar_device_type.h"
#include "ar_driver_utils/glasses_config.h"
#include "common_kvo/fusion.h"
#include "data/start_options.h"

namespace orvale {

using ar_driver_utils::ArDeviceType;
using ar_driver_utils::GlassesConfig;
using common_kvo::ImuFilterType;

std::optional<ArDeviceType> device_kind_from_args(const OrvaleArgs& args);

std::optional<GlassesConfig> glasses_config_from_args(const OrvaleArgs& args);

// The JSON form first, else one of the words plain, madgwick, mahony and fusion-ahrs with their
// fixed parameters; Plain otherwise.
ImuFilterType imu_filter_from_args(const OrvaleArgs& args);

// "Starting Orvale with AR device type: " and None or Some(<kind>).
std::string startup_line(const std::optional<ArDeviceType>& kind);

}  // namespace orvale
