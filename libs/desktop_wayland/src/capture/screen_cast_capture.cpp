#include "desktop_wayland/screen_cast_capture.h"

#include <algorithm>

#include "capture/frame_copy.h"
#include "capture/pipewire_stream.h"
#include "monitors/display_state.h"
#include "screen_cast/screen_cast_session.h"

namespace desktop_wayland {
namespace {

std::expected<std::string, std::string> connector_of(SessionBus& bus,
                                                     const desktop::CaptureTarget& target) {
  auto state = read_display_state(bus.get());
  if (!state) return std::unexpected(state.error());
  const auto monitors = monitors_of(*state);
  auto found = std::ranges::find_if(monitors, [&](const desktop::MonitorInfo& monitor) {
    return monitor.id == target.id || monitor.id == target.handle;
  });
  if (found == monitors.end()) {
    return std::unexpected("no monitor " + std::to_string(target.id) + " (" + target.title + ")");
  }
  return found->device_name;
}

std::expected<void, std::string> record_target(SessionBus& bus, ScreenCastSession& session,
                                               const desktop::CaptureTarget& target,
                                               CursorMode cursor) {
  if (target.kind == desktop::CaptureTargetKind::Window) {
    return session.record_window(target.handle, cursor);
  }
  auto connector = connector_of(bus, target);
  if (!connector) return std::unexpected(connector.error());
  return session.record_monitor(*connector, cursor);
}

// Copies each frame into the texture of its size and hands it on.
class FrameCopier {
 public:
  explicit FrameCopier(const desktop::FrameReceiver& receive) : receive_(receive) {}

  bool operator()(const RawFrame& frame) {
    ChunkLayout chunk = frame.chunk;
    desktop::Dimensions size = frame.size;
    if (frame.crop) {
      auto cropped = crop_chunk(chunk, size, *frame.crop);
      if (!cropped) return fail("a malformed frame: " + cropped.error());
      chunk = *cropped;
      size = {frame.crop->width, frame.crop->height};
    }
    const auto [width, height] = size;
    if (!texture_ || texture_->width() != width || texture_->height() != height) {
      auto made = desktop::SharedCaptureTexture::create(width, height);
      if (!made) return fail(made.error());
      texture_ = std::move(*made);
      texture_->remove_name();  // no other process attaches it
    }
    if (auto copied = copy_frame(frame.mapped, chunk, width, height, texture_->pixels()); !copied) {
      return fail("a malformed frame: " + copied.error());
    }
    return receive_({texture_, width, height}) != desktop::FrameHandOff::receiver_gone;
  }

  const std::optional<std::string>& error() const { return error_; }

 private:
  bool fail(std::string error) {
    error_ = std::move(error);
    return false;
  }

  const desktop::FrameReceiver& receive_;
  std::shared_ptr<desktop::SharedCaptureTexture> texture_;
  std::optional<std::string> error_;
};

}  // namespace

std::expected<void, std::string> run_screen_cast_capture(const desktop::CaptureRequest& request,
                                                         std::stop_token stop,
                                                         const desktop::FrameReceiver& receive,
                                                         const NodeReport& report_node) {
  auto bus = SessionBus::open();
  if (!bus) return std::unexpected(bus.error());
  auto session = ScreenCastSession::create(**bus);
  if (!session) return std::unexpected(session.error());
  const CursorMode cursor = request.show_cursor ? CursorMode::embedded : CursorMode::hidden;
  if (auto recorded = record_target(**bus, **session, request.target, cursor); !recorded) {
    return std::unexpected(recorded.error());
  }
  if (auto started = (*session)->start(); !started) return std::unexpected(started.error());
  auto node = (*session)->wait_for_node(stop);
  if (!node) return std::unexpected(node.error());
  if (!*node) return {};
  if (report_node) report_node(**node);
  FrameCopier copier(receive);
  const std::uint32_t fps = request.fps == 0 ? 60 : request.fps;
  auto stream = PipeWireStream::connect({**node, fps, std::nullopt}, std::ref(copier));
  if (!stream) return std::unexpected(stream.error());
  auto ran = (*stream)->run(stop, [&] { return (*session)->alive(); });
  if (copier.error()) return std::unexpected(*copier.error());
  return ran;
}

}  // namespace desktop_wayland
