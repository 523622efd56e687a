/*
 * Tests one series of measurements with its bounded history, average and smoothed value, and then
 * the store that finds series by path. The constructor arguments are path, suffix, history length
 * and smoothing factor.
 */
#include "engine/diagnostics.h"

#include <limits>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Diagnostic, ASeriesWithoutMeasurementsHasNoFigures) {
  Diagnostic fps("fps", "", 120, 2.0 / 121.0);
  EXPECT_FALSE(fps.value());
  EXPECT_FALSE(fps.average());
  EXPECT_FALSE(fps.smoothed());
}

TEST(Diagnostic, KeepsItsHistoryAndAveragesWhatItKeeps) {
  Diagnostic series("frame_time", "ms", 3, 0.5);
  for (double v : {1.0, 2.0, 3.0, 10.0})
    series.add_measurement(v);
  // A history of 3 drops the oldest value, so the average is (2 + 3 + 10) / 3 = 5. The smoothed
  // value still carries the dropped 1.
  EXPECT_EQ(series.history(), (std::vector<double>{2.0, 3.0, 10.0}));
  EXPECT_EQ(series.value(), 10.0);
  EXPECT_DOUBLE_EQ(*series.average(), 5.0);
  // 1, then 1.5, 2.25, 6.125: half of each new measurement.
  EXPECT_DOUBLE_EQ(*series.smoothed(), 6.125);
}

TEST(Diagnostic, NonFiniteMeasurementsAreNotKept) {
  Diagnostic series("process/cpu_usage", "%", 4, 2.0 / 121.0);
  series.add_measurement(std::numeric_limits<double>::quiet_NaN());
  series.add_measurement(std::numeric_limits<double>::infinity());
  EXPECT_FALSE(series.value());
  // The first measurement kept becomes the smoothed value as it is, so exactly 12 shows that the
  // two before it left no trace.
  series.add_measurement(12.0);
  EXPECT_EQ(series.smoothed(), 12.0);
  EXPECT_EQ(series.history().size(), 1u);
}

TEST(Diagnostic, AnUnusableHistoryOrFactorStillKeepsTheLatest) {
  // A factor of 0 taken literally would leave the smoothed value at 1; here it follows the latest,
  // 4, and a history length of 0 keeps one entry.
  for (double factor : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    Diagnostic series("x", "", 0, factor);
    series.add_measurement(1.0);
    series.add_measurement(4.0);
    EXPECT_EQ(series.history().size(), 1u);
    EXPECT_EQ(series.smoothed(), 4.0) << factor;
  }
}

TEST(DiagnosticsStore, SeriesAreFoundByPath) {
  DiagnosticsStore store;
  store.add({"fps", "", 120, 2.0 / 121.0});
  store.add({"entity_count", "", 120, 2.0 / 121.0});
  EXPECT_EQ(store.get("missing"), nullptr);
  ASSERT_NE(store.get("fps"), nullptr);
  EXPECT_TRUE(store.add_measurement("fps", 60.0));
  // An unknown path is reported by the return value and creates no series, as the size below
  // confirms.
  EXPECT_FALSE(store.add_measurement("missing", 1.0));
  EXPECT_EQ(store.get("fps")->value(), 60.0);
  EXPECT_FALSE(store.get("entity_count")->value());
  // A second registration under a path keeps the first with its measurements.
  store.add({"fps", "Hz", 5, 1.0});
  EXPECT_EQ(store.get("fps")->value(), 60.0);
  EXPECT_EQ(store.get("fps")->suffix(), "");
  EXPECT_EQ(store.size(), 2u);
}

}  // namespace
}  // namespace engine
