/*
 * Builds colours from sRGB or OKLCH input as linear light and converts them back to sRGB on the
 * way out. Alpha passes through unchanged in each conversion.
 */
#include "engine_scene/color.h"

#include <cmath>

#include <glm/trigonometric.hpp>

namespace engine {

namespace {
float srgb_to_linear(float value) {
  // The sRGB curve is a straight line near black and a power above it; 0.5 comes out at about
  // 0.214. `linear_to_srgb` is the inverse, so the constants of the two must stay paired.
  return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}
float linear_to_srgb(float value) {
  return value <= 0.0031308f ? value * 12.92f : 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}
}  // namespace

Color Color::srgba(float red, float green, float blue, float alpha) {
  return linear_rgba(srgb_to_linear(red), srgb_to_linear(green), srgb_to_linear(blue), alpha);
}

// OKLCH -> OKLab -> LMS (cubed) -> linear sRGB, with Björn Ottosson's published matrices.
Color Color::oklcha(float lightness, float chroma, float hue_degrees, float alpha) {
  const float hue = glm::radians(hue_degrees);
  const float a = chroma * std::cos(hue);
  const float b = chroma * std::sin(hue);
  const float l = lightness + 0.3963377774f * a + 0.2158037573f * b;
  const float m = lightness - 0.1055613458f * a - 0.0638541728f * b;
  const float s = lightness - 0.0894841775f * a - 1.2914855480f * b;
  const float l3 = l * l * l;
  const float m3 = m * m * m;
  const float s3 = s * s * s;
  // Strong chroma can fall outside the sRGB gamut; the components below 0 or above 1 are passed on
  // unclamped.
  return linear_rgba(4.0767416621f * l3 - 3.3077115913f * m3 + 0.2309699292f * s3,
                     -1.2684380046f * l3 + 2.6097574011f * m3 - 0.3413193965f * s3,
                     -0.0041960863f * l3 - 0.7034186147f * m3 + 1.7076147010f * s3, alpha);
}

glm::vec4 Color::to_srgba() const {
  return {linear_to_srgb(linear.r), linear_to_srgb(linear.g), linear_to_srgb(linear.b), linear.a};
}

}  // namespace engine
