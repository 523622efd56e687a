#include "input_hooks/simulated_input.h"

#include <mutex>
#include <optional>

#include "input_hooks/xtest_connection.h"

namespace input_hooks {
namespace {

struct SharedConnection {
  std::mutex mutex;
  std::optional<XTestConnection> connection;  // none until an opening succeeded
};

// Kept until the process ends and never closed: closing after the server went would end the
// process from Xlib's error handler.
SharedConnection& shared() {
  static SharedConnection* instance = new SharedConnection;
  return *instance;
}

// The open connection, opened now when there is none; the caller holds the mutex.
std::expected<XTestConnection*, SimulateError> connection(SharedConnection& shared) {
  if (!shared.connection) {
    auto opened = XTestConnection::open();
    if (!opened) return std::unexpected(std::move(opened.error()));
    shared.connection.emplace(std::move(*opened));
  }
  return &*shared.connection;
}

}  // namespace

std::expected<void, SimulateError> simulate_input(const HookEventKind& input) {
  SharedConnection& state = shared();
  const std::scoped_lock lock(state.mutex);
  auto open = connection(state);
  if (!open) return std::unexpected(std::move(open.error()));
  return (*open)->inject(input);
}

std::expected<void, SimulateError> send_left_click() {
  if (auto pressed = simulate_input(ButtonDown{HookButton::Left}); !pressed) return pressed;
  return simulate_input(ButtonUp{HookButton::Left});
}

std::expected<void, SimulateError> send_wheel_scroll(std::int64_t delta_x, std::int64_t delta_y) {
  return simulate_input(WheelScroll{delta_x, delta_y});
}

std::optional<CursorPosition> cursor_position() {
  SharedConnection& state = shared();
  const std::scoped_lock lock(state.mutex);
  auto open = connection(state);
  if (!open) return std::nullopt;
  return (*open)->pointer_position();
}

}  // namespace input_hooks
