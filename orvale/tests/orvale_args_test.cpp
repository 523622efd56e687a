// The command line: defaults, option forms, sub-commands and the parser's exits.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "orvale/orvale_args.h"

namespace orvale {
namespace {

// The words begin with the first argument: no program name leads them. The vector holds views, so
// the text behind them must outlive the call, as the string literals of these tests do.
std::expected<OrvaleArgs, CommandLineExit> parse(std::initializer_list<std::string_view> words) {
  return parse_orvale_args(std::vector<std::string_view>(words));
}

// For command lines that should parse. A refusal is recorded without ending the test, since ASSERT
// cannot be used in a function that returns a value, and the defaults stand in for the result. The
// streamed message, and with it error(), is evaluated just when the check fails.
OrvaleArgs parsed(std::initializer_list<std::string_view> words) {
  auto result = parse(words);
  EXPECT_TRUE(result) << "code " << result.error().code << ": " << result.error().standard_error;
  return result.value_or(OrvaleArgs{});
}

TEST(OrvaleArgs, NoArgumentsGiveTheDefaults) {
  const OrvaleArgs args = parsed({});
  EXPECT_EQ(args, OrvaleArgs{});
  // The comparison above holds whatever the defaults are, as both sides take them from the same
  // struct; these lines pin the values.
  EXPECT_FALSE(args.connect_ui);
  EXPECT_EQ(args.monitor_index, 0u);
  EXPECT_EQ(args.gpu_preference, "high");
  EXPECT_FALSE(args.use_vulkan);
  EXPECT_FALSE(args.ar_device_type);
  EXPECT_FALSE(args.server_command);
}

TEST(OrvaleArgs, EveryOptionIsRead) {
  // -c and --check-gpu stand alone, while -u, though a bool too, takes the next word as its value.
  const OrvaleArgs args = parsed({"-c",
                                  "--json",
                                  "{}",
                                  "--monitor-index=3",
                                  "-u",
                                  "true",
                                  "-g",
                                  "low",
                                  "--dxcompiler",
                                  "dxc",
                                  "--ar-device-type",
                                  "xreal",
                                  "--check-gpu",
                                  "--imu-filter",
                                  "madgwick",
                                  "--show-debug-grid",
                                  "--passthrough-mode",
                                  "--hand-tracking",
                                  "--passthrough-camera-id",
                                  "2",
                                  "--glasses-config",
                                  "{\"enable_camera_callback\":true}",
                                  "--orvale-assets",
                                  "/tmp/assets",
                                  "--basic-mode"});
  // Starts from the defaults, so comparing whole structs also catches an option that writes to a
  // field not its own. server_command stays empty, as no sub-command was given.
  OrvaleArgs expected;
  expected.connect_ui = true;
  expected.json = "{}";
  expected.monitor_index = 3;
  expected.use_vulkan = true;
  expected.gpu_preference = "low";
  expected.dxcompiler = "dxc";
  expected.ar_device_type = "xreal";
  expected.check_gpu = true;
  expected.imu_filter = "madgwick";
  expected.show_debug_grid = true;
  expected.passthrough_mode = true;
  expected.hand_tracking = true;
  expected.passthrough_camera_id = 2;
  expected.glasses_config = "{\"enable_camera_callback\":true}";
  expected.orvale_assets = "/tmp/assets";
  expected.basic_mode = true;
  EXPECT_EQ(args, expected);
}

TEST(OrvaleArgs, ShortFormsAndValuesAfterEquals) {
  EXPECT_EQ(parsed({"-j", "x"}).json, "x");
  EXPECT_EQ(parsed({"-m", "7"}).monitor_index, 7u);
  EXPECT_EQ(parsed({"--gpu-preference=low"}).gpu_preference, "low");
  // false is the default as well, so what counts here is that the form is accepted: parsed()
  // records a failure for a refused one.
  EXPECT_EQ(parsed({"--use-vulkan=false"}).use_vulkan, false);
  // 2^32 - 1, the largest 32-bit index; one more is refused in the usage errors below.
  EXPECT_EQ(parsed({"--monitor-index", "4294967295"}).monitor_index, 4294967295u);
}

TEST(OrvaleArgs, DeviceTypeAliasesSetTheSameField) {
  for (std::string_view name : {"--ar-device-type", "--ar-device", "--ar_device"}) {
    EXPECT_EQ(parsed({name, "rokid"}).ar_device_type, "rokid") << name;
  }
}

TEST(OrvaleArgs, SubCommandsWithTheirDefaultsAndOptions) {
  namespace command = server_command;
  struct Case {
    std::vector<std::string_view> words;
    ServerCommand expected;
  };
  // -12.5 is read as the value of --sensitivity despite its leading dash, 65535 is the largest
  // 16-bit port, and a port given alone leaves the host at 127.0.0.1. The plain udp row compares
  // with Udp{}, whose values the TextForms test pins.
  const std::vector<Case> cases = {
      {{"osd-controls"}, command::OsdControls{}},
      {{"mouse"}, command::Mouse{2000.0f, false, false}},
      {{"mouse", "--sensitivity", "-12.5", "--use-hid-driver", "true", "--invert", "true"},
       command::Mouse{-12.5f, true, true}},
      {{"udp"}, command::Udp{}},
      {{"udp", "--host", "10.0.0.2", "--port", "65535"}, command::Udp{{"10.0.0.2", 65535}}},
      {{"web-socket"}, command::WebSocket{{"127.0.0.1", 4242}}},
      {{"monado", "--port=5000"}, command::Monado{{"127.0.0.1", 5000}}},
  };
  for (const Case& c : cases) {
    auto result = parse_orvale_args(c.words);
    ASSERT_TRUE(result) << c.words[0] << ": " << result.error().standard_error;
    EXPECT_EQ(result->server_command, c.expected) << c.words[0];
  }
  // An option of the main command goes before the sub-command; `udp --connect-ui` is a usage error
  // below.
  const OrvaleArgs connected = parsed({"--connect-ui", "udp"});
  EXPECT_TRUE(connected.connect_ui);
  EXPECT_EQ(connected.server_command, ServerCommand{command::Udp{}});
}

TEST(OrvaleArgs, UsageErrorsExitWithTwoOnStandardError) {
  // Numbers must be plain decimals within range: a sign, a 0x prefix, a leading space or 2^32
  // makes an index fail, and 1e999 is refused like the spelled-out infinities. A bool option takes
  // the words true and false but not yes or 1, and a bare flag such as --check-gpu takes no value
  // at all.
  const std::vector<std::vector<std::string_view>> cases = {
      {"--unknown"},
      {"serve"},
      {"--use-vulkan"},
      {"--use-vulkan", "yes"},
      {"-u", "1"},
      {"--monitor-index", "-1"},
      {"--monitor-index", "4294967296"},
      {"--monitor-index", "0x10"},
      {"--monitor-index", " 1"},
      {"--passthrough-camera-id", "one"},
      {"--json"},
      {"--check-gpu=false"},
      {"mouse", "--invert"},
      {"mouse", "--sensitivity", "fast"},
      {"mouse", "--sensitivity", "nan"},
      {"mouse", "--sensitivity", "-inf"},
      {"mouse", "--sensitivity", "+infinity"},
      {"mouse", "--sensitivity", "1e999"},
      {"udp", "--port", "70000"},
      {"udp", "--port", "-1"},
      {"udp", "--connect-ui"},
      {"udp", "monado"},
      {"udp", "extra"},
  };
  for (const auto& words : cases) {
    auto result = parse_orvale_args(words);
    ASSERT_FALSE(result) << words[0] << (words.size() > 1 ? words[1] : "");
    EXPECT_EQ(result.error().code, 2) << words[0];
    EXPECT_TRUE(result.error().standard_output.empty());
    EXPECT_TRUE(result.error().standard_error.starts_with("error: "))
        << result.error().standard_error;
    EXPECT_NE(result.error().standard_error.find("Usage: orvale"), std::string::npos);
  }
  EXPECT_NE(parse({"udp", "--port", "70000"}).error().standard_error.find("70000"),
            std::string::npos);
}

TEST(OrvaleArgs, HelpAndVersionExitWithZeroOnStandardOutput) {
  struct Case {
    std::vector<std::string_view> words;
    std::string_view shown;
  };
  for (const Case& c : std::vector<Case>{{{"--help"}, "--ar-device-type"},
                                         {{"-h"}, "--ar-device-type"},
                                         {{"udp", "--help"}, "--port"}}) {
    auto result = parse_orvale_args(c.words);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, 0);
    EXPECT_TRUE(result.error().standard_error.empty());
    EXPECT_NE(result.error().standard_output.find(c.shown), std::string::npos)
        << result.error().standard_output;
  }
  // Copied into a string of its own: the parse result is a temporary that is gone after this
  // statement.
  const std::string help = parse({"--help"}).error().standard_output;
  for (std::string_view text : {"--ar-device-type", "AR device type", "Enable hand tracking",
                                "IMU filter type: plain, madgwick, mahony, fusion-ahrs",
                                "Basic Mode: hides the in-app controls menu icon", "web-socket"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
  // The aliases still parse, as tested above. This search works for the underscore form because it
  // cannot match inside "--ar-device-type"; "--ar-device" is a prefix of that name and would be
  // found.
  EXPECT_EQ(help.find("--ar_device"), std::string::npos) << "the aliases stay hidden";
  for (std::string_view flag : {"--version", "-V"}) {
    auto version = parse({flag});
    ASSERT_FALSE(version);
    EXPECT_EQ(version.error().code, 0);
    EXPECT_EQ(version.error().standard_output, "orvale 0.0.1\n");
  }
}

TEST(ServerCommand, TextForms) {
  namespace command = server_command;
  EXPECT_EQ(json::debug_text(ServerCommand{command::OsdControls{}}), "OsdControls");
  EXPECT_EQ(json::debug_text(ServerCommand{command::Udp{}}),
            "Udp { network_config: NetworkConfig { host: \"127.0.0.1\", port: 4242 } }");
  EXPECT_EQ(json::debug_text(ServerCommand{command::Mouse{}}),
            "Mouse { sensitivity: 2000.0, use_hid_driver: false, invert: false }");
  EXPECT_EQ(json::debug_text(ServerCommand{command::WebSocket{{"h", 1}}}),
            "WebSocket { network_config: NetworkConfig { host: \"h\", port: 1 } }");
}

}  // namespace
}  // namespace orvale
