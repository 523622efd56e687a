#pragma once

// VITURE glasses through the maker's kit: head pose (with the kit's 6DoF tracking), pose reset,
// the glasses settings, camera frames and the serial number. The kit delivers events from its
// own threads into the session's channels; the backend only receives.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ar_driver_utils/glasses_config.h"
#include "ar_driver_utils/usb_ids.h"
#include "ar_drivers/channel.h"
#include "viture/backend.h"
#include "viture/kit_codes.h"
#include "viture/kit_entry_points.h"

namespace ar_drivers::viture {

using ar_driver_utils::VitureConfig;

// How far the device provider was brought up; teardown undoes it in reverse.
struct KitTeardownFlags {
  bool provider_initialised = false;
  bool provider_started = false;
  bool imu_open = false;
  std::uint8_t imu_mode = 0;
};

// What bringing the kit up for one pair of glasses gives.
struct KitSession {
  ProviderHandle provider = nullptr;
  Receiver<GlassesEvent> events;
  Receiver<CameraFrame> camera_frames;
  std::optional<std::string> serial_number;
  std::optional<DeviceTexts> texts;
  std::thread background;  // a thread of the start-up still running, if joinable
  KitTeardownFlags teardown;
  std::uint32_t native_support = 0;  // 1: the glasses offer the kit's native modes
  bool carina_active = false;        // the kit's 6DoF tracking runs
  bool pose_polling = false;
  // What the kit's callback threads write through (the channels' senders); it lives until the
  // provider is down.
  std::shared_ptr<void> callback_context;
};

struct KitRequest {
  std::uint16_t product_id = 0;
  std::optional<VitureModel> model;
  const VitureConfig& config;
};

// Brings a loaded kit's device provider up: creates and initialises it, registers the callbacks
// that feed the session's channels, starts it and opens the IMU. Those calls of the kit are not
// among its entry points here, so the engine has no opener and never brings the kit up.
class KitOpener {
 public:
  virtual ~KitOpener() = default;
  virtual DeviceResult<KitSession> open(const VitureKit& kit, const KitRequest& request) const = 0;
};

inline constexpr std::chrono::milliseconds kEventWait{500};
inline constexpr std::chrono::seconds kBackgroundThreadWait{3};

class VitureOfficialBackend final : public VitureBackend {
 public:
  VitureOfficialBackend(VitureKit kit, KitSession session, std::optional<VitureModel> model,
                        Pause pause = sleep_for);
  // Joins the start-up thread (waiting at most 3 s), then closes the IMU, stops, shuts down and
  // destroys the provider, each only as far as it was brought up. At application exit with 6DoF
  // tracking running the provider is left for the tracking library to finalise.
  ~VitureOfficialBackend() override;
  VitureOfficialBackend(const VitureOfficialBackend&) = delete;
  VitureOfficialBackend& operator=(const VitureOfficialBackend&) = delete;

  // The next event within 500 ms, replaced by the kit's pose while pose polling runs.
  DeviceResult<GlassesEvent> read_event() override;
  void reset_pose(const ResetPose& command) override;
  std::optional<std::string_view> serial_number() const override;
  CameraFramePoll poll_camera_frame() override;
  std::optional<DeviceTexts> device_texts() const override { return texts_; }
  std::vector<GlassSettingKind> supported_settings() const override;
  std::optional<std::int32_t> setting_range(GlassSettingKind kind) const override;
  DeviceResult<void> apply_setting(const GlassSetting& setting) override;
  DeviceResult<GlassSetting> read_setting(GlassSettingKind kind) override;

 private:
  const KitEntryPoints& kit() const { return kit_.entry_points(); }
  bool native_support() const { return native_support_ == 1; }
  // Asks the kit whether the native modes are on when the glasses offer them.
  NativeMode native_mode() const;
  // The getter of a setting the kit reports as one value; none for the film level.
  const EntryPoint<kit_signature::Query>* getter_of(GlassSettingKind kind) const;
  std::optional<glasses_event::Orientation> poll_pose();
  // False when the thread did not end in time.
  bool join_background_thread();
  DeviceResult<void> set(const EntryPoint<kit_signature::SetValue>& setter, std::int32_t value);

  // Declared first: unloaded last.
  VitureKit kit_;
  ProviderHandle provider_;
  Receiver<GlassesEvent> events_;
  Receiver<CameraFrame> camera_frames_;
  std::optional<std::string> serial_number_;
  std::optional<DeviceTexts> texts_;
  std::thread background_;
  KitTeardownFlags teardown_;
  std::uint32_t native_support_;
  bool carina_active_;
  bool pose_polling_;
  bool pose_initialised_ = false;
  std::optional<VitureModel> model_;
  Pause pause_;
  std::shared_ptr<void> callback_context_;
};

// The kit library named by the configuration: `libglasses.so` in the folder `sdk_path`, which
// must be absolute. None without one.
std::optional<std::string> kit_library_path(const VitureConfig& config);

// Loads the kit from the configured folder and brings it up through `opener`. Without an opener,
// a usable `sdk_path` or a loadable library: Other "Device not supported". The configuration is
// read here only, once.
DeviceResult<std::unique_ptr<VitureBackend>> create_official_backend(
    std::uint16_t product_id, VitureConfig config, std::optional<VitureModel> model,
    const KitOpener* opener);

}  // namespace ar_drivers::viture
