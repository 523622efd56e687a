/*
 * Starts an Xvfb process that lives as long as the object and points DISPLAY at it. The
 * constructor lets the server choose its display number and waits for that number on a pipe. A
 * failure on the way leaves its reason in failure_ and DISPLAY untouched, and the destructor stops
 * whatever server was started.
 */
#include "private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace engine_window::testing {

PrivateDisplay::PrivateDisplay() {
  int ends[2];
  if (pipe(ends) != 0) {
    failure_ = "pipe failed";
    return;
  }
  // The read end closes on exec so that the server inherits only the write end, which -displayfd
  // names by number.
  fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  const std::string fd = std::to_string(ends[1]);
  const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                        "1920x1080x24", "-nolisten",  "tcp",      "-noreset", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int spawned =
      posix_spawnp(&server_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With this copy closed, a server that dies early causes end-of-file, and the loop below stops
  // instead of waiting out its poll.
  close(ends[1]);
  if (spawned != 0) {
    server_ = -1;
    failure_ = "Xvfb could not be started";
    close(ends[0]);
    return;
  }
  std::string number;
  pollfd wait{ends[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && poll(&wait, 1, 10'000) == 1) {
    char chunk[16];
    const ssize_t got = read(ends[0], chunk, sizeof chunk);
    if (got <= 0) break;
    number.append(chunk, static_cast<std::size_t>(got));
  }
  close(ends[0]);
  if (number.find('\n') == std::string::npos) {
    failure_ = "Xvfb did not report its display";
    return;
  }
  // The newline marks the number as complete: "12\n" becomes "12" and DISPLAY ":12".
  number.resize(number.find('\n'));
  setenv("DISPLAY", (":" + number).c_str(), 1);
}

PrivateDisplay::~PrivateDisplay() {
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  int status = 0;
  waitpid(server_, &status, 0);
}

}  // namespace engine_window::testing
