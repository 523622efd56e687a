/*
 * Both public functions run one bounded loop that reads a report, offers it to a callback and
 * stops at the first value. await_reply passes a reply picker and read_sample a decoder, so any
 * sample that arrives while a reply is awaited is dropped. Nothing is kept between calls.
 */
#include "xreal_air/hid_reads.h"

#include <algorithm>
#include <array>

namespace ar_drivers::xreal_air {
namespace {

// Reads up to 64 reports, each handed to `take` until it gives a value; none when it took none.
// A failed read is its error, a read that gives nothing PacketTimeout.
template <class T, class Take>
std::optional<DeviceResult<T>> scan_reports(HidDevice& imu, std::size_t report_size, Take take) {
  std::array<std::uint8_t, kMaxReportSize> storage;
  const auto buffer = std::span(storage).first(std::min(report_size, kMaxReportSize));
  for (int attempt = 0; attempt < kMaxReportsPerRead; ++attempt) {
    std::ranges::fill(buffer, 0);
    const auto read = imu.read_timeout(buffer, kImuTimeoutMs);
    if (!read) return DeviceResult<T>(std::unexpected(read.error()));
    // A quiet read ends the scan at once and is not retried, so only an unbroken run of refused
    // reports uses up the 64 attempts.
    if (*read == 0) return DeviceResult<T>(std::unexpected(DeviceError::packet_timeout()));
    if (auto taken = take(std::span<const std::uint8_t>(buffer.first(*read)))) {
      return DeviceResult<T>(std::move(*taken));
    }
  }
  return std::nullopt;
}

}  // namespace

DeviceResult<std::vector<std::uint8_t>> await_reply(HidDevice& imu, std::size_t report_size,
                                                    const ReplyPicker& pick) {
  auto reply = scan_reports<std::vector<std::uint8_t>>(imu, report_size, pick);
  // The outer optional is empty only after 64 refused reports; a read error or time-out travels
  // inside it and is returned below unchanged.
  if (!reply) return std::unexpected(DeviceError::other("Couldn't get acknowledgement to command"));
  return std::move(*reply);
}

DeviceResult<GlassesEvent> read_sample(HidDevice& imu, std::size_t report_size,
                                       SampleDecoder decode, const ImuBiases& biases,
                                       spdlog::logger& log, std::string_view who) {
  auto event = scan_reports<GlassesEvent>(
      imu, report_size, [&](std::span<const std::uint8_t> report) -> std::optional<GlassesEvent> {
        // The callback never returns an error itself: a truncated sample costs one warning and one
        // attempt, and the scan goes on.
        const auto sample = decode(report, biases);
        if (sample) return glasses_event::Imu{*sample};
        if (sample.error() == NotASample::Truncated) {
          log.warn("{}: dropping a sample report of {} bytes", who, report.size());
        }
        return std::nullopt;
      });
  if (!event) return std::unexpected(DeviceError::packet_timeout());
  return std::move(*event);
}

}  // namespace ar_drivers::xreal_air
