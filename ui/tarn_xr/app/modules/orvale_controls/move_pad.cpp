/*
 * Turns the held buttons into one step of -1, 0 or 1 per axis: left and up held give (1, 0, 1).
 * Presses, releases and ticks all send through `send_input`, which drops the vector while
 * unlinked.
 */
#include "app/modules/orvale_controls/move_pad.h"

#include <utility>

namespace tarn::app {

MovePad::MovePad(Send send, std::function<bool()> linked, Repeat repeat)
    : send_(std::move(send)), linked_(std::move(linked)), repeat_(std::move(repeat)) {}

void MovePad::hold(MoveButton button, bool held) {
  held_[static_cast<std::size_t>(button)] = held;
  auto held_value = [&](MoveButton b) { return held_[static_cast<std::size_t>(b)] ? 1.0 : 0.0; };
  const MoveVector next{held_value(MoveButton::left) - held_value(MoveButton::right),
                        held_value(MoveButton::bottom) - held_value(MoveButton::top),
                        held_value(MoveButton::up) - held_value(MoveButton::down)};
  // Opposite buttons cancel out: the pad stops and forgets both.
  if (next.is_zero()) return stop(false);
  vector_ = next;
  // A further button only changes `vector_`; the running repeat picks it up.
  if (!repeating_) {
    repeating_ = true;
    repeat_.start([this] { send_input(); });
  }
  send_input();
}

void MovePad::stop(bool force_zero) {
  // Read before the reset below, so a second release sends no second zero.
  const bool was_moving = !vector_.is_zero();
  if (repeating_) {
    repeating_ = false;
    repeat_.stop();
  }
  held_ = {};
  vector_ = {};
  if (was_moving || force_zero) send_input();
}

void MovePad::send_input() {
  if (linked_ && linked_()) send_(vector_);
}

}  // namespace tarn::app
