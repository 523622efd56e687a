/*
 * Decides whether a frame has to be drawn at all. The extracted scene is hashed and compared with
 * the hash of the last frame drawn; a requested redraw or new texture content also leads to
 * drawing. decide_draw runs before drawing and remember_drawn_frame after it. RedrawSignal lets
 * other threads wake the host.
 */
#include "engine_window/redraw.h"

#include "signature.h"

namespace engine_window {
namespace {

void add_target(Signature& signature, const ViewTarget& target) {
  // The index keeps targets of different kinds apart when their values are equal.
  signature.add(target.index());
  std::visit([&](const auto& value) { signature.add(value); }, target);
}

}  // namespace

void RedrawSignal::wake() {
  // One wake-up until the host takes it: a pose source at a kilohertz posts no more events.
  if (woken_.exchange(true)) return;
  std::lock_guard lock(mutex_);
  // Called under the lock, so once set_waker returns, the old waker is no longer running.
  if (waker_) waker_();
}

bool RedrawSignal::take() {
  return woken_.exchange(false);
}

void RedrawSignal::set_waker(std::function<void()> waker) {
  std::lock_guard lock(mutex_);
  waker_ = std::move(waker);
}

std::uint64_t scene_signature(const ExtractedFrame& frame) {
  Signature signature;
  signature.add(frame.primary);
  signature.add(frame.clear_color);
  for (const ExtractedView& view : frame.views) {
    add_target(signature, view.target);
    signature.add(view.order);
    signature.add(view.camera);
    signature.add(view.clear_color);
  }
  for (const renderer::MeshDraw& draw : frame.meshes) {
    // Meshes, pipelines and textures count by address, so new pixels in the same texture leave the
    // hash as it was; TextureContentChanged covers those.
    signature.add(draw.mesh.get());
    signature.add(draw.material.pipeline.get());
    signature.add_bytes(draw.material.uniform.bytes());
    signature.add(draw.material.texture.get());
    signature.add(draw.material.second.get());
    signature.add(draw.world_from_local);
  }
  for (const renderer::GizmoLine& line : frame.lines)
    signature.add(line);
  signature.add(frame.grid.has_value());
  if (frame.grid) signature.add(*frame.grid);
  return signature.value();
}

void decide_draw(engine::MainWorld main, engine::Res<ExtractedFrame> frame,
                 engine::Res<FrameDrawing> drawing, engine::ResMut<TextureContentChanged> content,
                 engine::ResMut<DrawDecision> decision) {
  const std::uint64_t scene = scene_signature(*frame);
  const bool scene_changed = decision.read().drawn != scene;
  auto* requests = main->get_resource_mut<RedrawRequests>();
  if (requests != nullptr && scene_changed) requests->request_next_update();
  DrawDecision& made = *decision;
  made.scene = scene;
  made.frames_drawn_before = drawing->frames_drawn;
  // An app without RedrawRequests draws every frame.
  made.draw =
      requests == nullptr || requests->this_frame || content.read().changed || scene_changed;
}

bool draw_decided(engine::Res<DrawDecision> decision) {
  return decision->draw;
}

void remember_drawn_frame(engine::Res<FrameDrawing> drawing, engine::ResMut<DrawDecision> decision,
                          engine::ResMut<TextureContentChanged> content) {
  // The counter stands still when drawing failed. The old hash then stays, so the scene still
  // counts as changed and is tried again.
  if (!decision.read().draw || drawing->frames_drawn == decision.read().frames_drawn_before) return;
  decision->drawn = decision.read().scene;
  if (content.read().changed) content->changed = false;
}

}  // namespace engine_window
