/*
 * Scripts the two kinds of glasses by answering written commands from callbacks. Each callback
 * takes the written report apart, records the command and returns a reply packet built by the
 * driver's own command functions, less the report number. Tests then read the recorded commands,
 * from which the streaming state is worked out afresh on each call. Each simulator's mutex guards
 * its list, since the callback may run on a different thread than the test.
 */
#include "simulator.h"

#include <bit>
#include <cstring>

namespace ar_drivers::viture::testing {
namespace {

constexpr std::array<std::uint8_t, 1> kAcknowledged = {0};

std::uint16_t le16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// A written framed command: report number, then the packet.
Command framed_written(std::span<const std::uint8_t> written) {
  const auto packet = written.subspan(1);
  const std::size_t length = le16(packet, 4);
  // The length counts 12 bytes besides the payload, so a length of 13 leaves one byte. This relies
  // on a well-formed command with a length of at least 12.
  const auto payload = packet.subspan(18, length - 12);
  return {le16(packet, 14), {payload.begin(), payload.end()}};
}

Command short_written(std::span<const std::uint8_t> written) {
  const auto packet = written.subspan(1);
  const auto payload = packet.subspan(8, le16(packet, 4));
  return {le16(packet, 2), {payload.begin(), payload.end()}};
}

bool stream_on(const std::vector<Command>& commands, std::uint16_t stream_id) {
  bool on = false;
  for (const Command& command : commands) {
    // Later commands override earlier ones, so on, off, on counts as on. A stream command without
    // a payload counts as off.
    if (command.id == stream_id) on = !command.payload.empty() && command.payload[0] != 0;
  }
  return on;
}

Report without_report_number(const OutputReport& report) {
  return Report(report.begin() + 1, report.end());
}

}  // namespace

std::vector<std::uint8_t> be_floats(std::initializer_list<float> values) {
  std::vector<std::uint8_t> bytes;
  for (const float value : values) {
    const auto raw = std::bit_cast<std::uint32_t>(value);
    // Goes from the highest byte down: 1.0f is 0x3F800000 and is sent as 3F 80 00 00.
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes.push_back(static_cast<std::uint8_t>(raw >> shift));
  }
  return bytes;
}

Report framed_packet(std::uint16_t command, std::span<const std::uint8_t> payload) {
  return without_report_number(framed_command(command, payload));
}

Report short_packet(std::uint16_t message, std::span<const std::uint8_t> payload) {
  return without_report_number(short_command(message, payload));
}

Report orientation_report(const Quat& orientation) {
  // Bytes 0 to 7 stay zero, and the four floats fill the remaining 16.
  std::vector<std::uint8_t> payload(24, 0);
  const std::array<float, 4> values = {orientation.w, orientation.x, orientation.y, orientation.z};
  std::memcpy(payload.data() + 8, values.data(), sizeof(values));  // little-endian host
  return short_packet(short_id::kOrientation, payload);
}

PairSimulator::PairSimulator(SimulatedHid& hid, std::uint16_t product_id)
    : control_(hid.add(ar_drivers::testing::hid_info(kVendorId, product_id, 1))),
      sensor_(hid.add(ar_drivers::testing::hid_info(kVendorId, product_id, 0))) {
  // The callback holds `this`, so the simulator must still exist whenever a command is written.
  control_.respond_with({0x00, 0xFF, 0xFE}, [this](std::span<const std::uint8_t> written) {
    const Command command = framed_written(written);
    std::lock_guard lock(mutex_);
    commands_.push_back(command);
    return std::vector<Report>{framed_packet(command.id, kAcknowledged)};
  });
}

void PairSimulator::push_imu_payload(std::span<const std::uint8_t> payload) {
  // Pushed as is, whether or not the stream has been switched on.
  sensor_.push_report(framed_packet(0, payload));
}

std::vector<Command> PairSimulator::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

bool PairSimulator::streaming() const {
  // commands() locks and returns a copy, so the scan runs unlocked. Taking the mutex here as well
  // would deadlock, as it is not recursive.
  return stream_on(commands(), framed_id::kImuStream);
}

SingleSimulator::SingleSimulator(SimulatedHid& hid, std::vector<std::uint8_t> serial_payload,
                                 std::uint16_t product_id)
    : device_(hid.add(ar_drivers::testing::hid_info(kVendorId, product_id, 0))) {
  device_.respond_with({0x00, 0x10, 0x00}, [this, serial_payload = std::move(serial_payload)](
                                               std::span<const std::uint8_t> written) {
    const Command command = short_written(written);
    {
      std::lock_guard lock(mutex_);
      commands_.push_back(command);
    }
    // The serial request is answered under a different id with the scripted payload; other
    // commands are echoed with a single zero byte.
    if (command.id == short_id::kSerialRequest) {
      return std::vector<Report>{short_packet(short_id::kSerialReply, serial_payload)};
    }
    return std::vector<Report>{short_packet(command.id, kAcknowledged)};
  });
}

SingleSimulator::SingleSimulator(SimulatedHid& hid, const std::string& serial,
                                 std::uint16_t product_id)
    : SingleSimulator(
          hid,
          [&] {
            std::vector<std::uint8_t> payload = {0};
            payload.insert(payload.end(), serial.begin(), serial.end());
            // Pads the reply to 32 bytes: "VT42" gives the zero byte, four characters and 27
            // zeros. Text beyond 31 characters is cut off here.
            payload.resize(32, 0);
            return payload;
          }(),
          product_id) {}

std::vector<Command> SingleSimulator::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

bool SingleSimulator::streaming() const {
  return stream_on(commands(), short_id::kImuStream);
}

}  // namespace ar_drivers::viture::testing
