/*
 * Turns the UI's bridge records into JSON text and back, with the engine's own types deciding the
 * form. Writers convert a bridge record to its engine counterpart and serialise that; readers
 * parse the text as the engine type first and convert afterwards. USB reports take a shorter path
 * with no engine type in between: the specialisations at the top describe the bridge records to
 * the JSON library directly. No state is kept between calls.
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

// The USB report, written from the UI's records themselves.
template <class T>
struct json::Codec<tarn::native::SharedList<T>> {
  // Items go into a local vector first, so a failed read leaves `out` as it was.
  static Result<void> read(Reader& r, tarn::native::SharedList<T>& out) {
    std::vector<T> items;
    auto read = Codec<std::vector<T>>::read(r, items);
    if (read) out = tarn::native::SharedList<T>(std::move(items));
    return read;
  }
  static void write(Writer& w, const tarn::native::SharedList<T>& list) {
    Codec<std::vector<T>>::write(w, list.items());
  }
  static void debug(std::string& out, const tarn::native::SharedList<T>& list) {
    Codec<std::vector<T>>::debug(out, list.items());
  }
};

// This and the next description must stay above `usb_devices_json`, whose `to_json` call needs
// them.
template <>
struct json::Describe<tarn::native::UsbDeviceInterface> {
  using T = tarn::native::UsbDeviceInterface;
  static constexpr std::string_view name = "UsbDeviceInterface";
  static constexpr auto fields =
      std::tuple{json::field("number", &T::number), json::field("name", &T::name)};
};

template <>
struct json::Describe<tarn::native::UsbDevice> {
  using T = tarn::native::UsbDevice;
  static constexpr std::string_view name = "UsbDevice";
  // Keys are written in this order, so moving or renaming an entry changes the report's text.
  static constexpr auto fields = std::tuple{
      json::field("vendor_id", &T::vendor_id), json::field("product_id", &T::product_id),
      json::field("product", &T::product),     json::field("manufacturer", &T::manufacturer),
      json::field("serial", &T::serial),       json::field("interfaces", &T::interfaces)};
};

namespace engine_forms {
namespace {

namespace native = tarn::native;

template <class Engine, class Ui>
std::string engine_json(const Ui& value) {
  return json::to_json(convert<Engine>(value));
}

template <class Engine, class Ui>
Read<Ui> from_engine_json(std::string_view text) {
  auto value = json::from_json<Engine>(text);
  // Only the parse can yield an error: its text is passed on, and the result of `convert` is
  // returned as it is.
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
  // The text is read back purely as a check and the parsed value dropped. A monitor with a NaN
  // `scale_factor`, for instance, is written but refused on reading, so the caller gets nullopt
  // rather than a text the engine would reject.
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

Read<native::ClientMessage> client_message_from_line(std::string_view line) {
  return from_engine_json<ipc_messages::ClientMessage, native::ClientMessage>(line);
}

std::string usb_devices_json(const std::vector<native::UsbDevice>& devices) {
  return json::to_json(devices);
}

}  // namespace engine_forms
