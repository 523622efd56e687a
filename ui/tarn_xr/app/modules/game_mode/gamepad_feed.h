#pragma once

// The way states reach the virtual pad: in arrival order, one bridge call in flight. Connect and
// disconnect go through the same queue, so a disconnect never overtakes its connect. At most
// kQueuedStates states wait; past that the oldest waiting state is dropped (logged, counted).
// The feed lives while calls are in flight, so a disconnect sent by a closing screen still ends.

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <variant>

#include "app/modules/game_mode/gamepad_udp_server.h"
#include "native_bridge/handles.h"
#include "native_bridge/native_lib_api.h"

namespace tarn::app {

class GamepadFeed : public std::enable_shared_from_this<GamepadFeed> {
 public:
  static constexpr std::size_t kQueuedStates = 64;
  // The connect's outcome: the error's text when the pad could not be plugged in.
  using Connected = std::function<void(std::expected<void, QString>)>;
  using Done = std::function<void()>;

  // The pad's handle is asked for at each call: the host makes it while it starts.
  using PadHandle = std::function<native::VigemServiceImpl()>;
  static std::shared_ptr<GamepadFeed> make(native::NativeLibApi& native, PadHandle pad);

  void connect(Connected done);
  // Asks whether the pad is plugged in, then sets its report; a pad that is not is left alone.
  void update(const native::VigemXboxGamepadState& state);
  void disconnect(Done done = {});

 private:
  struct Connect {
    Connected done;
  };
  struct Update {
    native::VigemXboxGamepadState state;
  };
  struct Disconnect {
    Done done;
  };
  using Step = std::variant<Connect, Update, Disconnect>;

  GamepadFeed(native::NativeLibApi& native, PadHandle pad)
      : native_(native), pad_(std::move(pad)) {}

  void push(Step step);
  void run_next();
  void run(Connect step);
  void run(const Update& step);
  void run(Disconnect step);
  void finished();

  native::NativeLibApi& native_;
  PadHandle pad_;
  std::deque<Step> queue_;
  std::size_t queued_states_ = 0;
  bool in_flight_ = false;
  ThrottledLog dropped_{QStringLiteral("older states: the virtual pad falls behind")};
};

}  // namespace tarn::app
