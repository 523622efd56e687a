#pragma once

// The link to the UI host: with --connect-ui the engine connects to the UI socket every 2 s while
// the link is down (no attempt yet, a failed one, or a connection the host ended); received
// messages enter the ServerMessage queue, and every ClientMessage the engine writes is sent, or
// kept (once per distinct message) until the next connection, which sends it first.

#include <atomic>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "concurrency/channel.h"
#include "concurrency/worker.h"
#include "data/basic_mode.h"
#include "data/remote_camera_input.h"
#include "data/remote_keyboard_input.h"
#include "data/start_options.h"
#include "data/triggers.h"
#include "engine/engine.h"
#include "ipc_messages/client_message.h"
#include "ipc_messages/server_message.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/glass_state_resource.h"
#include "plugins/ui_connector/ui_link.h"

namespace orvale::plugins::ui_connector {

// A started link thread; `ended` is set as its body returns.
struct LinkThread {
  std::shared_ptr<std::atomic<bool>> ended;
  concurrency::Worker worker;
};

struct LocalSocket {
  // Handed to each link thread: what it receives reaches the ServerMessage queue.
  concurrency::Sender<ipc_messages::ServerMessage> received;
  // To the current link thread; none, or closed by its ended thread: the link is down.
  std::optional<concurrency::Sender<ipc_messages::ClientMessage>> outgoing;
  std::shared_ptr<LinkLists> lists = std::make_shared<LinkLists>();
  // The link threads not yet joined: an ended one is joined at the next attempt, the others are
  // stopped and joined when the resource goes.
  std::vector<LinkThread> threads;
};

struct ConnectionTimer {
  engine::Timer timer{std::chrono::seconds(2), engine::TimerMode::repeating};
};

struct UiConnectorPlugin {
  void build(engine::App& app) const;
};

// Starts one connection attempt on a new link thread; the link counts as up until that thread
// ends.
void connect_ui_socket(LocalSocket& socket);

bool is_started_from_server(engine::Res<OrvaleArgs> args);
bool socket_is_disconnected(engine::Res<LocalSocket> socket);

void try_connect_system(engine::ResMut<LocalSocket> socket, engine::ResMut<ConnectionTimer> timer,
                        engine::Res<engine::Time> time);
void write_stream(engine::ResMut<LocalSocket> socket,
                  engine::MessageReader<ipc_messages::ClientMessage> messages);
// What the UI host's requests send on.
struct UiRequestWriters {
  engine::MessageWriter<engine::AppExit> exits;
  engine::MessageWriter<ipc_messages::ClientMessage> replies;
  engine::MessageWriter<common_kvo::FusionCommand> fusion_commands;
  engine::MessageWriter<data::HotKeyEvent> hot_keys;
  using Params =
      std::tuple<decltype(exits), decltype(replies), decltype(fusion_commands), decltype(hot_keys)>;
};

// The camera and keyboard input the UI host drives.
struct UiRemoteInputs {
  engine::ResMut<data::RemoteCameraInput> camera;
  engine::ResMut<data::RemoteKeyboardInput> keyboard;
  using Params = std::tuple<decltype(camera), decltype(keyboard)>;
};

// The settings the UI host's requests change.
struct UiRequestSettings {
  engine::ResMut<persistent_resources::Persistent<persistent_resources::AppSettings>> app_settings;
  std::optional<engine::ResMut<persistent_resources::GlassState>> glass_state;
  engine::ResMut<data::BasicModeCurvature> curvature;
  engine::ResMut<data::BasicModeGap> gap;
  using Params =
      std::tuple<decltype(app_settings), decltype(glass_state), decltype(curvature), decltype(gap)>;
};

// Carries out each request of the UI host in arrival order, one finished before the next; the
// triggers it fires run after it, in the order fired. An Activate of a window without width or
// height is refused with a warning.
void handle_events(engine::Res<engine::Time> time, engine::Commands commands,
                   engine::MessageReader<ipc_messages::ServerMessage> messages,
                   UiRequestWriters writers, UiRemoteInputs remote, UiRequestSettings settings);

}  // namespace orvale::plugins::ui_connector
