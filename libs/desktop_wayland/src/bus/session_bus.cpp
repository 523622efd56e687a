#include "desktop_wayland/session_bus.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <string>

#include "bus/calls.h"

namespace desktop_wayland {

std::expected<std::unique_ptr<SessionBus>, std::string> SessionBus::open() {
  sd_bus* bus = nullptr;
  if (int r = sd_bus_open_user(&bus); r < 0) {
    return std::unexpected("cannot reach the session bus: " + bus::errno_text(r));
  }
  return std::unique_ptr<SessionBus>(new SessionBus(bus));
}

SessionBus::~SessionBus() {
  sd_bus_flush_close_unref(bus_);
}

bool SessionBus::has_owner(std::string_view name) const {
  const std::string owned(name);
  auto reply = bus::call(
      bus_,
      {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner"},
      "s", owned.c_str());
  int has = 0;
  return reply && sd_bus_message_read(reply->get(), "b", &has) >= 0 && has != 0;
}

bool SessionBus::process(std::chrono::milliseconds slice) {
  for (;;) {
    const int r = sd_bus_process(bus_, nullptr);
    if (r < 0) return false;
    if (r == 0) break;
  }
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(slice);
  const int r = sd_bus_wait(bus_, static_cast<std::uint64_t>(micros.count()));
  return r >= 0 || r == -EINTR;
}

}  // namespace desktop_wayland
