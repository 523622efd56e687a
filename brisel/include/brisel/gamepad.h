#pragma once

// The virtual Xbox 360 pad. Linux has no virtual game pad bus here: where /dev/uinput can be
// written the pad is a uinput device with the pad's buttons and axes, otherwise a recorder that
// keeps what it was sent.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "brisel/object.h"
#include "brisel/outcome.h"
#include "native_wire/devices.h"
#include "native_wire/functions.h"

namespace brisel {

using tarn::native::VigemXboxGamepadState;

class GamepadOutput {
 public:
  virtual ~GamepadOutput() = default;
  virtual Outcome<void> send(const VigemXboxGamepadState& state) = 0;
};

// What a pad without a device was sent: every state in order, the oldest dropped past
// kKeptStates. With a record file, each state is also appended to it as one JSON line
// ({"buttons":4101,"leftTrigger":255,...}), after {"plugged":true} when the pad is made and
// before {"plugged":false} when it goes.
class GamepadRecorder final : public GamepadOutput {
 public:
  static constexpr std::size_t kKeptStates = 1024;
  explicit GamepadRecorder(std::string record_file = {});
  ~GamepadRecorder() override;
  GamepadRecorder(const GamepadRecorder&) = delete;
  GamepadRecorder& operator=(const GamepadRecorder&) = delete;

  Outcome<void> send(const VigemXboxGamepadState& state) override;
  std::deque<VigemXboxGamepadState> states() const;

 private:
  void append_line(const std::string& line);

  std::string record_file_;
  mutable std::mutex mutex_;
  std::deque<VigemXboxGamepadState> states_;
};

// A uinput pad, or the error why /dev/uinput will not make one.
Outcome<std::unique_ptr<GamepadOutput>> open_uinput_gamepad(const std::string& device_path);

class VigemService final : public Object {
 public:
  // Opens `uinput_path` when it can be written; the recorder otherwise (recording into the file
  // that BRISEL_GAMEPAD_RECORD names, when set).
  explicit VigemService(std::string uinput_path = "/dev/uinput")
      : Object(tarn::native::opaque::VigemService::name), uinput_path_(std::move(uinput_path)) {}

  // Connecting a connected pad keeps it.
  Outcome<void> connect_xbox360();
  Outcome<void> disconnect();
  bool is_connected() const;
  Outcome<void> update(const VigemXboxGamepadState& state);
  // The recorder of the connected pad, when it is one.
  const GamepadRecorder* recorder() const;

 private:
  std::string uinput_path_;
  mutable std::mutex mutex_;
  std::unique_ptr<GamepadOutput> output_;
};

template <>
struct ObjectFor<tarn::native::opaque::VigemService> {
  using type = VigemService;
};

}  // namespace brisel
