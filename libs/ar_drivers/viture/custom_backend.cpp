/*
 * Drives VITURE glasses over plain HID reads and writes. create() opens a link, either a control
 * and sensor pair or a single interface, and runs the start-up that fits it; from then on each
 * method looks at which form link_ holds. read_event() turns incoming reports into orientations
 * and decides when failing reads mean the glasses are gone. The destructor switches the stream off
 * again, and this also covers a start-up that failed halfway.
 */
#include "viture/custom_backend.h"

#include <array>
#include <thread>

#include "ar_drivers/driver_shutdown.h"
#include "logging/log_target.h"
#include "logging/print_line.h"

namespace ar_drivers::viture {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kControlInterface = 1;
constexpr std::int32_t kSensorInterface = 0;
constexpr std::int32_t kReadTimeoutMs = 250;
constexpr std::int32_t kSerialReplyTimeoutMs = 150;
constexpr std::int32_t kSingleReplyTimeoutMs = 100;
// With kReadTimeoutMs this bounds one read_single call to about 3 x 250 = 750 ms of waiting.
constexpr int kSingleReadsPerEvent = 3;

constexpr std::array<std::uint8_t, 1> kOn = {1};
constexpr std::array<std::uint8_t, 1> kOff = {0};
constexpr std::array<std::uint8_t, 2> kSingleOn = {0x01, 0x02};
constexpr std::array<std::uint8_t, 2> kSingleOff = {0x00, 0x00};

spdlog::logger& logger() {
  return logging::log_target("ar_drivers::viture::viture_custom");
}

using Report = std::array<std::uint8_t, kReportSize>;

// One reply whose content and failure do not matter.
void read_and_ignore(HidDevice& device, std::int32_t timeout_ms) {
  Report reply{};
  (void)device.read_timeout(reply, timeout_ms);
}

DeviceResult<void> write(HidDevice& device, const OutputReport& report) {
  if (auto written = device.write(report); !written) return std::unexpected(written.error());
  return {};
}

bool is_pro2_product(std::uint16_t product_id) {
  // The fixed id is accepted by itself, and so is any other id that the shared table maps to the
  // Pro 2.
  return product_id == kPro2ProductId ||
         ar_driver_utils::viture_model_from_pid(product_id) == VitureModel::Pro2;
}

// The first listed VITURE interface that passes `wanted` and opens.
template <class Wanted>
DeviceResult<std::unique_ptr<HidDevice>> open_listed(const HidManager& hid, Wanted wanted) {
  auto backend = hid.backend();
  if (!backend) return std::unexpected(backend.error());
  for (const DeviceInfo& info : (*backend)->device_list()) {
    if (info.vendor_id != kVendorId || !wanted(info)) continue;
    // An interface that does not open is passed over and its error dropped, so a caller sees
    // NotFound when all candidates fail.
    if (auto device = open_device(**backend, info)) return std::move(*device);
  }
  return std::unexpected(DeviceError::not_found());
}

DeviceResult<VitureCustomBackend::Link> open_link(const HidManager& hid,
                                                  std::optional<VitureModel> model) {
  using Single = VitureCustomBackend::SingleInterface;
  if (model == VitureModel::Pro2) {
    // With the model known to be a Pro 2, any VITURE interface will do, so the product id is not
    // checked.
    auto device = open_listed(hid, [](const DeviceInfo&) { return true; });
    if (!device) return std::unexpected(device.error());
    return Single{std::move(*device), std::nullopt};
  }
  auto control = hid.open_interface(kVendorId, kControlInterface);
  auto sensor = hid.open_interface(kVendorId, kSensorInterface);
  // Both halves are needed: commands go to one and IMU packets come from the other. One alone
  // counts as no pair.
  if (control && sensor) {
    return VitureCustomBackend::InterfacePair{std::move(*control), std::move(*sensor), {}};
  }
  control = std::unexpected(DeviceError::not_found());  // closes the one that opened
  sensor = std::unexpected(DeviceError::not_found());
  auto device =
      open_listed(hid, [](const DeviceInfo& info) { return is_pro2_product(info.product_id); });
  if (!device) return std::unexpected(device.error());
  return Single{std::move(*device), std::nullopt};
}

}  // namespace

void sleep_for(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

DeviceResult<std::unique_ptr<VitureCustomBackend>> VitureCustomBackend::create(
    const HidManager& hid, std::optional<VitureModel> model, Pause pause) {
  auto link = open_link(hid, model);
  if (!link) return std::unexpected(link.error());
  // Constructed before the start-up, so that a failed start-up still switches the stream off.
  std::unique_ptr<VitureCustomBackend> backend(
      new VitureCustomBackend(std::move(*link), std::move(pause)));
  // The link form is fixed by now, and each start function takes its own form out of the variant
  // with std::get, which throws on the other.
  const auto started = std::holds_alternative<InterfacePair>(backend->link_)
                           ? backend->start_pair()
                           : backend->start_single();
  if (!started) return std::unexpected(started.error());
  return backend;
}

// Sends the stream command and then the start-up command, reading one reply after each. Only a
// failed write ends the start-up; a missing reply costs at most the read time-out.
DeviceResult<void> VitureCustomBackend::start_pair() {
  HidDevice& control = *std::get<InterfacePair>(link_).control;
  logger().debug("Setting IMU to: ON");
  if (auto sent = write(control, framed_command(framed_id::kImuStream, kOn)); !sent) return sent;
  read_and_ignore(control, kReadTimeoutMs);
  if (auto sent = write(control, framed_command(framed_id::kStartUp, kOn)); !sent) return sent;
  // Waits through pause_ and not sleep_for directly, so that a test can record the pause without
  // spending the time.
  pause_(100ms);
  read_and_ignore(control, kReadTimeoutMs);
  return {};
}

DeviceResult<void> VitureCustomBackend::start_single() {
  SingleInterface& single = std::get<SingleInterface>(link_);
  // The serial number is optional: a failed write, a time-out or an unreadable reply leaves it
  // empty and the start-up goes on. It is asked for before the stream is switched on because only
  // one report is read for the answer, and an IMU packet could take its place.
  if (single.device->write(short_command(short_id::kSerialRequest, {}))) {
    Report reply{};
    const auto read = single.device->read_timeout(reply, kSerialReplyTimeoutMs);
    if (read && *read > 0) {
      // Only the bytes received are parsed; the rest of the buffer is zero fill.
      if (auto packet = parse_short_packet(std::span(reply).first(*read))) {
        single.serial = serial_from_reply(*packet);
      }
    }
  }
  logger().debug("Setting IMU to: ON");
  const auto sent = write(*single.device, short_command(short_id::kImuStream, kSingleOn));
  if (!sent) return sent;
  read_and_ignore(*single.device, kSingleReplyTimeoutMs);
  return {};
}

// Runs while link_ still holds the open handles, which close after this body. Write failures are
// ignored, since a destructor has no caller to report to and the glasses may already be unplugged.
VitureCustomBackend::~VitureCustomBackend() {
  logging::print_line("Dropping Viture");
  logger().debug("Setting IMU to: OFF");
  if (auto* pair = std::get_if<InterfacePair>(&link_)) {
    (void)pair->control->write(framed_command(framed_id::kImuStream, kOff));
    read_and_ignore(*pair->control, kReadTimeoutMs);
  } else {
    HidDevice& device = *std::get<SingleInterface>(link_).device;
    (void)device.write(short_command(short_id::kImuStream, kSingleOff));
    read_and_ignore(device, kSingleReplyTimeoutMs);
  }
}

std::optional<std::string_view> VitureCustomBackend::serial_number() const {
  const auto* single = std::get_if<SingleInterface>(&link_);
  if (!single || !single->serial) return std::nullopt;
  // The view points into the string held in link_, so it must not be used after the backend is
  // gone. The pair form has no serial number.
  return std::string_view(*single->serial);
}

// Gives one of three results: an error when the read fails, nullopt when there was no usable
// packet, else an orientation. read_event counts only the first kind as a failure.
VitureCustomBackend::Reading VitureCustomBackend::read_pair(InterfacePair& pair) {
  Report buffer{};
  const auto read = pair.sensor->read_timeout(buffer, kReadTimeoutMs);
  if (!read) return std::unexpected(read.error());
  // Zero bytes is a time-out and not a fault of the device, so it is reported as no data.
  if (*read == 0) {
    logging::print_line("IMU data length invalid: 0");
    return std::nullopt;
  }
  const auto payload = framed_payload(std::span(buffer).first(*read));
  // The decoder belongs to the pair and is used for every packet of the link, not made anew for
  // each read.
  auto orientation = payload ? pair.decoder.decode(*payload) : std::nullopt;
  if (!orientation) logging::print_line("Failed to parse IMU packet");
  return orientation;
}

VitureCustomBackend::Reading VitureCustomBackend::read_single(SingleInterface& single) {
  for (int attempt = 0; attempt < kSingleReadsPerEvent; ++attempt) {
    Report buffer{};
    const auto read = single.device->read_timeout(buffer, kReadTimeoutMs);
    if (!read) return std::unexpected(read.error());
    const auto packet = parse_short_packet(std::span(buffer).first(*read));
    if (!packet) return std::nullopt;
    // A packet that parses but holds no orientation, such as a command reply, uses up one attempt
    // and the next report is read. An unparsable one ends the call at once.
    if (auto orientation = orientation_from_report(*packet)) return orientation;
  }
  return std::nullopt;
}

DeviceResult<GlassesEvent> VitureCustomBackend::read_event() {
  // Checked before any read, so that a shutdown does not have to wait for a read time-out. It
  // returns without the pause and leaves the failure count alone.
  if (driver_shutdown_requested()) return std::unexpected(DeviceError::packet_timeout());
  auto* pair = std::get_if<InterfacePair>(&link_);
  const Reading reading = pair ? read_pair(*pair) : read_single(std::get<SingleInterface>(link_));
  if (!reading) {
    // Failures 1 to 4 in a row look like time-outs to the caller and the fifth returns the read
    // error. The count is not reset there, so further failures keep returning the error.
    if (++failed_reads_ >= kFailedReadsBeforeLost) return std::unexpected(reading.error());
    logger().debug("Viture read failed: {}", reading.error().text());
  } else {
    // Any read that did not fail resets the count, even one without an orientation: four failures,
    // a time-out and four more failures do not count as a loss.
    failed_reads_ = 0;
    if (*reading) return glasses_event::Orientation{std::nullopt, **reading};
  }
  // Reached after a tolerated failure or an empty read. A read that fails at once would otherwise
  // make the caller's loop spin.
  pause_(2ms);
  return std::unexpected(DeviceError::packet_timeout());
}

}  // namespace ar_drivers::viture
