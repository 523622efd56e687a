#include "platform/console_handler.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/unique_fd.h"

namespace platform {
namespace {

constexpr std::array<int, 2> kSignals = {SIGINT, SIGTERM};

// The write end of the handler's pipe, for the signal handler.
std::atomic<int> signal_pipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void on_signal(int number) {
  const int saved_errno = errno;
  const auto byte = static_cast<unsigned char>(number);
  const int pipe_end = signal_pipe.load();
  if (pipe_end >= 0) (void)!write(pipe_end, &byte, 1);
  errno = saved_errno;
}

class Handler {
 public:
  // Throws std::system_error when the pipe, the signal actions or the thread cannot be made.
  explicit Handler(std::function<void()> callback) : callback_(std::move(callback)) {
    auto pipe = make_pipe(O_NONBLOCK);
    if (!pipe) throw_errno("pipe2");
    read_end_ = std::move(pipe->read_end);
    write_end_ = std::move(pipe->write_end);
    signal_pipe.store(write_end_.get());
    struct sigaction action {};
    action.sa_handler = on_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      if (sigaction(kSignals[i], &action, &previous_[i]) != 0) {
        restore_actions(i);
        signal_pipe.store(-1);
        throw_errno("sigaction");
      }
    }
    try {
      thread_ = std::thread([this] { run(); });
    } catch (...) {
      restore_actions(kSignals.size());
      signal_pipe.store(-1);
      throw;
    }
  }

  // The signals get their former actions back; closing the pipe ends the thread.
  ~Handler() {
    restore_actions(kSignals.size());
    signal_pipe.store(-1);
    write_end_.reset();
    thread_.join();
  }

 private:
  [[noreturn]] static void throw_errno(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
  }

  void restore_actions(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
      sigaction(kSignals[i], &previous_[i], nullptr);
  }

  void run() {
    pthread_setname_np(pthread_self(), "console-signal");
    std::array<unsigned char, 64> signals{};
    for (;;) {
      pollfd readable{read_end_.get(), POLLIN, 0};
      if (poll(&readable, 1, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      const ssize_t count = read(read_end_.get(), signals.data(), signals.size());
      if (count == 0) return;
      if (count < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return;
      }
      for (ssize_t i = 0; i < count; ++i)
        callback_();
    }
  }

  std::function<void()> callback_;
  UniqueFd read_end_;
  UniqueFd write_end_;
  std::array<struct sigaction, kSignals.size()> previous_{};
  std::thread thread_;
};

}  // namespace

bool install_console_handler(std::function<void()> callback) {
  static std::mutex installing;
  static std::unique_ptr<Handler> installed;
  std::lock_guard lock(installing);
  if (installed) return false;
  try {
    installed = std::make_unique<Handler>(std::move(callback));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace platform
