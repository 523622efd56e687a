// Where a screen text's box goes for each anchor.

#include <gtest/gtest.h>

#include "engine_window/screen_text.h"

namespace engine_window {
namespace {

TEST(ScreenTextOrigin, EachAnchorWithItsOffset) {
  struct Case {
    ScreenAnchor anchor;
    glm::vec2 offset;
    glm::vec2 origin;  // of a 100 x 20 box in a 640 x 480 window
  };
  for (const Case& c :
       {Case{ScreenAnchor::top_left, {0, 0}, {0, 0}}, Case{ScreenAnchor::top_left, {5, 7}, {5, 7}},
        Case{ScreenAnchor::center, {0, 0}, {270, 230}},
        Case{ScreenAnchor::center, {10, -10}, {280, 220}},
        Case{ScreenAnchor::bottom_left, {50, -50}, {50, 410}}}) {
    const ScreenText text{.anchor = c.anchor, .offset = c.offset};
    EXPECT_EQ(screen_text_origin(text, {100, 20}, {640, 480}), c.origin);
  }
}

}  // namespace
}  // namespace engine_window
