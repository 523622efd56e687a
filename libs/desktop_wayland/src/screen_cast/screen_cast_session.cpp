#include "screen_cast/screen_cast_session.h"

#include <chrono>

#include "bus/calls.h"

namespace desktop_wayland {
namespace {

constexpr const char* screen_cast_name = "org.gnome.Mutter.ScreenCast";
constexpr const char* session_interface = "org.gnome.Mutter.ScreenCast.Session";
constexpr std::chrono::milliseconds wait_slice{100};

std::expected<std::string, std::string> read_path(std::expected<bus::Message, std::string> reply) {
  if (!reply) return std::unexpected(reply.error());
  const char* path = nullptr;
  if (int r = sd_bus_message_read(reply->get(), "o", &path); r < 0) {
    return std::unexpected("a malformed reply: " + bus::errno_text(r));
  }
  return std::string(path);
}

}  // namespace

std::expected<std::unique_ptr<ScreenCastSession>, std::string> ScreenCastSession::create(
    SessionBus& bus, std::string_view remote_desktop_session) {
  const bus::Method create_session{screen_cast_name, "/org/gnome/Mutter/ScreenCast",
                                   screen_cast_name, "CreateSession"};
  const std::string linked(remote_desktop_session);
  auto path = linked.empty()
                  ? read_path(bus::call(bus.get(), create_session, "a{sv}", 0))
                  : read_path(bus::call(bus.get(), create_session, "a{sv}", 1,
                                        "remote-desktop-session-id", "s", linked.c_str()));
  if (!path) return std::unexpected("cannot make a screen cast: " + path.error());
  std::unique_ptr<ScreenCastSession> session(new ScreenCastSession(bus, std::move(*path)));
  int r = sd_bus_match_signal(bus.get(), &session->closed_slot_, nullptr,
                              session->session_path_.c_str(), session_interface, "Closed",
                              &ScreenCastSession::on_closed, session.get());
  if (r >= 0) {
    const std::string rule = std::string("type='signal',sender='org.freedesktop.DBus',") +
                             "member='NameOwnerChanged',arg0='" + screen_cast_name + "'";
    r = sd_bus_add_match(bus.get(), &session->owner_slot_, rule.c_str(),
                         &ScreenCastSession::on_owner_changed, session.get());
  }
  if (r < 0) return std::unexpected("cannot watch the screen cast: " + bus::errno_text(r));
  return session;
}

ScreenCastSession::ScreenCastSession(SessionBus& bus, std::string session_path)
    : bus_(bus), session_path_(std::move(session_path)) {}

ScreenCastSession::~ScreenCastSession() {
  sd_bus_slot_unref(node_slot_);
  sd_bus_slot_unref(owner_slot_);
  sd_bus_slot_unref(closed_slot_);
  if (!closed_ && !mutter_gone_) {
    (void)bus::call(bus_.get(),
                    {screen_cast_name, session_path_.c_str(), session_interface, "Stop"}, "");
  }
}

std::expected<void, std::string> ScreenCastSession::watch_stream(std::string stream_path) {
  stream_path_ = std::move(stream_path);
  const int r = sd_bus_match_signal(bus_.get(), &node_slot_, nullptr, stream_path_.c_str(),
                                    "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded",
                                    &ScreenCastSession::on_node, this);
  if (r < 0) return std::unexpected("cannot watch the stream: " + bus::errno_text(r));
  return {};
}

std::expected<void, std::string> ScreenCastSession::record_monitor(std::string_view connector,
                                                                   CursorMode cursor) {
  const std::string name(connector);
  auto path = read_path(bus::call(
      bus_.get(), {screen_cast_name, session_path_.c_str(), session_interface, "RecordMonitor"},
      "sa{sv}", name.c_str(), 1, "cursor-mode", "u", static_cast<std::uint32_t>(cursor)));
  if (!path) return std::unexpected("cannot record monitor " + name + ": " + path.error());
  return watch_stream(std::move(*path));
}

std::expected<void, std::string> ScreenCastSession::record_window(std::uint64_t window_id,
                                                                  CursorMode cursor) {
  const bus::Method record{screen_cast_name, session_path_.c_str(), session_interface,
                           "RecordWindow"};
  const auto mode = static_cast<std::uint32_t>(cursor);
  auto path = window_id == 0
                  ? read_path(bus::call(bus_.get(), record, "a{sv}", 1, "cursor-mode", "u", mode))
                  : read_path(bus::call(bus_.get(), record, "a{sv}", 2, "window-id", "t", window_id,
                                        "cursor-mode", "u", mode));
  if (!path) {
    return std::unexpected("cannot record window " + std::to_string(window_id) + ": " +
                           path.error());
  }
  return watch_stream(std::move(*path));
}

std::expected<void, std::string> ScreenCastSession::record_virtual(CursorMode cursor) {
  auto path = read_path(bus::call(
      bus_.get(), {screen_cast_name, session_path_.c_str(), session_interface, "RecordVirtual"},
      "a{sv}", 1, "cursor-mode", "u", static_cast<std::uint32_t>(cursor)));
  if (!path) return std::unexpected("cannot make a virtual monitor: " + path.error());
  return watch_stream(std::move(*path));
}

std::expected<void, std::string> ScreenCastSession::start() {
  auto started = bus::call(
      bus_.get(), {screen_cast_name, session_path_.c_str(), session_interface, "Start"}, "");
  if (!started) return std::unexpected("cannot start the screen cast: " + started.error());
  return {};
}

std::expected<std::optional<std::uint32_t>, std::string> ScreenCastSession::wait_for_node(
    std::stop_token stop) {
  while (!node_ && !stop.stop_requested()) {
    auto going = alive();
    if (!going) return std::unexpected(going.error());
    if (!*going) return std::unexpected("Mutter closed the screen cast before its stream began");
    if (node_) break;
    if (!bus_.process(wait_slice)) return std::unexpected("the session bus was lost");
  }
  return node_;
}

std::expected<bool, std::string> ScreenCastSession::alive() {
  if (!bus_.process(std::chrono::milliseconds{0})) {
    return std::unexpected("the session bus was lost");
  }
  if (mutter_gone_) return std::unexpected("Mutter left the session bus");
  return !closed_;
}

int ScreenCastSession::on_node(sd_bus_message* message, void* data, sd_bus_error*) {
  std::uint32_t node = 0;
  if (sd_bus_message_read(message, "u", &node) > 0) {
    static_cast<ScreenCastSession*>(data)->node_ = node;
  }
  return 0;
}

int ScreenCastSession::on_closed(sd_bus_message*, void* data, sd_bus_error*) {
  static_cast<ScreenCastSession*>(data)->closed_ = true;
  return 0;
}

int ScreenCastSession::on_owner_changed(sd_bus_message* message, void* data, sd_bus_error*) {
  const char* name = nullptr;
  const char* old_owner = nullptr;
  const char* new_owner = nullptr;
  if (sd_bus_message_read(message, "sss", &name, &old_owner, &new_owner) > 0 &&
      new_owner[0] == '\0') {
    static_cast<ScreenCastSession*>(data)->mutter_gone_ = true;
  }
  return 0;
}

}  // namespace desktop_wayland
