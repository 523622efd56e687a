/*
 * Runs the glasses over two HID handles: the MCU takes commands and sends replies and reports, the
 * IMU gives samples and the stored configuration. open_nreal_light hands out a driver only after
 * start has loaded the biases and sent the start-up requests. From then on read_event drives
 * everything, the heartbeat included, so it has to be called regularly. Commands and events share
 * the MCU handle: frames met while a command awaits its reply wait in pending_ for later
 * read_event calls.
 */
#include "nreal_light/device.h"

#include <algorithm>

#include "logging/log_target.h"
#include "utf8/utf8.h"
#include "xreal_air/hid_reads.h"

namespace ar_drivers::nreal_light {
namespace {

// Bounds each read, not the whole exchange: every unrelated frame that arrives starts a new wait.
constexpr std::int32_t kMcuReplyTimeoutMs = 250;
constexpr std::size_t kImuReportSize = 128;

spdlog::logger& driver_log() {
  return logging::log_target("ar_drivers::nreal_light");
}

// A view, not a copy: the text must outlive the span.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// last_heartbeat_ calls clock_, which works because the class declares clock_ first; members are
// initialised in declaration order.
NrealLightDevice::NrealLightDevice(std::unique_ptr<HidDevice> mcu, std::unique_ptr<HidDevice> imu,
                                   Clock clock)
    : mcu_(std::move(mcu)),
      imu_(std::move(imu)),
      clock_(std::move(clock)),
      last_heartbeat_(clock_()) {}

DeviceResult<GlassesEvent> NrealLightDevice::read_event() {
  if (auto beat = send_heartbeat_when_due(); !beat) return std::unexpected(beat.error());
  auto event = next_mcu_event();
  if (!event) return std::unexpected(event.error());
  // At most one MCU frame is taken per call; when it yields no event, the same call goes on to the
  // IMU.
  if (*event) return std::move(**event);
  return xreal_air::read_sample(*imu_, kImuReportSize, &decode_sample, biases_, driver_log(),
                                "NrealLight IMU");
}

DeviceResult<void> NrealLightDevice::send_heartbeat_when_due() {
  const auto now = clock_();
  // The period must be exceeded: at 250 ms nothing is sent, at 251 ms the heartbeat goes out.
  if (now - last_heartbeat_ <= kHeartbeatPeriod) return {};
  const auto frame =
      encode_nreal_packet(kHeartbeat.category, kHeartbeat.command, bytes_of(kHeartbeat.data));
  if (auto written = mcu_->write(*frame); !written) return std::unexpected(written.error());
  // Set only after a successful write, so a failed heartbeat is still due on the next call. No
  // reply is awaited here.
  last_heartbeat_ = now;
  return {};
}

// None means that nothing was waiting or that the frame gave no event; only a failing HID read is
// an error, so one bad frame does not end the event stream.
DeviceResult<std::optional<GlassesEvent>> NrealLightDevice::next_mcu_event() {
  std::optional<NrealPacket> packet;
  // Kept frames arrived before anything still unread on the handle, so taking them first preserves
  // the order of arrival.
  if (!pending_.empty()) {
    packet = std::move(pending_.front());
    pending_.pop_front();
  } else {
    Frame buffer{};
    // A zero time-out keeps an idle MCU from delaying the IMU samples.
    const auto read = mcu_->read_timeout(buffer, 0);
    if (!read) return std::unexpected(read.error());
    if (*read == 0) return std::nullopt;
    packet = decode_nreal_packet(std::span(buffer).first(*read));
    if (!packet) {
      driver_log().warn("NrealLight: dropping a malformed MCU frame");
      return std::nullopt;
    }
  }
  auto event = report_event(*packet);
  if (!event) {
    driver_log().warn("NrealLight: dropping an MCU report: {}", event.error().text());
    return std::nullopt;
  }
  return std::move(*event);
}

DeviceResult<std::optional<std::string>> NrealLightDevice::serial_number() {
  const auto data = send(kReadSerialNumber);
  if (!data) return std::unexpected(data.error());
  const std::string text(data->begin(), data->end());
  if (!utf8::is_valid(text))
    return std::unexpected(DeviceError::other("Serial number was not utf-8"));
  return text;
}

DeviceResult<void> NrealLightDevice::apply_setting(const GlassSetting& setting) {
  const auto* display = std::get_if<common_kvo::glass_setting::DisplayMode>(&setting);
  if (!display) return std::unexpected(DeviceError::not_implemented());
  const auto code = display_mode_code(display->mode);
  if (!code) return std::unexpected(code.error());
  const std::uint8_t data[] = {*code};
  const auto reply = send_nreal_command(kSetDisplayModeCategory, kSetDisplayModeCommand, data);
  if (!reply) return std::unexpected(reply.error());
  // The MCU confirms by echoing the mode code as the first data byte; an empty reply or another
  // byte counts as refusal.
  if (reply->empty() || (*reply)[0] != *code) {
    return std::unexpected(DeviceError::other("Display mode setting unsuccessful"));
  }
  return {};
}

DeviceResult<GlassSetting> NrealLightDevice::read_setting(GlassSettingKind kind) {
  if (kind != GlassSettingKind::DisplayMode) return std::unexpected(DeviceError::not_implemented());
  const auto data = send(kReadDisplayMode);
  if (!data) return std::unexpected(data.error());
  const auto mode = display_mode_from_data(*data);
  if (!mode) return std::unexpected(mode.error());
  return common_kvo::glass_setting::DisplayMode{*mode};
}

DeviceResult<void> NrealLightDevice::start() {
  if (auto config = read_nreal_config(); !config) return config;
  // Restarted here so that the time spent reading the configuration does not count towards the
  // first heartbeat.
  last_heartbeat_ = clock_();
  for (const McuRequest& request : kStartup) {
    if (auto reply = send(request); !reply) return std::unexpected(reply.error());
  }
  return {};
}

DeviceResult<std::vector<std::uint8_t>> NrealLightDevice::send(const McuRequest& request) {
  return send_nreal_command(request.category, request.command, bytes_of(request.data));
}

// Writes the request, then reads frames until one matches its category and command. If a key
// report comes in before the reply, it is queued, the next read returns the reply, and a later
// read_event delivers the key. Unlike in next_mcu_event, a malformed frame here fails the call.
// Frames already queued stay queued when the call fails.
DeviceResult<std::vector<std::uint8_t>> NrealLightDevice::send_nreal_command(
    std::uint8_t category, std::uint8_t command, std::span<const std::uint8_t> data) {
  const auto frame = encode_nreal_packet(category, command, data);
  if (!frame) return std::unexpected(DeviceError::other("Packet serialization failed"));
  if (auto written = mcu_->write(*frame); !written) return std::unexpected(written.error());
  for (int attempt = 0; attempt < xreal_air::kMaxReportsPerRead; ++attempt) {
    Frame buffer{};
    const auto read = mcu_->read_timeout(buffer, kMcuReplyTimeoutMs);
    if (!read) return std::unexpected(read.error());
    if (*read == 0) return std::unexpected(DeviceError::packet_timeout());
    auto packet = decode_nreal_packet(std::span(buffer).first(*read));
    if (!packet) return std::unexpected(DeviceError::other("Malformed packet received"));
    if (is_reply_to(*packet, category, command)) return std::move(packet->data);
    pending_.push_back(std::move(*packet));
  }
  return std::unexpected(DeviceError::other("Received too many unrelated packets"));
}

DeviceResult<std::vector<std::uint8_t>> NrealLightDevice::send_nreal_imu_command(
    std::uint8_t id, std::uint8_t argument) {
  if (auto written = imu_->write(imu_command(id, argument)); !written) {
    return std::unexpected(written.error());
  }
  return xreal_air::await_reply(
      *imu_, kImuReportSize,
      [](std::span<const std::uint8_t> report) -> std::optional<std::vector<std::uint8_t>> {
        // The test sees only the report, not the id that was sent, so each request must get its
        // reply before the next one is written.
        if (!is_imu_reply(report)) return std::nullopt;
        return std::vector<std::uint8_t>(report.begin(), report.end());
      });
}

DeviceResult<void> NrealLightDevice::read_nreal_config() {
  for (const std::uint8_t id : {imu_id::kStream, imu_id::kConfigStart}) {
    if (auto reply = send_nreal_imu_command(id, 0x00); !reply) {
      return std::unexpected(reply.error());
    }
  }
  std::vector<std::uint8_t> blob;
  // Each request yields the next piece, and a reply without a piece ends the configuration.
  for (;;) {
    const auto reply = send_nreal_imu_command(imu_id::kConfigPiece, 0x00);
    if (!reply) return std::unexpected(reply.error());
    const auto piece = config_piece(*reply);
    if (!piece) return std::unexpected(piece.error());
    if (!*piece) break;
    // Checked before appending, so the blob never exceeds the limit: with 10 bytes of room left, a
    // piece of 10 is accepted and one of 11 fails.
    if (blob.size() + (*piece)->size() > xreal_air::kMaxConfigBytes) {
      return std::unexpected(DeviceError::other("Invalid glasses config (too long)"));
    }
    blob.insert(blob.end(), (*piece)->begin(), (*piece)->end());
  }
  const auto config = config_in_blob(blob);
  if (!config) return std::unexpected(config.error());
  // A blob without a configuration is tolerated and leaves biases_ at its defaults; one that
  // config_in_blob rejects has already failed above.
  if (*config) {
    biases_ = xreal_air::biases_to_use(**config, driver_log(), "NrealLight IMU");
  } else {
    driver_log().warn("NrealLight IMU: configuration not found, using default biases");
  }
  if (auto reply = send_nreal_imu_command(imu_id::kStream, 0x01); !reply) {
    return std::unexpected(reply.error());
  }
  return {};
}

DeviceResult<std::unique_ptr<NrealLightDevice>> open_nreal_light(const HidManager& hid,
                                                                 Clock clock) {
  const auto backend = hid.backend();
  if (!backend) return std::unexpected(backend.error());
  const auto listed = (*backend)->device_list();
  // Looking in the list first lets absent glasses answer NotFound, while glasses that are listed
  // but cannot be opened give the HID error. Only the MCU is looked up; a missing IMU shows as a
  // failed open.
  const bool present = std::ranges::any_of(listed, [](const DeviceInfo& info) {
    return info.vendor_id == kMcuVendorId && info.product_id == kMcuProductId;
  });
  if (!present) return std::unexpected(DeviceError::not_found());
  auto mcu = (*backend)->open(kMcuVendorId, kMcuProductId);
  if (!mcu) return std::unexpected(mcu.error());
  auto imu = (*backend)->open(kImuVendorId, kImuProductId);
  if (!imu) return std::unexpected(imu.error());
  auto driver =
      std::make_unique<NrealLightDevice>(std::move(*mcu), std::move(*imu), std::move(clock));
  // On failure the driver is destroyed on return, which closes both handles.
  if (auto started = driver->start(); !started) return std::unexpected(started.error());
  return driver;
}

DetectResult detect(const DriverContext& context, const ArDeviceType&, const GlassesConfig&) {
  return open_nreal_light(context.hid);
}

}  // namespace ar_drivers::nreal_light
