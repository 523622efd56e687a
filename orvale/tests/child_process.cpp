/*
 * Starts a program with two pipes in place of its output and error, and gathers what it writes
 * while the caller waits for a text or for the end. Both waits read through the same polling step,
 * which empties either pipe as data arrives, so a child that writes much does not stay blocked on
 * a full one. The exit status is taken from the system once and kept; from then on the pid is
 * neither waited for nor signalled. Output is read during the waits alone, so the collected texts
 * are as recent as the last one.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace orvale::testing {
namespace {

std::vector<std::string> environment_with(const EnvironmentChanges& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    const std::string name(text.substr(0, text.find('=')));
    // Changed names are left out here and added below if they have a value, so no name appears
    // twice and one set to nullopt disappears. An entry without '=' counts as a name in full.
    if (!changes.contains(name)) result.emplace_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) result.push_back(name + "=" + *value);
  }
  return result;
}

// The pointers lead into the strings themselves, so `texts` must stay alive and unchanged until
// the spawn is done. The closing null marks the end of the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts)
    result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// The posix_spawn functions return the error number instead of setting errno.
void check(int result, const char* what) {
  if (result != 0) throw std::runtime_error(std::string(what) + ": " + std::strerror(result));
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const EnvironmentChanges& environment) {
  std::array<int, 2> out{};
  std::array<int, 2> err{};
  // Close-on-exec keeps the pipes' own descriptors out of the child; the copies made by dup2 at 1
  // and 2 do not carry the flag and stay open.
  if (pipe2(out.data(), O_CLOEXEC) != 0 || pipe2(err.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<std::string> argv_texts{program};
  argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_texts = environment_with(environment);
  std::vector<char*> argv = pointers(argv_texts);
  std::vector<char*> envp = pointers(env_texts);
  const int spawned =
      posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, reading would never come to the end of the pipe.
  close(out[1]);
  close(err[1]);
  out_pipe_ = out[0];
  err_pipe_ = err[0];
  if (spawned != 0) {
    // The destructor does not run when a constructor throws, so the read ends are closed here.
    close(out_pipe_);
    close(err_pipe_);
    check(spawned, "posix_spawn");
  }
}

ChildProcess::~ChildProcess() {
  if (!reap(false)) {
    kill(pid_, SIGKILL);
    reap(true);
  }
  close(out_pipe_);
  close(err_pipe_);
}

bool ChildProcess::reap(bool wait) {
  // A reaped pid may be given to another process, so it is not waited for again.
  if (status_) return true;
  int raw = 0;
  const pid_t done = waitpid(pid_, &raw, wait ? 0 : WNOHANG);
  if (done != pid_) return false;
  // Follows the shell's convention: a child ended by SIGKILL, number 9, gives 137.
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return true;
}

bool ChildProcess::collect(std::chrono::milliseconds limit) {
  std::array<pollfd, 2> fds{pollfd{out_pipe_, POLLIN, 0}, pollfd{err_pipe_, POLLIN, 0}};
  std::array<std::string*, 2> sinks{&out_, &err_};
  std::size_t open = 0;
  for (const pollfd& fd : fds)
    open += fd.fd >= 0 ? 1 : 0;
  if (open == 0) return false;
  if (poll(fds.data(), fds.size(), static_cast<int>(limit.count())) <= 0) return true;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    // A hang-up can come with data still in the pipe, so the pipe is read on and closed only when
    // a read returns 0.
    if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
    std::array<char, 4096> buffer;
    const ssize_t count = read(fds[i].fd, buffer.data(), buffer.size());
    if (count > 0) {
      sinks[i]->append(buffer.data(), static_cast<std::size_t>(count));
    } else if (count == 0) {
      close(fds[i].fd);
      (i == 0 ? out_pipe_ : err_pipe_) = -1;
    }
  }
  return true;
}

bool ChildProcess::wait_for_output(std::string_view text, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (out_.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !collect(std::min(left, std::chrono::milliseconds(50)))) {
      return out_.find(text) != std::string::npos;
    }
  }
  return true;
}

std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Reading to the end of both pipes comes first, so the output is complete when a status is
  // returned after it.
  while (collect(std::chrono::milliseconds(10))) {
    if (std::chrono::steady_clock::now() > deadline) return reap(false) ? status_ : std::nullopt;
  }
  // Both pipes ended: the child is ending.
  while (!reap(false)) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    usleep(1000);
  }
  return status_;
}

void ChildProcess::send_signal(int number) {
  if (!status_) kill(pid_, number);
}

Finished run_to_end(const std::string& program, const std::vector<std::string>& arguments,
                    const EnvironmentChanges& environment, std::chrono::milliseconds limit) {
  ChildProcess child(program, arguments, environment);
  const std::optional<int> status = child.wait_for_exit(limit);
  // A child that overran the limit is killed as `child` goes, after its texts have been copied
  // into the result.
  return {status.value_or(-1), child.standard_output(), child.standard_error()};
}

}  // namespace orvale::testing
