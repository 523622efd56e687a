#pragma once

// Frames drawn on demand. With `WindowHostOptions::draw_on_demand` the windowed host draws a
// frame only when something asks for it, and otherwise waits (the windows keep their last
// picture). A frame is drawn when
//   - the host delivered a window or input event, or lent its windows anew;
//   - a system asked for it in `RedrawRequests` (the UI pass does while the UI shows anything);
//   - the extracted scene differs from the one last drawn (a pose, a camera, a panel moved);
//   - a texture's content changed in place (`TextureContentChanged`: a captured frame).
// Between frames the host waits for a window event, a `RedrawSignal` raised by a worker thread
// or the time an update asked for (`RedrawRequests::update_by`). Without a host that draws on
// demand every frame is drawn.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/engine.h"
#include "engine_window/extracted_frame.h"
#include "engine_window/render_frame.h"

namespace engine_window {

// Thread-safe: a worker thread's word to the host's frame loop that something for it arrived (a
// captured frame, a pose, a message); the loop then runs an update.
class RedrawSignal {
 public:
  void wake();
  // The host: whether it was woken since the last call.
  bool take();
  // The host's way to end its wait from another thread; empty while no host waits.
  void set_waker(std::function<void()> waker);

 private:
  std::mutex mutex_;
  std::function<void()> waker_;
  std::atomic<bool> woken_{false};
};

// Main world: the signal worker threads raise (RenderPlugin makes it).
struct RedrawWake {
  std::shared_ptr<RedrawSignal> signal = std::make_shared<RedrawSignal>();
};

// Main world, while a host draws on demand: what this and the next updates ask for.
struct RedrawRequests {
  using Clock = std::chrono::steady_clock;

  bool this_frame = false;  // this update's frame is drawn
  bool next_update = true;  // the next update follows without waiting (an animation)
  // The next update runs by then at the latest (a timer). Updates draw only what asks.
  std::optional<Clock::time_point> update_by;
  std::uint64_t ui_signature = 0;  // what the last UI pass drew

  void request() { this_frame = true; }
  void request_next_update() { next_update = true; }
  void update_no_later_than(Clock::time_point when) {
    update_by = update_by ? std::min(*update_by, when) : when;
  }
};

// Render world: set by the PrepareAssets systems that changed a texture's content in place (a
// new captured frame); that frame is drawn.
struct TextureContentChanged {
  bool changed = false;
};

// Render world: the scene last drawn and whether this frame is drawn.
struct DrawDecision {
  std::uint64_t scene = 0;                // this frame's
  std::optional<std::uint64_t> drawn;     // the last drawn frame's
  std::uint64_t frames_drawn_before = 0;  // FrameDrawing's count before Draw
  bool draw = true;
};

// What the extracted frame draws, as one number: views, meshes with their materials and
// transforms, lines, grid and clear colour (textures by identity, not content).
std::uint64_t scene_signature(const ExtractedFrame& frame);

// Draw, before draw_frame: whether this frame is drawn. A changed scene also asks for the next
// update at once, so an animation goes on.
void decide_draw(engine::MainWorld main, engine::Res<ExtractedFrame> frame,
                 engine::Res<FrameDrawing> drawing, engine::ResMut<TextureContentChanged> content,
                 engine::ResMut<DrawDecision> decision);
bool draw_decided(engine::Res<DrawDecision> decision);
// Present: a drawn frame becomes the last drawn one (a failed one is tried again).
void remember_drawn_frame(engine::Res<FrameDrawing> drawing, engine::ResMut<DrawDecision> decision,
                          engine::ResMut<TextureContentChanged> content);

}  // namespace engine_window
