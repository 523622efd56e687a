/*
 * Checks which diagnostics the system info overlay lists, and the text `diagnostic_value_text`
 * makes from a store's samples, an entry's statistic and its precision.
 */
#include "data/diagnostics_rows.h"

#include <gtest/gtest.h>

namespace orvale::data {
namespace {

TEST(DiagnosticsRows, TheSystemInfoOverlayListsSevenPathsInOrder) {
  const DiagnosticsOverlayDescription overlay = system_info_overlay();
  EXPECT_EQ(overlay.title, "Diagnostics");
  std::vector<std::string> paths;
  for (const auto& entry : overlay.entries) {
    paths.push_back(entry.path);
    // The entity count is a whole number; the other figures get one decimal.
    EXPECT_EQ(entry.precision, entry.path == "entity_count" ? 0u : 1u) << entry.path;
  }
  EXPECT_EQ(paths,
            (std::vector<std::string>{"fps", "frame_time", "process/cpu_usage", "process/mem_usage",
                                      "system/cpu_usage", "system/mem_usage", "entity_count"}));
}

TEST(DiagnosticsRows, ValueTexts) {
  engine::DiagnosticsStore store;
  store.add({"frame_time", "ms", 120, 0.5});
  store.add({"entity_count", "", 120, 0.5});
  store.add({"process/mem_usage", "MiB", 120, 0.5});
  // Samples 16 and 17 give 16.5 for both the smoothed and the average case, but 17 for the latest.
  store.add_measurement("frame_time", 16.0);
  store.add_measurement("frame_time", 17.0);
  store.add_measurement("entity_count", 42.0);
  using enum DiagnosticStatistic;
  struct Case {
    DiagnosticsOverlayEntry entry;
    const char* text;
  };
  // A path not in the store reads "Missing" with no unit. One that is there without samples still
  // gets its unit, hence "No sampleMiB".
  for (const Case& c :
       {Case{{"fps", 1, Smoothed}, "Missing"}, Case{{"frame_time", 1, Smoothed}, "16.5ms"},
        Case{{"frame_time", 2, Average}, "16.50ms"}, Case{{"frame_time", 0, Latest}, "17ms"},
        Case{{"entity_count", 0, Latest}, "42"},
        Case{{"process/mem_usage", 1, Smoothed}, "No sampleMiB"}}) {
    EXPECT_EQ(diagnostic_value_text(store, c.entry), c.text) << c.entry.path;
  }
}

}  // namespace
}  // namespace orvale::data
