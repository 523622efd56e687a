#pragma once

// Text laid over the primary window: drawn in the UI pass on the UI's foreground, with its
// fonts, for every entity with a ScreenText that is not hidden (`engine::Visibility`).

#include <string>

#include <glm/vec2.hpp>

#include "engine/engine.h"
#include "engine_scene/scene.h"

namespace engine_window {

// The point of the window and of the text's box that are put together.
enum class ScreenAnchor { top_left, center, bottom_left };

struct ScreenText {
  std::string text;    // UTF-8, lines split at '\n'
  float size = 16.0f;  // the line height, logical pixels
  engine::Color color = engine::kWhite;
  ScreenAnchor anchor = ScreenAnchor::top_left;
  glm::vec2 offset{0.0f};  // logical pixels from the anchor: x to the right, y down
};

// The top-left corner of a text box of `box` size in a window of `window` size.
glm::vec2 screen_text_origin(const ScreenText& text, glm::vec2 box, glm::vec2 window);

// UiPass (added by UiPlugin): draws the texts.
void draw_screen_texts(engine::Query<const ScreenText&, const engine::Visibility*> texts);

}  // namespace engine_window
