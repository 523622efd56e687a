#pragma once

// The XREAL Air family's driver: IMU samples from the IMU interface, serial number and display
// mode from the MCU interface. A plain model without its MCU interface runs IMU-only.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ar_drivers/detector.h"
#include "ar_drivers/glasses_device.h"
#include "ar_drivers/hid_manager.h"
#include "xreal_air/imu_config.h"
#include "xreal_air/mcu_link.h"
#include "xreal_air/protocol.h"

namespace ar_drivers::xreal_air {

class XrealAirDevice final : public GlassesDevice {
 public:
  // `mcu` may be null (IMU-only).
  XrealAirDevice(XrealAirModel model, std::uint16_t product_id, std::unique_ptr<HidDevice> imu,
                 std::unique_ptr<HidDevice> mcu);

  // The next IMU sample; PacketTimeout after a quiet read time-out, or after a run of reports
  // that are no samples, so the caller gets its turn.
  DeviceResult<GlassesEvent> read_event() override;
  DeviceResult<std::optional<std::string>> serial_number() override;
  std::string_view name() const override;
  std::vector<GlassSettingKind> supported_settings() const override {
    return {GlassSettingKind::DisplayMode};
  }
  DeviceResult<void> apply_setting(const GlassSetting& setting) override;
  DeviceResult<GlassSetting> read_setting(GlassSettingKind kind) override;

  // The reply payload; replies are picked out of the sample stream, their id not compared.
  DeviceResult<std::vector<std::uint8_t>> send_imu_command(std::uint8_t command,
                                                           std::span<const std::uint8_t> payload);
  // The payload of the reply with the request's id; NotSupported without an MCU interface.
  DeviceResult<std::vector<std::uint8_t>> send_mcu_command(std::uint16_t command,
                                                           std::span<const std::uint8_t> payload);
  // XBX models: the start-up sequence under the MCU lock, then the keep-alive thread.
  DeviceResult<void> run_xbx_startup();
  // Stream off, configuration and biases, synchronisation (XBX), stream on; failures are logged
  // as warnings and leave zero biases or a silent stream.
  void start_imu();

  bool has_mcu() const { return mcu_ != nullptr; }
  XrealAirModel model() const { return model_; }
  const ImuBiases& biases() const { return biases_; }

 private:
  DeviceResult<void> start_imu_stream(bool on);
  DeviceResult<ConfigBiases> read_device_config();
  void apply_device_config(const ConfigBiases& config);

  const XrealAirModel model_;
  const std::uint16_t product_id_;
  const std::unique_ptr<HidDevice> imu_;
  ImuBiases biases_;
  std::shared_ptr<McuLink> mcu_;
  std::optional<KeepAlive> keep_alive_;  // last: stops before the devices close
};

// The interface of one endpoint of the first listed glasses of `model`; NotFound, after a
// warning naming the interfaces seen, when none has the endpoint's number.
DeviceResult<std::unique_ptr<HidDevice>> open_nreal_endpoint(const HidBackend& backend,
                                                             XrealAirModel model,
                                                             Endpoint endpoint);

// The first listed XREAL Air, opened and started.
DeviceResult<std::unique_ptr<XrealAirDevice>> open_xreal_air(const HidManager& hid);

// The discovery branch of the Xreal kind.
DetectResult detect(const DriverContext& context, const ArDeviceType& kind,
                    const GlassesConfig& config);

}  // namespace ar_drivers::xreal_air
