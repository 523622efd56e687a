/*
 * Exercises loading, resetting, saving and reloading the settings documents against real files in
 * a temporary home folder. The fixture tests prepare files where they need them, call the loading
 * functions, then check the values in memory, the bytes on disk or what was printed. A typed suite
 * runs one round trip for each record type, and the last test checks the JSON rules of the hotkey
 * maps without touching files.
 */
#include "persistent_resources/engine_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "persistent_resources/load_or_reset.h"
#include "platform/folders.h"
#include "test_support.h"

namespace persistent_resources {
namespace {

using common_kvo::HotKeyAction;
using input_keys::HookMouseButton;
using input_keys::KeyCode;
using ::testing::HasSubstr;
using testing::read_file;
using testing::write_file;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

class EngineSettingsTest : public ::testing::Test {
 protected:
  std::filesystem::path folder() const { return home_.config() / "tarn_xr" / "storage"; }
  std::filesystem::path file(std::string_view name) const {
    return folder() / (std::string(name) + ".json");
  }

  testing::TempHome home_;
  testing::LogCapture log_;
};

TEST_F(EngineSettingsTest, FirstStartWritesTheSixDefaultDocumentsInOrder) {
  ASSERT_EQ(platform::base_storage_directory(), folder());
  CaptureStdout();
  const auto settings = load_engine_settings();
  EXPECT_EQ(GetCapturedStdout(), "");
  std::vector<std::string> saved;
  for (const auto& record : log_.take())
    saved.push_back(record.text);
  // The saved messages are compared index by index, so this list also fixes the sequence in which
  // the documents are created.
  const std::vector<std::string_view> order = {kImmersiveSceneName,       kKeyBindingsName,
                                               kGlobalHotKeysName,        kAppSettingsName,
                                               kHandTrackingSettingsName, kDisplaySetupsName};
  ASSERT_EQ(saved.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(saved[i], fmt::format("saved default {} to {}", order[i], file(order[i]).string()));
    const auto golden = std::filesystem::path(TEST_GOLDEN_DIR) / (std::string(order[i]) + ".json");
    EXPECT_EQ(read_file(file(order[i])), read_file(golden)) << order[i];
  }
  EXPECT_EQ(settings.global_hotkeys.get(), default_global_hotkeys());
  EXPECT_EQ(settings.key_bindings.get(), InputController{});
}

TEST_F(EngineSettingsTest, DamagedFileIsResetAndTheOthersAreKept) {
  // A lone brace fails to parse, which is not a filesystem error, so report_load_failure deletes
  // the file and a default takes its place.
  write_file(file(kAppSettingsName), "{");
  write_file(file(kHandTrackingSettingsName), R"({"max_detections": 4})");
  CaptureStdout();
  const auto settings = load_engine_settings();
  EXPECT_EQ(GetCapturedStdout(),
            "Failed to load persistent data: EOF while parsing an object at line 1 column 1\n"
            "Deleted Persistent file: " +
                file(kAppSettingsName).string() + "\n");
  EXPECT_EQ(settings.app_settings.get(), AppSettings{});
  EXPECT_EQ(read_file(file(kAppSettingsName)),
            read_file(std::filesystem::path(TEST_GOLDEN_DIR) / "app_settings.json"));
  // Only max_detections was in the file; the remaining fields may be absent without the document
  // being reset.
  EXPECT_EQ(settings.hand_tracking.get().max_detections, 4u);
}

TEST_F(EngineSettingsTest, SettingsPathThatCannotBeReadStopsStartUp) {
  // A folder stands where the file should be, so reading fails with a filesystem error, code 21 on
  // Linux.
  std::filesystem::create_directories(file(kAppSettingsName) / "a folder");
  // The call ends the process, so it runs in a child process whose exit code and stderr are
  // matched.
  EXPECT_EXIT((void)load_engine_settings(), ::testing::ExitedWithCode(EXIT_FAILURE),
              "^failed to initialize persistent data: Filesystem\\(Os \\{ code: 21, message: \"Is "
              "a directory\" \\}\\)\n$");
  // The path must still be there: after a filesystem error nothing is moved or deleted.
  EXPECT_TRUE(std::filesystem::exists(file(kAppSettingsName) / "a folder"));
}

TEST_F(EngineSettingsTest, KeyBindingsMissingActionsGetTheirDefaults) {
  // Forward is the only action listed, and its key differs from the default KeyW, so the test
  // shows both that it is kept and that the others are added.
  write_file(file(kKeyBindingsName), R"({"key_bindings": {"Forward": ["ArrowUp"]},
      "mouse_key_grab_to_move": "Left", "mouse_key_grab_to_rotate": "Right", "sensitivity": 1.0,
      "rotation_sensitivity": 0.02, "walk_speed": 5.0, "run_speed": 15.0})");
  CaptureStdout();
  const auto settings = load_engine_settings();
  EXPECT_EQ(GetCapturedStdout(), "");
  InputController expected;
  expected.key_bindings[InputControllerAction::Forward] = {KeyCode::ArrowUp};
  EXPECT_EQ(settings.key_bindings.get(), expected);
  // Reads the file again to show that the added bindings were saved and not just held in memory.
  EXPECT_EQ(json::from_json<InputController>(read_file(file(kKeyBindingsName))), expected);
}

TEST_F(EngineSettingsTest, CompleteKeyBindingsLeaveTheFileAlone) {
  write_file(file(kKeyBindingsName), json::to_json(InputController{}));  // compact layout
  (void)load_engine_settings();
  // Compares bytes, not parsed values, so a rewrite in another layout would show.
  EXPECT_EQ(read_file(file(kKeyBindingsName)), json::to_json(InputController{}));
}

TEST_F(EngineSettingsTest, DisplaySetupsWrittenByTheUiHostLoad) {
  // The additional written_by field must not make the load fail, since a failed load would give
  // the default instead of the desk setup.
  write_file(file(kDisplaySetupsName), R"({"setups": {"desk": []}, "written_by": "ui host"})");
  const auto setups = init_orvale_display_setup_resource();
  EXPECT_EQ(setups.get().setups.size(), 1u);
  EXPECT_TRUE(setups.get().setups.at("desk").empty());
}

// Each record: a change that the file must keep.
template <class R>
struct Change;
template <>
struct Change<ImmersiveScenePersistent> {
  static constexpr std::string_view name = kImmersiveSceneName;
  static ImmersiveScenePersistent defaults() { return {}; }
  static void apply(ImmersiveScenePersistent& v) { v.assets["room"].translation = {1, 2, 3}; }
};
template <>
struct Change<InputController> {
  static constexpr std::string_view name = kKeyBindingsName;
  static InputController defaults() { return {}; }
  static void apply(InputController& v) {
    v.key_bindings[InputControllerAction::Run] = {KeyCode::Tab};
  }
};
template <>
struct Change<GlobalHotKeys> {
  static constexpr std::string_view name = kGlobalHotKeysName;
  static GlobalHotKeys defaults() { return default_global_hotkeys(); }
  static void apply(GlobalHotKeys& v) {
    // unknown carries a number, so this covers the button form that is stored as an object, as in
    // {"Unknown": 4}.
    v.mouse_shortcuts[HotKeyAction::Recenter] = HookMouseButton::unknown(4);
  }
};
template <>
struct Change<AppSettings> {
  static constexpr std::string_view name = kAppSettingsName;
  static AppSettings defaults() { return {}; }
  static void apply(AppSettings& v) { v.camera_fov_angle = 40.0f; }
};
template <>
struct Change<HandTrackingSettings> {
  static constexpr std::string_view name = kHandTrackingSettingsName;
  static HandTrackingSettings defaults() { return {}; }
  static void apply(HandTrackingSettings& v) { v.detector_conf = 0.9; }
};
template <>
struct Change<common_kvo::OrvaleDisplaySetup> {
  static constexpr std::string_view name = kDisplaySetupsName;
  static common_kvo::OrvaleDisplaySetup defaults() { return {}; }
  static void apply(common_kvo::OrvaleDisplaySetup& v) { v.setups["desk"].emplace_back(); }
};

template <class R>
class EveryRecordTest : public EngineSettingsTest {};
using Records = ::testing::Types<ImmersiveScenePersistent, InputController, GlobalHotKeys,
                                 AppSettings, HandTrackingSettings, common_kvo::OrvaleDisplaySetup>;
// Runs the test below once for each type in Records, with Change supplying the name, the default
// and the edit.
TYPED_TEST_SUITE(EveryRecordTest, Records);

TYPED_TEST(EveryRecordTest, PersistReloadAndRevert) {
  using C = Change<TypeParam>;
  auto resource = load_persistent_or_reset(this->folder(), C::name, C::defaults());
  TypeParam changed = C::defaults();
  C::apply(changed);
  // Without a real difference the later comparisons would hold even if nothing were saved.
  ASSERT_NE(changed, resource.get());

  // An edit through get_mut is followed by persist; a second resource on the same file then has to
  // see it.
  C::apply(resource.get_mut());
  ASSERT_TRUE(resource.persist());
  auto again = load_persistent_or_reset(this->folder(), C::name, C::defaults());
  EXPECT_EQ(again.get(), changed);

  ASSERT_TRUE(again.revert_to_default());
  EXPECT_EQ(again.get(), C::defaults());
  // resource still holds the changed value, so the default it shows after reload has to come from
  // the file.
  ASSERT_TRUE(resource.reload());
  EXPECT_EQ(resource.get(), C::defaults());

  // No persist call here: update has to save by itself for again to read the change.
  ASSERT_TRUE(resource.update(C::apply));
  ASSERT_TRUE(again.reload());
  EXPECT_EQ(again.get(), changed);
}

TEST(GlobalHotKeysJson, MapRules) {
  EXPECT_EQ(json::from_json<GlobalHotKeys>(R"({"hotkeys": {}})").error().message,
            "missing field `mouse_shortcuts`");
  EXPECT_EQ(json::from_json<GlobalHotKeys>(R"({"hotkeys": {}, "mouse_shortcuts": {}})"),
            GlobalHotKeys{});
  // A null is kept as an entry without keys. BackToOrvale appears twice and the last value wins,
  // so it ends as an empty list, not KeyA.
  const auto read = json::from_json<GlobalHotKeys>(
      R"({"hotkeys": {"Recenter": null, "BackToOrvale": ["KeyA"], "BackToOrvale": []},
          "mouse_shortcuts": {"BackToOrvale": {"Unknown": 4}}})");
  ASSERT_TRUE(read.has_value()) << read.error().text();
  EXPECT_EQ(read->hotkeys,
            (HotKeys{{HotKeyAction::Recenter, std::nullopt},
                     {HotKeyAction::BackToOrvale, std::vector<input_keys::KeyboardKey>{}}}));
  EXPECT_EQ(read->mouse_shortcuts.at(HotKeyAction::BackToOrvale), HookMouseButton::unknown(4));
  EXPECT_THAT(json::from_json<GlobalHotKeys>(
                  R"({"hotkeys": {}, "mouse_shortcuts": {"BackToOrvale": "Back"}})")
                  .error()
                  .message,
              HasSubstr("unknown variant `Back`"));
  // Action names match by exact case, so "recenter" is refused.
  EXPECT_EQ(
      json::from_json<GlobalHotKeys>(R"({"hotkeys": {"recenter": null}, "mouse_shortcuts": {}})")
          .error()
          .message,
      "unknown variant `recenter`, expected one of `BackToOrvale`, "
      "`BringAppToCurrentDisplay`, `Recenter`, `TogglePause3dof`");
}

}  // namespace
}  // namespace persistent_resources
