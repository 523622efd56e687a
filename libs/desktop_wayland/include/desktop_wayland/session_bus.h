#pragma once

// One connection to the D-Bus session bus, for one thread (sd-bus connections are not shared
// between threads). Mutter's interfaces are reached through it.

#include <chrono>
#include <expected>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

struct sd_bus;

namespace desktop_wayland {

class SessionBus {
 public:
  // The bus of DBUS_SESSION_BUS_ADDRESS.
  static std::expected<std::unique_ptr<SessionBus>, std::string> open();

  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  sd_bus* get() const { return bus_; }

  // Whether some connection owns the well-known name now.
  bool has_owner(std::string_view name) const;

  // Dispatches every message that has arrived, then waits at most `slice` for more; false when
  // the connection is lost.
  bool process(std::chrono::milliseconds slice);

 private:
  explicit SessionBus(sd_bus* bus) : bus_(bus) {}

  sd_bus* bus_;
};

}  // namespace desktop_wayland
