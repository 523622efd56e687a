/*
 * Drives the glasses over two TCP connections, one that is read for IMU frames and one that takes
 * setting commands. Stream bytes collect in a frame buffer, and read_event turns one complete
 * frame at a time into an event. Settings are written without waiting for an answer and then
 * remembered for later reads. Detection uses the HID device list just to recognise the model and
 * then opens the network link.
 */
#include "xreal_one/device.h"

#include <algorithm>
#include <cerrno>

#include <fmt/format.h>

#include "ar_drivers/driver_shutdown.h"
#include "logging/print_line.h"

namespace ar_drivers::xreal_one {
namespace {

using std::chrono::steady_clock;

constexpr std::uint16_t kVendorIds[] = {0x0B05, 0x3318};

// Both kinds mean silence: read_stream reports its own expired wait as EAGAIN.
bool is_time_out(const IoError& error) {
  return error.kind() == IoErrorKind::TimedOut || error.kind() == IoErrorKind::WouldBlock;
}

}  // namespace

DeviceResult<GlassesEvent> XrealOneDevice::read_event() {
  for (int reads = 0; reads < kMaxReadsPerEvent; ++reads) {
    // Buffered frames go first. When one chunk brings several, the following calls return them
    // without touching the socket.
    if (auto frame = frames_.next_frame()) return imu_event(*frame);
    const auto received = read_stream();
    if (!received) {
      logging::print_line(fmt::format("Error reading glasses event: {}", received.error().text()));
      if (is_time_out(received.error())) return std::unexpected(DeviceError::packet_timeout());
      return std::unexpected(received.error());
    }
    // On a TCP stream a read of zero bytes means that the other side has closed, so it must not be
    // retried like silence.
    if (*received == 0) {
      logging::print_line("Connection closed");
      return std::unexpected(IoError(IoErrorKind::UnexpectedEof, "Connection closed"));
    }
    frames_.append(std::span(scratch_).first(*received));
  }
  // The loop looks for a frame before each read, so the bytes of the last read are still unchecked
  // here. Without this, a frame completed by the 16th read would be reported as a time-out.
  if (auto frame = frames_.next_frame()) return imu_event(*frame);
  return std::unexpected(DeviceError::packet_timeout());
}

std::expected<std::size_t, IoError> XrealOneDevice::read_stream() {
  // The deadline is fixed once, and the wait is split into slices of at most 100 ms so that a
  // shutdown request is noticed between them.
  const auto deadline = steady_clock::now() + kReadTimeout;
  for (;;) {
    // Rounding up keeps a remainder such as 0.4 ms from becoming a wait of 0 ms, which would make
    // the loop spin until the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
    const auto ready = imu_.wait_readable(std::min(left, kShutdownCheckInterval));
    if (!ready) return std::unexpected(ready.error());
    if (*ready) {
      scratch_.fill(0);
      return imu_.receive(scratch_);
    }
    // Shutdown ends the wait with the same error as silence, so read_event gives PacketTimeout for
    // both. The flag is looked at only after a slice without data.
    if (driver_shutdown_requested() || steady_clock::now() >= deadline) {
      return std::unexpected(IoError::from_errno(EAGAIN));
    }
  }
}

DeviceResult<std::optional<std::string>> XrealOneDevice::serial_number() {
  return std::to_string(product_id_);
}

std::string_view XrealOneDevice::name() const {
  return ar_driver_utils::display_name(model_);
}

std::vector<GlassSettingKind> XrealOneDevice::supported_settings() const {
  return {GlassSettingKind::DisplayMode, GlassSettingKind::Brightness,
          GlassSettingKind::ElectrochromicFilm};
}

// DisplayMode is a supported setting but has no numeric range, so it falls to the default.
std::optional<std::int32_t> XrealOneDevice::setting_range(GlassSettingKind kind) const {
  switch (kind) {
    case GlassSettingKind::Brightness:
      return 10;
    case GlassSettingKind::ElectrochromicFilm:
      return 2;
    default:
      return std::nullopt;
  }
}

// The setting is remembered only after the write succeeded, so read_setting does not report a
// value that failed to go out. What is stored is the setting returned by setting_change, not the
// argument. Success means that the command was written; no reply is read.
DeviceResult<void> XrealOneDevice::apply_setting(const GlassSetting& setting) {
  auto change = setting_change(setting);
  if (!change) return std::unexpected(change.error());
  if (auto written = control_.write_all(change->command, kWriteTimeout); !written) {
    return std::unexpected(written.error());
  }
  applied_.remember(change->setting);
  return {};
}

std::optional<float> XrealOneDevice::pitch_adjustment() const {
  if (model_ == XrealOneModel::OnePro) return -35.0f;
  return std::nullopt;
}

// A device is created only when both connections are up; the first failure is returned as it is.
DeviceResult<std::unique_ptr<GlassesDevice>> connect_xreal_one(std::uint16_t product_id,
                                                               XrealOneModel model) {
  auto imu = TcpStream::connect(kGlassesAddress, kImuPort, kConnectTimeout);
  if (!imu) return std::unexpected(imu.error());
  auto control = TcpStream::connect(kGlassesAddress, kControlPort, kConnectTimeout);
  if (!control) return std::unexpected(control.error());
  return std::make_unique<XrealOneDevice>(std::move(*imu), std::move(*control), product_id, model);
}

DetectResult detect(const DriverContext& context, const ArDeviceType&, const GlassesConfig&) {
  const auto backend = context.hid.backend();
  if (!backend) return std::unexpected(backend.error());
  // The first recognised model decides the result: if its connection fails, that error is returned
  // and no later entry is tried. Products of these vendors that are not XREAL One models are
  // passed over.
  for (const DeviceInfo& info : (*backend)->device_list()) {
    if (std::ranges::find(kVendorIds, info.vendor_id) == std::end(kVendorIds)) continue;
    const auto model = ar_driver_utils::xreal_one_model_from_pid(info.product_id);
    if (model) return connect_xreal_one(info.product_id, *model);
  }
  return std::unexpected(DeviceError::not_found());
}

}  // namespace ar_drivers::xreal_one
