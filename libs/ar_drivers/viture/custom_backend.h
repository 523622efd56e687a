#pragma once

// VITURE glasses over HID, without the maker's kit, in either hardware form: the interface pair
// (a control interface taking framed commands, a sensor interface streaming IMU packets) or the
// single interface of the Pro 2 (short packets both ways). It switches the head-tracking stream
// on at creation and off when dropped, and offers no settings.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "ar_driver_utils/usb_ids.h"
#include "ar_drivers/hid.h"
#include "ar_drivers/hid_manager.h"
#include "viture/backend.h"
#include "viture/protocol.h"

namespace ar_drivers::viture {

using ar_driver_utils::VitureModel;

// Consecutive reads that fail (not time-outs) before the glasses count as gone: one failure is
// passed over as no data, a device that keeps failing has been unplugged.
inline constexpr int kFailedReadsBeforeLost = 5;

class VitureCustomBackend final : public VitureBackend {
 public:
  struct InterfacePair {
    std::unique_ptr<HidDevice> control;
    std::unique_ptr<HidDevice> sensor;
    ImuStreamDecoder decoder;
  };
  struct SingleInterface {
    std::unique_ptr<HidDevice> device;
    std::optional<std::string> serial;
  };
  using Link = std::variant<InterfacePair, SingleInterface>;

  // Opens the glasses of `model` (the single interface for the Pro 2, else the pair, falling
  // back to a listed Pro 2 interface) and switches the stream on. NotFound when nothing opens; a
  // failed start-up write is the result after the stream was switched off again.
  static DeviceResult<std::unique_ptr<VitureCustomBackend>> create(const HidManager& hid,
                                                                   std::optional<VitureModel> model,
                                                                   Pause pause = sleep_for);

  ~VitureCustomBackend() override;
  VitureCustomBackend(const VitureCustomBackend&) = delete;
  VitureCustomBackend& operator=(const VitureCustomBackend&) = delete;

  // One orientation, or PacketTimeout after a 2 ms pause when none came; the read failure itself
  // once reads have failed kFailedReadsBeforeLost times in a row.
  DeviceResult<GlassesEvent> read_event() override;
  void reset_pose(const ResetPose&) override {}
  std::optional<std::string_view> serial_number() const override;
  CameraFramePoll poll_camera_frame() override { return NoCameraFrame{}; }
  std::optional<DeviceTexts> device_texts() const override { return std::nullopt; }
  std::vector<GlassSettingKind> supported_settings() const override { return {}; }
  std::optional<std::int32_t> setting_range(GlassSettingKind) const override {
    return std::nullopt;
  }
  DeviceResult<void> apply_setting(const GlassSetting&) override {
    return std::unexpected(DeviceError::not_implemented());
  }
  DeviceResult<GlassSetting> read_setting(GlassSettingKind) override {
    return std::unexpected(DeviceError::not_implemented());
  }

  const Link& link() const { return link_; }

 private:
  VitureCustomBackend(Link link, Pause pause) : link_(std::move(link)), pause_(std::move(pause)) {}

  DeviceResult<void> start_pair();
  DeviceResult<void> start_single();
  // An orientation, nothing, or the failure of a read.
  using Reading = HidResult<std::optional<Quat>>;
  Reading read_pair(InterfacePair& pair);
  Reading read_single(SingleInterface& single);

  Link link_;
  Pause pause_;
  int failed_reads_ = 0;
};

}  // namespace ar_drivers::viture
