/*
 * Opens the glasses' two HID interfaces, IMU and MCU, and runs the driver on top of them. Opening
 * picks the model from the first known product id, runs the extra MCU start-up on XBX models, then
 * loads the calibration and switches on the sample stream. From there read_event() takes samples
 * from the IMU, corrected with the stored biases, while the serial number and display mode go
 * through the MCU. The MCU link is shared with the keep-alive, so its uses are serialized by the
 * link's mutex. Without an MCU the other models still deliver samples.
 */
#include "xreal_air/device.h"

#include <array>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "json/json.h"
#include "logging/log_target.h"
#include "utf8/utf8.h"
#include "xreal_air/hid_reads.h"

namespace ar_drivers::xreal_air {
namespace {

constexpr std::int32_t kMcuReplyTimeoutMs = 1000;
constexpr std::int32_t kXbxAckTimeoutMs = 250;
// Eight reads of 250 ms bound the wait for one acknowledgement to about two seconds.
constexpr int kXbxAckAttempts = 8;
constexpr std::size_t kSampleBufferSize = 128;

spdlog::logger& driver_log() {
  return logging::log_target("ar_drivers::xreal_air");
}
spdlog::logger& imu_log() {
  return logging::log_target("ar_drivers::xreal_air::imu_device");
}
spdlog::logger& util_log() {
  return logging::log_target("ar_drivers::xreal_air::util");
}

DeviceError serialization_failed() {
  return DeviceError::other("Packet serialization failed");
}

// One acknowledged command of the XBX start-up, the MCU lock held by the caller.
DeviceResult<void> send_xbx_mcu_command(McuLink& mcu, std::uint16_t command,
                                        std::span<const std::uint8_t> payload) {
  const auto packet = mcu_command(command, payload);
  if (!packet) return std::unexpected(serialization_failed());
  if (auto written = mcu.write(*packet); !written) return std::unexpected(written.error());
  for (int attempt = 0; attempt < kXbxAckAttempts; ++attempt) {
    std::array<std::uint8_t, kPacketSize> buffer{};
    const auto read = mcu.read(buffer, kXbxAckTimeoutMs);
    if (!read) return std::unexpected(read.error());
    // A first byte of 0xFD is taken as the acknowledgement; the command id in the report is not
    // compared. A read that times out and a report of another kind both use up one attempt.
    if (*read > 0 && buffer[0] == 0xFD) return {};
  }
  return std::unexpected(
      DeviceError::other_string(fmt::format("XBX MCU command 0x{:02x} timed out", command)));
}

}  // namespace

XrealAirDevice::XrealAirDevice(XrealAirModel model, std::uint16_t product_id,
                               std::unique_ptr<HidDevice> imu, std::unique_ptr<HidDevice> mcu)
    : model_(model),
      product_id_(product_id),
      imu_(std::move(imu)),
      mcu_(mcu ? std::make_shared<McuLink>(std::move(mcu)) : nullptr) {}

DeviceResult<GlassesEvent> XrealAirDevice::read_event() {
  // Uses whatever biases apply_device_config() stored last, so start_imu() should run before the
  // first read.
  return read_sample(*imu_, kSampleBufferSize, &decode_sample, biases_, imu_log(), "XrealAir IMU");
}

DeviceResult<std::optional<std::string>> XrealAirDevice::serial_number() {
  const auto reply = send_mcu_command(mcu_id::kSerialNumber, {});
  if (!reply) return std::unexpected(reply.error());
  return serial_from_reply(*reply, product_id_);
}

std::string_view XrealAirDevice::name() const {
  return ar_driver_utils::display_name(model_);
}

DeviceResult<void> XrealAirDevice::apply_setting(const GlassSetting& setting) {
  const auto* display = std::get_if<common_kvo::glass_setting::DisplayMode>(&setting);
  if (!display) return std::unexpected(DeviceError::not_implemented());
  // A mode this model has no code for is refused here, before anything is written.
  const auto code = display_mode_code(model_, display->mode);
  if (!code) return std::unexpected(DeviceError::not_supported());
  const auto reply = send_mcu_command(mcu_id::kSetDisplayMode, display_mode_payload(model_, *code));
  if (!reply) return std::unexpected(reply.error());
  // The first reply byte is a status where 0 means success; an empty reply carries no confirmation
  // and counts as failure.
  if (reply->empty() || (*reply)[0] != 0) {
    return std::unexpected(DeviceError::other("Display mode setting unsuccessful"));
  }
  return {};
}

DeviceResult<GlassSetting> XrealAirDevice::read_setting(GlassSettingKind kind) {
  if (kind != GlassSettingKind::DisplayMode) return std::unexpected(DeviceError::not_implemented());
  const auto reply = send_mcu_command(mcu_id::kReadDisplayMode, {});
  if (!reply) return std::unexpected(reply.error());
  const auto mode = display_mode_from_reply(model_, *reply);
  if (!mode) return std::unexpected(mode.error());
  return common_kvo::glass_setting::DisplayMode{*mode};
}

DeviceResult<std::vector<std::uint8_t>> XrealAirDevice::send_imu_command(
    std::uint8_t command, std::span<const std::uint8_t> payload) {
  const auto packet = imu_command(command, payload);
  if (!packet) return std::unexpected(serialization_failed());
  if (auto written = imu_->write(*packet); !written) return std::unexpected(written.error());
  // Copies the payload into a vector, so the result does not depend on the report's buffer.
  return await_reply(*imu_, kPacketSize, [](std::span<const std::uint8_t> report) {
    return imu_reply_payload(report).transform(
        [](auto payload) { return std::vector<std::uint8_t>(payload.begin(), payload.end()); });
  });
}

// Writes one command and reads until a reply with the same id arrives. Reports for other ids are
// dropped, up to kMaxReportsPerRead of them, while a malformed report or a read that times out
// ends the call at once. The caller must not hold the MCU lock, because this method takes it
// itself.
DeviceResult<std::vector<std::uint8_t>> XrealAirDevice::send_mcu_command(
    std::uint16_t command, std::span<const std::uint8_t> payload) {
  if (!mcu_) return std::unexpected(DeviceError::not_supported());
  const auto packet = mcu_command(command, payload);
  if (!packet) return std::unexpected(serialization_failed());
  {
    std::lock_guard lock(mcu_->mutex);
    if (auto written = mcu_->write(*packet); !written) {
      return std::unexpected(written.error());
    }
  }
  for (int attempt = 0; attempt < kMaxReportsPerRead; ++attempt) {
    std::array<std::uint8_t, kPacketSize> buffer{};
    HidResult<std::size_t> read;
    {
      // Locked for one read at a time, so another user of the link can get in between two reads.
      // Such a user may draw other replies onto the link, which is why ids are compared below.
      std::lock_guard lock(mcu_->mutex);
      read = mcu_->read(buffer, kMcuReplyTimeoutMs);
    }
    if (!read) return std::unexpected(read.error());
    if (*read == 0) return std::unexpected(DeviceError::packet_timeout());
    const auto reply = mcu_reply(std::span(buffer).first(*read));
    if (!reply) return std::unexpected(DeviceError::other("Malformed packet received"));
    if (reply->command == command) {
      return std::vector<std::uint8_t>(reply->payload.begin(), reply->payload.end());
    }
  }
  return std::unexpected(DeviceError::other("Received too many unrelated packets"));
}

// Runs the XBX start-up as one uninterrupted exchange: the lock is held from the drain to the last
// time sync, so no other command can slip between a write and its acknowledgement. The first
// failing step ends the sequence with its error.
DeviceResult<void> XrealAirDevice::run_xbx_startup() {
  if (!mcu_) return std::unexpected(DeviceError::not_supported());
  {
    std::lock_guard lock(mcu_->mutex);
    // Clears out reports left from before, since an old one starting with 0xFD would pass for the
    // first command's acknowledgement.
    mcu_->drain(false);
    for (const StartupCommand& step : xbx_startup_commands()) {
      // send_mcu_command() cannot be used here: it would lock the same mutex again.
      if (auto sent = send_xbx_mcu_command(*mcu_, step.command, step.payload); !sent) return sent;
    }
    for (int i = 0; i < 2; ++i) {
      // The clock is read anew for each of the two syncs, so the second does not repeat an
      // outdated time.
      const auto now = time_sync_payload(std::chrono::system_clock::now());
      if (auto sent = send_xbx_mcu_command(*mcu_, mcu_id::kTimeSync, now); !sent) return sent;
    }
  }
  // Starts after the lock is released and only when each step was acknowledged; a failed start-up
  // leaves no keep-alive behind.
  keep_alive_.emplace(mcu_);
  return {};
}

DeviceResult<void> XrealAirDevice::start_imu_stream(bool on) {
  const std::uint8_t payload[] = {static_cast<std::uint8_t>(on ? 0x01 : 0x00)};
  const auto reply = send_imu_command(imu_id::kStream, payload);
  if (!reply) return std::unexpected(reply.error());
  return {};
}

// Asks for the length, then collects pieces until at least that many bytes are there. The last
// piece is kept whole: for a length of 100 and pieces of 40, three are read and the text holds 120
// bytes.
DeviceResult<ConfigBiases> XrealAirDevice::read_device_config() {
  const auto length_reply = send_imu_command(imu_id::kConfigLength, {});
  if (!length_reply) return std::unexpected(length_reply.error());
  const auto length = config_length(*length_reply);
  // Checked before the first piece is requested, so an absurd length cannot keep the loop
  // collecting. A length of 0 skips the loop and hands an empty text to the parser.
  if (!length || *length > kMaxConfigBytes) {
    return std::unexpected(DeviceError::other("Invalid config length"));
  }
  std::string text;
  while (text.size() < *length) {
    const auto piece = send_imu_command(imu_id::kConfigPiece, {});
    if (!piece) return std::unexpected(piece.error());
    // Glasses that stop handing out pieces never reach the length they announced.
    if (piece->empty()) return std::unexpected(DeviceError::other("Invalid config length"));
    text.append(piece->begin(), piece->end());
  }
  if (!utf8::is_valid(text)) {
    return std::unexpected(DeviceError::other("Invalid glasses config (not utf-8)"));
  }
  const auto biases = read_config_biases(text);
  if (!biases) {
    return std::unexpected(DeviceError::other("Invalid glasses config format (JSON parse error)"));
  }
  return *biases;
}

void XrealAirDevice::apply_device_config(const ConfigBiases& config) {
  biases_ = biases_to_use(config, imu_log(), "XrealAir IMU");
}

// Brings up the IMU on a best-effort basis: each failure is logged as a warning and the stream is
// still requested at the end. When no config can be read, biases_ stays as it was.
void XrealAirDevice::start_imu() {
  // Command replies and samples arrive on the same device, so the stream is stopped before the
  // config is requested.
  auto stopped = start_imu_stream(false);
  const auto config =
      stopped ? read_device_config() : DeviceResult<ConfigBiases>(std::unexpected(stopped.error()));
  if (config) {
    apply_device_config(*config);
  } else {
    imu_log().warn("XrealAir IMU: failed to parse config: {}", config.error().text());
  }
  if (is_xbx(model_)) {
    if (const auto synced = send_imu_command(imu_id::kSync, {}); !synced) {
      imu_log().warn("XrealAir IMU: failed to sync IMU: {}", synced.error().text());
    }
  }
  imu_log().debug("XrealAir IMU: turning on IMU stream");
  if (const auto started = start_imu_stream(true); !started) {
    imu_log().warn("XrealAir IMU: failed to start IMU stream: {}", started.error().text());
  }
}

// Looks for the interface by model, not by one exact product id, so any id that maps to the model
// will do. The first match decides: if it cannot be opened, its error is returned and the search
// does not go on.
DeviceResult<std::unique_ptr<HidDevice>> open_nreal_endpoint(const HidBackend& backend,
                                                             XrealAirModel model,
                                                             Endpoint endpoint) {
  const std::int32_t wanted = interface_number(model, endpoint);
  std::vector<std::int32_t> seen;
  for (const DeviceInfo& info : backend.device_list()) {
    if (info.vendor_id != kVendorId) continue;
    const auto listed_model = ar_driver_utils::xreal_air_model_from_pid(info.product_id);
    if (!listed_model || *listed_model != model) continue;
    if (info.interface_number == wanted) {
      auto device = open_device(backend, info);
      if (!device) return std::unexpected(device.error());
      return std::move(*device);
    }
    // Collected for the warning, to tell glasses that are absent (an empty list) from glasses that
    // expose other interfaces.
    seen.push_back(info.interface_number);
  }
  util_log().warn(
      "open_nreal_endpoint: wanted {} (interface={}) for {}, but only found interfaces {} for "
      "this vendor/model",
      endpoint_name(endpoint), wanted, json::debug_text(model),
      fmt::format("[{}]", fmt::join(seen, ", ")));
  return std::unexpected(DeviceError::not_found());
}

DeviceResult<std::unique_ptr<XrealAirDevice>> open_xreal_air(const HidManager& hid) {
  const auto backend = hid.backend();
  if (!backend) return std::unexpected(backend.error());
  std::optional<std::pair<XrealAirModel, std::uint16_t>> found;
  for (const DeviceInfo& info : (*backend)->device_list()) {
    if (info.vendor_id != kVendorId) continue;
    // The first known product in the device list fixes the model; further glasses are not
    // considered.
    if (const auto model = ar_driver_utils::xreal_air_model_from_pid(info.product_id)) {
      found.emplace(*model, info.product_id);
      break;
    }
  }
  if (!found) return std::unexpected(DeviceError::not_found());
  const auto [model, product_id] = *found;

  auto mcu = open_nreal_endpoint(**backend, model, Endpoint::Mcu);
  // XBX models need the MCU for their start-up, so its error is final. For other models any
  // failure to open it is tolerated, and the driver is built with a null MCU.
  if (!mcu && is_xbx(model)) return std::unexpected(mcu.error());
  auto imu = open_nreal_endpoint(**backend, model, Endpoint::Imu);
  if (!imu) return std::unexpected(imu.error());
  auto driver = std::make_unique<XrealAirDevice>(model, product_id, std::move(*imu),
                                                 mcu ? std::move(*mcu) : nullptr);
  // The start-up comes before the first IMU command, and its failure abandons the device, unlike
  // the failures inside start_imu().
  if (is_xbx(model)) {
    if (auto started = driver->run_xbx_startup(); !started) {
      return std::unexpected(started.error());
    }
  }
  driver->start_imu();
  // The serial number is read here just to report a problem early; neither a missing MCU nor a
  // failed read prevents the driver from being returned.
  if (!driver->has_mcu()) {
    driver_log().warn(
        "XrealAir: MCU interface not found for {}; continuing IMU-only (serial number and "
        "display-mode settings won't be available)",
        json::debug_text(model));
  } else if (const auto serial = driver->serial_number(); !serial) {
    driver_log().warn("XrealAir: failed to read serial number: {}", serial.error().text());
  }
  return driver;
}

// Relies on the HID list alone; the requested device type and the config do not influence the
// result.
DetectResult detect(const DriverContext& context, const ArDeviceType&, const GlassesConfig&) {
  return open_xreal_air(context.hid);
}

}  // namespace ar_drivers::xreal_air
