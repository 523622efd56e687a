/*
 * Checks that the window's base position and size grow in proportion to the screen's dpi.
 */
#include <gtest/gtest.h>

#include "runner/window_geometry.h"

namespace tarn::runner {
namespace {

TEST(WindowGeometry, ScalesBaseUnitsByTheScreenDpi) {
  struct Case {
    double dpi;
    WindowGeometry expected;
  };
  // Fractions are cut off: at 110 dpi, 1280 * 110 / 96 = 1466.67 gives 1466. A dpi of 0 counts as
  // 96.
  for (const auto& c : {Case{96, {10, 10, 1280, 720}}, Case{120, {12, 12, 1600, 900}},
                        Case{144, {15, 15, 1920, 1080}}, Case{110, {11, 11, 1466, 825}},
                        Case{0, {10, 10, 1280, 720}}}) {
    EXPECT_EQ(scaled_geometry(c.dpi), c.expected) << c.dpi;
  }
}

}  // namespace
}  // namespace tarn::runner
