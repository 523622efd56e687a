/*
 * Turns the UI's native values into JSON text and back. Outward, a value is first converted to the
 * engine's own type and then serialised, so the JSON follows that type's description and not the
 * native one's. Inward, the text is parsed as the engine type before it is converted. The USB
 * report uses two structs described here instead. No state is kept between calls.
 */
#include "engine_forms/json_forms.h"

#include "ar_driver_utils/ar_device_type.h"
#include "ar_driver_utils/glasses_config.h"
#include "common_kvo/cli_args.h"
#include "common_kvo/fusion.h"
#include "engine_forms/conversions.h"
#include "ipc_messages/client_message.h"
#include "ipc_messages/server_message.h"
#include "json/json.h"

// The USB report's own form.
namespace engine_forms::report {

struct UsbInterface {
  std::uint8_t number = 0;
  std::string name;
};

struct UsbDevice {
  std::uint16_t vendor_id = 0;
  std::uint16_t product_id = 0;
  std::string product;
  std::string manufacturer;
  std::string serial;
  std::vector<UsbInterface> interfaces;
};

}  // namespace engine_forms::report

// A specialisation must stand in a namespace enclosing json and precede its first use, so
// engine_forms::report closes above and usb_devices_json comes below.
template <>
struct json::Describe<engine_forms::report::UsbInterface> {
  using T = engine_forms::report::UsbInterface;
  // Differs from the struct's name, UsbInterface; renaming one does not change the other.
  static constexpr std::string_view name = "UsbDeviceInterface";
  static constexpr auto fields = std::tuple{field("number", &T::number), field("name", &T::name)};
};

template <>
struct json::Describe<engine_forms::report::UsbDevice> {
  using T = engine_forms::report::UsbDevice;
  static constexpr std::string_view name = "UsbDevice";
  // The keys are spelled apart from the members, so a new member also needs an entry here.
  static constexpr auto fields =
      std::tuple{field("vendor_id", &T::vendor_id), field("product_id", &T::product_id),
                 field("product", &T::product),     field("manufacturer", &T::manufacturer),
                 field("serial", &T::serial),       field("interfaces", &T::interfaces)};
};

namespace engine_forms {
namespace {

namespace native = tarn::native;

template <class Engine, class Ui>
std::string engine_json(const Ui& value) {
  return json::to_json(convert<Engine>(value));
}

// Ui appears only in the return type, so callers name both types. A failed parse returns its error
// as text and skips the conversion.
template <class Engine, class Ui>
Read<Ui> from_engine_json(std::string_view text) {
  auto value = json::from_json<Engine>(text);
  if (!value) return std::unexpected(value.error().text());
  return convert<Ui>(*value);
}

}  // namespace

std::string ar_device_type_json(const native::ArDeviceType& type) {
  return engine_json<ar_driver_utils::ArDeviceType>(type);
}

std::string glasses_config_json(const native::GlassesConfig& config) {
  return engine_json<ar_driver_utils::GlassesConfig>(config);
}

std::string imu_filter_json(const native::ImuFilterType& filter) {
  return engine_json<common_kvo::ImuFilterType>(filter);
}

std::optional<std::string> cli_args_json(const native::CliArgs& args) {
  std::string text = engine_json<common_kvo::CliArgs>(args);
  // Reads the text back with the engine type's own reader: arguments that serialise but would not
  // parse again give nullopt.
  if (!json::from_json<common_kvo::CliArgs>(text)) return std::nullopt;
  return text;
}

std::string immersive_asset_json(const native::ImmersiveAsset& asset) {
  return engine_json<common_kvo::ImmersiveAsset>(asset);
}

Read<native::ImuFilterType> imu_filter_from_json(std::string_view text) {
  return from_engine_json<common_kvo::ImuFilterType, native::ImuFilterType>(text);
}

Read<native::ImmersiveAsset> immersive_asset_from_json(std::string_view text) {
  return from_engine_json<common_kvo::ImmersiveAsset, native::ImmersiveAsset>(text);
}

std::string server_message_line(const native::ServerMessage& message) {
  return engine_json<ipc_messages::ServerMessage>(message);
}

// Expects one line already cut from the stream, without its line end.
Read<native::ClientMessage> client_message_from_line(std::string_view line) {
  return from_engine_json<ipc_messages::ClientMessage, native::ClientMessage>(line);
}

std::string usb_devices_json(const std::vector<native::UsbDevice>& devices) {
  return engine_json<std::vector<report::UsbDevice>>(devices);
}

}  // namespace engine_forms
