#pragma once

// The colour every frame starts from, in linear components.

#include <glm/vec4.hpp>

namespace orvale::data {

struct ClearColor {
  glm::vec4 linear{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace orvale::data
