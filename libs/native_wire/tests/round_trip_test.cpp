// Every variant of every union, and records full of values, read back as they were written.

#include <gtest/gtest.h>

#include "native_wire/codec.h"
#include "native_wire/text.h"
#include "samples.h"

namespace tarn::native {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Written, read and written again: the same bytes, the same text and the same variant.
template <class W>
void expect_round_trip(const W& value) {
  // Bytes and text are compared instead of the values, because records holding lists compare those
  // by identity, and a freshly read one would differ from its source.
  const Bytes bytes = wire::encode<W>(value);
  const auto read = wire::decode<W>(bytes);
  // A failed read ends this helper only, so a caller's loop still tries its remaining messages.
  ASSERT_TRUE(read) << text_of(value) << ": " << read.error().message;
  EXPECT_EQ(wire::encode<W>(*read), bytes) << text_of(value);
  EXPECT_EQ(text_of(*read), text_of(value));
}

// The fold calls one lambda for each index I, in order. An ASSERT returns from its own lambda, so
// one failing variant does not stop those after it.
template <class U, std::size_t... I>
void round_trip_every_variant(std::index_sequence<I...>) {
  (
      [] {
        const U value{std::in_place_index<I>};
        const Bytes bytes = wire::encode<U>(value);
        // Guards the bytes[0] access that follows; four bytes is the size of a bare tag.
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes[0], I) << Describe<U>::variants[I];
        const auto read = wire::decode<U>(bytes);
        ASSERT_TRUE(read) << Describe<U>::variants[I];
        EXPECT_EQ(read->index(), I);
        EXPECT_EQ(wire::encode<U>(*read), bytes);
      }(),
      ...);
}

// Takes the number of variants from the type itself, so a variant added to a union is covered with
// no change here.
template <class U>
void round_trip_every_variant() {
  round_trip_every_variant<U>(std::make_index_sequence<std::variant_size_v<variant_of<U>>>());
}

// The unions are listed by hand, so a new one needs its own line.
TEST(RoundTrip, EveryVariantOfEveryUnionKeepsItsTag) {
  round_trip_every_variant<RenderingWindowType>();
  round_trip_every_variant<ArDeviceType>();
  round_trip_every_variant<ImuFilterType>();
  round_trip_every_variant<GlassSetting>();
  round_trip_every_variant<FusionCommand>();
  round_trip_every_variant<FusionEvent>();
  round_trip_every_variant<ServerMessage>();
  round_trip_every_variant<ClientMessage>();
}

TEST(RoundTrip, PayloadsKeepTheirValues) {
  const RenderingWindow window = samples::monitor(3);
  // expect_round_trip also compares texts, so a real written as a single must be exactly
  // representable, as 0.25 is. The filter's 0.1 and 1e-9 survive because Mahony writes doubles.
  // The popup's nine characters take fifteen bytes, which would expose a count taken in
  // characters.
  for (const ServerMessage& message : std::vector<ServerMessage>{
           server_message::Activate{window},
           server_message::Deactivate{
               window.copy_with({.window_type = rendering_window_type::PickedTarget{true}})},
           server_message::ShowPopup{"Größe: 日本"},
           server_message::GlassesCommand{
               fusion_command::SetImuFilter{imu_filter_type::Mahony{0.1, 1e-9}}},
           server_message::GlassesCommand{
               fusion_command::ApplyGlassSetting{glass_setting::Brightness{7}}},
           server_message::GlassesCommand{
               fusion_command::ReadGlassSetting{GlassSettingKind::nativeDisplayDistance}},
           server_message::CameraMoveInput{-1, 0, 1},
           server_message::UpdateGlassesSettings{
               {.camera_fov = 25, .glass_state = samples::glass_state()}},
           server_message::KeyboardInput{"ShiftLeft", false},
           server_message::SetBasicModeCurvature{0.25}}) {
    expect_round_trip(message);
  }
  // Optionals appear both ways: UpdateImu with and without its second field, the settings list
  // with 10 and with nothing, and GlassesSettingsChanged with both fields absent, where
  // UpdateGlassesSettings above has them filled.
  for (const ClientMessage& message : std::vector<ClientMessage>{
           client_message::AddDisplay{2560, 1440}, client_message::RemoveDisplay{window},
           client_message::CopyDisplay{window},
           client_message::GlassesFusionEvent{fusion_event::UpdateImu{{0, 0, 0, 1}, std::nullopt}},
           client_message::GlassesFusionEvent{fusion_event::UpdateImu{{0, 0, 0, 1}, {{1, 2, 3}}}},
           client_message::GlassesFusionEvent{fusion_event::VitureStatReport{true, "ok"}},
           client_message::GlassesFusionEvent{fusion_event::SupportedGlassSettings{
               {{GlassSettingKind::brightness, 10},
                {GlassSettingKind::displayMode, std::nullopt}}}},
           client_message::GlassesFusionEvent{fusion_event::GlassSetting{
               glass_setting::NativeDofMode{NativeDofMode::smoothFollow}}},
           client_message::GlassesFusionEvent{
               fusion_event::GlassSettingReadFailed{GlassSettingKind::volume}},
           client_message::GlassesSettingsChanged{
               {.camera_fov = std::nullopt, .glass_state = std::nullopt}}}) {
    expect_round_trip(message);
  }
}

TEST(RoundTrip, RecordsKeepTheirValues) {
  expect_round_trip(ArDevice{"usb:3318:0424", "XREAL Air 2", "XREAL", 0x3318, 0x0424,
                             ar_device_type::Remote{"10.0.0.2:4242"}});
  // The second item's empty text is written as a zero count, which must not end the list early.
  expect_round_trip(
      UsbDevice{0x1d6b, 0x0002, "Hub", "Linux", "0000:00:14.0", {{0, "Interface"}, {255, ""}}});
  // The two listed monitors differ in length: the first ends in a single 0 for its missing node
  // id, the second in a flag and four bytes. A wrong length for one would shift everything after
  // it.
  expect_round_trip(CliArgs{.monitor = samples::monitor(),
                            .ar_device = ar_device_type::XrealOne{},
                            .fixed_row_column = std::pair{2, 3},
                            .initial_rendering_monitors = {samples::monitor(), samples::monitor(1)},
                            .orvale_display_setup = "desk",
                            .immersive_assets = {{"Beach", "/assets/beach.glb"}},
                            .use_native_3dof = true});
  // The pair mixes a real and a negative integer, so each half must be read with its own type.
  expect_round_trip(VitureConfig{.enable_6dof = true,
                                 .sdk_path = "/opt/viture",
                                 .camera_manual_exposure = std::pair{0.5, -3}});
  // Here viture is absent and viture_ble is present, so the reader has to pass a zero flag before
  // reaching the filled one.
  expect_round_trip(GlassesConfig{.viture_ble = VitureBleConfig{"VITURE", 5000}});
}

// Shows why expect_round_trip cannot be given such a value: the text read back would differ.
TEST(RoundTrip, SinglesAreNarrowedWhenWritten) {
  const auto read = wire::decode<ServerMessage>(
      wire::encode<ServerMessage>(server_message::SetBasicModeGap{0.1}));
  ASSERT_TRUE(read);
  // gap is held as a double but written as a single, so 0.1 comes back as about 0.1000000015.
  // Comparing with plain 0.1 would fail.
  EXPECT_EQ(std::get<server_message::SetBasicModeGap>(*read).gap, static_cast<double>(0.1f));
}

}  // namespace
}  // namespace tarn::native
