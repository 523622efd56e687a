#pragma once

// The engine's JSON texts of the UI's bridge records: what the engine's command line and its
// link read and write, made by the engine's own record readers and writers.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native_wire/devices.h"
#include "native_wire/glasses.h"
#include "native_wire/messages.h"
#include "native_wire/start_up.h"

namespace engine_forms {

// A value, or the reader's error text.
template <class T>
using Read = std::expected<T, std::string>;

std::string ar_device_type_json(const tarn::native::ArDeviceType& type);
std::string glasses_config_json(const tarn::native::GlassesConfig& config);
std::string imu_filter_json(const tarn::native::ImuFilterType& filter);
// None when the record holds a value the engine would not read back (a real that is no number).
std::optional<std::string> cli_args_json(const tarn::native::CliArgs& args);
std::string immersive_asset_json(const tarn::native::ImmersiveAsset& asset);
Read<tarn::native::ImuFilterType> imu_filter_from_json(std::string_view text);
Read<tarn::native::ImmersiveAsset> immersive_asset_from_json(std::string_view text);

// One line of the engine link each way, without its line end.
std::string server_message_line(const tarn::native::ServerMessage& message);
Read<tarn::native::ClientMessage> client_message_from_line(std::string_view line);

// The USB report: [{"vendor_id": 1, "product_id": 2, "product": "...", "manufacturer": "...",
// "serial": "...", "interfaces": [{"number": 0, "name": "..."}]}]
std::string usb_devices_json(const std::vector<tarn::native::UsbDevice>& devices);

}  // namespace engine_forms
