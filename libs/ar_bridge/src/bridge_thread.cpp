/*
 * Runs one glasses session on its own thread: opens the device, announces it and its settings,
 * then alternates between queued commands and device reads until Shutdown or a read error. What
 * the device reports goes to the fusion state, which sends on the same event channel, except
 * Viture statistics, which are passed straight on. Opening, commands and reads run in turn on this
 * one thread, so they need no lock among themselves. A command is seen only between reads, so the
 * wait inside a read decides how quickly Shutdown takes effect.
 */
#include "bridge_thread.h"

#include <pthread.h>

#include <exception>
#include <variant>

#include "ar_bridge/fusion_state.h"
#include "ar_bridge/log_targets.h"
#include "ar_drivers/discovery.h"
#include "json/json.h"
#include "logging/print_line.h"
#include "overloaded.h"

namespace ar_bridge {
namespace {

namespace command = common_kvo::fusion_command;
namespace event = common_kvo::fusion_event;
using ar_drivers::GlassesDevice;

// Takes an unsigned char so that bytes from 0x80 up, as in UTF-8 text, compare as large values and
// are kept; as negative chars they would pass the <= 0x20 test.
bool is_blank_or_control(unsigned char c) {
  return c <= 0x20 || c == 0x7F;
}

std::string trimmed(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_blank_or_control(text[begin]))
    ++begin;
  while (end > begin && is_blank_or_control(text[end - 1]))
    --end;
  return text.substr(begin, end - begin);
}

// The requested kind is a preference, not a demand: if it is absent or its detection yields
// nothing, load_glasses makes the final attempt, and its error is the one the caller sees.
ar_drivers::DetectResult open_glasses(const BridgeThreadInputs& in) {
  const ar_driver_utils::GlassesConfig config =
      in.config.value_or(ar_driver_utils::GlassesConfig{});
  const ar_drivers::DriverContext& drivers = *in.environment.drivers;
  if (in.kind) {
    if (auto device = ar_drivers::detect_glasses(*in.kind, config, drivers)) return device;
  }
  return ar_drivers::load_glasses(config, drivers);
}

class Bridge {
 public:
  Bridge(GlassesDevice& device, FusionState& fusion, BridgeThreadInputs& in, std::string glasses_id)
      : device_(device), fusion_(fusion), in_(in), glasses_id_(std::move(glasses_id)) {}

  // Must run before serve(), so that the connection, the settings and the calibration state are
  // announced ahead of the first pose.
  void report_connection() {
    const std::string name(device_.name());
    if (!in_.events.send(event::GlassConnected{name})) {
      native_log().error("Error sending GlassConnected event: {}", kSendErrorText);
    }
    const auto kinds = send_supported_settings();
    for (const common_kvo::GlassSettingKind kind : kinds) {
      // A setting that cannot be read is left out here without a log line or a failure event,
      // unlike in read_setting.
      if (auto setting = device_.read_setting(kind)) {
        (void)in_.events.send(event::GlassSetting{*setting});
      }
    }
    if (!in_.events.send(event::Calibrated{fusion_.is_calibrated()})) {
      native_log().error("Error sending Calibrated event: {}", kSendErrorText);
    }
  }

  void serve() {
    for (;;) {
      if (handle_commands()) return;
      auto read = device_.read_event();
      if (!read) {
        // A packet timeout only means that no data came in time; any other read error ends the
        // session, reported first as Error, then as GlassDisconnected.
        if (read.error().kind() != ar_drivers::DeviceError::Kind::PacketTimeout) {
          (void)in_.events.send(event::Error{"ReadError: " + read.error().debug_text()});
          (void)in_.events.send(event::GlassDisconnected{glasses_id_});
          return;
        }
        // Commands that arrived during the wait run now, before the camera is polled.
        if (handle_commands()) return;
      } else if (const auto* stats =
                     std::get_if<ar_drivers::glasses_event::VitureStatistics>(&*read)) {
        if (!in_.events.send(event::VitureStatReport{stats->flag, stats->text})) {
          native_log().error("Error sending VitureStat event: {}", kSendErrorText);
        }
      } else {
        fusion_.process_device_event(*read);
      }
      forward_camera_frame();
    }
  }

 private:
  // Also hands the kinds back, which lets report_connection read each one without asking the
  // device for the list again.
  std::vector<common_kvo::GlassSettingKind> send_supported_settings() {
    std::vector<common_kvo::GlassSettingKind> kinds = device_.supported_settings();
    std::vector<common_kvo::SupportedGlassSetting> settings;
    settings.reserve(kinds.size());
    for (const common_kvo::GlassSettingKind kind : kinds) {
      settings.emplace_back(kind, device_.setting_range(kind));
    }
    (void)in_.events.send(event::SupportedGlassSettings{std::move(settings)});
    return kinds;
  }

  // Carries out every pending command in order; true when the thread must stop.
  bool handle_commands() {
    while (auto next = in_.commands.try_recv()) {
      const bool stop = std::visit(
          Overloaded{
              [&](const command::StartCalibration&) { return fusion_.start_calibration(), false; },
              [&](const command::StopCalibration&) { return fusion_.stop_calibration(), false; },
              [&](const command::ResetCalibration&) { return fusion_.reset_calibration(), false; },
              [&](const command::Shutdown&) {
                (void)in_.events.send(event::GlassDisconnected{glasses_id_});
                // Commands queued behind Shutdown are not carried out, since the loop is left at
                // once.
                return true;
              },
              [&](const command::Recenter&) { return fusion_.recenter(), false; },
              [&](const command::ResetPose& reset) { return device_.reset_pose(reset), false; },
              [&](const command::SetImuFilter& set) {
                return fusion_.set_filter(set.filter), false;
              },
              [&](const command::QuerySupportedGlassSettings&) {
                return send_supported_settings(), false;
              },
              [&](const command::ReadGlassSetting& read) { return read_setting(read.kind), false; },
              [&](const command::ApplyGlassSetting& apply) {
                return apply_setting(apply.setting), false;
              }},
          static_cast<const FusionCommand::variant&>(*next));
      if (stop) return true;
    }
    return false;
  }

  void read_setting(common_kvo::GlassSettingKind kind) {
    auto setting = device_.read_setting(kind);
    if (setting) {
      (void)in_.events.send(event::GlassSetting{*setting});
      return;
    }
    native_log().error("ReadGlassSetting({}) failed: {}", json::debug_text(kind),
                       setting.error().debug_text());
    (void)in_.events.send(event::GlassSettingReadFailed{kind});
  }

  void apply_setting(const common_kvo::GlassSetting& setting) {
    const auto applied = device_.apply_setting(setting);
    if (!applied) {
      native_log().error("ApplyGlassSetting({}) failed: {}",
                         json::debug_text(common_kvo::glass_setting_kind(setting)),
                         applied.error().debug_text());
    }
  }

  void forward_camera_frame() {
    // Without a channel for frames the device is not polled for them at all.
    if (!in_.camera_frames) return;
    auto poll = device_.poll_camera_frame();
    if (auto* frame = std::get_if<ar_drivers::CameraFrame>(&poll)) {
      (void)in_.camera_frames->try_send(*frame);
    }
  }

  GlassesDevice& device_;
  FusionState& fusion_;
  BridgeThreadInputs& in_;
  std::string glasses_id_;
};

void run(BridgeThreadInputs& in) {
  logging::print_line("Starting ar_bridge");
  auto opened = open_glasses(in);
  if (!opened) {
    (void)in.events.send(event::Error{"GlassesError: " + opened.error().text()});
    return;
  }
  GlassesDevice& device = **opened;
  const std::string name(device.name());
  const std::string glasses_id = glasses_id_of(name, device.serial_number());
  // The plain name is passed as the older name only when a serial number extended the id: name "X"
  // and serial "12" give id "X_12" with older name "X", so a calibration kept under "X" can be
  // carried over.
  FusionState fusion(glasses_id, glasses_id != name ? std::optional(name) : std::nullopt,
                     device.pitch_adjustment(), in.events, in.storage_dir, in.filter,
                     in.environment.clock);
  // Holds references to device, fusion and in; declared last, it is destroyed before them.
  Bridge bridge(device, fusion, in, glasses_id);
  bridge.report_connection();
  bridge.serve();
}

}  // namespace

std::string glasses_id_of(const std::string& name,
                          const ar_drivers::DeviceResult<std::optional<std::string>>& serial) {
  // A failed serial read and a device without a serial number are treated alike.
  if (!serial || !*serial) return name;
  const std::string kept = trimmed(**serial);
  if (kept.empty() || kept == "-") return name;
  return name + "_" + kept;
}

void run_bridge_thread(BridgeThreadInputs inputs, std::shared_ptr<ThreadFinished> finished) {
  pthread_setname_np(pthread_self(), "ar_bridge");
  {
    // Released here, fusion state and device first, so that the channels are closed before the
    // thread reports that it has finished.
    BridgeThreadInputs in = std::move(inputs);
    // An exception escaping the thread function would terminate the process; caught here, it also
    // lets finished be signalled.
    try {
      run(in);
    } catch (const std::exception& error) {
      native_log().error("ar_bridge thread ended by an error: {}", error.what());
    }
  }
  finished->signal();
}

}  // namespace ar_bridge
