/*
 * Plays the glasses' side of the protocol for driver tests. Commands written to the simulated HID
 * interfaces reach the answer functions, which record them, update the state and return the reply
 * reports. Replies are made with the real command builders, minus the report number, so both
 * directions share one layout. The recorded commands, stream flag, display code and configuration
 * position are shared with the test's thread and guarded by one mutex.
 */
#include "xreal_air/tests/simulator.h"

#include <algorithm>

namespace ar_drivers::xreal_air::testing {
namespace {

// Writes 15 bytes: a 16-bit multiplier, a 32-bit divisor and three signed 24-bit values. Masking
// keeps the low 24 bits in two's complement, so -2000 is stored as 0xFFF830; a value outside that
// range loses its upper bits.
void put_axes(Report& report, std::size_t offset, const RawAxes& axes) {
  put_little_endian(report, offset, axes.multiplier, 2);
  put_little_endian(report, offset + 2, axes.divisor, 4);
  for (std::size_t axis = 0; axis < 3; ++axis) {
    put_little_endian(report, offset + 6 + 3 * axis,
                      static_cast<std::uint32_t>(axes.values[axis]) & 0xFFFFFF, 3);
  }
}

// The packet must hold a value, so callers have to keep the payload within the builder's limit.
Report without_report_number(const std::optional<CommandReport>& packet) {
  return Report(packet->begin() + 1, packet->end());
}

// Goes from the last byte to the first, so the first ends up lowest. An empty span gives 0, and
// the test before the decrement keeps the unsigned index from wrapping.
std::uint64_t little_endian(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;)
    value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

// The timestamp fills bytes 4 to 11, the gyroscope block 12 to 26 and the accelerometer block 27
// to 41; the rest stays zero.
Report sample_report(const RawSample& sample) {
  Report report(64, 0);
  report[0] = 0x01;
  report[1] = 0x02;
  put_little_endian(report, 4, sample.timestamp_ns, 8);
  put_axes(report, 12, sample.gyro);
  put_axes(report, 27, sample.accel);
  return report;
}

Report imu_reply(std::uint8_t command, std::span<const std::uint8_t> payload) {
  return without_report_number(imu_command(command, payload));
}

Report mcu_reply(std::uint16_t command, std::span<const std::uint8_t> payload) {
  return without_report_number(mcu_command(command, payload));
}

// The initializers depend on the member order in the class: script_ is filled before model_ reads
// its product id, and model_ before the interface number is looked up. The product id must belong
// to a known model. The handlers capture this, so the simulator has to outlive any write to its
// devices.
XrealAirSimulator::XrealAirSimulator(SimulatedHid& hid, GlassesScript script)
    : script_(std::move(script)),
      model_(*ar_driver_utils::xreal_air_model_from_pid(script_.product_id)),
      imu_(hid.add(ar_drivers::testing::hid_info(kVendorId, script_.product_id,
                                                 interface_number(model_, Endpoint::Imu)))),
      display_code_(script_.display_code) {
  imu_.respond_with({0x00, 0xAA}, [this](auto written) { return answer_imu(written); });
  // Without an MCU, mcu_ stays null and mcu() must not be called.
  if (!script_.with_mcu) return;
  mcu_ = &hid.add(ar_drivers::testing::hid_info(kVendorId, script_.product_id,
                                                interface_number(model_, Endpoint::Mcu)));
  mcu_->respond_with({0x00, 0xFD}, [this](auto written) { return answer_mcu(written); });
}

std::vector<Report> XrealAirSimulator::answer_imu(std::span<const std::uint8_t> written) {
  const std::uint8_t id = written[1 + 7];
  // Written reports still have their report number, hence the 1 added to each reply offset. The
  // payload runs to the end of the report, not to its length field, so recorded commands include
  // the zero padding.
  const std::vector<std::uint8_t> payload(written.begin() + 1 + 8, written.end());
  std::lock_guard lock(mutex_);
  imu_commands_.push_back({id, payload, std::chrono::steady_clock::now()});
  switch (id) {
    case imu_id::kConfigLength: {
      // A script can announce a length other than the real one; the pieces below still follow the
      // real text.
      const auto announced =
          script_.announced_length.value_or(static_cast<std::uint32_t>(script_.config.size()));
      std::array<std::uint8_t, 4> length{};
      for (std::size_t i = 0; i < 4; ++i)
        length[i] = static_cast<std::uint8_t>(announced >> (8 * i));
      return {imu_reply(id, length)};
    }
    case imu_id::kConfigPiece: {
      // Each request continues where the last one stopped, and nothing rewinds the position. The
      // default 69-byte configuration goes out as 50 bytes, then 19, and after that as empty
      // pieces.
      const std::size_t n = std::min(script_.config_piece, script_.config.size() - config_sent_);
      const auto* start =
          reinterpret_cast<const std::uint8_t*>(script_.config.data()) + config_sent_;
      config_sent_ += n;
      return {imu_reply(id, std::span(start, n))};
    }
    case imu_id::kStream:
      // 0x01 starts the stream and other values stop it. As with ids not handled here, the reply
      // is an empty acknowledgement.
      streaming_ = payload[0] == 0x01;
      break;
  }
  return {imu_reply(id, {})};
}

std::vector<Report> XrealAirSimulator::answer_mcu(std::span<const std::uint8_t> written) {
  const auto id = static_cast<std::uint16_t>(little_endian(written.subspan(1 + 15, 2)));
  const std::vector<std::uint8_t> payload(written.begin() + 1 + 22, written.end());
  std::lock_guard lock(mutex_);
  mcu_commands_.push_back({id, payload, std::chrono::steady_clock::now()});
  switch (id) {
    case mcu_id::kReadDisplayMode: {
      if (is_xbx(model_)) {
        const std::uint8_t reply[] = {display_code_, 0, 0, 0, 0};
        return {mcu_reply(id, reply)};
      }
      const std::uint8_t reply[] = {0x00, display_code_};
      return {mcu_reply(id, reply)};
    }
    case mcu_id::kSetDisplayMode: {
      // Only the first payload byte is kept, which suits both dialects since the XBX code is sent
      // low byte first. A refused mode leaves the old code in place and answers 0x01.
      if (script_.accepts_modes) display_code_ = payload[0];
      const std::uint8_t answer[] = {
          static_cast<std::uint8_t>(script_.accepts_modes ? 0x00 : 0x01)};
      return {mcu_reply(id, answer)};
    }
    case mcu_id::kSerialNumber: {
      // The text starts after one leading byte, which serial_from_reply skips.
      std::vector<std::uint8_t> reply = {0x00};
      reply.insert(reply.end(), script_.serial.begin(), script_.serial.end());
      return {mcu_reply(id, reply)};
    }
  }
  return {mcu_reply(id, {})};
}

// Returns a copy made under the lock, so a test can look through it while the driver goes on
// writing.
std::vector<Command> XrealAirSimulator::imu_commands() const {
  std::lock_guard lock(mutex_);
  return imu_commands_;
}

std::vector<Command> XrealAirSimulator::mcu_commands() const {
  std::lock_guard lock(mutex_);
  return mcu_commands_;
}

bool XrealAirSimulator::streaming() const {
  std::lock_guard lock(mutex_);
  return streaming_;
}

std::uint8_t XrealAirSimulator::display_code() const {
  std::lock_guard lock(mutex_);
  return display_code_;
}

}  // namespace ar_drivers::xreal_air::testing
