/*
 * Checks the corner radius and aspect that a panel's material derives from its size and an
 * optional radius, and that a material made without an image starts with no textures and no
 * cursor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugins/gpu_panel_material/gpu_panel_material.h"

namespace orvale::plugins::gpu_panel_material {
namespace {

TEST(PanelMaterial, CornerRadiusAndAspect) {
  struct Case {
    const char* what;
    glm::vec2 size;
    std::optional<float> radius;
    float expected_radius;
    float expected_aspect;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The aspect is width over height, so 3.3333335 / 1.8750001 is about 1.78, and a height of 0
  // gives 1 where the division would be infinite. A missing radius becomes 0.015, while a negative
  // one or NaN becomes 0.
  const Case cases[] = {
      {"none given", {3.3333335f, 1.8750001f}, std::nullopt, 0.015f, 3.3333335f / 1.8750001f},
      {"given", {2.0f, 1.0f}, 0.1f, 0.1f, 2.0f},
      {"negative", {1.0f, 2.0f}, -0.5f, 0.0f, 0.5f},
      {"not a number", {1.0f, 1.0f}, nan, 0.0f, 1.0f},
      {"no height", {2.0f, 0.0f}, 0.2f, 0.2f, 1.0f},
  };
  for (const Case& c : cases) {
    const GpuPanelMaterial material = panel_material(c.size, c.radius, {});
    EXPECT_FLOAT_EQ(material.params.corner_radius, c.expected_radius) << c.what;
    EXPECT_FLOAT_EQ(material.params.aspect, c.expected_aspect) << c.what;
    EXPECT_TRUE(material.textures().empty()) << "no image: the fallback is drawn";
    EXPECT_EQ(material.uniform_block().size(), 32u);
    EXPECT_LE(material.params.cursor[2], 0.0f) << "no cursor until one is reported";
  }
}

}  // namespace
}  // namespace orvale::plugins::gpu_panel_material
