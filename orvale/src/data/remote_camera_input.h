#pragma once

// Camera movement sent by the UI host.

#include <glm/vec3.hpp>

namespace orvale::data {

struct RemoteCameraInput {
  glm::vec3 movement{0.0f};
  float received_at = 0.0f;  // elapsed seconds of the frame clock when it was handled
};

}  // namespace orvale::data
