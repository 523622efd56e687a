/*
 * Serves the glasses through a provider of the loaded kit that the opener has already brought up.
 * Events and camera frames arrive through the session's channels, while poses, settings and
 * teardown call the kit's entry points directly with the provider handle. An entry point yields
 * either an error for a missing symbol or the kit's own number, and both are turned into a
 * DeviceResult or logged. The kit must outlive every call and every thread running its code, so
 * the destructor first waits for the start-up thread, then takes the provider down, and lets the
 * library go last.
 */
#include "viture/kit_backend.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "ar_drivers/driver_shutdown.h"
#include "logging/log_target.h"

namespace ar_drivers::viture {
namespace {

using namespace std::chrono_literals;
namespace setting = common_kvo::glass_setting;

spdlog::logger& logger() {
  return logging::log_target("ar_drivers::viture::viture_official");
}

// A kit whose code may still run (a start-up thread that did not end, tracking that finalises at
// process exit) stays loaded, with what its callbacks write through, until the process ends.
void keep_until_exit(VitureKit kit, std::shared_ptr<void> callback_context) {
  struct Kept {
    VitureKit kit;
    std::shared_ptr<void> callback_context;
  };
  // The vector is allocated and never freed, so no static destructor unloads a kept library at
  // process exit. The mutex covers several backends being torn down at the same time.
  static std::mutex mutex;
  static auto* kept = new std::vector<Kept>();
  std::lock_guard lock(mutex);
  kept->push_back({std::move(kit), std::move(callback_context)});
}

// Folds the two ways a call can fail into one: a missing entry point keeps its own error, and any
// nonzero status, positive ones included, becomes a kit error. Not for getters, whose positive
// numbers are values.
DeviceResult<void> status_of(DeviceResult<std::int32_t> result) {
  if (!result) return std::unexpected(result.error());
  if (*result != 0) return std::unexpected(kit_error(*result));
  return {};
}

DeviceError device_not_supported() {
  return DeviceError::other("Device not supported");
}

}  // namespace

// Makes no kit call: the provider is already up, and the teardown flags copied from the session
// are all the destructor knows about how far it got.
VitureOfficialBackend::VitureOfficialBackend(VitureKit kit, KitSession session,
                                             std::optional<VitureModel> model, Pause pause)
    : kit_(std::move(kit)),
      provider_(session.provider),
      events_(std::move(session.events)),
      camera_frames_(std::move(session.camera_frames)),
      serial_number_(std::move(session.serial_number)),
      texts_(std::move(session.texts)),
      background_(std::move(session.background)),
      teardown_(session.teardown),
      native_support_(session.native_support),
      carina_active_(session.carina_active),
      pose_polling_(session.pose_polling),
      model_(model),
      pause_(std::move(pause)),
      callback_context_(std::move(session.callback_context)) {}

VitureOfficialBackend::~VitureOfficialBackend() {
  // Destroy is skipped only when shutdown was requested and 6DoF tracking is active; dropping the
  // backend while the application runs on still destroys the provider.
  const bool destroy = !(driver_shutdown_requested() && carina_active_);
  // A start-up thread is waited for even without a provider: it may be running kit code.
  bool keep_loaded = !join_background_thread();
  if (provider_) {
    // Reverse order of the bring-up: IMU, start, initialise. Results are dropped, so a failing
    // step does not stop the later ones.
    if (teardown_.imu_open) {
      (void)kit().close_imu(provider_, teardown_.imu_mode);
      teardown_.imu_open = false;
    }
    if (teardown_.provider_started) {
      (void)kit().stop(provider_);
      teardown_.provider_started = false;
    }
    if (teardown_.provider_initialised) {
      (void)kit().shutdown(provider_);
      teardown_.provider_initialised = false;
    }
    if (destroy) {
      (void)kit().destroy(provider_);
    } else {
      logger().debug(
          "Skipping xr_device_provider_destroy on Carina app exit; libcarina_vio finalizes at "
          "process exit");
      // Even on this path the IMU was closed and the provider stopped and shut down above; only
      // destroy is left out, and the library must then stay loaded.
      pause_(200ms);
      provider_ = nullptr;
      keep_loaded = true;
    }
  }
  logger().debug("Viture provider torn down");
  // Has to be the last step, as it moves out the kit that the calls above go through.
  if (keep_loaded) keep_until_exit(std::move(kit_), std::move(callback_context_));
}

// std::thread has no join with a time limit, so a helper thread does the join and reports through
// a channel on which this thread waits for at most kBackgroundThreadWait. Moving the thread into
// the helper also leaves background_ empty; destroying it while still joinable would terminate the
// process.
bool VitureOfficialBackend::join_background_thread() {
  if (!background_.joinable()) return true;
  auto [done_sender, done] = make_channel<bool>(1);
  std::thread helper([thread = std::move(background_), sender = std::move(done_sender)]() mutable {
    // Linux allows 15 characters plus the terminator for a thread name; this one uses all 15.
    pthread_setname_np(pthread_self(), "viture-teardown");
    thread.join();
    (void)sender.send(true);
  });
  // Left to finish by itself when the thread it joins hangs.
  helper.detach();
  if (done.recv_timeout(kBackgroundThreadWait)) return true;
  logger().warn("Timed out after {}s waiting for background thread; continuing teardown",
                kBackgroundThreadWait.count());
  return false;
}

// Gives a pose only when the entry point exists and both its return value and the separate status
// are 0. The first success after start or after a pose reset is logged once.
std::optional<glasses_event::Orientation> VitureOfficialBackend::poll_pose() {
  std::array<float, 7> pose{};
  std::int32_t status = 0;
  const auto result = kit().get_gl_pose_carina(provider_, pose.data(), &status, 0.0);
  if (!result || *result != 0 || status != 0) return std::nullopt;
  if (!pose_initialised_) {
    pose_initialised_ = true;
    logger().info("Viture: Pose initialized");
  }
  // The kit puts the position first and then the quaternion with w leading, so pose[3] is w.
  return glasses_event::Orientation{Vec3{pose[0], pose[1], pose[2]},
                                    Quat{pose[3], pose[4], pose[5], pose[6]}};
}

// Waits for one event and, while polling, uses its arrival as the moment to ask the kit for a
// fresh pose. Shutdown is reported as a packet timeout, the same as a quiet interval, and is
// checked before and after the wait because it may be requested during it.
DeviceResult<GlassesEvent> VitureOfficialBackend::read_event() {
  if (driver_shutdown_requested()) return std::unexpected(DeviceError::packet_timeout());
  const bool polling = carina_active_ && pose_polling_;
  auto event = events_.recv_timeout(kEventWait);
  if (event) {
    // Statistics pass through unchanged; any other event gives way to the pose, and is returned
    // itself only when no pose can be had.
    if (polling && !std::holds_alternative<glasses_event::VitureStatistics>(*event)) {
      if (auto pose = poll_pose()) return *pose;
    }
    return std::move(*event);
  }
  // A closed channel is an error of its own, not a timeout, and is returned even while poses could
  // still be polled.
  if (event.error() == RecvError::Disconnected) {
    return std::unexpected(DeviceError::other("Viture event channel disconnected"));
  }
  if (driver_shutdown_requested()) return std::unexpected(DeviceError::packet_timeout());
  // No event came in time, but the pose does not depend on the channel, so it is still asked for.
  if (polling) {
    if (auto pose = poll_pose()) return *pose;
  }
  return std::unexpected(DeviceError::packet_timeout());
}

void VitureOfficialBackend::reset_pose(const ResetPose& command) {
  // A copy, because the kit's function takes a pointer to non-const floats. Without a pose the kit
  // resets to its own origin call's counterpart, which takes no values.
  auto pose = command.pose;
  const auto result = pose ? kit().reset_origin_carina(provider_, pose->data())
                           : kit().reset_pose_carina(provider_);
  if (!result) {
    logger().error("Failed to reset pose: {}", result.error().text());
  } else if (*result != 0) {
    logger().error("Failed to reset pose: {}", *result);
  } else {
    logger().info("Viture: Pose reset");
    // Lets the next successful poll log again; a failed reset leaves the flag alone.
    pose_initialised_ = false;
  }
}

std::optional<std::string_view> VitureOfficialBackend::serial_number() const {
  if (!serial_number_) return std::nullopt;
  return std::string_view(*serial_number_);
}

// Never waits: an empty channel means no frame yet, while a disconnected one means none will come.
CameraFramePoll VitureOfficialBackend::poll_camera_frame() {
  auto frame = camera_frames_.try_recv();
  if (frame) return *frame;
  if (frame.error() == TryRecvError::Disconnected) return CameraFrameFailed{};
  return NoCameraFrame{};
}

NativeMode VitureOfficialBackend::native_mode() const {
  if (!native_support()) return NativeMode::Unsupported;
  const auto mode = kit().native_get_mode(provider_);
  // A missing entry point, an error code and any value other than 1 all count as Off.
  return mode && *mode == 1 ? NativeMode::On : NativeMode::Off;
}

std::vector<GlassSettingKind> VitureOfficialBackend::supported_settings() const {
  return kit_supported_settings(model_, native_mode());
}

std::optional<std::int32_t> VitureOfficialBackend::setting_range(GlassSettingKind kind) const {
  // Only the native display distance depends on whether the native modes are on.
  const NativeMode native = kind == GlassSettingKind::NativeDisplayDistance ? native_mode()
                            : native_support()                              ? NativeMode::Off
                                               : NativeMode::Unsupported;
  // The film range depends only on whether native modes are offered, so passing Off without asking
  // the kit still gives 8.
  return kit_setting_range(model_, kind, native);
}

DeviceResult<GlassSetting> VitureOfficialBackend::read_setting(GlassSettingKind kind) {
  // The list follows the current native mode, so DisplayMode is refused while native modes are on,
  // and the native kinds are refused while they are off.
  if (const auto kinds = supported_settings(); std::ranges::find(kinds, kind) == kinds.end()) {
    return std::unexpected(DeviceError::not_supported());
  }
  const auto* getter = getter_of(kind);
  // Only the film level has no getter: it comes back as a float through a pointer, and the return
  // value is purely a status.
  if (!getter) {
    float level = 0;
    if (auto status = status_of(kit().get_film_mode(provider_, &level)); !status) {
      return std::unexpected(status.error());
    }
    return setting::ElectrochromicFilm{film_level_from_kit(level, native_support())};
  }
  const auto result = (*getter)(provider_);
  if (!result) return std::unexpected(result.error());
  // Here a positive number is the value itself, so only negatives are errors and status_of would
  // not fit.
  if (*result < 0) return std::unexpected(kit_error(*result));
  return setting_from_kit_value(kind, static_cast<std::uint8_t>(*result));
}

// The pointer leads into kit_ and is valid only as long as this backend holds it.
const EntryPoint<kit_signature::Query>* VitureOfficialBackend::getter_of(
    GlassSettingKind kind) const {
  switch (kind) {
    case GlassSettingKind::Brightness:
      return &kit().get_brightness_level;
    case GlassSettingKind::Volume:
      return &kit().get_volume_level;
    case GlassSettingKind::DisplayMode:
      return &kit().get_display_mode;
    case GlassSettingKind::NativeDofMode:
      return &kit().native_get_dof;
    case GlassSettingKind::NativeDisplayMode:
      return &kit().native_get_display_mode;
    case GlassSettingKind::NativeDisplaySize:
      return &kit().native_get_display_size;
    case GlassSettingKind::NativeDisplayDistance:
      return &kit().native_get_display_distance;
    case GlassSettingKind::ElectrochromicFilm:
      break;
  }
  return nullptr;
}

DeviceResult<void> VitureOfficialBackend::set(const EntryPoint<kit_signature::SetValue>& setter,
                                              std::int32_t value) {
  return status_of(setter(provider_, value));
}

DeviceResult<void> VitureOfficialBackend::apply_setting(const GlassSetting& setting) {
  // Picks the setter by the type held in the variant. The static_assert in the last branch makes
  // the build fail when a new setting type is added without a branch here.
  const auto apply = [this](const auto& value) -> DeviceResult<void> {
    using Setting = std::decay_t<decltype(value)>;
    if constexpr (std::is_same_v<Setting, setting::Brightness>) {
      return set(kit().set_brightness_level, value.level);
    } else if constexpr (std::is_same_v<Setting, setting::Volume>) {
      return set(kit().set_volume_level, value.level);
    } else if constexpr (std::is_same_v<Setting, setting::DisplayMode>) {
      // Modes without a bypass code, such as UltraWide, are refused before the kit is called.
      if (auto code = bypass_display_mode_code(value.mode)) {
        return set(kit().set_display_mode, *code);
      }
      return std::unexpected(DeviceError::not_supported());
    } else if constexpr (std::is_same_v<Setting, setting::ElectrochromicFilm>) {
      return status_of(kit().set_film_mode(provider_, static_cast<float>(value.level)));
    } else if constexpr (std::is_same_v<Setting, setting::NativeDofMode>) {
      return set(kit().native_set_dof, static_cast<std::int32_t>(value.mode));
    } else if constexpr (std::is_same_v<Setting, setting::NativeDisplaySize>) {
      return set(kit().native_set_display_size, static_cast<std::int32_t>(value.size));
    } else if constexpr (std::is_same_v<Setting, setting::NativeDisplayMode>) {
      if (auto code = native_display_mode_code(value.mode)) {
        return set(kit().native_set_display_mode, *code);
      }
      return std::unexpected(DeviceError::not_supported());
    } else {
      static_assert(std::is_same_v<Setting, setting::NativeDisplayDistance>);
      return set(kit().native_set_display_distance, value.value);
    }
  };
  return std::visit(apply, static_cast<const GlassSetting::variant&>(setting));
}

// Accepts only an absolute folder and refuses an embedded NUL, at which a C string would end
// early. Trailing slashes collapse: "/opt/kit//" gives "/opt/kit/libglasses.so", and "/" gives
// "/libglasses.so".
std::optional<std::string> kit_library_path(const VitureConfig& config) {
  if (!config.sdk_path) return std::nullopt;
  std::string folder = *config.sdk_path;
  if (folder.empty() || folder.front() != '/' || folder.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  if (folder != "/") folder += '/';
  return folder + VitureKit::kLibraryName;
}

DeviceResult<std::unique_ptr<VitureBackend>> create_official_backend(
    std::uint16_t product_id, VitureConfig config, std::optional<VitureModel> model,
    const KitOpener* opener) {
  // Checked before anything is loaded, so without an opener the library is not even opened.
  if (!opener) return std::unexpected(device_not_supported());
  const auto path = kit_library_path(config);
  if (!path) {
    logger().debug("Viture SDK folder is not set or not an absolute path");
    return std::unexpected(device_not_supported());
  }
  auto kit = VitureKit::load(*path);
  if (!kit) {
    logger().debug("Viture SDK not loaded from {}: {}", *path, kit.error());
    return std::unexpected(device_not_supported());
  }
  // The request refers to the local config, so it is valid only during this call. The opener's own
  // error reaches the caller unchanged, unlike load failures, whose reason goes only to the debug
  // log.
  auto session = opener->open(*kit, KitRequest{product_id, model, config});
  if (!session) return std::unexpected(session.error());
  return std::make_unique<VitureOfficialBackend>(std::move(*kit), std::move(*session), model);
}

}  // namespace ar_drivers::viture
