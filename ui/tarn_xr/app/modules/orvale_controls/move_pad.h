#pragma once

// The hold-to-move pad: six buttons whose held flags add up to a camera move, sent at once and
// then on every tick of a repeat while any axis is non-zero, and one (0, 0, 0) when it stops.

#include <array>
#include <functional>

namespace tarn::app {

// Cross: top, lower middle, lower left, lower right; column: upper, lower.
enum class MoveButton { top, bottom, left, right, up, down };

struct MoveVector {
  double x = 0, y = 0, z = 0;
  bool operator==(const MoveVector&) const = default;
  bool is_zero() const { return x == 0 && y == 0 && z == 0; }
};

class MovePad {
 public:
  static constexpr int kRepeatMs = 33;
  using Send = std::function<void(MoveVector)>;
  // Starts calling `tick` every kRepeatMs, or stops doing so.
  struct Repeat {
    std::function<void(std::function<void()> tick)> start;
    std::function<void()> stop;
  };

  // `send` is called only while `linked` says the engine is connected.
  MovePad(Send send, std::function<bool()> linked, Repeat repeat);

  void press(MoveButton button) { hold(button, true); }
  void release(MoveButton button) { hold(button, false); }
  // Ends the repeat and forgets every held button; sends (0, 0, 0) when the pad was moving or
  // `force_zero`.
  void stop(bool force_zero);

  const MoveVector& vector() const { return vector_; }
  bool repeating() const { return repeating_; }

 private:
  void hold(MoveButton button, bool held);
  void send_input();

  Send send_;
  std::function<bool()> linked_;
  Repeat repeat_;
  std::array<bool, 6> held_{};
  MoveVector vector_;
  bool repeating_ = false;
};

}  // namespace tarn::app
