#include "desktop_wayland/desktop_input.h"

#include <cmath>
#include <map>
#include <string_view>

namespace desktop_wayland {
namespace {

constexpr std::size_t queue_length = 64;

// The remote-desktop sessions of the monitors input went to; buttons and the wheel go through
// the last one (Mutter's pointer is the seat's, whichever session sends).
class Sessions {
 public:
  explicit Sessions(desktop::MonitorSource& monitors) : monitors_(monitors) {}

  std::expected<void, std::string> send(const DesktopInputEvent& input) {
    auto sent = std::visit([this](const auto& event) { return send_one(event); }, input);
    if (!sent) {
      // The session may be what failed (Mutter restarted, the monitor gone): a new one next time.
      if (last_) sessions_.erase(*last_);
      last_.reset();
    }
    return sent;
  }

 private:
  std::expected<void, std::string> send_one(const PointerMoveTo& move) {
    auto monitors = monitors_.list_monitors();
    if (!monitors) return std::unexpected(monitors.error());
    const auto x = static_cast<std::int32_t>(std::floor(move.x));
    const auto y = static_cast<std::int32_t>(std::floor(move.y));
    const desktop::MonitorInfo* monitor = desktop::monitor_at(*monitors, x, y);
    if (monitor == nullptr)
      return std::unexpected("no monitor at " + std::to_string(x) + ", " + std::to_string(y));
    auto session = session_of(monitor->device_name);
    if (!session) return std::unexpected(session.error());
    return (*session)->move_to(move.x - monitor->x, move.y - monitor->y);
  }
  std::expected<void, std::string> send_one(const PointerButtonChange& change) {
    auto session = last_session();
    if (!session) return std::unexpected(session.error());
    return (*session)->button(change.button, change.pressed);
  }
  std::expected<void, std::string> send_one(const WheelSteps& wheel) {
    auto session = last_session();
    if (!session) return std::unexpected(session.error());
    return (*session)->scroll(wheel.axis, wheel.steps);
  }

  std::expected<MutterRemoteInput*, std::string> session_of(const std::string& connector) {
    auto found = sessions_.find(connector);
    if (found == sessions_.end()) {
      auto opened = MutterRemoteInput::open(connector);
      if (!opened) return std::unexpected(opened.error());
      found = sessions_.emplace(connector, std::move(*opened)).first;
    }
    last_ = connector;
    return found->second.get();
  }

  // The session input last went through, else one over the first monitor.
  std::expected<MutterRemoteInput*, std::string> last_session() {
    if (last_) return session_of(*last_);
    auto monitors = monitors_.list_monitors();
    if (!monitors) return std::unexpected(monitors.error());
    if (monitors->empty()) return std::unexpected("no monitor to send input through");
    return session_of(monitors->front().device_name);
  }

  desktop::MonitorSource& monitors_;
  std::map<std::string, std::unique_ptr<MutterRemoteInput>, std::less<>> sessions_;
  std::optional<std::string> last_;
};

}  // namespace

MutterDesktopInput::MutterDesktopInput(std::unique_ptr<desktop::MonitorSource> monitors,
                                       FailureReport report) {
  auto [sender, receiver] = concurrency::make_channel<DesktopInputEvent>(queue_length);
  inputs_ = std::move(sender);
  concurrency::WorkerOptions options;
  // Without a sender the thread's wait ends; what is still queued is left.
  options.wake = [this] { inputs_.reset(); };
  sender_thread_ = std::make_unique<concurrency::Worker>(
      "wl-input",
      [inputs = std::move(receiver), monitors = std::move(monitors),
       report = std::move(report)](std::stop_token stop) mutable {
        Sessions sessions(*monitors);
        for (auto input = inputs.recv(); input && !stop.stop_requested(); input = inputs.recv()) {
          if (auto sent = sessions.send(*input); !sent && report) report(sent.error());
        }
      },
      std::move(options));
}

MutterDesktopInput::~MutterDesktopInput() = default;

bool MutterDesktopInput::send(const DesktopInputEvent& input) {
  return inputs_ && inputs_->try_send(input).has_value();
}

}  // namespace desktop_wayland
