#pragma once

// One Mutter screen-cast session with one stream, from its creation to its PipeWire node; the
// session is stopped when the object goes (and by Mutter when our bus connection closes).

#include <systemd/sd-bus.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "desktop_wayland/session_bus.h"

namespace desktop_wayland {

enum class CursorMode : std::uint32_t { hidden = 0, embedded = 1 };

class ScreenCastSession {
 public:
  // A new session; `remote_desktop_session` (a RemoteDesktop session's id) links the two, and
  // then the remote-desktop session starts both.
  static std::expected<std::unique_ptr<ScreenCastSession>, std::string> create(
      SessionBus& bus, std::string_view remote_desktop_session = {});
  ~ScreenCastSession();
  ScreenCastSession(const ScreenCastSession&) = delete;
  ScreenCastSession& operator=(const ScreenCastSession&) = delete;

  // The session's one stream: a monitor by connector, a window by Mutter's id (0: the focused
  // one), or a new virtual monitor, whose size is the one its PipeWire consumer asks for.
  std::expected<void, std::string> record_monitor(std::string_view connector, CursorMode cursor);
  std::expected<void, std::string> record_window(std::uint64_t window_id, CursorMode cursor);
  std::expected<void, std::string> record_virtual(CursorMode cursor);

  // Session.Start, for a session of its own.
  std::expected<void, std::string> start();

  // Waits for the stream's PipeWire node: none when `stop` is asked first.
  std::expected<std::optional<std::uint32_t>, std::string> wait_for_node(std::stop_token stop);

  // Dispatches what the bus brought: false once Mutter closed the session, an error when the
  // bus or Mutter went away.
  std::expected<bool, std::string> alive();

  const std::string& stream_path() const { return stream_path_; }

 private:
  ScreenCastSession(SessionBus& bus, std::string session_path);
  std::expected<void, std::string> watch_stream(std::string stream_path);

  static int on_node(sd_bus_message* message, void* data, sd_bus_error*);
  static int on_closed(sd_bus_message* message, void* data, sd_bus_error*);
  static int on_owner_changed(sd_bus_message* message, void* data, sd_bus_error*);

  SessionBus& bus_;
  std::string session_path_;
  std::string stream_path_;
  sd_bus_slot* closed_slot_ = nullptr;
  sd_bus_slot* owner_slot_ = nullptr;
  sd_bus_slot* node_slot_ = nullptr;
  std::optional<std::uint32_t> node_;
  bool closed_ = false;
  bool mutter_gone_ = false;
};

}  // namespace desktop_wayland
