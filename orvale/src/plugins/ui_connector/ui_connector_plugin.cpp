#include "plugins/ui_connector/ui_connector_plugin.h"

#include <chrono>

#include "data/glasses_settings_replies.h"
#include "engine_window/redraw.h"
#include "input_keys/keyboard_key.h"
#include "json/json.h"
#include "logging/log_target.h"
#include "logging/print_line.h"
#include "plugins/ui_connector/glasses_settings_requests.h"

namespace orvale::plugins::ui_connector {
namespace {

using ipc_messages::ClientMessage;
using ipc_messages::ServerMessage;

// No link thread was started, or the last one has ended.
bool link_is_down(const LocalSocket& socket) {
  return !socket.outgoing || socket.outgoing->is_disconnected();
}

namespace server = ipc_messages::server_message;

spdlog::logger& connector_log() {
  static spdlog::logger& target = logging::log_target("orvale::plugins::ui_connector");
  return target;
}

// The key text read as the inside of a JSON string, so that its escapes are decoded; none unless
// it then names a key.
std::optional<std::string> remote_key_name(const std::string& text) {
  json::Result<std::string> name = json::from_json<std::string>("\"" + text + "\"");
  if (!name || !input_keys::key_from_name(*name)) return std::nullopt;
  return std::move(*name);
}

// One request of the UI host, carried out.
struct RequestHandler {
  const engine::Time& time;
  engine::Commands& commands;
  engine::MessageWriter<engine::AppExit>& exits;
  engine::MessageWriter<ClientMessage>& replies;
  engine::MessageWriter<common_kvo::FusionCommand>& fusion_commands;
  engine::MessageWriter<data::HotKeyEvent>& hot_keys;
  engine::ResMut<data::RemoteCameraInput>& camera_input;
  engine::ResMut<data::RemoteKeyboardInput>& keyboard_input;
  engine::ResMut<persistent_resources::Persistent<persistent_resources::AppSettings>>& app_settings;
  std::optional<engine::ResMut<persistent_resources::GlassState>>& glass_state;
  engine::ResMut<data::BasicModeCurvature>& curvature;
  engine::ResMut<data::BasicModeGap>& gap;

  persistent_resources::GlassState* glasses() { return glass_state ? &**glass_state : nullptr; }

  void operator()(const server::Ping&) { replies.write(ipc_messages::client_message::Pong{}); }
  void operator()(const server::Pong&) {}
  void operator()(const server::Exit&) { exits.write(engine::AppExit::success()); }
  void operator()(const server::MoveMouseToOrvale&) {
    hot_keys.write(data::HotKeyEvent{common_kvo::HotKeyAction::BackToOrvale});
  }
  void operator()(const server::Activate& request) {
    const common_kvo::RenderingWindow& window = request.window;
    if (window.width == 0 || window.height == 0) {
      connector_log().warn("Refused to activate {}: its size {}x{} is empty", window.name,
                           window.width, window.height);
      return;
    }
    commands.trigger(data::ActivateMonitorTrigger{{window}});
  }
  void operator()(const server::Deactivate& request) {
    commands.trigger(data::DeactivateMonitorTrigger{request.window});
  }
  void operator()(const server::ShowPopup& request) {
    commands.trigger(data::ShowPopupTrigger{request.text});
  }
  void operator()(const server::StartCalibration&) {
    logging::print_line("Server requested calibration");
    fusion_commands.write(common_kvo::fusion_command::StartCalibration{});
  }
  void operator()(const server::GlassesCommand& request) { fusion_commands.write(request.command); }
  void operator()(const server::HotKeyAction& request) {
    hot_keys.write(data::HotKeyEvent{request.action});
  }
  void operator()(const server::CameraMoveInput& request) {
    *camera_input = {.movement = {request.x, request.y, request.z},
                     .received_at = time.elapsed_secs()};
  }
  void operator()(const server::ZoomOutCamera&) { commands.trigger(data::ZoomOutCameraTrigger{}); }
  void operator()(const server::SyncDisplayPositions&) {
    commands.trigger(data::SyncDisplayPositionsTrigger{});
  }
  void operator()(const server::UpdateGlassesSettings& request) {
    update_glasses_settings(request.update, commands, glasses());
  }
  void operator()(const server::SyncGlassesSettings&) {
    if (!glass_state) return;
    data::write_glasses_settings_changed(replies, app_settings.read(), glass_state->read());
  }
  void operator()(const server::ResetGlassesSettings&) {
    reset_glasses_settings(commands, replies, *app_settings, glasses());
  }
  void operator()(const server::KeyboardInput& request) {
    const std::optional<std::string> name = remote_key_name(request.key);
    if (!name) {
      logging::print_line(fmt::format("Unknown remote keyboard key: {}", request.key));
      return;
    }
    keyboard_input->record(*name, request.pressed);
  }
  // A NaN stays: no comparison holds for it.
  void operator()(const server::SetBasicModeCurvature& request) {
    const float value = request.curvature;
    curvature->value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    commands.trigger(data::RelayoutBasicModeGridTrigger{});
  }
  void operator()(const server::SetBasicModeGap& request) {
    gap->value = request.gap > 0.0f ? request.gap : 0.0f;
    commands.trigger(data::RelayoutBasicModeGridTrigger{});
  }
};

}  // namespace

void UiConnectorPlugin::build(engine::App& app) const {
  auto [received, receiver] = concurrency::make_unbounded_channel<ServerMessage>();
  // Each message wakes a frame loop that sleeps.
  if (const auto* wake = app.world().get_resource<engine_window::RedrawWake>()) {
    receiver.on_send([signal = wake->signal] { signal->wake(); });
  }
  // The two queues come from the resource register.
  app.insert_resource(LocalSocket{.received = std::move(received)})
      .insert_resource(ConnectionTimer{});
  engine::add_channel_messages(app, engine::Update, std::move(receiver));
  app.add_systems(
         engine::Update,
         engine::fn<try_connect_system>.run_if(engine::fn<is_started_from_server>).run_if(engine::fn<socket_is_disconnected>))
      .add_systems(engine::Update,
                   engine::group(engine::fn<write_stream>, engine::fn<handle_events>));
}

void connect_ui_socket(LocalSocket& socket) {
  using namespace std::chrono_literals;
  logging::print_line("Attempting to connect to UI socket...");
  std::erase_if(socket.threads, [](const LinkThread& link) { return link.ended->load(); });
  auto [outgoing, to_send] = concurrency::make_unbounded_channel<ClientMessage>();
  socket.outgoing.emplace(std::move(outgoing));
  auto ended = std::make_shared<std::atomic<bool>>(false);
  socket.threads.push_back(LinkThread{
      ended, concurrency::Worker("ui-link",
                                 [to_send = std::move(to_send), received = socket.received,
                                  lists = socket.lists, ended](std::stop_token stop) mutable {
                                   ui_socket_listener(std::move(stop), std::move(to_send),
                                                      std::move(received), std::move(lists));
                                   ended->store(true);
                                 },
                                 // A write waits at most 1 s for a slow host.
                                 {.stop_time = 1500ms})});
}

bool is_started_from_server(engine::Res<OrvaleArgs> args) {
  return args->connect_ui;
}

bool socket_is_disconnected(engine::Res<LocalSocket> socket) {
  return link_is_down(*socket);
}

void try_connect_system(engine::ResMut<LocalSocket> socket, engine::ResMut<ConnectionTimer> timer,
                        engine::Res<engine::Time> time) {
  if (!link_is_down(*socket)) return;
  socket->outgoing.reset();
  if (timer->timer.tick(time->delta()).just_finished()) connect_ui_socket(*socket);
}

// A hand-off that the ended link thread refuses waits in `pending` like the rest.
void write_stream(engine::ResMut<LocalSocket> socket,
                  engine::MessageReader<ClientMessage> messages) {
  while (const ClientMessage* message = messages.read_one()) {
    if (socket->outgoing && socket->outgoing->try_send(*message)) continue;
    socket->outgoing.reset();
    LinkLists& lists = *socket->lists;
    std::lock_guard lock(lists.pending_mutex);
    if (lists.keep_pending(*message))
      logging::print_line("Socket is not connected, adding message to pending messages");
  }
}

void handle_events(engine::Res<engine::Time> time, engine::Commands commands,
                   engine::MessageReader<ServerMessage> messages, UiRequestWriters writers,
                   UiRemoteInputs remote, UiRequestSettings settings) {
  RequestHandler handler{.time = *time,
                         .commands = commands,
                         .exits = writers.exits,
                         .replies = writers.replies,
                         .fusion_commands = writers.fusion_commands,
                         .hot_keys = writers.hot_keys,
                         .camera_input = remote.camera,
                         .keyboard_input = remote.keyboard,
                         .app_settings = settings.app_settings,
                         .glass_state = settings.glass_state,
                         .curvature = settings.curvature,
                         .gap = settings.gap};
  for (const ServerMessage& message : messages.read())
    std::visit(handler, static_cast<const ServerMessage::variant&>(message));
}

}  // namespace orvale::plugins::ui_connector
