/*
 * Tests the JSON reader of the glasses options: which fields may be null or left out, how the
 * exposure pair is read, and the exact message for each refused text. Accepted texts are compared
 * by field or as whole structs, while refused ones are reduced to a single string first.
 */
#include <gtest/gtest.h>

#include "ar_driver_utils/glasses_config.h"

namespace {

using namespace ar_driver_utils;

// Folding success into "ok" lets a row that parses by mistake fail as a plain text mismatch.
std::string outcome(std::string_view text) {
  auto config = parse_glasses_config(text);
  return config ? "ok" : config.error().message;
}

TEST(GlassesConfig, ReadsTheOptionText) {
  auto config = parse_glasses_config(
      R"({"viture":{"enable_6dof":false,"use_raw_imu_mode":false,"sdk_path":null,"enable_stat":false,"camera_manual_exposure":[8.5,2]},"viture_ble":null,"enable_camera_callback":false})");
  ASSERT_TRUE(config) << config.error().text();
  ASSERT_TRUE(config->viture);
  // The pair is a JSON array of a float and an integer; 2.5 in second place is refused below.
  EXPECT_EQ(config->viture->camera_manual_exposure, std::make_pair(8.5f, 2));
  // An explicit null reads as no value, as does a missing key in the bare text below.
  EXPECT_FALSE(config->viture->sdk_path);
  EXPECT_FALSE(config->viture_ble);

  auto bare = parse_glasses_config(R"({"enable_camera_callback":true})");
  ASSERT_TRUE(bare);
  EXPECT_EQ(*bare, (GlassesConfig{std::nullopt, std::nullopt, true}));

  auto ble = parse_glasses_config(
      R"({"viture_ble":{"ble_target_name":"VITURE","connection_timeout":5000},"enable_camera_callback":false})");
  ASSERT_TRUE(ble);
  EXPECT_EQ(ble->viture_ble, (VitureBleConfig{"VITURE", 5000}));

  // Every field here has a default, whereas an empty viture object is refused for lack of
  // enable_6dof.
  auto empty_ble = json::from_json<VitureBleConfig>("{}");
  ASSERT_TRUE(empty_ble);
  EXPECT_EQ(*empty_ble, VitureBleConfig{});
}

TEST(GlassesConfig, RefusedTexts) {
  // A struct may also come as an array of its fields: [null,null] is refused for its length, while
  // 5 is refused for its type. The expected messages carry no line or column.
  const std::pair<std::string, std::string> cases[] = {
      {"{}", "missing field `enable_camera_callback`"},
      {R"({"viture":{},"enable_camera_callback":true})", "missing field `enable_6dof`"},
      {R"({"viture":{"enable_6dof":true,"use_raw_imu_mode":false,"enable_stat":false,"camera_manual_exposure":[8.5,2.5]},"enable_camera_callback":true})",
       "invalid type: floating point `2.5`, expected i32"},
      {R"({"viture":{"enable_6dof":true,"use_raw_imu_mode":false,"enable_stat":false,"camera_manual_exposure":[8.5]},"enable_camera_callback":true})",
       "invalid length 1, expected a tuple of size 2"},
      {R"({"viture":{"enable_6dof":true,"use_raw_imu_mode":false,"enable_stat":false,"camera_manual_exposure":8.5},"enable_camera_callback":true})",
       "invalid type: floating point `8.5`, expected a tuple of size 2"},
      {R"({"viture_ble":{"connection_timeout":-1},"enable_camera_callback":true})",
       "invalid value: integer `-1`, expected u64"},
      {R"({"enable_camera_callback":"yes"})", "invalid type: string \"yes\", expected a boolean"},
      {R"([null,null])", "invalid length 2, expected struct GlassesConfig with 3 elements"},
      {R"({"enable_camera_callback":true} x)", "trailing characters"},
      {R"(5)", "invalid type: integer `5`, expected struct GlassesConfig"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(outcome(text), expected) << "input: " << text;
}

}  // namespace
