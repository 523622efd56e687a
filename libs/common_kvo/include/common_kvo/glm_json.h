#pragma once

// JSON and debug forms of the GLM vectors and quaternions the records carry: an array of exactly
// N numbers read as 32-bit floats ("a sequence of 3 f32 values"); a quaternion as x, y, z, w.

#include <cstddef>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "json/json.h"

namespace common_kvo::detail {

template <class T, std::size_t N>
struct FloatComponentsCodec {
  static json::Result<void> read(json::Reader& r, T& out) {
    static const std::string expected = "a sequence of " + std::to_string(N) + " f32 values";
    return json::detail::read_fixed_array<N>(r, expected, [&](std::size_t i) {
      return json::Codec<float>::read(r, out[static_cast<int>(i)]);
    });
  }
  static void write(json::Writer& w, const T& value) {
    w.begin_array();
    for (std::size_t i = 0; i < N; ++i)
      w.f32(value[static_cast<int>(i)]);
    w.end_array();
  }
  static void debug(std::string& out, const T& value) {
    out += '[';
    for (std::size_t i = 0; i < N; ++i) {
      if (i > 0) out += ", ";
      json::append_debug_float(out, value[static_cast<int>(i)]);
    }
    out += ']';
  }
};

}  // namespace common_kvo::detail

// glm::quat indexes its components x, y, z, w.
template <>
struct json::Codec<glm::vec3> : common_kvo::detail::FloatComponentsCodec<glm::vec3, 3> {};
template <>
struct json::Codec<glm::quat> : common_kvo::detail::FloatComponentsCodec<glm::quat, 4> {};
