/*
 * Pins down how the settings records are read from and written to JSON, including the exact error
 * messages. The records differ in strictness: some members are required, others fall back to
 * defaults, and an array may stand in for an object when its length fits. Further tests cover the
 * key binding helpers, which fill in missing actions and turn held keys into movement, and the
 * clearing of a camera index stored without an identifier.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <vector>

#include "persistent_resources/app_settings.h"
#include "persistent_resources/hand_tracking_settings.h"
#include "persistent_resources/immersive_scene.h"
#include "persistent_resources/input_controller.h"
#include "test_support.h"

namespace persistent_resources {
namespace {

using input_keys::KeyboardKey;
using input_keys::KeyCode;
using input_keys::WindowMouseButton;

// Returns the bare message, without line and column, so the expected texts do not depend on the
// layout of the JSON. A text that reads successfully fails the test and gives an empty string.
template <class R>
std::string read_error(std::string_view text) {
  const auto read = json::from_json<R>(text);
  EXPECT_FALSE(read.has_value()) << text;
  return read ? std::string() : read.error().message;
}

// Holds all nine members, so tests can break one at a time and know that the others are valid.
constexpr std::string_view kAppSettings =
    R"({"menu_position": [1, 2], "camera_fov_angle": 30, "passthrough_camera_uid": "cam",
        "passthrough_camera_id": 4, "passthrough_fov_angle": 80.5, "passthrough_enabled": false,
        "show_system_info": true, "should_show_recenter_hint": false, "auto_sync_monitors": false})";

TEST(AppSettingsJson, ReadsEveryMember) {
  const auto settings = json::from_json<AppSettings>(kAppSettings);
  ASSERT_TRUE(settings.has_value()) << settings.error().text();
  // The initializer lists the members in declaration order, the same order as in the text above.
  EXPECT_EQ(*settings,
            (AppSettings{{1.0f, 2.0f}, 30.0f, "cam", 4, 80.5f, false, true, false, false}));
  EXPECT_EQ(json::from_json<AppSettings>(json::to_json(*settings, json::Layout::Pretty)), settings);
}

TEST(AppSettingsJson, RequiredAndDefaultedMembers) {
  EXPECT_EQ(read_error<AppSettings>("{}"), "missing field `menu_position`");
  // The four passthrough members are absent as well, but the error names show_system_info: they
  // have defaults and it has none.
  EXPECT_EQ(
      read_error<AppSettings>(
          R"({"menu_position": [1, 2], "camera_fov_angle": 1, "should_show_recenter_hint": true,
                    "auto_sync_monitors": true})"),
      "missing field `show_system_info`");
  // One passthrough member is given and the other three are left out, which shows that each falls
  // back on its own.
  const auto without_passthrough = json::from_json<AppSettings>(
      R"({"menu_position": [1, 2], "camera_fov_angle": 1, "passthrough_fov_angle": 70,
          "show_system_info": false, "should_show_recenter_hint": true, "auto_sync_monitors": true})");
  ASSERT_TRUE(without_passthrough.has_value());
  EXPECT_TRUE(without_passthrough->passthrough_enabled);
  EXPECT_EQ(without_passthrough->passthrough_fov_angle, 70.0f);
  EXPECT_EQ(without_passthrough->passthrough_camera_uid, std::nullopt);
  // An array is accepted in place of an object and is read by position, but two elements cannot
  // fill nine members.
  EXPECT_EQ(read_error<AppSettings>("[[1, 2], 25.0]"),
            "invalid length 2, expected struct AppSettings with 9 elements");
}

TEST(AppSettingsJson, MemberTypes) {
  // Returns the full document with one member's value swapped. The value runs from after ": " to
  // the next comma or brace; for a list the search starts at its closing bracket, because the
  // comma inside [1, 2] would otherwise cut it in half. With camera_fov_angle and null, the text
  // 30 is replaced.
  const auto with = [](std::string_view member, std::string_view value) {
    std::string text(kAppSettings);
    const auto at = text.find(std::string("\"") + std::string(member) + "\": ");
    const auto start = text.find(": ", at) + 2;
    const auto end = text.find_first_of(",}", text[start] == '[' ? text.find(']', start) : start);
    return text.replace(start, end - start, value);
  };
  EXPECT_EQ(
      json::from_json<AppSettings>(with("passthrough_camera_id", "-1"))->passthrough_camera_id, -1)
      << "kept: it names no camera";
  // This is 2 to the power of 32. Cut to 32 bits it would become 0, a valid index, so the reader
  // has to refuse it instead of wrapping.
  EXPECT_EQ(read_error<AppSettings>(with("passthrough_camera_id", "4294967296")),
            "invalid value: integer `4294967296`, expected i32");
  EXPECT_EQ(read_error<AppSettings>(with("menu_position", "[1]")),
            "invalid length 1, expected a tuple of size 2");
  // A list that is too long gives another error than one that is too short: the reader stops after
  // two elements and finds text left over.
  EXPECT_EQ(read_error<AppSettings>(with("menu_position", "[1, 2, 3]")), "trailing characters");
  EXPECT_EQ(read_error<AppSettings>(with("show_system_info", "1")),
            "invalid type: integer `1`, expected a boolean");
  EXPECT_EQ(read_error<AppSettings>(with("camera_fov_angle", "null")),
            "invalid type: null, expected f32");
}

TEST(HandTrackingSettingsJson, EveryMemberHasADefault) {
  EXPECT_EQ(json::from_json<HandTrackingSettings>("{}"), HandTrackingSettings{});
  // Two elements are enough here, unlike for AppSettings, since the members after them have
  // defaults.
  EXPECT_EQ(json::from_json<HandTrackingSettings>("[false, 0.5]"),
            (HandTrackingSettings{.enabled = false, .detector_conf = 0.5}));
  // A whole number written with a decimal point is still a floating point value and is not
  // converted to an integer.
  EXPECT_EQ(read_error<HandTrackingSettings>(R"({"max_detections": 2.0})"),
            "invalid type: floating point `2.0`, expected u64");
  // Repeating a member of a record is an error, while a repeated action inside key_bindings is
  // accepted, as KeyBindingRules shows.
  EXPECT_EQ(read_error<HandTrackingSettings>(R"({"enabled": true, "enabled": false})"),
            "duplicate field `enabled`");
}

TEST(InputControllerJson, DefaultBindsEveryAction) {
  const InputController controller;
  // The map holds one entry per action, so a size equal to the action count means that none is
  // left out.
  EXPECT_EQ(controller.key_bindings.size(), kInputControllerActionCount);
  EXPECT_EQ(controller.key_bindings.at(InputControllerAction::ToggleMenu),
            (std::vector<KeyboardKey>{KeyCode::ControlLeft, KeyCode::KeyM}));
  EXPECT_EQ(json::from_json<InputController>(json::to_json(controller)), controller);
}

TEST(InputControllerJson, KeyBindingRules) {
  // The tail of the document, including its closing brace. The lambda below adds the opening
  // brace, written doubled for fmt, and the bindings under test.
  constexpr std::string_view kRest =
      R"("mouse_key_grab_to_move": {"Other": 7}, "mouse_key_grab_to_rotate": "Back",
         "sensitivity": 1, "rotation_sensitivity": 0.5, "walk_speed": 2, "run_speed": 3})";
  const auto document = [&](std::string_view bindings) {
    return fmt::format(R"({{"key_bindings": {}, {})", bindings, kRest);
  };
  // Run appears twice and the last list wins whole, so ShiftRight is gone. The empty list for Up
  // stays as an entry, which is different from having no entry.
  const auto read = json::from_json<InputController>(
      document(R"({"Run": ["ShiftRight"], "Up": [], "Run": ["KeyX", "KeyY"]})"));
  ASSERT_TRUE(read.has_value()) << read.error().text();
  EXPECT_EQ(read->key_bindings,
            (KeyBindings{{InputControllerAction::Run, {KeyCode::KeyX, KeyCode::KeyY}},
                         {InputControllerAction::Up, {}}}));
  // A numbered button is written as an object with its number, and a named one as a plain string.
  EXPECT_EQ(read->mouse_key_grab_to_move, WindowMouseButton::other(7));
  EXPECT_EQ(read->mouse_key_grab_to_rotate, WindowMouseButton::Back);

  EXPECT_EQ(read_error<InputController>(document(R"({"Run": null})")),
            "invalid type: null, expected a sequence");
  // Action names are matched with their case, so "run" is not Run.
  EXPECT_EQ(read_error<InputController>(document(R"({"run": []})")),
            "unknown variant `run`, expected one of `Forward`, `Back`, `Left`, `Right`, `Up`, "
            "`Down`, `Run`, `Recenter`, `StartCalibration`, `CurvatureIncrease`, "
            "`CurvatureDecrease`, `SyncDisplaysPositions`, `ToggleMenu`");
  // Unidentified needs a value with it, so the bare string is refused even though the name is
  // known.
  EXPECT_EQ(read_error<InputController>(document(R"({"Run": ["Unidentified"]})")),
            "invalid type: unit variant, expected newtype variant");
  EXPECT_EQ(read_error<InputController>(R"({"key_bindings": {}})"),
            "missing field `mouse_key_grab_to_move`");
  // Six elements for seven members: this record has no default to fill the gap at the end.
  EXPECT_EQ(read_error<InputController>(R"([{}, "Left", "Right", 1, 1, 1])"),
            "invalid length 6, expected struct InputController with 7 elements");
}

TEST(InputControllerBindings, MissingActionsGetTheirDefaults) {
  KeyBindings bindings{{InputControllerAction::Forward, {KeyCode::ArrowUp}}};
  // The result tells whether anything was added. Bindings already present are left alone, so
  // Forward keeps its one custom key, and a second call finds nothing to do and returns false.
  EXPECT_TRUE(add_missing_key_bindings(bindings));
  EXPECT_EQ(bindings.size(), kInputControllerActionCount);
  EXPECT_EQ(bindings.at(InputControllerAction::Forward),
            std::vector<KeyboardKey>{KeyCode::ArrowUp});
  EXPECT_EQ(bindings.at(InputControllerAction::Back), std::vector<KeyboardKey>{KeyCode::KeyS});
  EXPECT_FALSE(add_missing_key_bindings(bindings));
}

TEST(InputControllerBindings, MoveAxes) {
  // Starts from the defaults and sets up three special cases: an action with no entry, one that
  // needs two keys together, and one with an empty list.
  KeyBindings bindings = default_key_bindings();
  bindings.erase(InputControllerAction::Up);
  bindings[InputControllerAction::Left] = {KeyCode::ControlLeft, KeyCode::KeyA};
  bindings[InputControllerAction::Right] = {};
  // The axes are right minus left, up minus down, and forward minus back. Opposite keys held
  // together cancel out, as the row with KeyW and KeyS shows.
  struct Case {
    std::set<KeyCode> pressed;
    std::array<float, 3> axes;
  };
  const std::vector<Case> cases = {
      {{}, {0, 0, 0}},
      {{KeyCode::KeyW}, {0, 0, 1}},
      {{KeyCode::KeyS}, {0, 0, -1}},
      {{KeyCode::KeyW, KeyCode::KeyS}, {0, 0, 0}},
      {{KeyCode::KeyA}, {0, 0, 0}},  // only one key of the combination
      {{KeyCode::KeyA, KeyCode::ControlLeft}, {-1, 0, 0}},
      {{KeyCode::KeyE}, {0, 0, 0}},                  // Up has no entry
      {{KeyCode::KeyQ, KeyCode::KeyD}, {0, -1, 0}},  // Right's empty list is never held
  };
  for (const auto& c : cases) {
    // The function asks about single keys through the callback and so needs no input device; here
    // the answer comes from the row's set.
    const auto axes = keys_to_move_axes(
        bindings, [&](KeyboardKey key) { return c.pressed.contains(key.code()); });
    EXPECT_EQ(axes, c.axes) << c.pressed.size();
  }
}

TEST(ImmersiveSceneJson, AssetNamesToTransforms) {
  const auto scene = json::from_json<ImmersiveScenePersistent>(
      R"({"room": {}, "desk": {"translation": [1, 2, 3], "scale": [2, 2, 2]}})");
  ASSERT_TRUE(scene.has_value()) << scene.error().text();
  // An empty object is a complete entry: each part of the transform has a default.
  EXPECT_EQ(scene->assets.at("room"), common_kvo::Transform{});
  EXPECT_EQ(scene->assets.at("desk").translation, glm::vec3(1, 2, 3));
  // glm's constructor takes w first, so this is the identity rotation that desk gets for leaving
  // it out.
  EXPECT_EQ(scene->assets.at("desk").rotation, glm::quat(1, 0, 0, 0));
  // The asset names sit at the top level of the document without a wrapping member, so an empty
  // scene is an empty object.
  EXPECT_EQ(json::to_json(ImmersiveScenePersistent{}, json::Layout::Pretty), "{}");
  EXPECT_EQ(json::from_json<ImmersiveScenePersistent>(json::to_json(*scene)), scene);
}

// Gives the test a folder for a real settings file, because clearing the index has to reach the
// disk as well as memory.
class LegacyCameraTest : public ::testing::Test {
 protected:
  testing::TempHome home_;
  testing::LogCapture log_;
};

TEST_F(LegacyCameraTest, CameraIndexWithoutIdIsCleared) {
  // No file exists yet, so the resource starts from this default, which has an index and no
  // identifier: the state that is to be cleared.
  auto settings = Persistent<AppSettings>::builder()
                      .name("app_settings")
                      .format(StorageFormat::JsonPretty)
                      .path(home_.root() / "app_settings.json")
                      .default_value(AppSettings{.passthrough_camera_id = 2})
                      .build_persistent();
  ASSERT_TRUE(settings.has_value());
  EXPECT_TRUE(clear_legacy_passthrough_camera_id(*settings));
  EXPECT_EQ(settings->get().passthrough_camera_id, std::nullopt);
  EXPECT_THAT(testing::read_file(home_.root() / "app_settings.json"),
              ::testing::HasSubstr("\"passthrough_camera_id\": null"));
  // The message is the last record, so it comes after the one for the save.
  EXPECT_EQ(log_.take().back().text,
            "Cleared legacy passthrough_camera_id; defaulting to USB/external when available");
  // With the index gone there is nothing left to clear, so a repeated call reports false.
  EXPECT_FALSE(clear_legacy_passthrough_camera_id(*settings));
  (void)settings->set(AppSettings{.passthrough_camera_uid = "usb-1", .passthrough_camera_id = 2});
  // An index that comes with an identifier is kept, so the index alone is not what triggers the
  // clearing.
  EXPECT_FALSE(clear_legacy_passthrough_camera_id(*settings));
  EXPECT_EQ(settings->get().passthrough_camera_id, 2);
}

}  // namespace
}  // namespace persistent_resources
