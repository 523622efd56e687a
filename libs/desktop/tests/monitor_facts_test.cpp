#include "monitors/monitor_facts.h"

#include <gtest/gtest.h>

#include <string>

namespace desktop::monitor_facts {
namespace {

// A 128-byte EDID block with the given 13-byte text in a descriptor of the given tag.
std::string edid_with_descriptor(std::size_t slot, unsigned char tag, std::string text) {
  std::string edid(128, '\0');
  edid.replace(0, 8, std::string("\x00\xff\xff\xff\xff\xff\xff\x00", 8));
  std::size_t offset = 54 + slot * 18;
  edid[offset + 3] = static_cast<char>(tag);
  text.resize(13, ' ');
  edid.replace(offset + 5, 13, text);
  return edid;
}

TEST(EdidMonitorName, ReadsTheNameDescriptor) {
  struct Case {
    std::string edid;
    std::optional<std::string> name;
  };
  std::string timing_first = edid_with_descriptor(2, 0xfc, "DELL U2720Q\n");
  timing_first[54] = 0x3a;  // a detailed timing in the first slot
  const Case cases[] = {
      {edid_with_descriptor(0, 0xfc, "DELL U2720Q\n"), "DELL U2720Q"},
      {timing_first, "DELL U2720Q"},
      {edid_with_descriptor(1, 0xfc, "  LG\x01TV  "), "LGTV"},
      {edid_with_descriptor(0, 0xff, "SERIAL123\n"), std::nullopt},  // a serial number only
      {edid_with_descriptor(0, 0xfc, "\n"), std::nullopt},
      {edid_with_descriptor(0, 0xfc, "DELL").substr(0, 100), std::nullopt},  // cut short
      {std::string(128, '\0'), std::nullopt},                                // no header
  };
  for (const auto& c : cases)
    EXPECT_EQ(edid_monitor_name(c.edid), c.name) << c.edid.substr(59);
}

TEST(ScaleFromResources, IsXftDpiOverNinetySix) {
  struct Case {
    const char* resources;
    float scale;
  };
  const Case cases[] = {
      {"", 1.0f},
      {"Xft.dpi:\t144\n", 1.5f},
      {"Xcursor.size:\t24\nXft.dpi:\t120.0\nXft.hinting:\t1\n", 1.25f},
      {"Xft.dpi: 192", 2.0f},
      {"Xft.dpi:\tlarge\n", 1.0f},
      {"Xft.dpi:\t0\n", 1.0f},
      {"Xft.dpi:\t1e9\n", 1.0f},
      {"*Xft.dpi:\t144\n", 1.0f},  // a pattern, not the resource itself
  };
  for (const auto& c : cases)
    EXPECT_EQ(scale_from_resources(c.resources), c.scale) << c.resources;
}

TEST(RefreshRate, IsWholeHertzOfTheModeLine) {
  EXPECT_EQ(refresh_rate(148500000, 2200, 1125, 0), 60.0f);
  EXPECT_EQ(refresh_rate(148352000, 2200, 1125, 0), 60.0f);  // 59.94 Hz
  EXPECT_EQ(refresh_rate(241500000, 2720, 1481, 0), 60.0f);
  EXPECT_EQ(refresh_rate(74250000, 2200, 1125, 0x10), 60.0f);   // interlaced
  EXPECT_EQ(refresh_rate(148500000, 2200, 1125, 0x20), 30.0f);  // double scan
  EXPECT_EQ(refresh_rate(0, 0, 0, 0), 0.0f);                    // Xvfb's modes
}

TEST(RotationDegrees, FollowsTheRotationBits) {
  EXPECT_EQ(rotation_degrees(1), 0.0f);
  EXPECT_EQ(rotation_degrees(2), 90.0f);
  EXPECT_EQ(rotation_degrees(4), 180.0f);
  EXPECT_EQ(rotation_degrees(8), 270.0f);
  EXPECT_EQ(rotation_degrees(2 | 16), 90.0f);  // reflected in x
}

TEST(MonitorId, IsStablePerOutputAndNeverAnXResource) {
  EXPECT_EQ(monitor_id("HDMI-1"), monitor_id(std::string("HDMI-") + "1"));
  EXPECT_NE(monitor_id("HDMI-1"), monitor_id("HDMI-2"));
  EXPECT_NE(monitor_id("DP-1"), monitor_id("DP-2"));
  for (const char* name : {"", "screen", "eDP-1", "DisplayPort-0"}) {
    EXPECT_GE(monitor_id(name), 0x80000000u) << name;
  }
}

}  // namespace
}  // namespace desktop::monitor_facts
