/*
 * Turns the cursor state of each capture into what its panel's shader needs: a rectangle in
 * texture coordinates and a picture. apply_cursor_states runs over the registry, and cursor_shown
 * in each entry remembers which picture was converted last. A state that only moves the cursor
 * therefore rewrites the rectangle and leaves the pixels alone.
 */
#include "plugins/gpu_capture/cursor_overlay.h"

#include <cstddef>
#include <memory>

namespace orvale::plugins::gpu_capture {

std::array<float, 4> cursor_rectangle(const desktop::CursorImage* image,
                                      const std::optional<desktop::CursorPlace>& place) {
  // A frame size of zero would divide by zero below; the zero width returned instead draws no
  // cursor.
  if (image == nullptr || image->width == 0 || image->height == 0 || !place ||
      place->frame_width == 0 || place->frame_height == 0) {
    return {0.0f, 0.0f, 0.0f, 0.0f};
  }
  const auto frame_width = static_cast<float>(place->frame_width);
  const auto frame_height = static_cast<float>(place->frame_height);
  // The place is where the hot spot lies, so the picture starts that much further left and up: x
  // 960 with hot_x 10 in a frame 1920 wide gives 950 / 1920, about 0.495.
  return {static_cast<float>(place->x - image->hot_x) / frame_width,
          static_cast<float>(place->y - image->hot_y) / frame_height,
          static_cast<float>(image->width) / frame_width,
          static_cast<float>(image->height) / frame_height};
}

engine::Image cursor_picture(const desktop::CursorImage& image) {
  engine::Image picture{image.width, image.height, engine::ImageFormat::bgra8_unorm, {}};
  picture.pixels.resize(image.argb.size() * 4);
  for (std::size_t i = 0; i < image.argb.size(); ++i) {
    const std::uint32_t texel = image.argb[i];
    // Shifting takes the lowest byte first whatever the host's byte order: 0x80402010 is stored as
    // 10, 20, 40, 80.
    picture.pixels[i * 4 + 0] = static_cast<std::uint8_t>(texel);
    picture.pixels[i * 4 + 1] = static_cast<std::uint8_t>(texel >> 8);
    picture.pixels[i * 4 + 2] = static_cast<std::uint8_t>(texel >> 16);
    picture.pixels[i * 4 + 3] = static_cast<std::uint8_t>(texel >> 24);
  }
  return picture;
}

void apply_cursor_states(engine::ResMut<GpuCaptureRegistry> registry,
                         engine::ResMut<engine::Assets<GpuPanelMaterial>> materials,
                         engine::ResMut<engine::Assets<engine::Image>> images,
                         std::optional<engine::ResMut<engine_window::RedrawRequests>> redraw) {
  for (std::size_t i = 0; i < registry.read().entries.size(); ++i) {
    const std::shared_ptr<CursorSlot>& slot = registry.read().entries[i].cursor;
    std::optional<desktop::CursorState> state = slot ? slot->take() : std::nullopt;
    if (!state) continue;
    GpuCaptureEntry& entry = registry->entries[i];
    GpuPanelMaterial* material = materials->get_mut(entry.material);
    if (material == nullptr) continue;
    // Pointers are compared, not pixels; a state without a picture keeps the last one.
    if (state->image && state->image != entry.cursor_shown) {
      entry.cursor_shown = state->image;
      if (!entry.cursor_image.is_valid()) {
        entry.cursor_image = images->add(cursor_picture(*state->image));
      } else if (engine::Image* shown = images->get_mut(entry.cursor_image)) {
        *shown = cursor_picture(*state->image);
      }
    }
    // The remembered picture is used because a pure move may carry none, yet its size and hot spot
    // are still needed.
    material->params.cursor = cursor_rectangle(entry.cursor_shown.get(), state->place);
    material->images[1] = entry.cursor_image;
    if (redraw) (*redraw)->request();
  }
}

}  // namespace orvale::plugins::gpu_capture
