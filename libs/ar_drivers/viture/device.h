#pragma once

// The VITURE driver: one GlassesDevice over whichever backend drives the glasses (the maker's kit
// or HID), adding the model's name and display tilt and a serial number of last resort.

#include <cstdint>
#include <memory>
#include <optional>

#include "ar_driver_utils/glasses_config.h"
#include "ar_driver_utils/usb_ids.h"
#include "ar_drivers/detector.h"
#include "ar_drivers/glasses_device.h"
#include "ar_drivers/hid_manager.h"
#include "viture/backend.h"
#include "viture/kit_backend.h"

namespace ar_drivers::viture {

class VitureDevice final : public GlassesDevice {
 public:
  VitureDevice(std::unique_ptr<VitureBackend> backend, std::uint16_t product_id,
               std::optional<VitureModel> model)
      : backend_(std::move(backend)), product_id_(product_id), model_(model) {}

  DeviceResult<GlassesEvent> read_event() override { return backend_->read_event(); }
  // The backend's, else the product id in decimal.
  DeviceResult<std::optional<std::string>> serial_number() override;
  std::string_view name() const override;
  std::vector<GlassSettingKind> supported_settings() const override {
    return backend_->supported_settings();
  }
  std::optional<std::int32_t> setting_range(GlassSettingKind kind) const override {
    return backend_->setting_range(kind);
  }
  DeviceResult<void> apply_setting(const GlassSetting& setting) override {
    return backend_->apply_setting(setting);
  }
  DeviceResult<GlassSetting> read_setting(GlassSettingKind kind) override {
    return backend_->read_setting(kind);
  }
  void reset_pose(const ResetPose& command) override { backend_->reset_pose(command); }
  // One and One Lite 6, Pro and Pro 2 3, Luma Ultra 0, the other Lumas and the Beast -8.5; none
  // without a model.
  std::optional<float> pitch_adjustment() const override;
  std::optional<DeviceTexts> device_texts() const override { return backend_->device_texts(); }
  CameraFramePoll poll_camera_frame() override { return backend_->poll_camera_frame(); }

 private:
  std::unique_ptr<VitureBackend> backend_;
  std::uint16_t product_id_;
  std::optional<VitureModel> model_;
};

// What the VITURE drivers reach the glasses through.
struct VitureContext {
  const HidManager& hid;
  // Brings the maker's kit up; the engine has none, so its glasses run over HID.
  const KitOpener* kit = nullptr;
  Pause pause = sleep_for;
};

// The kit backend when it can be created, else the HID backend, except for the Luma Ultra, the
// Beast and unknown products, which need the kit ("Viture requires official SDK").
DeviceResult<std::unique_ptr<VitureBackend>> select_viture_driver(const VitureContext& context,
                                                                  std::uint32_t product_id,
                                                                  VitureConfig config,
                                                                  std::optional<VitureModel> model);

// The first VITURE product listed over HID whose driver can be created; NotFound when none.
DetectResult detect_viture(const VitureContext& context, const GlassesConfig& config);

// The discovery branch of the Viture kind.
DetectResult detect(const DriverContext& context, const ArDeviceType& kind,
                    const GlassesConfig& config);

}  // namespace ar_drivers::viture
