// The engine program run as a child: the GPU check, the command line's exits, the server mode
// without glasses, a remote pose source ended by Ctrl-C, and the link to a UI host.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "caught_signal.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"
#include "test_ui_host.h"

namespace orvale::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;
using platform::testing::EnvironmentChanges;
using platform::testing::Finished;
using platform::testing::run_to_end;
using platform::testing::TempDir;

// Starts the built program as a child process and judges it from outside, by exit status, standard
// output and standard error. Short runs go through the fixture's run, which waits for the end; the
// two server tests hold the child themselves, wait for lines or a connection, then end it by a
// signal or a message. All runs start from the fixture's environment, which points the settings
// folder at a temporary directory.
const std::string kProgram = ORVALE_PROGRAM;

// A settings folder of the test's own, and the logging library's defaults.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The entry without a value stands for a variable that is to be unset, so a log level in the
    // tester's shell does not change the output compared here.
    environment_ = {{"XDG_CONFIG_HOME", home_.path().string()}, {"SPDLOG_LEVEL", std::nullopt}};
  }

  Finished run(const std::vector<std::string>& arguments, EnvironmentChanges more = {}) {
    EnvironmentChanges environment = environment_;
    // A standard map's merge takes over only the keys the target lacks: a test can add variables
    // this way, but cannot replace the two set in SetUp.
    environment.merge(more);
    return run_to_end(kProgram, arguments, environment);
  }

  TempDir home_{"orvale-program-test"};
  EnvironmentChanges environment_;
};

TEST_F(ProgramTest, GpuCheckPrintsOnlyTheAdapterCounts) {
  const Finished here = run({"--check-gpu"});
  EXPECT_EQ(here.status, 0);
  EXPECT_EQ(here.standard_output, "{\"dx12_adapters\":0,\"vulkan_adapters\":1}\n")
      << "lavapipe is this machine's one Vulkan adapter";
  EXPECT_EQ(here.standard_error, "");

  // The Vulkan loader takes its driver list from this variable, so a path that does not exist
  // leaves it without a driver. That counts as zero adapters, not as a failure: the status stays
  // 0.
  const Finished without_vulkan = run({"--check-gpu"}, {{"VK_ICD_FILENAMES", "/nonexistent"}});
  EXPECT_EQ(without_vulkan.status, 0);
  EXPECT_EQ(without_vulkan.standard_output, "{\"dx12_adapters\":0,\"vulkan_adapters\":0}\n");
  EXPECT_EQ(without_vulkan.standard_error, "");

  // With a device type and a mode alone the program prints its "Starting Orvale" line; the output
  // being equal to the first run's shows that the check comes before both.
  const Finished with_more = run({"--check-gpu", "--ar-device-type", "xreal", "udp"});
  EXPECT_EQ(with_more.status, 0);
  EXPECT_EQ(with_more.standard_output, here.standard_output) << "nothing but the check runs";
}

TEST_F(ProgramTest, CommandLineExits) {
  // 70000 is above 65535, the highest port number. The refusal has to name the value on standard
  // error and leave standard output empty.
  const Finished bad_port = run({"udp", "--port", "70000"});
  EXPECT_EQ(bad_port.status, 2);
  EXPECT_EQ(bad_port.standard_output, "");
  EXPECT_NE(bad_port.standard_error.find("70000"), std::string::npos);

  const Finished help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.standard_output.find("--ar-device-type"), std::string::npos);
  EXPECT_EQ(help.standard_error, "");

  const Finished version = run({"-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.standard_output, "orvale 0.0.1\n");
}

TEST_F(ProgramTest, ServerModeWithoutGlassesEndsAtOnce) {
  const Finished xreal = run({"--ar-device-type", "xreal", "udp"});
  EXPECT_EQ(xreal.status, 0);
  EXPECT_EQ(xreal.standard_output,
            "Starting Orvale with AR device type: Some(Xreal)\nNo glasses connected\n");

  const Finished no_kind = run({"osd-controls"});
  EXPECT_EQ(no_kind.status, 0);
  EXPECT_EQ(no_kind.standard_output,
            "Starting Orvale with AR device type: None\nNo glasses connected\n");
}

TEST_F(ProgramTest, RemoteSourceRunsHeadlessUntilCtrlC) {
  ChildProcess server(kProgram, {"--ar-device-type", "{\"Remote\":\"127.0.0.1:0\"}", "udp"},
                      environment_);
  ASSERT_TRUE(server.wait_for_output(
      "Running ArServer: Udp { network_config: NetworkConfig { host: \"127.0.0.1\", port: 4242 } }",
      30s))
      << server.standard_output() << server.standard_error();
  ASSERT_TRUE(server.wait_for_output("Local IP address: 127.0.0.1:", 30s))
      << server.standard_output();
  // By default SIGINT kills a process. Sent before the child has its handler in place, it would
  // end the child without the orderly exit and the status 0 expected below.
  ASSERT_TRUE(wait_until_caught(server, SIGINT));
  // Created before the 300 ms wait, so that the wait is the stretch over which the processor use
  // is measured.
  const platform::testing::ProcessorShare share(server);
  // The result is an optional: empty means still running, while an exit with status 0 would count
  // as true and fail here.
  EXPECT_FALSE(server.wait_for_exit(300ms)) << "the server keeps running";
  // Paced frames: far from a whole core while it waits for poses.
  EXPECT_LT(share.cores(), 1.0 / 3);

  const auto interrupted = std::chrono::steady_clock::now();
  server.send_signal(SIGINT);
  const std::optional<int> status = server.wait_for_exit(30s);
  const auto took = std::chrono::steady_clock::now() - interrupted;
  // An empty status, from a child still running after 30 s, is unequal to 0 and fails like a wrong
  // exit code.
  ASSERT_EQ(status, 0) << server.standard_output() << server.standard_error();
  // How long the exit took is recorded; that the bridge ended within its 50 ms, so that the exit
  // never reached the 2 s release wait, is the absence of "timed out" below.
  RecordProperty(
      "exit_after_ctrl_c_ms",
      std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));

  const std::string& out = server.standard_output();
  std::size_t at = 0;
  for (std::string_view line :
       {"Starting Orvale with AR device type: Some(Remote(\"127.0.0.1:0\"))",
        "[orvale::ar_server] Running ArServer: Remote", "Starting ar_bridge",
        "[orvale::plugins::shutdown] Exit signal received; requesting AppExit",
        "[orvale::plugins::shutdown] Preparing orvale for exit",
        "[orvale::plugins::shutdown] Shutting down AR bridge"}) {
    // Each search starts where the previous line was found, so a line that appears only before its
    // predecessor is not found. The assertion then stops the loop before npos could serve as a
    // start position.
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in order in:\n" << out;
  }
  EXPECT_EQ(out.find("timed out"), std::string::npos) << out;
}

TEST_F(ProgramTest, AUiHostIsAnsweredAndEndsTheServerWithExit) {
  TempDir runtime{"orvale-ui-link"};
  // The socket is set up before the child starts, in the folder the child gets as its runtime
  // directory, so there is a host to connect to.
  TestUiHost host(runtime.path() / "tarnxr.sock");
  EnvironmentChanges environment = environment_;
  environment.insert({"XDG_RUNTIME_DIR", runtime.path().string()});
  ChildProcess server(kProgram,
                      {"--connect-ui", "--ar-device-type", "{\"Remote\":\"127.0.0.1:0\"}", "udp"},
                      environment);
  ASSERT_TRUE(host.accept_engine(30s)) << server.standard_output() << server.standard_error();
  // Messages are JSON strings, one to a line; the newline closes the message.
  host.send("\"Ping\"\n");
  // The glasses' events come too (the Remote source connects at once).
  std::string line = host.read_line();
  while (line.starts_with("{\"GlassesFusionEvent\""))
    line = host.read_line();
  EXPECT_EQ(line, "\"Pong\"");
  host.send("\"Exit\"\n");
  EXPECT_EQ(server.wait_for_exit(30s), 0) << server.standard_output();
  // One search over three joined lines also demands that nothing is printed between them.
  EXPECT_NE(server.standard_output().find("Successfully connected to UI socket.\nGot message: "
                                          "Ping\nGot message: Exit\n"),
            std::string::npos)
      << server.standard_output();
}

}  // namespace
}  // namespace orvale::testing
