#pragma once

// The two read loops the XREAL Air and Nreal Light IMU interfaces share: picking a command's
// reply out of the sample stream, and reading the next sample past other reports.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <spdlog/logger.h>

#include "ar_drivers/device_error.h"
#include "ar_drivers/glasses_event.h"
#include "ar_drivers/hid.h"
#include "xreal_air/imu_config.h"
#include "xreal_air/protocol.h"

namespace ar_drivers::xreal_air {

inline constexpr std::int32_t kImuTimeoutMs = 250;
inline constexpr std::size_t kMaxReportSize = 128;
// Reports read for one reply, or for one sample, before giving up.
inline constexpr int kMaxReportsPerRead = 64;

// The reply in a report, or none for a report that is something else.
using ReplyPicker =
    std::function<std::optional<std::vector<std::uint8_t>>(std::span<const std::uint8_t> report)>;

// Reads reports of up to `report_size` bytes (at most 128) until `pick` finds the reply;
// PacketTimeout when a read gives nothing, "Couldn't get acknowledgement to command" after 64 other
// reports.
DeviceResult<std::vector<std::uint8_t>> await_reply(HidDevice& imu, std::size_t report_size,
                                                    const ReplyPicker& pick);

using SampleDecoder = std::expected<ImuSample, NotASample> (*)(std::span<const std::uint8_t> report,
                                                               const ImuBiases& biases);

// The next sample as an Imu event. A truncated sample is dropped with a warning that names
// `who`. PacketTimeout when a read gives nothing, and after 64 reports that are no samples, so
// the caller gets its turn.
DeviceResult<GlassesEvent> read_sample(HidDevice& imu, std::size_t report_size,
                                       SampleDecoder decode, const ImuBiases& biases,
                                       spdlog::logger& log, std::string_view who);

}  // namespace ar_drivers::xreal_air
