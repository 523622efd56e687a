// The UI's bridge records become the engine's records and back, variants and members matched
// by name, and the engine's JSON texts come out as the engine writes them.

#include <gtest/gtest.h>

#include <limits>

#include "ar_driver_utils/ar_device_type.h"
#include "common_kvo/cli_args.h"
#include "engine_forms/conversions.h"
#include "engine_forms/json_forms.h"
#include "ipc_messages/client_message.h"
#include "ipc_messages/server_message.h"
#include "json/json.h"
#include "native_wire/messages.h"
#include "native_wire/start_up.h"

namespace engine_forms {
namespace {

namespace native = tarn::native;

// Checks both directions between two variants whose alternatives stand in different orders, and
// the JSON text that results.
TEST(Conversions, DeviceKindsMeetByNameNotByPosition) {
  // The bridge has rayNeo at 7, the engine at 5.
  const auto engine = convert<ar_driver_utils::ArDeviceType>(
      native::ArDeviceType(native::ar_device_type::RayNeo{}));
  EXPECT_TRUE(std::holds_alternative<ar_driver_utils::device_kind::RayNeo>(engine));
  EXPECT_EQ(json::to_json(engine), "\"RayNeo\"");
  const auto viture = convert<native::ArDeviceType>(
      ar_driver_utils::ArDeviceType(ar_driver_utils::device_kind::Viture{}));
  // Index 5 is Viture on the bridge but RayNeo in the engine, so a conversion that copied the
  // index would swap one device for another.
  EXPECT_EQ(viture.index(), 5u);
  // An alternative with a value becomes an object with one key, its name; one without, like RayNeo
  // above, is a bare string.
  EXPECT_EQ(json::to_json(convert<ar_driver_utils::ArDeviceType>(
                native::ArDeviceType(native::ar_device_type::Remote{"10.0.0.2:4242"}))),
            R"({"Remote":"10.0.0.2:4242"})");
}

TEST(Conversions, ServerMessagesAsTheEngineReadsThem) {
  // The cases cover each payload shape: none gives a bare string, one unnamed value stands
  // directly under the key, two values become an array (KeyboardInput), and named members become
  // an object (Madgwick's beta). `togglePause3Dof` against `TogglePause3dof` differs in more than
  // its first letter, so capitalising that letter alone would not match the names.
  const std::vector<std::pair<native::ServerMessage, std::string>> cases = {
      {native::server_message::StartCalibration{}, R"("StartCalibration")"},
      {native::server_message::SetBasicModeGap{0.5}, R"({"SetBasicModeGap":0.5})"},
      {native::server_message::KeyboardInput{"KeyW", true}, R"({"KeyboardInput":["KeyW",true]})"},
      {native::server_message::HotKeyAction{native::HotKeyAction::togglePause3Dof},
       R"({"HotKeyAction":"TogglePause3dof"})"},
      {native::server_message::GlassesCommand{native::fusion_command::ApplyGlassSetting{
           native::glass_setting::NativeDisplaySize{native::NativeDisplaySize::large}}},
       R"({"GlassesCommand":{"ApplyGlassSetting":{"NativeDisplaySize":"Large"}}})"},
      {native::server_message::GlassesCommand{
           native::fusion_command::ReadGlassSetting{native::GlassSettingKind::nativeDisplayMode}},
       R"({"GlassesCommand":{"ReadGlassSetting":"NativeDisplayMode"}})"},
      {native::server_message::GlassesCommand{
           native::fusion_command::SetImuFilter{native::imu_filter_type::Madgwick{0.1}}},
       R"({"GlassesCommand":{"SetImuFilter":{"Madgwick":{"beta":0.1}}}})"},
  };
  for (const auto& [message, text] : cases) {
    // Whole texts are compared, so key order, spacing and number format count as well as the
    // values.
    EXPECT_EQ(json::to_json(convert<ipc_messages::ServerMessage>(message)), text);
  }
}

TEST(Conversions, ClientMessagesFromTheEngine) {
  // Goes the opposite way to the test above: the text is parsed as the engine's message, then
  // converted to the bridge's.
  const auto read = [](std::string_view text) {
    return convert<native::ClientMessage>(
        json::from_json<ipc_messages::ClientMessage>(text).value());
  };
  // Array entries fill the members in order: 1920.0 is the first member, 1080.0 the second.
  EXPECT_EQ(read(R"({"AddDisplay":[1920.0,1080.0]})"),
            native::ClientMessage(native::client_message::AddDisplay{1920, 1080}));
  // Three levels of nested variants are converted here, and `HalfSBS` meets `halfSbs` although
  // their letter case differs.
  EXPECT_EQ(read(R"({"GlassesFusionEvent":{"GlassSetting":{"DisplayMode":"HalfSBS"}}})"),
            native::ClientMessage(
                native::client_message::GlassesFusionEvent{native::fusion_event::GlassSetting{
                    native::glass_setting::DisplayMode{native::DisplayMode::halfSbs}}}));
  // The inner array fills the four numbers of the first member, and null becomes an empty optional
  // for the second.
  const auto imu = read(R"({"GlassesFusionEvent":{"UpdateImu":[[0.5,0.0,0.0,1.0],null]}})");
  EXPECT_EQ(imu, native::ClientMessage(native::client_message::GlassesFusionEvent{
                     native::fusion_event::UpdateImu{{0.5, 0, 0, 1}, std::nullopt}}));
  // Each setting is a two-entry array of kind and optional number: 10 is kept, null becomes
  // nullopt, and the list keeps its order.
  const auto settings = read(
      R"({"GlassesFusionEvent":{"SupportedGlassSettings":[["Brightness",10],["DisplayMode",null]]}})");
  EXPECT_EQ(settings, native::ClientMessage(native::client_message::GlassesFusionEvent{
                          native::fusion_event::SupportedGlassSettings{
                              {{native::GlassSettingKind::brightness, 10},
                               {native::GlassSettingKind::displayMode, std::nullopt}}}}));
}

TEST(Conversions, RecordsKeepEveryField) {
  common_kvo::RenderingWindow window;
  // This is 2147483650, just past the largest signed 32-bit value.
  window.id = 0x80000002;
  window.name = "DP-1";
  window.friendly_name = "Office";
  window.x = -10;
  window.width = 2560;
  window.height = 1440;
  window.scale_factor = 1.5;
  // 143.5 and the scale factor 1.5 are exact in binary floating point, so the equality check below
  // needs no tolerance.
  window.window_type = common_kvo::window_type::Display{90, 143.5f, true};
  window.properties = {false, common_kvo::Resolution::Captured, common_kvo::Fps::F75};
  window.pipewire_node_id = 9;
  const auto ui = convert<native::RenderingWindow>(window);
  EXPECT_EQ(ui.friendly_name, "Office");
  EXPECT_EQ(ui.properties.capture_resolution, native::Resolution::captured);
  // The round trip compares the whole record, so a member set above and lost in either direction
  // shows up here. A new member needs a value other than its default to be covered.
  EXPECT_EQ(convert<common_kvo::RenderingWindow>(ui), window);

  // Members not named here keep their defaults. `ui` is used twice, once as an optional monitor
  // and once inside a list, to cover both kinds of nesting.
  const native::CliArgs args{.monitor = ui,
                             .ar_device = native::ar_device_type::XrealOne{},
                             .fixed_row_column = std::pair{2, 2},
                             .initial_rendering_monitors = {ui},
                             .immersive_assets = {{"Beach", "/b.glb"}},
                             .use_native_3dof = true};
  const auto engine = convert<common_kvo::CliArgs>(args);
  EXPECT_EQ(engine.monitor, window);
  EXPECT_EQ(engine.immersive_assets,
            (std::vector<common_kvo::ImmersiveAsset>{{"Beach", "/b.glb"}}));
  EXPECT_TRUE(engine.use_native_3dof);
  EXPECT_EQ(json::to_json(engine.ar_device), "\"XrealOne\"");
}

TEST(JsonForms, TextsTheEngineReads) {
  // Only the device is set, so the text shows how unset members are written: null for empty
  // optionals, [] for empty lists, false for the flag. No key is left out.
  native::CliArgs args{.ar_device = native::ar_device_type::Viture{}};
  EXPECT_EQ(cli_args_json(args),
            R"({"monitor":null,"ar_device":"Viture","fixed_row_column":null,)"
            R"("initial_rendering_monitors":[],"orvale_display_setup":null,"immersive_assets":[],)"
            R"("use_native_3dof":false})");
  // A real that is no number has no JSON form the engine reads back.
  native::RenderingWindow broken;
  broken.scale_factor = std::numeric_limits<double>::quiet_NaN();
  args.monitor = broken;
  // The NaN sits inside the nested monitor, yet the read-back in `cli_args_json` fails for the
  // whole record, so no partial text is returned.
  EXPECT_EQ(cli_args_json(args), std::nullopt);

  // A single flag is set two levels down; the other members still appear with their defaults, and
  // the absent `viture_ble` is null.
  EXPECT_EQ(glasses_config_json({.viture = native::VitureConfig{.enable_6dof = true}}),
            R"({"viture":{"enable_6dof":true,"use_raw_imu_mode":false,"sdk_path":null,)"
            R"("enable_stat":false,"camera_manual_exposure":null},"viture_ble":null,)"
            R"("enable_camera_callback":false})");
  // Ids come out in decimal: 0x3318 is 13080 and 0x0424 is 1060. The empty serial is kept as an
  // empty string rather than null.
  EXPECT_EQ(usb_devices_json({{0x3318, 0x0424, "Air", "XREAL", "", {{3, "IMU"}}}}),
            R"([{"vendor_id":13080,"product_id":1060,"product":"Air","manufacturer":"XREAL",)"
            R"("serial":"","interfaces":[{"number":3,"name":"IMU"}]}])");
  // Columns count from 1, which puts the digit at column 10. The wrong type is reported before the
  // missing second member matters.
  EXPECT_EQ(immersive_asset_from_json("{\"name\": 1}").error(),
            "invalid type: integer `1`, expected a string at line 1 column 10");
  EXPECT_EQ(client_message_from_line(R"("Connected")").value(),
            native::ClientMessage(native::client_message::Connected{}));
  // AddDisplay needs two numbers; a short array is an error and is not padded with a default.
  EXPECT_FALSE(client_message_from_line("{\"AddDisplay\": [1]}"));
}

}  // namespace
}  // namespace engine_forms
