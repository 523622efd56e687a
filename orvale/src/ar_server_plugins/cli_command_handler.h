#pragma once

// Commands typed on standard input in server mode: "r" (recenter), "rp" (reset the pose), "c"
// (calibrate) and "help", one a line. The thread "cli-commands" reads them and hands them to the
// frame loop, which moves one a frame into the CliCommand queue. The end of the input ends the
// thread; the engine runs on.

#include <unistd.h>
#include <optional>
#include <string_view>

#include "concurrency/channel.h"
#include "concurrency/worker.h"
#include "data/triggers.h"
#include "engine/engine.h"

namespace orvale::ar_server_plugins {

struct CliCommandHandler {
  concurrency::Receiver<data::CliCommand> commands;
  concurrency::Worker listener;
};

struct CliCommandHandlerPlugin {
  int input_fd = STDIN_FILENO;  // read, never closed

  void build(engine::App& app) const;
};

// The command of a line, after trimming blanks at both ends; none for "help" and for what is no
// command.
std::optional<data::CliCommand> cli_command_of(std::string_view line);

// Every frame: at most one command from the listener into the CliCommand queue.
void take_cli_command(engine::ResMut<CliCommandHandler> handler,
                      engine::MessageWriter<data::CliCommand> commands);

}  // namespace orvale::ar_server_plugins
