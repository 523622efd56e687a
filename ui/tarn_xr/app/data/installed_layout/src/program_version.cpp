/*
 * Runs a program with `--version` and returns what it prints, or a sentence saying why there is no
 * answer. The child writes into a pipe while the parent polls the other end against one deadline.
 * Once the child has started, each way out first goes through `reap`, so its exit is collected.
 * The text counts only if the child also ends with exit code 0.
 */
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "installed_layout/installed_layout.h"
#include "platform/os_error.h"
#include "platform/unique_fd.h"

extern char** environ;

namespace installed_layout {

namespace {

constexpr std::size_t kLongestAnswer = 4096;

// "2.0.0\n" becomes "2.0.0". The first loop empties a text of blanks alone, and `substr(0)` of an
// empty string is valid.
std::string trimmed(std::string text) {
  const auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  while (!text.empty() && space(text.back()))
    text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && space(text[first]))
    ++first;
  return text.substr(first);
}

// The child's exit, waited for; it is killed first when `kill_first`.
int reap(pid_t child, bool kill_first) {
  if (kill_first) kill(child, SIGKILL);
  int status = 0;
  // A signal can interrupt the wait. Without the retry the child would stay uncollected and
  // `status` would still be 0, which reads as success.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

std::expected<std::string, std::string> program_version(const std::filesystem::path& program,
                                                        std::chrono::milliseconds timeout) {
  int ends[2];
  // O_CLOEXEC keeps both pipe ends out of the started program; the copy that dup2 puts on its
  // stdout does not carry the flag and stays open.
  if (pipe2(ends, O_CLOEXEC) != 0) return std::unexpected(platform::os_error_text(errno));
  platform::UniqueFd reader(ends[0]);
  platform::UniqueFd writer(ends[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, writer.get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string path = program.string();
  std::string flag = "--version";
  char* arguments[] = {path.data(), flag.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number instead of setting errno.
  if (spawned != 0) {
    return std::unexpected(
        fmt::format("{} cannot be started: {}", path, platform::os_error_text(spawned)));
  }
  // The parent's write end has to go before reading: while it is open, `read` would not report end
  // of file after the child exits.
  writer = platform::UniqueFd();

  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // `left` is cut to whole milliseconds, so a rest below 1 ms already counts as expired.
    if (left.count() <= 0) {
      reap(child, true);
      return std::unexpected(
          fmt::format("{} --version did not answer within {} ms", path, timeout.count()));
    }
    pollfd wait{reader.get(), POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char block[512];
    const ssize_t read = ::read(reader.get(), block, sizeof block);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    answer.append(block, static_cast<std::size_t>(read));
    // Checked after the append: exactly 4096 bytes still pass, and `answer` holds at most 4096 +
    // 512 = 4608.
    if (answer.size() > kLongestAnswer) {
      reap(child, true);
      return std::unexpected(
          fmt::format("{} --version answers more than {} bytes", path, kLongestAnswer));
    }
  }
  const int status = reap(child, false);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::unexpected(fmt::format("{} --version failed ({})", path,
                                       WIFEXITED(status)
                                           ? fmt::format("exit code {}", WEXITSTATUS(status))
                                           : fmt::format("signal {}", WTERMSIG(status))));
  }
  return trimmed(std::move(answer));
}

}  // namespace installed_layout
