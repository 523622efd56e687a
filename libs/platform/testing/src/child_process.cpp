/*
 * Starts a program with its standard streams redirected, gathers its output and sees to its end.
 * The constructor builds the pipes, arguments and environment and spawns the child; from then on
 * collect is the one place that reads the pipes, and the waiting functions call it in short turns
 * until their condition or deadline is met. reap alone calls waitpid and stores the status, which
 * then guards against waiting for or signalling a pid that is no longer the child's. Processor
 * time and caught signals are read from the child's /proc entries, so they need a child that has
 * not been reaped.
 */
#include "platform_testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace platform::testing {
namespace {

using std::chrono::milliseconds;

// Inherited entries named in changes are skipped first and the set ones appended afterwards, so a
// changed variable does not appear twice and a nullopt one is gone.
std::vector<std::string> environment_with(const EnvironmentChanges& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    const std::string name(text.substr(0, text.find('=')));
    if (!changes.contains(name)) result.emplace_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) result.push_back(name + "=" + *value);
  }
  return result;
}

// The result borrows the strings' storage and ends with the null that the spawn call expects. The
// texts must stay alive and unchanged until the spawn has returned.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts)
    result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// The posix_spawn family returns its error number instead of setting errno, so the result itself
// is turned into text.
void check(int result, const char* what) {
  if (result != 0) throw std::runtime_error(std::string(what) + ": " + std::strerror(result));
}

Pipe new_pipe() {
  auto pipe = make_pipe();
  if (!pipe) throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
  return std::move(*pipe);
}

// The file actions of one spawn, destroyed with it.
class SpawnActions {
 public:
  SpawnActions() {
    check(posix_spawn_file_actions_init(&actions_), "posix_spawn_file_actions_init");
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const EnvironmentChanges& environment, ChildInput input) {
  Pipe out = new_pipe();
  Pipe err = new_pipe();
  std::optional<Pipe> in;
  SpawnActions actions;
  if (input == ChildInput::open_pipe) {
    in = new_pipe();
    // The pipes are close-on-exec, but the copy made by dup2 is not. The child thus keeps its
    // standard streams and loses the original ends, including the write end that would stop it
    // from ever seeing the end of its input.
    posix_spawn_file_actions_adddup2(actions.get(), in->read_end.get(), STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(actions.get(), out.write_end.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(actions.get(), err.write_end.get(), STDERR_FILENO);
  std::vector<std::string> argv_texts{program};
  argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_texts = environment_with(environment);
  std::vector<char*> argv = pointers(argv_texts);
  std::vector<char*> envp = pointers(env_texts);
  check(posix_spawnp(&pid_, program.c_str(), actions.get(), nullptr, argv.data(), envp.data()),
        ("cannot start " + program).c_str());
  if (in) input_ = std::move(in->write_end);
  // Only this process's ends are kept. The child's ends close with the local pipes when the
  // constructor returns; a write end left open here would keep collect from ever seeing the output
  // end.
  out_pipe_ = std::move(out.read_end);
  err_pipe_ = std::move(err.read_end);
}

ChildProcess::~ChildProcess() {
  input_.reset();
  if (reap(false)) return;
  kill(pid_, SIGTERM);
  // This wait also drains the pipes, so a child blocked on a full one can go on and act on the
  // signal.
  if (wait_for_exit(std::chrono::seconds(5))) return;
  kill(pid_, SIGKILL);
  // SIGKILL cannot be caught, so a blocking wait is acceptable here, and it leaves no zombie
  // behind.
  reap(true);
}

// SIGPIPE is held back in this thread while it writes, and one it raised is taken, so that a
// child that is gone makes the write fail instead of ending the test.
bool ChildProcess::write_input(std::string_view text) {
  if (!input_) return false;
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  bool written = true;
  while (!text.empty()) {
    const ssize_t count = write(input_.get(), text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      written = false;
      break;
    }
    text.remove_prefix(static_cast<std::size_t>(count));
  }
  if (!written) {
    const timespec no_wait{};
    // Takes the pending SIGPIPE with a zero timeout. If it stayed pending, restoring the old mask
    // below would deliver it.
    while (sigtimedwait(&pipe_signal, nullptr, &no_wait) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return written;
}

bool ChildProcess::reap(bool wait) {
  // Once waitpid has returned the child, its pid may be given to another process, so the stored
  // status answers later calls.
  if (status_) return true;
  int raw = 0;
  const pid_t done = waitpid(pid_, &raw, wait ? 0 : WNOHANG);
  if (done != pid_) return false;
  // A child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return true;
}

bool ChildProcess::collect(milliseconds limit) {
  std::array<UniqueFd*, 2> pipes{&out_pipe_, &err_pipe_};
  std::array<std::string*, 2> sinks{&out_, &err_};
  // poll skips entries with a negative descriptor, so a pipe that has ended does not disturb
  // reading the other.
  std::array<pollfd, 2> fds{pollfd{out_pipe_.get(), POLLIN, 0}, pollfd{err_pipe_.get(), POLLIN, 0}};
  if (!out_pipe_ && !err_pipe_) return false;
  // A timeout or an interrupted poll says nothing about the pipes' ends, so it counts as still
  // open.
  if (poll(fds.data(), fds.size(), static_cast<int>(limit.count())) <= 0) return true;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    // POLLHUP can come without POLLIN once the writer is gone; the read is still needed, since its
    // 0 is what closes the pipe here. The call that finds the last end returns true, and the next
    // one returns false.
    if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
    std::array<char, 4096> buffer;
    const ssize_t count = read(fds[i].fd, buffer.data(), buffer.size());
    if (count > 0) {
      sinks[i]->append(buffer.data(), static_cast<std::size_t>(count));
    } else if (count == 0) {
      pipes[i]->reset();
    }
  }
  return true;
}

bool ChildProcess::wait_for_output(std::string_view text, milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (out_.find(text) == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !collect(std::min(left, milliseconds(50)))) {
      return out_.find(text) != std::string::npos;
    }
  }
  return true;
}

// An empty result can mean an empty line, a passed limit or the end of the output; the caller
// cannot tell these apart from the string.
std::string ChildProcess::read_line(milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::size_t end = out_.find('\n', lines_read_);
  while (end == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};  // a line begun is left whole for the next read
    const bool open = collect(std::min(left, milliseconds(50)));
    end = out_.find('\n', lines_read_);
    if (!open) break;
  }
  if (end == std::string::npos) end = out_.size();  // the last line, without its line feed
  std::string line = out_.substr(lines_read_, end - lines_read_);
  // Steps over the line feed, but not past the text. With "ab\ncd" the first call moves to 3; at
  // the end of output the second returns "cd" and stays at 5.
  lines_read_ = std::min(end + 1, out_.size());
  return line;
}

std::optional<int> ChildProcess::wait_for_exit(milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Output is drained before the status is asked for, so that a child with much to write can
  // finish and its text is complete.
  while (collect(milliseconds(10))) {
    // A process started by the child may hold a pipe open after the child ended; the status is
    // then picked up at the deadline.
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
  // Until it is reaped, an ended child keeps its pid reserved, so the signal cannot reach another
  // process.
  if (!status_) kill(pid_, number);
}

std::chrono::milliseconds ChildProcess::processor_time() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // After the command's name in parentheses: state, then utime and stime as fields 12 and 13.
  std::istringstream fields(text.substr(text.rfind(')') + 1));
  std::string field;
  unsigned long long ticks = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i) {
    if (i >= 12) ticks += std::stoull(field);
  }
  // Clock ticks to milliseconds: 250 ticks at 100 per second give 2500. An empty stat text, as
  // after reaping, gives 0.
  return std::chrono::milliseconds(ticks * 1000 /
                                   static_cast<unsigned long long>(sysconf(_SC_CLK_TCK)));
}

double ProcessorShare::cores() const {
  const std::chrono::duration<double> used = child_.processor_time() - processor_;
  const std::chrono::duration<double> passed = std::chrono::steady_clock::now() - since_;
  // 500 ms of processor time over 2 s of wall time gives 0.25; several busy threads can bring it
  // above 1.
  return used / passed;
}

bool ChildProcess::catches(int signal_number) const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with("SigCgt:")) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    // Signal n is bit n - 1 of the hexadecimal mask: SIGTERM, 15, is bit 14, or 0x4000.
    return (mask >> (signal_number - 1)) & 1;
  }
  return false;
}

Finished run_to_end(const std::string& program, const std::vector<std::string>& arguments,
                    const EnvironmentChanges& environment, milliseconds limit) {
  ChildProcess child(program, arguments, environment);
  const std::optional<int> status = child.wait_for_exit(limit);
  // The result is copied before the child's destructor runs, so text written while a late child is
  // being stopped is not in it.
  return {status.value_or(-1), child.standard_output(), child.standard_error()};
}

}  // namespace platform::testing
