/*
 * Writes generated records as JSON and reads them back, expecting each one to come out equal. The
 * tests only name a record type and pass a lambda that draws it from the generator; the shared
 * template does the looping, in both layouts, and the comparing.
 */
#include <gtest/gtest.h>

#include "record_generator.h"

namespace {

template <class T, class Make>
void expect_round_trips(Make make) {
  record_generator::Generator gen(2024);
  for (int i = 0; i < 300; ++i) {
    const T value = make(gen);
    for (auto layout : {json::Layout::Compact, json::Layout::Pretty}) {
      const std::string text = json::to_json(value, layout);
      auto back = json::from_json<T>(text);
      // Asserted before the dereference below. A failed assertion leaves this function but not the
      // calling test, so a test with two calls still runs the second.
      ASSERT_TRUE(back) << back.error().text() << "\n" << text;
      ASSERT_EQ(*back, value) << text;
    }
  }
}

TEST(RoundTrip, StartUpRecords) {
  expect_round_trips<common_kvo::CliArgs>([](auto& gen) { return gen.cli_args(); });
}

TEST(RoundTrip, DisplaySetups) {
  expect_round_trips<common_kvo::OrvaleDisplaySetup>([](auto& gen) { return gen.display_setup(); });
}

TEST(RoundTrip, GlassesStatesAndUpdates) {
  expect_round_trips<common_kvo::GlassStatePersistent>([](auto& gen) { return gen.glass_state(); });
  expect_round_trips<common_kvo::GlassesSettingsUpdate>(
      [](auto& gen) { return gen.glasses_settings_update(); });
}

TEST(RoundTrip, TrackingBridgeCommandsAndEvents) {
  expect_round_trips<common_kvo::FusionCommand>([](auto& gen) { return gen.fusion_command(); });
  expect_round_trips<common_kvo::FusionEvent>([](auto& gen) { return gen.fusion_event(); });
}

}  // namespace
