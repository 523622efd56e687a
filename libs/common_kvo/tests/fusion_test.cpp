/*
 * Fixes the JSON and debug forms of the messages exchanged with the fusion side: events are
 * checked as they are written, commands as they are read, and glasses settings in both directions.
 * Each message is a variant, written as an object whose single member names the alternative;
 * alternatives without a value may be a bare string. Refused commands are compared by exact
 * message. One test ties settings to their kinds, whose numbering differs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common_kvo/fusion.h"

namespace {

using namespace common_kvo;
namespace cmd = common_kvo::fusion_command;
namespace ev = common_kvo::fusion_event;
namespace gs = common_kvo::glass_setting;

TEST(FusionEventJson, WrittenForms) {
  // A quaternion is written x, y, z, w although glm's constructor takes w first, so quat(0.5, 0.1,
  // -0.2, 0.25) becomes [0.1,-0.2,0.25,0.5]. Floats keep a decimal point and their short digits,
  // 0.35 rather than the longer expansion as a double, and a NaN becomes null. An event with two
  // values holds them in an array, with null for an absent optional. Control characters are
  // escaped, while the UTF-8 bytes of "é" pass through unchanged.
  const std::pair<FusionEvent, std::string> cases[] = {
      {ev::CalibrationProgress{0.35f}, R"({"CalibrationProgress":0.35})"},
      {ev::CalibrationProgress{1.0f}, R"({"CalibrationProgress":1.0})"},
      {ev::CalibrationStarted{true}, R"({"CalibrationStarted":true})"},
      {ev::Calibrated{false}, R"({"Calibrated":false})"},
      {ev::GlassConnected{"Glasses"}, R"({"GlassConnected":"Glasses"})"},
      {ev::GlassDisconnected{"Glasses"}, R"({"GlassDisconnected":"Glasses"})"},
      {ev::UpdateImu{glm::quat(1, 0, 0, 0), std::nullopt},
       R"({"UpdateImu":[[0.0,0.0,0.0,1.0],null]})"},
      {ev::UpdateImu{glm::quat(0.5f, 0.1f, -0.2f, 0.25f), glm::vec3(1, -2, 0.5f)},
       R"({"UpdateImu":[[0.1,-0.2,0.25,0.5],[1.0,-2.0,0.5]]})"},
      {ev::UpdateImu{glm::quat(1, std::nanf(""), 0, 0), std::nullopt},
       R"({"UpdateImu":[[null,0.0,0.0,1.0],null]})"},
      {ev::VitureStatReport{true, std::nullopt}, R"({"VitureStatReport":[true,null]})"},
      {ev::VitureStatReport{false, "fps 60"}, R"({"VitureStatReport":[false,"fps 60"]})"},
      {ev::Error{"ReadError: \"hid\" \\ \x01\n caf\xc3\xa9"},
       R"({"Error":"ReadError: \"hid\" \\ \u0001\n café"})"},
      {ev::SupportedGlassSettings{
           {{GlassSettingKind::DisplayMode, std::nullopt}, {GlassSettingKind::Brightness, 10}}},
       R"({"SupportedGlassSettings":[["DisplayMode",null],["Brightness",10]]})"},
      {ev::SupportedGlassSettings{{{GlassSettingKind::NativeDisplaySize, std::nullopt},
                                   {GlassSettingKind::NativeDisplayMode, -1}}},
       R"({"SupportedGlassSettings":[["NativeDisplaySize",null],["NativeDisplayMode",-1]]})"},
      {ev::SupportedGlassSettings{}, R"({"SupportedGlassSettings":[]})"},
      {ev::GlassSetting{gs::Brightness{7}}, R"({"GlassSetting":{"Brightness":7}})"},
      {ev::GlassSetting{gs::NativeDisplaySize{NativeDisplaySize::Large}},
       R"({"GlassSetting":{"NativeDisplaySize":"Large"}})"},
      {ev::GlassSettingReadFailed{GlassSettingKind::Volume},
       R"({"GlassSettingReadFailed":"Volume"})"},
  };
  // Comparing text rather than parsed values also catches changes in spacing, number format and
  // order.
  for (const auto& [event, expected] : cases)
    EXPECT_EQ(json::to_json(event), expected);
}

TEST(GlassSettingJson, OneMemberObjects) {
  // Numeric settings hold a plain integer, up to 255 here, and mode settings hold the name of an
  // enumerator.
  const std::pair<GlassSetting, std::string> cases[] = {
      {gs::Volume{12}, R"({"Volume":12})"},
      {gs::DisplayMode{DisplayMode::UltraWide}, R"({"DisplayMode":"UltraWide"})"},
      {gs::NativeDisplayMode{DisplayMode::HalfSBS}, R"({"NativeDisplayMode":"HalfSBS"})"},
      {gs::NativeDofMode{NativeDofMode::SmoothFollow}, R"({"NativeDofMode":"SmoothFollow"})"},
      {gs::NativeDisplaySize{NativeDisplaySize::Extra}, R"({"NativeDisplaySize":"Extra"})"},
      {gs::ElectrochromicFilm{255}, R"({"ElectrochromicFilm":255})"},
      {gs::NativeDisplayDistance{3}, R"({"NativeDisplayDistance":3})"},
  };
  // Each pair is checked both ways, so the writer and the reader cannot drift apart unnoticed.
  for (const auto& [setting, text] : cases) {
    EXPECT_EQ(json::to_json(setting), text);
    EXPECT_EQ(json::from_json<GlassSetting>(text), setting) << text;
  }
  // An enumerator is also accepted as an object with a null value, with or without a space before
  // the null. It is written only in the short string form, as the last check shows.
  EXPECT_EQ(json::from_json<DisplayMode>(R"({"StereoHighRefreshRate":null})"),
            DisplayMode::StereoHighRefreshRate);
  EXPECT_EQ(json::from_json<NativeDisplaySize>(R"({"Medium": null})"), NativeDisplaySize::Medium);
  EXPECT_EQ(json::to_json(NativeDofMode::ThreeDof), R"("ThreeDof")");
}

TEST(GlassSetting, KindsMeetSettingsByName) {
  // These two are the entries whose places are swapped between the settings and the kinds.
  const GlassSetting size = gs::NativeDisplaySize{NativeDisplaySize::Small};
  const GlassSetting mode = gs::NativeDisplayMode{DisplayMode::Normal};
  // The size setting has index 5 while its kind is 6, and the mode setting has index 6 while its
  // kind is 5. Casting the index straight to a kind would therefore exchange the two; the lookup
  // by name must not.
  EXPECT_EQ(size.index(), 5u);
  EXPECT_EQ(static_cast<int>(GlassSettingKind::NativeDisplaySize), 6);
  EXPECT_EQ(mode.index(), 6u);
  EXPECT_EQ(static_cast<int>(GlassSettingKind::NativeDisplayMode), 5);
  EXPECT_EQ(glass_setting_kind(size), GlassSettingKind::NativeDisplaySize);
  EXPECT_EQ(glass_setting_kind(mode), GlassSettingKind::NativeDisplayMode);
  // Entries outside the swapped pair have to map to their namesakes as well.
  EXPECT_EQ(glass_setting_kind(gs::Brightness{1}), GlassSettingKind::Brightness);
  EXPECT_EQ(glass_setting_kind(gs::NativeDisplayDistance{1}),
            GlassSettingKind::NativeDisplayDistance);
}

TEST(FusionCommandJson, AcceptedForms) {
  // A command without a value may be a bare string or an object holding null. ResetPose does carry
  // a value, an optional pose, so its null means a reset without one. Filter parameters may come
  // as an object in any order, as with ki before kp, or as an array in declared order, where
  // [0.5,0.0] is kp and then ki. Unknown members such as "gain" for Madgwick are ignored, and
  // integers are accepted for floats.
  const std::pair<std::string, FusionCommand> cases[] = {
      {R"("Recenter")", cmd::Recenter{}},
      {R"({"Recenter":null})", cmd::Recenter{}},
      {R"("Shutdown")", cmd::Shutdown{}},
      {R"( "QuerySupportedGlassSettings" )", cmd::QuerySupportedGlassSettings{}},
      {R"({"ResetPose":null})", cmd::ResetPose{}},
      {R"({"ResetPose":[1,2,3,4,5,6,7]})",
       cmd::ResetPose{std::array<float, 7>{1, 2, 3, 4, 5, 6, 7}}},
      {R"({"SetImuFilter":"Plain"})", cmd::SetImuFilter{imu_filter::Plain{}}},
      {R"({"SetImuFilter":{"Plain":null}})", cmd::SetImuFilter{imu_filter::Plain{}}},
      {R"({"SetImuFilter":{"Mahony":{"ki":0.0,"kp":0.5}}})",
       cmd::SetImuFilter{imu_filter::Mahony{0.5, 0.0}}},
      {R"({"SetImuFilter":{"Mahony":[0.5,0.0]}})", cmd::SetImuFilter{imu_filter::Mahony{0.5, 0.0}}},
      {R"({"SetImuFilter":{"Madgwick":{"beta":0.1,"gain":1}}})",
       cmd::SetImuFilter{imu_filter::Madgwick{0.1}}},
      {R"({"SetImuFilter":{"FusionAhrs":[0.5,2000,10,20]}})",
       cmd::SetImuFilter{imu_filter::FusionAhrs{0.5f, 2000, 10, 20}}},
      {R"({"ReadGlassSetting":"Brightness"})", cmd::ReadGlassSetting{GlassSettingKind::Brightness}},
      {R"({"ApplyGlassSetting":{"Brightness":255}})", cmd::ApplyGlassSetting{gs::Brightness{255}}},
      {R"({"ApplyGlassSetting":{"DisplayMode":{"Stereo":null}}})",
       cmd::ApplyGlassSetting{gs::DisplayMode{DisplayMode::Stereo}}},
  };
  // The text is printed on failure to tell which of the alternative spellings was not accepted.
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(json::from_json<FusionCommand>(text), expected) << text;
}

TEST(FusionCommandJson, RefusedForms) {
  // A bare string fails for any command or filter that carries a value, even ResetPose, whose
  // value is optional. Numbers are checked against the target's range: 255 is the largest u8, so
  // 256 and -1 fail, and 1e39 is beyond a 32-bit float. An empty Mahony object names kp, the first
  // missing member in declared order. An object naming a command must have exactly one member, so
  // both none and two are refused. The lists of expected names follow each type's own order, which
  // differs between settings and kinds.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"Recenter":0})", "invalid type: integer `0`, expected unit"},
      {R"("ResetPose")", "invalid type: unit variant, expected newtype variant"},
      {R"("ApplyGlassSetting")", "invalid type: unit variant, expected newtype variant"},
      {R"({"ResetPose":[1,2,3,4,5,6]})", "invalid length 6, expected an array of length 7"},
      {R"({"ResetPose":[1,2,3,4,5,6,7,8]})", "trailing characters"},
      {R"({"ApplyGlassSetting":{"Brightness":256}})", "invalid value: integer `256`, expected u8"},
      {R"({"ApplyGlassSetting":{"Brightness":-1}})", "invalid value: integer `-1`, expected u8"},
      {R"({"ApplyGlassSetting":{"Volume":1.5}})",
       "invalid type: floating point `1.5`, expected u8"},
      {R"({"ApplyGlassSetting":"Brightness"})",
       "invalid type: unit variant, expected newtype variant"},
      {R"({"ApplyGlassSetting":{"Contrast":1}})",
       "unknown variant `Contrast`, expected one of `Brightness`, `Volume`, `DisplayMode`, "
       "`ElectrochromicFilm`, "
       "`NativeDofMode`, `NativeDisplaySize`, `NativeDisplayMode`, `NativeDisplayDistance`"},
      {R"({"ReadGlassSetting":{"Medium":null}})",
       "unknown variant `Medium`, expected one of `Brightness`, `Volume`, `DisplayMode`, "
       "`ElectrochromicFilm`, "
       "`NativeDofMode`, `NativeDisplayMode`, `NativeDisplaySize`, `NativeDisplayDistance`"},
      {R"({"ApplyGlassSetting":{"NativeDofMode":"Off"}})",
       "unknown variant `Off`, expected one of `None`, `ThreeDof`, `SmoothFollow`"},
      {R"({"SetImuFilter":"Madgwick"})", "invalid type: unit variant, expected struct variant"},
      {R"({"SetImuFilter":"Kalman"})",
       "unknown variant `Kalman`, expected one of `Plain`, `Madgwick`, `Mahony`, `FusionAhrs`"},
      {R"({"SetImuFilter":{"Mahony":{"kp":0.5}}})", "missing field `ki`"},
      {R"({"SetImuFilter":{"Mahony":{}}})", "missing field `kp`"},
      {R"({"SetImuFilter":{"Madgwick":{"beta":1,"beta":2}}})", "duplicate field `beta`"},
      {R"({"SetImuFilter":{"Madgwick":[]}})",
       "invalid length 0, expected struct variant ImuFilterType::Madgwick with 1 element"},
      {R"({"SetImuFilter":{"Mahony":[0.5]}})",
       "invalid length 1, expected struct variant ImuFilterType::Mahony with 2 elements"},
      {R"({"SetImuFilter":{"FusionAhrs":[1,2,3]}})",
       "invalid length 3, expected struct variant ImuFilterType::FusionAhrs with 4 elements"},
      {R"({"SetImuFilter":{"Madgwick":[0.1,0.2]}})", "trailing characters"},
      {R"({"SetImuFilter":{"Madgwick":5}})",
       "invalid type: integer `5`, expected struct variant ImuFilterType::Madgwick"},
      {R"({"SetImuFilter":{"FusionAhrs":[1e39,1,1,1]}})",
       "invalid value: floating point `1e39`, expected f32"},
      {R"({"StartCalibration":null,"Recenter":null})", "expected value"},
      {R"({})", "expected value"},
      {R"("recenter")",
       "unknown variant `recenter`, expected one of `StartCalibration`, `StopCalibration`, "
       "`ResetCalibration`, "
       "`Shutdown`, `Recenter`, `ResetPose`, `SetImuFilter`, `QuerySupportedGlassSettings`, "
       "`ReadGlassSetting`, "
       "`ApplyGlassSetting`"},
      {R"({"Recenter":nul})", "expected ident"},
      {"", "EOF while parsing a value"},
      {"[]", "expected value"},
  };
  for (const auto& [text, expected] : cases) {
    // The result is kept in a variable because the message can be read only when reading failed.
    auto command = json::from_json<FusionCommand>(text);
    EXPECT_EQ(command ? "ok" : command.error().message, expected) << "input: " << text;
  }
}

TEST(FusionDebug, Forms) {
  // The debug text names the alternative and puts its value in round brackets, so nested variants
  // nest their brackets, as in ApplyGlassSetting(NativeDofMode(ThreeDof)). An alternative with
  // named members shows them in braces instead. Whole floats keep ".0": 2000 prints as 2000.0.
  const std::pair<FusionCommand, std::string> commands[] = {
      {cmd::Recenter{}, "Recenter"},
      {cmd::ResetPose{}, "ResetPose(None)"},
      {cmd::ResetPose{std::array<float, 7>{0, 0, 0, 0, 0, 0, 1}},
       "ResetPose(Some([0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0]))"},
      {cmd::SetImuFilter{imu_filter::Plain{}}, "SetImuFilter(Plain)"},
      {cmd::SetImuFilter{imu_filter::Madgwick{0.1}}, "SetImuFilter(Madgwick { beta: 0.1 })"},
      {cmd::SetImuFilter{imu_filter::Mahony{0.5, 0.0}},
       "SetImuFilter(Mahony { kp: 0.5, ki: 0.0 })"},
      {cmd::SetImuFilter{imu_filter::FusionAhrs{0.5f, 2000, 10, 20}},
       "SetImuFilter(FusionAhrs { gain: 0.5, gyroscope_range: 2000.0, acceleration_rejection: "
       "10.0, "
       "magnetic_rejection: 20.0 })"},
      {cmd::ReadGlassSetting{GlassSettingKind::Brightness}, "ReadGlassSetting(Brightness)"},
      {cmd::ApplyGlassSetting{gs::Brightness{7}}, "ApplyGlassSetting(Brightness(7))"},
      {cmd::ApplyGlassSetting{gs::NativeDisplayMode{DisplayMode::HalfSBS}},
       "ApplyGlassSetting(NativeDisplayMode(HalfSBS))"},
      {cmd::ApplyGlassSetting{gs::NativeDofMode{NativeDofMode::ThreeDof}},
       "ApplyGlassSetting(NativeDofMode(ThreeDof))"},
      {cmd::ApplyGlassSetting{gs::NativeDisplaySize{NativeDisplaySize::Large}},
       "ApplyGlassSetting(NativeDisplaySize(Large))"},
  };
  for (const auto& [command, expected] : commands)
    EXPECT_EQ(json::debug_text(command), expected);
  // The quaternion again comes out as x, y, z, w, so the identity ends in 1.0. A small number
  // switches to exponent form, 1e-5.
  EXPECT_EQ(
      json::debug_text(FusionEvent{ev::UpdateImu{glm::quat(1, 0, 0, 0), glm::vec3(1e-5f, 0, 0)}}),
      "UpdateImu([0.0, 0.0, 0.0, 1.0], Some([1e-5, 0.0, 0.0]))");
  // Unlike the JSON form, which puts a kind and its value in an array, the debug text shows them
  // as a tuple with the value in Some.
  EXPECT_EQ(json::debug_text(
                FusionEvent{ev::SupportedGlassSettings{{{GlassSettingKind::Brightness, 10}}}}),
            "SupportedGlassSettings([(Brightness, Some(10))])");
}

}  // namespace
