/*
 * Checks how the command-line record is read from JSON, written back, printed for debugging and
 * reported on standard output. Accepted texts are compared as whole records and refused ones by
 * their exact message, so a change to a default, a member's order or an error's wording fails
 * here. The example monitor comes as a text and as a record, which lets one text be checked in
 * both directions.
 */
#include <gtest/gtest.h>

#include "common_kvo/cli_args.h"
#include "record_texts.h"

namespace {

using namespace common_kvo;
using record_texts::example_monitor;
using record_texts::kExampleMonitor;

// Gives the message without the position that error().text() adds, so a case need not state the
// column at which reading stopped.
std::string outcome(std::string_view text) {
  auto args = json::from_json<CliArgs>(text);
  return args ? "ok" : args.error().message;
}

TEST(CliArgsJson, MinimalAndFullTexts) {
  // Only the two lists have to be present; every other member falls back to its value in a default
  // record.
  auto minimal =
      json::from_json<CliArgs>(R"({"initial_rendering_monitors":[],"immersive_assets":[]})");
  ASSERT_TRUE(minimal);
  EXPECT_EQ(*minimal, CliArgs{});

  // Null in an optional member means the same as leaving it out. The unknown member is skipped
  // together with its nested array and object.
  auto nulls = json::from_json<CliArgs>(
      R"({"monitor":null,"ar_device":null,"fixed_row_column":null,"orvale_display_setup":null,)"
      R"("initial_rendering_monitors":[],"immersive_assets":[],"ignored":{"a":[1,{"b":null}]}})");
  ASSERT_TRUE(nulls) << nulls.error().text();
  EXPECT_EQ(*nulls, CliArgs{});

  // The members stand in the writer's order and without spaces, because this same text is compared
  // with the written record below. In the raw string the doubled backslash is JSON's escape for a
  // single one.
  const std::string full =
      R"({"monitor":)" + kExampleMonitor +
      R"(,"ar_device":{"Remote":"127.0.0.1:4242"},"fixed_row_column":[2,3],)"
      R"("initial_rendering_monitors":[)" +
      kExampleMonitor +
      R"(],"orvale_display_setup":"Desk",)"
      R"("immersive_assets":[{"name":"Forest","path":"C:\\assets\\forest.glb"}],"use_native_3dof":true})";
  auto args = json::from_json<CliArgs>(full);
  ASSERT_TRUE(args) << args.error().text();
  EXPECT_EQ(args->monitor, example_monitor());
  EXPECT_EQ(args->ar_device,
            ar_driver_utils::ArDeviceType(ar_driver_utils::device_kind::Remote{"127.0.0.1:4242"}));
  EXPECT_EQ(args->fixed_row_column, std::make_pair(2, 3));
  EXPECT_EQ(args->orvale_display_setup, "Desk");
  EXPECT_EQ(args->immersive_assets,
            (std::vector<ImmersiveAsset>{{"Forest", "C:\\assets\\forest.glb"}}));
  EXPECT_TRUE(args->use_native_3dof);
  EXPECT_EQ(json::to_json(*args), full);

  // An array gives the members by position. This one stops after the sixth, so use_native_3dof
  // takes its default of false. "Viture" is a device without a value and is written as a bare
  // string, unlike Remote, which carries an address.
  auto six = json::from_json<CliArgs>(R"([null,"Viture",null,[],"Desk",[]])");
  ASSERT_TRUE(six) << six.error().text();
  EXPECT_FALSE(six->use_native_3dof);
  EXPECT_EQ(six->ar_device, ar_driver_utils::ArDeviceType(ar_driver_utils::device_kind::Viture{}));
}

TEST(CliArgsJson, RefusedTexts) {
  // Null is refused for a list or a boolean, though optional members take it. An unknown member
  // must still be well-formed, so the unfinished "extra" array fails. A short array reports the
  // position where a required element is missing: five elements end just before immersive_assets
  // at index 5. An array that is too long fails with "trailing characters" at the first surplus
  // element instead.
  const std::pair<std::string, std::string> cases[] = {
      {"{}", "missing field `initial_rendering_monitors`"},
      {R"({"initial_rendering_monitors":[]})", "missing field `immersive_assets`"},
      {R"({"immersive_assets":[]})", "missing field `initial_rendering_monitors`"},
      {R"({"initial_rendering_monitors":null,"immersive_assets":[]})",
       "invalid type: null, expected a sequence"},
      {R"({"initial_rendering_monitors":[],"immersive_assets":[],"use_native_3dof":null})",
       "invalid type: null, expected a boolean"},
      {R"({"initial_rendering_monitors":[],"immersive_assets":[],"extra":[1,)",
       "EOF while parsing a value"},
      {R"({"fixed_row_column":[2],"initial_rendering_monitors":[],"immersive_assets":[]})",
       "invalid length 1, expected a tuple of size 2"},
      {R"({"fixed_row_column":[2,3,4],"initial_rendering_monitors":[],"immersive_assets":[]})",
       "trailing characters"},
      {R"({"fixed_row_column":[2.5,3],"initial_rendering_monitors":[],"immersive_assets":[]})",
       "invalid type: floating point `2.5`, expected i32"},
      {R"({"fixed_row_column":5,"initial_rendering_monitors":[],"immersive_assets":[]})",
       "invalid type: integer `5`, expected a tuple of size 2"},
      {R"({"ar_device":"Remote","initial_rendering_monitors":[],"immersive_assets":[]})",
       "invalid type: unit variant, expected newtype variant"},
      {R"({"ar_device":"xreal","initial_rendering_monitors":[],"immersive_assets":[]})",
       "unknown variant `xreal`, expected one of `Virtual`, `Xreal`, `XrealOne`, `Rokid`, `Nreal`, "
       "`RayNeo`, "
       "`Viture`, `VitureBle`, `OpenXR`, `Remote`"},
      {R"({"immersive_assets":[{"name":"A"}],"initial_rendering_monitors":[]})",
       "missing field `path`"},
      {R"({"immersive_assets":[["A"]],"initial_rendering_monitors":[]})",
       "invalid length 1, expected struct ImmersiveAsset with 2 elements"},
      {R"({"immersive_assets":[5],"initial_rendering_monitors":[]})",
       "invalid type: integer `5`, expected struct ImmersiveAsset"},
      {R"({"initial_rendering_monitors":[],"initial_rendering_monitors":[],"immersive_assets":[]})",
       "duplicate field `initial_rendering_monitors`"},
      {R"([null,null,null,[],null])", "invalid length 5, expected struct CliArgs with 7 elements"},
      {R"([null,null,null,[],null,[],false,1])", "trailing characters"},
      {R"({"initial_rendering_monitors":[],"immersive_assets":[]} x)", "trailing characters"},
      {R"("args")", "invalid type: string \"args\", expected struct CliArgs"},
  };
  // The input is added to the failure text because the loop reports the same source position for
  // each case.
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(outcome(text), expected) << "input: " << text;
}

TEST(ParseCliArgsJson, PrintsOneLineAndGivesTheRecord) {
  // Each capture ends when its text is fetched, so a new one has to start before the next call.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(parse_cli_args_json(std::nullopt));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  testing::internal::CaptureStdout();
  // The blank after the closing brace is deliberate: white space may follow the record, whereas
  // the "x" in the refused texts may not.
  EXPECT_EQ(parse_cli_args_json(R"({"initial_rendering_monitors":[],"immersive_assets":[]} )"),
            CliArgs{});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Parsed CLI Args: CliArgs { monitor: None, ar_device: None, fixed_row_column: None, "
            "initial_rendering_monitors: [], orvale_display_setup: None, immersive_assets: [], "
            "use_native_3dof: false "
            "}\n");

  testing::internal::CaptureStdout();
  // The missing member is noticed at the closing brace, the second character, hence column 2.
  EXPECT_FALSE(parse_cli_args_json("{}"));
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "Failed to parse CLI Args: missing field `initial_rendering_monitors` at line 1 column 2\n");
}

TEST(CliArgsDebug, Forms) {
  // The values are chosen to show each form: a present optional is wrapped in Some, a pair stands
  // in round brackets, and quotes inside a string are escaped.
  CliArgs args;
  args.ar_device = ar_driver_utils::device_kind::Remote{"0.0.0.0:4242"};
  args.fixed_row_column = std::make_pair(2, 3);
  args.orvale_display_setup = "Desk \"1\"";
  args.immersive_assets = {{"Forest", "/a/forest.glb"}};
  args.use_native_3dof = true;
  EXPECT_EQ(
      json::debug_text(args),
      R"(CliArgs { monitor: None, ar_device: Some(Remote("0.0.0.0:4242")), fixed_row_column: Some((2, 3)), )"
      R"(initial_rendering_monitors: [], orvale_display_setup: Some("Desk \"1\""), )"
      R"(immersive_assets: [ImmersiveAsset { name: "Forest", path: "/a/forest.glb" }], use_native_3dof: true })");
}

}  // namespace
