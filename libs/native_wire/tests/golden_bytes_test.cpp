// Byte layouts the native library relies on, byte for byte.

#include <gtest/gtest.h>

#include "native_wire/codec.h"
#include "native_wire/functions.h"
#include "samples.h"

namespace tarn::native {
namespace {

using Bytes = std::vector<std::uint8_t>;
using wire::DecodeError;

// The wire type W is named at each call, while the argument has the type W is held as: F32 takes a
// plain 0.5 and narrows it on writing.
template <class W>
Bytes bytes_of(const held_by<wire::NoHandles, W>& value) {
  return wire::encode<W>(value);
}

// Joins the parts in order, so an expected layout can be written one field per row and then given
// different endings.
Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& part : parts)
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(GoldenBytes, Primitives) {
  // A string is a four-byte count, low byte first, then its bytes with no terminator.
  EXPECT_EQ(bytes_of<std::string>("abc"), (Bytes{0x03, 0, 0, 0, 0x61, 0x62, 0x63}));
  EXPECT_EQ(bytes_of<std::string>(""), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(bytes_of<std::optional<std::string>>(std::nullopt), (Bytes{0}));
  // An optional starts with a one-byte flag: 0 stands alone, 1 is followed by the value.
  EXPECT_EQ(bytes_of<std::optional<std::uint32_t>>(7u), (Bytes{1, 7, 0, 0, 0}));
  EXPECT_EQ(bytes_of<bool>(true), (Bytes{1}));
  // Two's complement, low byte first: -2 is 0xfffffffe, so 0xfe leads.
  EXPECT_EQ(bytes_of<std::int32_t>(-2), (Bytes{0xfe, 0xff, 0xff, 0xff}));
  EXPECT_EQ(bytes_of<std::int16_t>(-1), (Bytes{0xff, 0xff}));
  EXPECT_EQ(bytes_of<wire::F32>(0.5), (Bytes{0, 0, 0, 0x3f}));
  EXPECT_EQ(bytes_of<double>(1.0), (Bytes{0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
  // A sink travels as a string of its decimal number, so 42 becomes a count of 2 and two digits.
  EXPECT_EQ(bytes_of<wire::StreamSink>(wire::StreamSink{42}), (Bytes{2, 0, 0, 0, '4', '2'}));
  EXPECT_EQ((bytes_of<std::vector<std::uint32_t>>({1, 2})),
            (Bytes{2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
  // A pair has no count, unlike the list above: 2 and 3 simply follow each other.
  EXPECT_EQ((bytes_of<std::pair<std::int32_t, std::int32_t>>({2, 3})),
            (Bytes{2, 0, 0, 0, 3, 0, 0, 0}));
}

TEST(GoldenBytes, MessagesOfTheEngineLink) {
  // A union is a four-byte tag followed by its payload, so a variant without fields is the tag
  // alone.
  EXPECT_EQ(bytes_of<ServerMessage>(server_message::StartCalibration{}), (Bytes{0x07, 0, 0, 0}));
  EXPECT_EQ(bytes_of<ServerMessage>(server_message::SetBasicModeGap{0.5}),
            (Bytes{0x12, 0, 0, 0, 0, 0, 0, 0x3f}));
  EXPECT_EQ(bytes_of<ServerMessage>(server_message::KeyboardInput{"KeyW", true}),
            (Bytes{0x10, 0, 0, 0, 4, 0, 0, 0, 'K', 'e', 'y', 'W', 1}));
  // Two numbers in a row: the variant's tag 9, then the enum's index 2, also four bytes wide.
  EXPECT_EQ(bytes_of<ServerMessage>(server_message::HotKeyAction{HotKeyAction::recenter}),
            (Bytes{9, 0, 0, 0, 2, 0, 0, 0}));
  // Both sizes are written as singles: 1920 is 0x44f00000 and 1080 is 0x44870000.
  EXPECT_EQ(bytes_of<ClientMessage>(client_message::AddDisplay{1920, 1080}),
            (Bytes{0x04, 0, 0, 0, 0, 0, 0xf0, 0x44, 0, 0, 0x87, 0x44}));
}

TEST(GoldenBytes, RenderingWindowFieldByField) {
  // Fields follow each other without padding or names, so the order of these rows is part of the
  // format. The display row is the window type's tag, and the three rows after it are that
  // variant's payload.
  const Bytes expected = concat({
      {0x01, 0, 0, 0x80},                          // id
      {6, 0, 0, 0, 'H', 'D', 'M', 'I', '-', '1'},  // name
      {6, 0, 0, 0, 'O', 'f', 'f', 'i', 'c', 'e'},  // friendly name
      {0x80, 0xf8, 0xff, 0xff},                    // x = -1920
      {0, 0, 0, 0},                                // y
      {0x80, 0x07, 0, 0},                          // width
      {0x38, 0x04, 0, 0},                          // height
      {0, 0, 0, 0, 0, 0, 0xf4, 0x3f},              // scale factor 1.25 as f64
      {0, 0, 0, 0},                                // display
      {0, 0, 0xb4, 0x42},                          // rotation 90 as f32
      {0, 0, 0x6e, 0x42},                          // refresh rate 59.5
      {1},                                         // primary
      {1},                                         // enabled
      {3, 0, 0, 0},                                // 1440p
      {4, 0, 0, 0},                                // 120 fps
  });
  // The node id comes last, which lets both cases share the rows above: absent adds one 0 byte, 7
  // adds the flag and four bytes.
  EXPECT_EQ(bytes_of<RenderingWindow>(samples::monitor()), concat({expected, {0}}));
  EXPECT_EQ(bytes_of<RenderingWindow>(samples::monitor(7)), concat({expected, {1, 7, 0, 0, 0}}));
}

// A tag is the variant's position in its list, so moving a variant changes the bytes even when its
// fields stay the same.
TEST(GoldenBytes, TheOrderTraps) {
  // The bridge's device kinds put rayNeo after vitureBle.
  EXPECT_EQ(bytes_of<ArDeviceType>(ar_device_type::RayNeo{}), (Bytes{7, 0, 0, 0}));
  EXPECT_EQ(bytes_of<ArDeviceType>(ar_device_type::Viture{}), (Bytes{5, 0, 0, 0}));
  EXPECT_EQ(bytes_of<ArDeviceType>(ar_device_type::Remote{"a"}),
            (Bytes{9, 0, 0, 0, 1, 0, 0, 0, 'a'}));
  // Kinds list the native display mode before its size; settings the size first.
  EXPECT_EQ(wire::decode<GlassSettingKind>(Bytes{5, 0, 0, 0}), GlassSettingKind::nativeDisplayMode);
  // Tag 5 is the size here but nativeDisplayMode among the kinds above, so a setting's tag cannot
  // be used as its kind.
  EXPECT_EQ(bytes_of<GlassSetting>(glass_setting::NativeDisplaySize{NativeDisplaySize::large}),
            (Bytes{5, 0, 0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(bytes_of<GlassSetting>(glass_setting::NativeDisplayMode{DisplayMode::halfSbs}),
            (Bytes{6, 0, 0, 0, 4, 0, 0, 0}));
  // A filter's reals: doubles for Madgwick and Mahony, singles for FusionAhrs.
  EXPECT_EQ(bytes_of<ImuFilterType>(imu_filter_type::Madgwick{0.5}),
            (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xe0, 0x3f}));
  // 0.5, 1 and 2 take four bytes each, where Madgwick's 0.5 above took eight.
  EXPECT_EQ(bytes_of<ImuFilterType>(imu_filter_type::FusionAhrs{0.5, 1, 2, 0}),
            (Bytes{3, 0, 0, 0, 0, 0, 0, 0x3f, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0, 0}));
}

TEST(GoldenBytes, TheRecordsTheUiAlwaysSendsTheSameWay) {
  const GlassesConfig config{.viture = VitureConfig{.enable_6dof = true, .enable_stat = true}};
  // The first 1 marks viture as present and the second is enable_6dof; the 1 after two zero bytes
  // is enable_stat.
  EXPECT_EQ(bytes_of<GlassesConfig>(config), (Bytes{1, 1, 0, 0, 1, 0, 0, 0}));
  const VirtualDisplayConfig display = build_virtual_display_config(2560, 1440, "V 1");
  // The flag takes a single byte, so the refresh rate 60 starts at offset 13, off any four-byte
  // boundary. 2560 is 0x0a00 and 1440 is 0x05a0.
  EXPECT_EQ(bytes_of<VirtualDisplayConfig>(display),
            (Bytes{0x00, 0x0a, 0, 0, 0xa0, 0x05, 0, 0, 110, 0,   0,   0,
                   0,    60,   0, 0, 0,    3,    0, 0, 0,   'V', ' ', '1'}));
  // Twelve bytes in all: two for 0x1001, one each for 255 and 1, then four signed 16-bit values,
  // low byte first.
  EXPECT_EQ(bytes_of<VigemXboxGamepadState>({0x1001, 255, 1, -1, 2, -32768, 32767}),
            (Bytes{0x01, 0x10, 0xff, 0x01, 0xff, 0xff, 2, 0, 0, 0x80, 0xff, 0x7f}));
}

TEST(GoldenBytes, ReadingRefusesWhatIsNotListed) {
  const auto fusion = wire::decode<FusionEvent>(Bytes{11, 0, 0, 0});
  ASSERT_FALSE(fusion);
  // The whole error is compared, so an unknown variant must also carry an empty message.
  EXPECT_EQ(fusion.error(), (DecodeError{DecodeError::Kind::UnknownVariant, ""}));
  const auto fps = wire::decode<Fps>(Bytes{5, 0, 0, 0});
  ASSERT_FALSE(fps);
  // An enum's bad index gives OutOfRange, not UnknownVariant, and its message names the range and
  // the value read.
  EXPECT_EQ(fps.error().kind, DecodeError::Kind::OutOfRange);
  EXPECT_EQ(fps.error().message, "Invalid value: Not in inclusive range 0..4: 5");
  EXPECT_EQ(wire::decode<ClientMessage>(Bytes{0xff, 0xff, 0xff, 0xff}).error().kind,
            DecodeError::Kind::UnknownVariant);
}

TEST(GoldenBytes, ReadingTakesAnyNonZeroByteAsTrue) {
  // Reading is wider than writing: 2 reads as true, but true is written as 1, so such a byte is
  // not reproduced.
  EXPECT_EQ(wire::decode<bool>(Bytes{2}), true);
  EXPECT_EQ(wire::decode<bool>(Bytes{0}), false);
}

// One broken input and the error it must give; what names the case in a failure's output.
struct BadBytesCase {
  const char* what;
  Bytes bytes;
  DecodeError::Kind kind;
};

TEST(GoldenBytes, BrokenRepliesFailWithoutReadingPastTheEnd) {
  // The count is signed, so four 0xff bytes mean -1. The UTF-8 cases each break one rule: 0xc0
  // 0xaf spells a slash in two bytes, 0xed 0xa0 0x80 is U+D800, 0xf4 0x90 0x80 0x80 is U+110000,
  // and 0xe2 opens a three-byte sequence that never finishes. In the last case the empty string is
  // valid, but the 9 is left over.
  const std::vector<BadBytesCase> cases = {
      {"count past the end", {5, 0, 0, 0, 'a', 'b'}, DecodeError::Kind::Truncated},
      {"negative count", {0xff, 0xff, 0xff, 0xff}, DecodeError::Kind::NegativeCount},
      {"lone continuation byte", {1, 0, 0, 0, 0x80}, DecodeError::Kind::InvalidUtf8},
      {"overlong slash", {2, 0, 0, 0, 0xc0, 0xaf}, DecodeError::Kind::InvalidUtf8},
      {"surrogate", {3, 0, 0, 0, 0xed, 0xa0, 0x80}, DecodeError::Kind::InvalidUtf8},
      {"past U+10FFFF", {4, 0, 0, 0, 0xf4, 0x90, 0x80, 0x80}, DecodeError::Kind::InvalidUtf8},
      {"cut sequence", {2, 0, 0, 0, 'a', 0xe2}, DecodeError::Kind::InvalidUtf8},
      {"short count", {1, 0}, DecodeError::Kind::Truncated},
      {"trailing byte", {0, 0, 0, 0, 9}, DecodeError::Kind::TrailingBytes},
  };
  for (const auto& c : cases) {
    const auto text = wire::decode<std::string>(c.bytes);
    // Must come before error() is read, which is only defined when decoding failed.
    ASSERT_FALSE(text) << c.what;
    EXPECT_EQ(text.error().kind, c.kind) << c.what;
  }
  // The counterpart to the refusals: one valid four-byte character, whose count of 4 is in bytes,
  // not characters.
  EXPECT_EQ(wire::decode<std::string>(Bytes{4, 0, 0, 0, 0xf0, 0x9f, 0x98, 0x80}),
            "\xf0\x9f\x98\x80");
  // A huge list count is refused before anything is allocated for it.
  EXPECT_EQ(wire::decode<std::vector<RenderingWindow>>(Bytes{0xff, 0xff, 0xff, 0x7f}).error().kind,
            DecodeError::Kind::Truncated);
}

TEST(GoldenBytes, ValuesInARowAreReadWholeOrNotAtAll) {
  using Wires = std::tuple<std::string, std::uint32_t>;
  wire::NoHandles side;
  // Five bytes of string, then four of number; the cases below damage this layout at different
  // places.
  const Bytes good = {1, 0, 0, 0, 'a', 7, 0, 0, 0};
  EXPECT_EQ(wire::decode_all<Wires>(good, side), (std::tuple<std::string, std::uint32_t>{"a", 7}));
  // A string that reads well does not rescue a cut number after it, and empty input is an error
  // because a string needs at least its count.
  const std::vector<BadBytesCase> cases = {
      {"a byte after the last value", concat({good, {0}}), DecodeError::Kind::TrailingBytes},
      {"the second value cut", {1, 0, 0, 0, 'a', 7, 0}, DecodeError::Kind::Truncated},
      {"the first value broken", {1, 0, 0, 0, 0x80, 7, 0, 0, 0}, DecodeError::Kind::InvalidUtf8},
      {"nothing", {}, DecodeError::Kind::Truncated},
  };
  for (const auto& c : cases) {
    const auto values = wire::decode_all<Wires>(c.bytes, side);
    ASSERT_FALSE(values) << c.what;
    EXPECT_EQ(values.error().kind, c.kind) << c.what;
  }
}

TEST(ContentHash, IsComputedFromEveryFunctionAndType) {
  const std::string text = interface_text();
  EXPECT_NE(text.find("9 GlassesServiceImpl.setListener stream text Handle<GlassesService> sink "
                      "-> List<ArDevice{"),
            std::string::npos);
  // The text lists variants in tag order: 7, 8 and 9 here, matching the bytes of RayNeo and Remote
  // above.
  EXPECT_NE(text.find("rayNeo{}|openXr{}|remote{field0:String;}|"), std::string::npos);
  // No hash value is pinned; two calls must merely agree.
  EXPECT_EQ(content_hash(), content_hash());
}

}  // namespace
}  // namespace tarn::native
