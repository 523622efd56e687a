// The glasses' kind, configuration and IMU filter as the command line gives them.

#include <gtest/gtest.h>

#include "data/device_options.h"
#include "orvale/orvale_app.h"

namespace orvale {
namespace {

namespace kind = ar_driver_utils::device_kind;
namespace filter = common_kvo::imu_filter;

// Checks how the option strings in OrvaleArgs become a device kind, a glasses configuration and an
// IMU filter. The device tests turn text into an optional kind, read it back through the start-up
// line, and then settle it against the kind held in a CliArgs record. The kind and filter tables
// pair an input with its expected result, and a failing row prints its input. Unusable text is
// never an error here: it yields no kind, no configuration, or the Plain filter.
OrvaleArgs with_device(std::optional<std::string> text) {
  OrvaleArgs args;
  args.ar_device_type = std::move(text);
  return args;
}

TEST(DeviceKind, FromTheCommandLineAndTheStartUpLine) {
  struct Case {
    std::optional<std::string> text;
    std::string line;
  };
  // Bare words and JSON are matched apart: bare virtual gives None, while the same word as a
  // quoted JSON string gives Virtual. Bare remote takes a default address, and the JSON object
  // carries its own.
  const std::vector<Case> cases = {
      {std::nullopt, "Starting Orvale with AR device type: None"},
      {"xreal", "Starting Orvale with AR device type: Some(Xreal)"},
      {"virtual", "Starting Orvale with AR device type: None"},
      {"\"Virtual\"", "Starting Orvale with AR device type: Some(Virtual)"},
      {"{\"Remote\":\"127.0.0.1:4242\"}",
       "Starting Orvale with AR device type: Some(Remote(\"127.0.0.1:4242\"))"},
      {"remote", "Starting Orvale with AR device type: Some(Remote(\"0.0.0.0:4242\"))"},
      {"OpenXR", "Starting Orvale with AR device type: Some(OpenXR)"},
      {"glasses", "Starting Orvale with AR device type: None"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(startup_line(device_kind_from_args(with_device(c.text))), c.line)
        << c.text.value_or("(none)");
  }
}

TEST(DeviceKind, TheCommandLineWinsAndFillsAnEmptyRecord) {
  common_kvo::CliArgs empty;
  EXPECT_EQ(settle_device_kind(kind::Rokid{}, empty), ArDeviceType{kind::Rokid{}});
  EXPECT_EQ(empty.ar_device, ArDeviceType{kind::Rokid{}});

  // The record is written only when it held no kind, so Viture stays stored even though the call
  // returns Rokid. With no kind given, the stored one is returned.
  common_kvo::CliArgs with_kind;
  with_kind.ar_device = kind::Viture{};
  EXPECT_EQ(settle_device_kind(kind::Rokid{}, with_kind), ArDeviceType{kind::Rokid{}});
  EXPECT_EQ(with_kind.ar_device, ArDeviceType{kind::Viture{}});
  EXPECT_EQ(settle_device_kind(std::nullopt, with_kind), ArDeviceType{kind::Viture{}});

  common_kvo::CliArgs neither;
  EXPECT_EQ(settle_device_kind(std::nullopt, neither), std::nullopt);
  EXPECT_EQ(neither.ar_device, std::nullopt);
  EXPECT_TRUE(is_openxr(ArDeviceType{kind::OpenXR{}}));
  EXPECT_FALSE(is_openxr(std::nullopt));
}

TEST(GlassesConfig, ReadAsJsonOrIgnored) {
  OrvaleArgs args;
  EXPECT_EQ(glasses_config_from_args(args), std::nullopt);
  args.glasses_config =
      "{\"viture\":null,\"viture_ble\":null,\"enable_camera_callback\":true}\r\n\t ";
  GlassesConfig expected;
  expected.enable_camera_callback = true;
  EXPECT_EQ(glasses_config_from_args(args), expected);
  // Nothing, a cut-off object, text after a complete object, and a number where a boolean belongs.
  for (const char* broken : {"", "{", "{} x", "{\"enable_camera_callback\":1}"}) {
    args.glasses_config = broken;
    EXPECT_EQ(glasses_config_from_args(args), std::nullopt) << broken;
  }
}

TEST(ImuFilter, JsonFormThenTheFourWordsElsePlain) {
  struct Case {
    std::optional<std::string> text;
    ImuFilterType expected;
  };
  // The words match exactly, so Madgwick with a capital and fusion_ahrs with an underscore fall
  // back to Plain. So does JSON that lacks a field: Mahony with kp alone gets no default for the
  // other.
  const std::vector<Case> cases = {
      {std::nullopt, filter::Plain{}},
      {"plain", filter::Plain{}},
      {"madgwick", filter::Madgwick{0.025}},
      {"Madgwick", filter::Plain{}},
      {"{\"Madgwick\":{\"beta\":0.1}} \n", filter::Madgwick{0.1}},
      {"\"Plain\"", filter::Plain{}},
      {"mahony", filter::Mahony{0.5, 0.0}},
      {"fusion-ahrs", filter::FusionAhrs{0.5f, 0.0f, 10.0f, 20.0f}},
      {"fusion_ahrs", filter::Plain{}},
      {"{\"Mahony\":{\"kp\":1.0}}", filter::Plain{}},
  };
  for (const Case& c : cases) {
    OrvaleArgs args;
    args.imu_filter = c.text;
    EXPECT_EQ(imu_filter_from_args(args), c.expected) << c.text.value_or("(none)");
  }
}

}  // namespace
}  // namespace orvale
