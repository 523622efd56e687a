/*
 * Runs child programs with their standard input and output tied to pipes, and builds two helpers
 * on that. Both helpers start a program and block on its first output line, which carries the
 * display number or the window id. If that line is missing or unusable they throw; the process
 * member is complete by then, so its destructor still ends the child.
 */
#include "child_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace platform::testing {

namespace {

// An empty display passes the environment on unchanged. Otherwise the inherited DISPLAY entries
// are dropped first, so that the child finds just the new one.
std::vector<std::string> environment_with_display(const std::string& display) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!display.empty() && std::strncmp(*entry, "DISPLAY=", 8) == 0) continue;
    entries.emplace_back(*entry);
  }
  if (!display.empty()) entries.push_back("DISPLAY=" + display);
  return entries;
}

// The result borrows the strings' buffers, so texts must outlive it and stay unchanged. The
// closing null is the end mark that posix_spawnp needs for both lists.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (auto& text : texts)
    result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& display) {
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0) throw std::runtime_error("pipe failed");
  if (pipe(from_child) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  // Without this the child would hold a write end of its own input and never see it end.
  posix_spawn_file_actions_addclose(&actions, to_child[1]);
  posix_spawn_file_actions_addclose(&actions, from_child[0]);
  auto arguments = argv;
  auto environment = environment_with_display(display);
  // posix_spawnp returns the error number instead of setting errno. The temporary pointer lists
  // live until the call is over.
  int spawned = posix_spawnp(&pid_, arguments.front().c_str(), &actions, nullptr,
                             pointers(arguments).data(), pointers(environment).data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends; with from_child[1] still open here, read_line would not
  // notice the end of the output.
  close(to_child[0]);
  close(from_child[1]);
  input_ = to_child[1];
  output_ = from_child[0];
  if (spawned != 0) {
    close(input_);
    close(output_);
    throw std::runtime_error("cannot start " + argv.front());
  }
}

// Closing the input comes first so that a child reading it sees its end; waitpid then blocks until
// the child is gone and leaves no zombie.
ChildProcess::~ChildProcess() {
  close(input_);
  close(output_);
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

std::string ChildProcess::read_line() {
  std::string line;
  pollfd ready{output_, POLLIN, 0};
  char c = 0;
  // Reading byte by byte leaves what follows the line feed in the pipe for the next call. The 10 s
  // wait starts anew for each byte, and a timeout or end midway returns the part read so far.
  while (poll(&ready, 1, 10000) == 1 && read(output_, &c, 1) == 1 && c != '\n')
    line += c;
  return line;
}

PrivateXServer::PrivateXServer()
    : server_({"Xvfb", "-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp",
               "-noreset"}) {
  // With -displayfd 1 the server picks a free display and prints its number, so "99" becomes
  // ":99".
  auto number = server_.read_line();
  if (number.empty()) throw std::runtime_error("the private Xvfb did not start");
  display_ = ":" + number;
}

ForeignWindow::ForeignWindow(const std::vector<std::string>& arguments, const std::string& display)
    : process_(
          [&] {
            std::vector<std::string> argv{TARN_TEST_WINDOW};
            argv.insert(argv.end(), arguments.begin(), arguments.end());
            return argv;
          }(),
          display) {
  // strtoul gives 0 for an empty or non-hexadecimal line, so one check covers both.
  window_ = std::strtoul(process_.read_line().c_str(), nullptr, 16);
  if (window_ == 0) throw std::runtime_error("the test window program mapped no window");
}

}  // namespace platform::testing
