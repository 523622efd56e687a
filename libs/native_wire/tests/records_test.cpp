// Equality, copies, text forms and the small operations of the UI's records.

#include <gtest/gtest.h>

#include <unordered_set>

#include "native_wire/hash.h"
#include "native_wire/text.h"
#include "samples.h"

namespace tarn::native {
namespace {

TEST(Records, EqualityFollowsTheFieldsAndListIdentity) {
  // Two separately built records are equal, as their strings and numbers compare by value; one
  // differing node id is enough to break that.
  EXPECT_EQ(samples::monitor(), samples::monitor());
  EXPECT_NE(samples::monitor(), samples::monitor(7));
  // Plain records compare their lists by identity: a state received afresh is a change.
  const GlassStatePersistent state = samples::glass_state();
  // Each call builds its own axis_pairs list, so equal pairs still make unequal states.
  EXPECT_NE(state, samples::glass_state());
  // A copy keeps the identity of its source's list and therefore equals it.
  EXPECT_EQ(state, GlassStatePersistent(state));
  // Union payload lists compare item by item.
  const FusionEvent a = fusion_event::SupportedGlassSettings{{{GlassSettingKind::brightness, 10}}};
  const FusionEvent b = fusion_event::SupportedGlassSettings{{{GlassSettingKind::brightness, 10}}};
  EXPECT_EQ(a, b);
  // The number 10 is the same on both sides; the kind alone makes the difference.
  EXPECT_NE(a, FusionEvent(fusion_event::SupportedGlassSettings{{{GlassSettingKind::volume, 10}}}));
}

TEST(Records, HashesAgreeWithEquality) {
  EXPECT_EQ(hash_value(samples::monitor()), hash_value(samples::monitor()));
  const GlassStatePersistent state = samples::glass_state();
  // Since a copy equals its source, it must hash alike too, or a hash set would miss it.
  EXPECT_EQ(hash_value(state), hash_value(GlassStatePersistent(state)));
  // Three inserts leave two entries: the second popup has the hash of the first and compares equal
  // to it, while Activate is a different variant.
  std::unordered_set<ServerMessage, Hash<ServerMessage>> sent;
  sent.insert(server_message::ShowPopup{"a"});
  sent.insert(server_message::ShowPopup{"a"});
  sent.insert(server_message::Activate{samples::monitor()});
  EXPECT_EQ(sent.size(), 2u);
}

TEST(Records, CopyWithReplacesOnlyWhatIsGiven) {
  const RenderingWindowProperties properties{true, Resolution::r2160P, Fps::f90};
  // A given false must count as given and not as left out, or enabled would stay true.
  const auto disabled = properties.copy_with({.enabled = false});
  EXPECT_EQ(disabled, (RenderingWindowProperties{false, Resolution::r2160P, Fps::f90}));

  const RenderingWindow window = samples::monitor(4);
  // The nested properties are replaced as a whole, while the node id 4 and the window type carry
  // over.
  const RenderingWindow copy = window.copy_with({.properties = disabled});
  EXPECT_EQ(copy.properties, disabled);
  EXPECT_EQ(copy.pipewire_node_id, 4u);
  EXPECT_EQ(copy.window_type, window.window_type);
  EXPECT_EQ(copy.copy_with({.pipewire_node_id = 9}).pipewire_node_id, 9u);
}

TEST(Records, TextForms) {
  // The form is the union's name, a dot, the variant and its fields; the parentheses stay even
  // when there are no fields.
  EXPECT_EQ(text_of(ServerMessage(server_message::MoveMouseToOrvale{})),
            "ServerMessage.moveMouseToOrvale()");
  EXPECT_EQ(text_of(ArDeviceType(ar_device_type::OpenXr{})), "ArDeviceType.openXr()");
  EXPECT_EQ(text_of(ArDeviceType(ar_device_type::RayNeo{})), "ArDeviceType.rayNeo()");
  EXPECT_EQ(text_of(DisplayMode::halfSbs), "DisplayMode.halfSbs");
  // Unnamed fields print as field0, field1 and so on, whole reals keep their .0, and an absent
  // optional prints as null.
  EXPECT_EQ(text_of(FusionEvent(fusion_event::UpdateImu{{0, 0, 0, 1}, std::nullopt})),
            "FusionEvent.updateImu(field0: [0.0, 0.0, 0.0, 1.0], field1: null)");
  EXPECT_EQ(text_of(RenderingWindowType(rendering_window_type::Display{0, 59.5, true})),
            "RenderingWindowType.display(rotation: 0.0, refreshRate: 59.5, isPrimary: true)");
  EXPECT_EQ(text_of(ImuFilterType(imu_filter_type::Mahony{0.5, 0.001})),
            "ImuFilterType.mahony(kp: 0.5, ki: 0.001)");
  // Nested values print in their own full form: a union repeats its name, lists use square
  // brackets and pairs use round ones.
  EXPECT_EQ(
      text_of(ClientMessage(client_message::GlassesFusionEvent{fusion_event::SupportedGlassSettings{
          {{GlassSettingKind::brightness, 10}, {GlassSettingKind::displayMode, std::nullopt}}}})),
      "ClientMessage.glassesFusionEvent(field0: FusionEvent.supportedGlassSettings(field0: "
      "[(GlassSettingKind.brightness, 10), (GlassSettingKind.displayMode, null)]))");
  EXPECT_EQ(text_of(ClientMessage(client_message::AddDisplay{1920, 1080.5})),
            "ClientMessage.addDisplay(field0: 1920.0, field1: 1080.5)");
  // Strings are printed without quotes or escapes, so the space in the path appears as it is.
  EXPECT_EQ(text_of(ImmersiveAsset{"Beach", "/a b"}), "ImmersiveAsset(name: Beach, path: /a b)");
}

TEST(Records, ResolutionLabels) {
  EXPECT_EQ(string_value(Resolution::r480P, "Captured"), "480p");
  EXPECT_EQ(string_value(Resolution::r4320P, "Captured"), "4320p");
  // The label passed in comes back for captured, whereas the two sizes above ignore it and give
  // their own height.
  EXPECT_EQ(string_value(Resolution::captured, "Erfasst"), "Erfasst");
}

TEST(Records, VirtualDisplayRequests) {
  RenderingWindow picked = samples::monitor();
  // A picked target has no refresh rate in its window type, so the request falls back to 60. Width
  // and height are taken as they are, not multiplied by the 1.25 scale factor.
  picked.window_type = rendering_window_type::PickedTarget{true};
  EXPECT_EQ(picked.to_virtual_display_config("Office 2"),
            (VirtualDisplayConfig{1920, 1080, 110, false, 60, "Office 2"}));
  RenderingWindow display = samples::monitor();
  display.window_type = rendering_window_type::Display{0, 59.94, false};
  const VirtualDisplayConfig copy = display.to_virtual_display_config("Office 1");
  // The rate is cut, not rounded: 59.94 becomes 59.
  EXPECT_EQ(copy.refresh_rate, 59u);
  EXPECT_EQ(copy.driver_value, 110u);
  EXPECT_FALSE(copy.driver_flag);
  EXPECT_EQ(build_virtual_display_config(1920, 1080, "Virtual Desktop 1"),
            (VirtualDisplayConfig{1920, 1080, 110, false, 60, "Virtual Desktop 1"}));
  // The driver's two values take no part in equality.
  EXPECT_EQ((VirtualDisplayConfig{1, 2, 0, true, 60, "a"}),
            (VirtualDisplayConfig{1, 2, 110, false, 60, "a"}));
}

TEST(Records, RemoteGamepadDatagrams) {
  // The fields read below fill twelve bytes (2 + 1 + 1 + 4 × 2), so eleven is one too few.
  const std::vector<std::uint8_t> eleven(11, 0);
  EXPECT_EQ(GamepadRemoteData::decode(eleven), std::nullopt);
  // Low byte first: 0x00 0x10 is 0x1000, and 0x00 0x80 is -32768. The four trailing 9s lie past
  // the fields; they neither cause a refusal nor reach the state.
  const std::vector<std::uint8_t> sixteen = {0x00, 0x10, 0x80, 0x7f, 0xff, 0xff, 0x00, 0x80,
                                             0x01, 0x00, 0xff, 0x7f, 9,    9,    9,    9};
  const auto data = GamepadRemoteData::decode(sixteen);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->to_gamepad_state(),
            (VigemXboxGamepadState{0x1000, 0x80, 0x7f, -1, -32768, 1, 32767}));
}

}  // namespace
}  // namespace tarn::native
