/*
 * Opens a pair of RayNeo glasses, turns their HID reports into driver events and switches their
 * display mode. detect() picks one listed interface, opens it and runs start(), which must come
 * before read_event() because it settles the model that fixes the axis mapping. Every read goes
 * through read_report() into the one buffer report_, so a decoded report has to be taken out
 * before the next read. The latest information record is shared state: start() and read_event()
 * store it, serial_number() and read_setting() consult it.
 */
#include "rayneo/device.h"

#include <chrono>

#include <fmt/format.h>

#include "logging/log_target.h"
#include "logging/print_line.h"

namespace ar_drivers::rayneo {
namespace {

namespace setting = common_kvo::glass_setting;
using common_kvo::DisplayMode;

// A clock set before 1970 gives 0, since casting the negative count to unsigned would wrap to a
// huge time.
std::uint64_t wall_clock_us() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count();
  return us > 0 ? static_cast<std::uint64_t>(us) : 0;
}

using Candidate = std::pair<DeviceInfo, RayNeoModel>;

// The vendor-defined interface the glasses stream on: usage 1 of page 0xFF00, else usage 2, else
// interface 0 or 5, else the first.
const Candidate& preferred(const std::vector<Candidate>& candidates) {
  // Ordered from most to least wanted; the text is only for the debug line.
  const struct {
    bool (*matches)(const DeviceInfo&);
    const char* found;
  } preferences[] = {
      {[](const DeviceInfo& d) { return d.usage_page == 0xFF00 && d.usage == 1; }, "usage 1"},
      {[](const DeviceInfo& d) { return d.usage_page == 0xFF00 && d.usage == 2; }, "usage 2"},
      {[](const DeviceInfo& d) { return d.interface_number == 0 || d.interface_number == 5; },
       "interface 0 or 5"},
  };
  // Preferences form the outer loop, so a better match late in the list beats a weaker one early:
  // with usage 2 listed before usage 1, usage 1 is still chosen. The result refers into the
  // vector, which must outlive it.
  for (const auto& preference : preferences) {
    for (const Candidate& candidate : candidates) {
      if (preference.matches(candidate.first)) {
        logging::log_target("ar_drivers::rayneo")
            .debug("Found {} with {}", debug_text(candidate.first), preference.found);
        return candidate;
      }
    }
  }
  // Needs a non-empty list; detect() returns not_found before calling with an empty one.
  return candidates.front();
}

}  // namespace

// Runs before device_ is destroyed, so the handle is still open for the write. It also runs when
// start() has failed, as the object exists by then.
RayNeoDevice::~RayNeoDevice() {
  if (auto released = send_command(command_code::kRelease); !released) {
    logging::print_line(fmt::format("Error during cleanup: {}", released.error().text()));
  }
}

DeviceResult<void> RayNeoDevice::start() {
  // Written directly, because send_command() would read one report and drop it, and that could be
  // the awaited record.
  if (auto written = device_->write(command(command_code::kQuery)); !written) {
    return std::unexpected(written.error());
  }
  // Failed, empty and unrelated reads all use up a turn, so silent glasses delay opening by about
  // 9 x 250 ms, then start with the model detect() passed in.
  for (int reads = 0; reads < kOpeningReads; ++reads) {
    const auto read = read_report();
    if (!read) {
      logging::print_line("Rayneo read error: " + read.error().text());
      continue;
    }
    const auto report = decode_report(std::span(report_).first(*read));
    const auto* record = report ? std::get_if<InformationRecord>(&*report) : nullptr;
    if (!record) continue;
    // A record with an unlisted model byte is not stored, and the wait goes on.
    if (const auto model = model_from_information(*record)) {
      model_ = *model;
      information_ = *record;
      break;
    }
  }
  return send_command(command_code::kStart);
}

DeviceResult<GlassesEvent> RayNeoDevice::read_event() {
  if (!queued_.empty()) return take_queued();
  for (int reads = 0; reads < kMaxReportsPerEvent; ++reads) {
    const auto read = read_report();
    if (!read) return std::unexpected(read.error());
    // Zero bytes means the read timed out, so the call ends with what is queued.
    if (*read == 0) break;
    auto report = decode_report(std::span(report_).first(*read));
    if (!report) continue;
    if (const auto* imu = std::get_if<ImuReport>(&*report)) {
      return imu_event(*imu, model_, wall_clock_us());
    }
    if (auto* event = std::get_if<DeviceEvent>(&*report)) {
      queued_.push_back(std::move(*event));
    } else {
      // Only the record is replaced; model_ keeps the value from opening, so name and axis mapping
      // do not change midway.
      information_ = std::get<InformationRecord>(*report);
    }
  }
  if (!queued_.empty()) return take_queued();
  return std::unexpected(DeviceError::packet_timeout());
}

DeviceResult<std::optional<std::string>> RayNeoDevice::serial_number() {
  if (!information_) return std::string("-");
  return rayneo::serial_number(*information_);
}

std::string_view RayNeoDevice::name() const {
  return model_name(model_);
}

DeviceResult<void> RayNeoDevice::apply_setting(const GlassSetting& setting) {
  const auto* display = std::get_if<setting::DisplayMode>(&setting);
  if (!display) return std::unexpected(DeviceError::not_implemented());
  switch (display->mode) {
    case DisplayMode::Stereo:
      return send_command(command_code::kStereo);
    case DisplayMode::Normal:
      return send_command(command_code::kNormal);
    default:
      return std::unexpected(DeviceError::not_supported());
  }
}

DeviceResult<GlassSetting> RayNeoDevice::read_setting(GlassSettingKind kind) {
  if (kind != GlassSettingKind::DisplayMode) return std::unexpected(DeviceError::not_implemented());
  // The report read after this query is not decoded. The answer comes from the record stored last,
  // and without one it is Normal.
  if (auto queried = send_command(command_code::kQuery); !queried) {
    return std::unexpected(queried.error());
  }
  const bool stereo = information_ && is_stereo(*information_);
  return setting::DisplayMode{stereo ? DisplayMode::Stereo : DisplayMode::Normal};
}

std::optional<float> RayNeoDevice::pitch_adjustment() const {
  return model_pitch(model_);
}

DeviceResult<void> RayNeoDevice::send_command(std::uint8_t code) {
  if (auto written = device_->write(command(code)); !written) {
    return std::unexpected(written.error());
  }
  (void)read_report();
  // Only the write decides success; a read that fails or times out is ignored.
  return {};
}

HidResult<std::size_t> RayNeoDevice::read_report() {
  report_.fill(0);
  return device_->read_timeout(report_, kReadTimeoutMs);
}

GlassesEvent RayNeoDevice::take_queued() {
  GlassesEvent next = std::move(queued_.front());
  queued_.pop_front();
  return next;
}

DetectResult detect(const DriverContext& context, const ArDeviceType&, const GlassesConfig&) {
  const auto backend = context.hid.backend();
  if (!backend) return std::unexpected(backend.error());
  const auto candidates = list_rayneo_candidates((*backend)->device_list());
  if (candidates.empty()) return std::unexpected(DeviceError::not_found());
  // Both names refer into candidates, which stays alive until the function returns.
  const auto& [info, model] = preferred(candidates);
  auto opened = open_device(**backend, info);
  if (!opened) return std::unexpected(opened.error());
  if (auto mode = (*opened)->set_blocking_mode(true); !mode) return std::unexpected(mode.error());
  // From here on, a failure also sends the release command, through the destructor.
  auto device = std::make_unique<RayNeoDevice>(std::move(*opened), model);
  if (auto started = device->start(); !started) return std::unexpected(started.error());
  return device;
}

}  // namespace ar_drivers::rayneo
