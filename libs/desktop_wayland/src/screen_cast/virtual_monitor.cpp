#include "desktop_wayland/virtual_monitor.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "capture/pipewire_stream.h"
#include "concurrency/channel.h"
#include "monitors/display_state.h"
#include "screen_cast/screen_cast_session.h"

namespace desktop_wayland {
namespace {

constexpr std::chrono::seconds listing_time{10};

struct Made {
  std::string connector;
  std::uint32_t node_id = 0;
};
using Outcome = std::expected<Made, std::string>;

struct Request {
  std::uint32_t width, height, refresh_rate;
};

std::expected<std::set<std::string>, std::string> connectors(SessionBus& bus) {
  auto state = read_display_state(bus.get());
  if (!state) return std::unexpected(state.error());
  std::set<std::string> names;
  for (const auto& monitor : state->monitors)
    names.insert(monitor.connector);
  return names;
}

// The stream's body: reports the monitor once Mutter lists a new one of the size, then keeps
// the stream until the stop.
std::expected<void, std::string> keep_virtual_monitor(const Request& request,
                                                      concurrency::Sender<Outcome>& ready,
                                                      bool& reported, std::stop_token stop) {
  auto bus = SessionBus::open();
  if (!bus) return std::unexpected(bus.error());
  auto before = connectors(**bus);
  if (!before) return std::unexpected(before.error());
  auto session = ScreenCastSession::create(**bus);
  if (!session) return std::unexpected(session.error());
  if (auto recorded = (*session)->record_virtual(CursorMode::embedded); !recorded) {
    return std::unexpected(recorded.error());
  }
  if (auto started = (*session)->start(); !started) return std::unexpected(started.error());
  auto node = (*session)->wait_for_node(stop);
  if (!node) return std::unexpected(node.error());
  if (!*node) return {};
  auto stream = PipeWireStream::connect(
      {**node, request.refresh_rate, desktop::Dimensions{request.width, request.height}},
      [](const RawFrame&) { return true; });
  if (!stream) return std::unexpected(stream.error());
  return (*stream)->run(stop, [&]() -> std::expected<bool, std::string> {
    auto going = (*session)->alive();
    if (!going || !*going || reported || !(*stream)->size()) return going;
    auto state = read_display_state((*bus)->get());
    if (!state) return std::unexpected(state.error());
    for (const desktop::MonitorInfo& monitor : monitors_of(*state)) {
      if (!before->contains(monitor.device_name) && monitor.width == request.width &&
          monitor.height == request.height) {
        reported = ready.send(Made{monitor.device_name, **node}).has_value();
        break;
      }
    }
    return true;
  });
}

}  // namespace

std::expected<std::unique_ptr<MutterVirtualMonitor>, std::string> MutterVirtualMonitor::make(
    std::uint32_t width, std::uint32_t height, std::uint32_t refresh_rate) {
  if (width == 0 || height == 0 || refresh_rate == 0) {
    return std::unexpected("a virtual monitor cannot be " + std::to_string(width) + "x" +
                           std::to_string(height) + " at " + std::to_string(refresh_rate) + " Hz");
  }
  auto [sender, receiver] = concurrency::make_channel<Outcome>(1);
  const Request request{width, height, refresh_rate};
  auto keeper = std::make_unique<concurrency::Worker>(
      "wl-virtual-mon", [request, ready = std::move(sender)](std::stop_token stop) mutable {
        bool reported = false;
        auto kept = keep_virtual_monitor(request, ready, reported, stop);
        if (!reported) {
          (void)ready.send(std::unexpected(
              kept ? "the virtual monitor's stream ended before Mutter listed it" : kept.error()));
        }
      });
  auto outcome = receiver.recv_timeout(listing_time);
  if (!outcome) return std::unexpected("Mutter did not list the virtual monitor in time");
  if (!*outcome) return std::unexpected(outcome->error());
  return std::unique_ptr<MutterVirtualMonitor>(new MutterVirtualMonitor(
      std::move((*outcome)->connector), (*outcome)->node_id, std::move(keeper)));
}

}  // namespace desktop_wayland
