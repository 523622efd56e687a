#include "desktop_wayland/remote_input.h"

#include "bus/calls.h"
#include "desktop_wayland/session_bus.h"
#include "screen_cast/screen_cast_session.h"

namespace desktop_wayland {
namespace {

constexpr const char* remote_desktop_name = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* session_interface = "org.gnome.Mutter.RemoteDesktop.Session";

std::expected<void, std::string> done(std::expected<bus::Message, std::string> reply) {
  if (!reply) return std::unexpected(reply.error());
  return {};
}

}  // namespace

// The bus first: it goes last.
struct MutterRemoteInput::Parts {
  std::unique_ptr<SessionBus> bus;
  std::string session_path;
  std::unique_ptr<ScreenCastSession> screen_cast;

  bus::Method method(const char* member) const {
    return {remote_desktop_name, session_path.c_str(), session_interface, member};
  }

  ~Parts() {
    if (!session_path.empty()) (void)bus::call(bus->get(), method("Stop"), "");
  }
};

std::expected<std::unique_ptr<MutterRemoteInput>, std::string> MutterRemoteInput::open(
    std::string_view connector) {
  auto parts = std::make_unique<Parts>();
  auto bus = SessionBus::open();
  if (!bus) return std::unexpected(bus.error());
  parts->bus = std::move(*bus);
  auto created = bus::call(parts->bus->get(),
                           {remote_desktop_name, "/org/gnome/Mutter/RemoteDesktop",
                            remote_desktop_name, "CreateSession"},
                           "");
  if (!created) return std::unexpected("cannot make a remote desktop: " + created.error());
  const char* path = nullptr;
  if (int r = sd_bus_message_read(created->get(), "o", &path); r < 0) {
    return std::unexpected("a malformed reply: " + bus::errno_text(r));
  }
  parts->session_path = path;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  char* id = nullptr;
  const int r = sd_bus_get_property_string(parts->bus->get(), remote_desktop_name, path,
                                           session_interface, "SessionId", &error, &id);
  const std::string session_id = r >= 0 ? id : "";
  std::free(id);
  sd_bus_error_free(&error);
  if (r < 0) return std::unexpected("no remote desktop session id: " + bus::errno_text(r));
  auto screen_cast = ScreenCastSession::create(*parts->bus, session_id);
  if (!screen_cast) return std::unexpected(screen_cast.error());
  parts->screen_cast = std::move(*screen_cast);
  if (auto recorded = parts->screen_cast->record_monitor(connector, CursorMode::hidden);
      !recorded) {
    return std::unexpected(recorded.error());
  }
  if (auto started = done(bus::call(parts->bus->get(), parts->method("Start"), "")); !started) {
    return std::unexpected("cannot start the remote desktop: " + started.error());
  }
  // Positions are placed through the stream: it must have begun.
  auto node = parts->screen_cast->wait_for_node({});
  if (!node) return std::unexpected(node.error());
  return std::unique_ptr<MutterRemoteInput>(new MutterRemoteInput(std::move(parts)));
}

MutterRemoteInput::MutterRemoteInput(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

MutterRemoteInput::~MutterRemoteInput() = default;

std::expected<void, std::string> MutterRemoteInput::move_to(double x, double y) {
  return done(bus::call(parts_->bus->get(), parts_->method("NotifyPointerMotionAbsolute"), "sdd",
                        parts_->screen_cast->stream_path().c_str(), x, y));
}

std::expected<void, std::string> MutterRemoteInput::button(PointerButton button, bool pressed) {
  return done(bus::call(parts_->bus->get(), parts_->method("NotifyPointerButton"), "ib",
                        static_cast<std::int32_t>(button), static_cast<int>(pressed)));
}

std::expected<void, std::string> MutterRemoteInput::click(double x, double y,
                                                          PointerButton pressed) {
  if (auto moved = move_to(x, y); !moved) return moved;
  if (auto down = button(pressed, true); !down) return down;
  return button(pressed, false);
}

std::expected<void, std::string> MutterRemoteInput::scroll(ScrollAxis axis, std::int32_t steps) {
  return done(bus::call(parts_->bus->get(), parts_->method("NotifyPointerAxisDiscrete"), "ui",
                        static_cast<std::uint32_t>(axis), steps));
}

std::expected<void, std::string> MutterRemoteInput::key(std::uint32_t evdev_code, bool pressed) {
  return done(bus::call(parts_->bus->get(), parts_->method("NotifyKeyboardKeycode"), "ub",
                        evdev_code, static_cast<int>(pressed)));
}

}  // namespace desktop_wayland
