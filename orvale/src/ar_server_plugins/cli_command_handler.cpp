/*
 * Reads standard input on its own thread, cuts it into lines and sends the recognised commands
 * through an unbounded channel to the frame loop. The thread sleeps in poll on two descriptors,
 * the input and the read end of a stop pipe, so that it can be woken while nobody types. Help
 * texts and unknown words are answered on the thread itself and never reach the channel. The
 * thread ends on a stop, at the end of the input, on a read or flush error, or when the channel no
 * longer accepts a command.
 */
#include "ar_server_plugins/cli_command_handler.h"

#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "engine/worker.h"
#include "line_framing/line_framer.h"
#include "logging/log_target.h"
#include "logging/print_line.h"
#include "platform/os_error.h"
#include "platform/unique_fd.h"

namespace orvale::ar_server_plugins {
namespace {

constexpr std::size_t kLongestCommandLine = 4096;

spdlog::logger& cli_log() {
  static spdlog::logger& log =
      logging::log_target("orvale::ar_server_plugins::cli_command_handler");
  return log;
}

// Gives a view into the caller's text, so it lives no longer than that text. For "  rp\r" the
// first kept index is 2 and the last 3, giving length 3 - 2 + 1 = 2. An all-blank line gives an
// empty view.
std::string_view trimmed(std::string_view line) {
  constexpr std::string_view blanks = " \t\r\n\v\f";
  const std::size_t first = line.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

// The prompt has no newline, so without the flush a line-buffered terminal would not show it.
bool prompt() {
  std::fputs("> ", stdout);
  if (std::fflush(stdout) == 0) return true;
  cli_log().error("Failed to flush stdout");
  return false;
}

// False once the engine side is gone.
bool act_on(std::string_view line, concurrency::Sender<data::CliCommand>& sender) {
  const std::string_view word = trimmed(line);
  if (word == "help") {
    // "help" has to be caught before cli_command_of, which has no command for it and would make it
    // an unknown word.
    logging::print_line("Available commands: r, rp, c, help");
    return true;
  }
  const std::optional<data::CliCommand> command = cli_command_of(word);
  if (!command) {
    logging::print_line(fmt::format("Unknown command: {}", word));
    return true;
  }
  return sender.send(*command).has_value();
}

enum class Wait { input, stop, failed };

// Blocks without a time limit. The stop pipe is looked at first, so a stop wins over input that is
// ready too. Any revents bit counts as input, so a hang-up also leads to read, which then reports
// the end or the error.
Wait wait_for_input(int input_fd, int stop_fd) {
  pollfd fds[] = {{input_fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return Wait::failed;
    }
    if (fds[1].revents != 0) return Wait::stop;
    if (fds[0].revents != 0) return Wait::input;
  }
}

void listen(int input_fd, int stop_fd, concurrency::Sender<data::CliCommand> sender) {
  logging::print_line("Starting CLI command listener");
  logging::print_line(" r: recenter, c: calibrate, help: show commands");
  line_framing::LineFramer lines(kLongestCommandLine);
  if (!prompt()) return;
  for (;;) {
    const Wait wait = wait_for_input(input_fd, stop_fd);
    if (wait == Wait::stop) return;
    char chunk[1024];
    // A failed wait skips the read and becomes -1 with poll's errno still in place, so one branch
    // below reports both failures.
    const ssize_t got = wait == Wait::input ? read(input_fd, chunk, sizeof chunk) : -1;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) {
      cli_log().error("Failed to read line: {}", platform::os_error_text(errno));
      return;
    }
    // At the end of the input an unfinished last line still counts.
    if (got == 0 && lines.waiting_bytes() > 0) lines.feed("\n");
    lines.feed(std::string_view(chunk, static_cast<std::size_t>(got)));
    // One chunk may hold several lines or only part of one; the framer keeps the part for the next
    // read. Each finished line gets its own prompt.
    while (auto line = lines.take()) {
      if (!line->has_value()) {
        logging::print_line("Unknown command: (a line too long)");
      } else if (!act_on(**line, sender)) {
        return;
      }
      if (!prompt()) return;
    }
    // Checked only after the loop above, so that the last lines are still acted on.
    if (got == 0) return;
  }
}

}  // namespace

std::optional<data::CliCommand> cli_command_of(std::string_view line) {
  const std::string_view word = trimmed(line);
  if (word == "r") return data::CliCommand::Recenter;
  if (word == "rp") return data::CliCommand::ResetPose;
  if (word == "c") return data::CliCommand::Calibrate;
  return std::nullopt;
}

void take_cli_command(engine::ResMut<CliCommandHandler> handler,
                      engine::MessageWriter<data::CliCommand> commands) {
  if (auto command = handler->commands.try_recv()) commands.write(*command);
}

void CliCommandHandlerPlugin::build(engine::App& app) const {
  auto [sender, receiver] = concurrency::make_unbounded_channel<data::CliCommand>();
  std::optional<platform::Pipe> stop = platform::make_pipe(O_NONBLOCK);
  if (!stop) {
    cli_log().error("Failed to start the CLI command listener: {}", platform::os_error_text(errno));
    return;
  }
  // Shared by the thread's function and the wake function, so the descriptors stay open until both
  // are gone.
  auto stop_pipe = std::make_shared<platform::Pipe>(std::move(*stop));
  concurrency::Worker listener(
      "cli-commands",
      [input_fd = input_fd, stop_pipe, sender = std::move(sender)](std::stop_token) mutable {
        listen(input_fd, stop_pipe->read_end.get(), std::move(sender));
      },
      {.wake = [stop_pipe] {
        // Nothing reads this byte back, so the stop stays visible to every later poll.
        [[maybe_unused]] auto n = write(stop_pipe->write_end.get(), "x", 1);
      }});
  // Members are destroyed in reverse order: the listener goes before the receiver it sends to.
  engine::add_worker_resource(app, CliCommandHandler{std::move(receiver), std::move(listener)});
  app.add_systems(engine::Update, engine::fn<take_cli_command>);
}

}  // namespace orvale::ar_server_plugins
