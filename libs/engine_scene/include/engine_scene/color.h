#pragma once

// Colours, kept as linear RGB with alpha (what shaders blend in).

#include <glm/vec4.hpp>

namespace engine {

struct Color {
  glm::vec4 linear{1.0f};  // red, green, blue, alpha

  static constexpr Color linear_rgba(float red, float green, float blue, float alpha = 1.0f) {
    return Color{glm::vec4(red, green, blue, alpha)};
  }
  // From sRGB-encoded components in 0..1.
  static Color srgba(float red, float green, float blue, float alpha = 1.0f);
  // From OKLCH: lightness 0..1, chroma, hue in degrees.
  static Color oklcha(float lightness, float chroma, float hue_degrees, float alpha = 1.0f);

  // sRGB-encoded components in 0..1, alpha last.
  glm::vec4 to_srgba() const;

  friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kWhite = Color::linear_rgba(1, 1, 1);
inline constexpr Color kBlack = Color::linear_rgba(0, 0, 0);

}  // namespace engine
