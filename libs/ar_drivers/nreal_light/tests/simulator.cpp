/*
 * Plays both devices of the glasses for tests. The constructor registers one handler per simulated
 * device; each receives what the driver writes, records the command and returns the reports that
 * answer it. Commands, queued reports, streaming flag, display code and configuration position are
 * shared state under one mutex, which the accessors take as well. The free functions build the
 * byte layouts, so tests can also push samples and frames of their own.
 */
#include "nreal_light/tests/simulator.h"

#include <algorithm>

namespace ar_drivers::nreal_light::testing {
namespace {

using xreal_air::testing::put_little_endian;

// Fills 20 bytes: multiplier, divisor, then the three axes at offsets 8, 12 and 16. The gyro block
// at 52 thus ends at 71, clear of the accelerometer block at 80.
void put_axes(Report& report, std::size_t offset, const RawAxes& axes) {
  put_little_endian(report, offset, axes.multiplier, 4);
  put_little_endian(report, offset + 4, axes.divisor, 4);
  for (std::size_t axis = 0; axis < 3; ++axis) {
    put_little_endian(report, offset + 8 + 4 * axis, static_cast<std::uint32_t>(axes.values[axis]),
                      4);
  }
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

constexpr std::size_t kReportSize = 64;

}  // namespace

Report sample_report(const RawSample& sample) {
  Report report(128, 0);
  report[0] = 0x01;
  put_little_endian(report, 44, sample.timestamp_ns, 8);
  put_axes(report, 52, sample.gyro);
  put_axes(report, 80, sample.accel);
  return report;
}

Report frame(std::uint8_t category, std::uint8_t command, std::string_view data) {
  const auto encoded = encode_nreal_packet(category, command, bytes_of(data));
  return Report(encoded->begin(), encoded->end());
}

std::vector<std::uint8_t> config_blob(std::string_view document) {
  // In UTF-8 a 0xC3 must be followed by a continuation byte, so a run of them is invalid and a
  // reader has to find the document instead of taking the whole blob as text.
  std::vector<std::uint8_t> blob(42, 0xC3);  // a binary header (no UTF-8)
  const std::string text = "\n\n" + std::string(document) + "\n\n";
  blob.insert(blob.end(), text.begin(), text.end());
  return blob;
}

NrealLightSimulator::NrealLightSimulator(SimulatedHid& hid, GlassesScript script)
    : script_(std::move(script)),
      mcu_(hid.add(ar_drivers::testing::hid_info(kMcuVendorId, kMcuProductId))),
      imu_(hid.add(ar_drivers::testing::hid_info(kImuVendorId, kImuProductId))),
      display_code_(script_.display_code) {
  // Both handlers capture this, so the simulator must stay alive and in place while its devices
  // can still be written to.
  mcu_.respond_with({0x02}, [this](auto written) { return answer_mcu(written); });
  imu_.respond_with({0x02}, [this](auto written) { return answer_imu(written); });
}

void NrealLightSimulator::send_before_next_reply(std::vector<Report> reports) {
  std::lock_guard lock(mutex_);
  before_reply_ = std::move(reports);
}

std::vector<Report> NrealLightSimulator::answer_mcu(std::span<const std::uint8_t> written) {
  const auto packet = decode_nreal_packet(written);
  if (!packet) return {};
  std::lock_guard lock(mutex_);
  mcu_commands_.push_back(*packet);
  const std::uint8_t category = packet->category;
  const std::uint8_t command = packet->command;
  // Heartbeats are recorded but get no reply, and the queued reports stay queued for the next
  // command that gets one.
  if (category == kHeartbeat.category && command == kHeartbeat.command) return {};
  std::string data = "0";
  if (category == kReadDisplayMode.category && command == kReadDisplayMode.command) {
    data = std::string(1, static_cast<char>(display_code_));
  } else if (category == kSetDisplayModeCategory && command == kSetDisplayModeCommand) {
    // A refused mode leaves the code as it was, and the reply then carries the old code.
    if (script_.accepts_modes && !packet->data.empty()) display_code_ = packet->data[0];
    data = std::string(1, static_cast<char>(display_code_));
  } else if (category == kReadSerialNumber.category && command == kReadSerialNumber.command) {
    data = script_.serial;
  }
  // Emptying the queue here makes the queued reports go out once, ahead of the reply.
  std::vector<Report> reports = std::exchange(before_reply_, {});
  reports.push_back(frame(static_cast<std::uint8_t>(category + 1), command, data));
  return reports;
}

std::vector<Report> NrealLightSimulator::answer_imu(std::span<const std::uint8_t> written) {
  const std::uint8_t id = written[1];
  const std::uint8_t argument = written[2];
  std::lock_guard lock(mutex_);
  imu_commands_.emplace_back(id, argument);
  Report reply(kReportSize, 0);
  reply[0] = 0x02;
  reply[1] = id;
  if (id == imu_id::kStream) streaming_ = argument == 0x01;
  if (id != imu_id::kConfigPiece) return {reply};
  // Byte 1 stays 0 once the blob is used up. The position is not reset, so one simulator hands out
  // its configuration once.
  reply[1] = 0x00;
  if (script_.endless_config) {
    reply[1] = 0x01;
    reply[2] = static_cast<std::uint8_t>(script_.config_piece);
    std::fill_n(reply.begin() + 3, std::min(script_.config_piece, reply.size() - 3), 'x');
  } else if (config_sent_ < script_.config.size()) {
    const std::size_t n = std::min(script_.config_piece, script_.config.size() - config_sent_);
    reply[1] = 0x01;
    reply[2] = static_cast<std::uint8_t>(n);
    // A piece longer than the report is announced whole but cut at the report's end.
    std::copy_n(script_.config.begin() + static_cast<std::ptrdiff_t>(config_sent_),
                std::min(n, reply.size() - 3), reply.begin() + 3);
    // Advances by the announced length, not the copied one. With pieces of 100 and enough data
    // left, a reply carries 61 bytes and the next one starts 100 further on. A 123-byte blob in
    // pieces of 61 goes out as 61, 61 and 1.
    config_sent_ += n;
  }
  return {reply};
}

std::vector<NrealPacket> NrealLightSimulator::mcu_commands() const {
  std::lock_guard lock(mutex_);
  return mcu_commands_;
}

std::vector<std::pair<std::uint8_t, std::uint8_t>> NrealLightSimulator::imu_commands() const {
  std::lock_guard lock(mutex_);
  return imu_commands_;
}

bool NrealLightSimulator::streaming() const {
  std::lock_guard lock(mutex_);
  return streaming_;
}

std::uint8_t NrealLightSimulator::display_code() const {
  std::lock_guard lock(mutex_);
  return display_code_;
}

}  // namespace ar_drivers::nreal_light::testing
