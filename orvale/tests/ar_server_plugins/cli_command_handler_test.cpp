// The standard-input listener on a pipe, with the server glasses manager behind it: the start
// lines and the prompt, trimmed words, unknown words and help, two commands in one write a frame
// apart, and the listener's end with its input.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "ar_server_plugins/cli_command_handler.h"
#include "concurrency_testing/thread_names.h"
#include "platform/unique_fd.h"
#include "server_fixture.h"

namespace orvale::ar_server_plugins {
namespace {

using ::testing::HasSubstr;
namespace fusion_command = common_kvo::fusion_command;

struct CommandFrames {
  std::uint64_t frame = 0;
  std::vector<std::pair<std::uint64_t, data::CliCommand>> seen;
};

void note_cli_commands(engine::MessageReader<data::CliCommand> commands,
                       engine::ResMut<CommandFrames> frames) {
  ++frames->frame;
  for (const data::CliCommand command : commands.read())
    frames->seen.emplace_back(frames->frame, command);
}

// Standard output into a pipe while it lives, read as it comes (the listener prints from its own
// thread, at any time).
class StdoutPipe {
 public:
  StdoutPipe() : saved_(dup(STDOUT_FILENO)), pipe_(*platform::make_pipe(O_NONBLOCK)) {
    std::fflush(stdout);
    dup2(pipe_.write_end.get(), STDOUT_FILENO);
  }
  ~StdoutPipe() {
    std::fflush(stdout);
    dup2(saved_.get(), STDOUT_FILENO);
  }
  std::string take() {
    std::fflush(stdout);
    std::string out;
    char chunk[4096];
    for (ssize_t got; (got = read(pipe_.read_end.get(), chunk, sizeof chunk)) > 0;)
      out.append(chunk, static_cast<std::size_t>(got));
    return out;
  }

 private:
  platform::UniqueFd saved_;
  platform::Pipe pipe_;
};

class StandardInput : public testing::ServerApp {
 protected:
  StandardInput() {
    input = *platform::make_pipe();
    app.add_plugins(CliCommandHandlerPlugin{.input_fd = input.read_end.get()});
    app.init_resource<CommandFrames>().add_systems(engine::Last, engine::fn<note_cli_commands>);
  }
  // The listener ends before its input goes.
  ~StandardInput() override { app.world().remove_resource<CliCommandHandler>(); }

  void type(const std::string& text) {
    ASSERT_EQ(write(input.write_end.get(), text.data(), text.size()),
              static_cast<ssize_t>(text.size()));
  }
  // Frames until standard output holds `text`; what it held.
  std::string output_until(const std::string& text) {
    std::string out;
    EXPECT_TRUE(frames_until([&] {
      out += output.take();
      return out.find(text) != std::string::npos;
    })) << "no \""
        << text << "\" in: " << out;
    return out;
  }
  CommandFrames& frames() { return app.world().resource_mut<CommandFrames>(); }

  StdoutPipe output;
  platform::Pipe input;
};

TEST_F(StandardInput, WordsBecomeCommandsAndTheRestIsAnswered) {
  EXPECT_EQ(output_until("> "),
            "Starting CLI command listener\n r: recenter, c: calibrate, help: show commands\n> ");
  type(" r \n");
  std::string out = output_until("Sending fusion command: Recenter");
  EXPECT_THAT(out, HasSubstr("Received CLI command: Recenter\n"));
  EXPECT_EQ(sent_to_bridge(), std::vector<common_kvo::FusionCommand>{fusion_command::Recenter{}});
  type("R\n");
  EXPECT_THAT(output_until("Unknown command: R\n> "), HasSubstr("Unknown command: R\n"));
  type("help\n");
  output_until("Available commands: r, rp, c, help\n> ");
  type("\n");
  output_until("Unknown command: \n> ");
  EXPECT_TRUE(sent_to_bridge().empty());
}

TEST_F(StandardInput, TwoCommandsInOneWriteArriveAFrameApartInOrder) {
  output_until("> ");
  type("r\nc\n");
  output_until("Sending fusion command: StartCalibration");
  ASSERT_EQ(frames().seen.size(), 2u);
  EXPECT_EQ(frames().seen[0].second, data::CliCommand::Recenter);
  EXPECT_EQ(frames().seen[1].second, data::CliCommand::Calibrate);
  EXPECT_EQ(frames().seen[1].first, frames().seen[0].first + 1);
  EXPECT_EQ(sent_to_bridge(), (std::vector<common_kvo::FusionCommand>{
                                  fusion_command::Recenter{}, fusion_command::StartCalibration{}}));
}

TEST_F(StandardInput, TheEndOfTheInputEndsTheListenerAfterItsLastLine) {
  output_until("> ");
  type("rp");  // no line feed before the end
  input.write_end.reset();
  output_until("Sending fusion command: ResetPose");
  EXPECT_TRUE(
      frames_until([] { return concurrency::testing::threads_named("cli-commands") == 0; }));
  // Nothing more is printed, and the engine runs on.
  for (int i = 0; i < 20; ++i)
    app.update();
  EXPECT_EQ(output.take(), "");
}

TEST_F(StandardInput, TheListenerIsJoinedAtTheExitWhileTheInputIsOpen) {
  output_until("> ");
  EXPECT_EQ(concurrency::testing::threads_named("cli-commands"), 1u);
  app.world().resource_mut<engine::Messages<engine::AppExit>>().write(engine::AppExit::success());
  app.update();
  EXPECT_EQ(concurrency::testing::threads_named("cli-commands"), 0u);
}

}  // namespace
}  // namespace orvale::ar_server_plugins
