// The installed program's launcher, `<root>/tarnxr`: runs the version `current` names with this
// start's arguments. The first starts of a version that an update installed are watched: when
// it fails before reporting a healthy start, `current` goes back to the previous version, which
// is started instead. `--after-parent-exit` (first) waits until the program that started the
// launcher has ended, as after an update, where the old version starts the new one.

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "installed_layout/installed_layout.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using installed_layout::InstalledLayout;

constexpr std::uintmax_t kLargestLog = 1 << 20;
constexpr std::chrono::milliseconds kWatchStep{100};

// One line to standard error and to the launcher's log, which starts anew past 1 MiB.
void log_line(const InstalledLayout* layout, const std::string& text) {
  std::fprintf(stderr, "tarnxr: %s\n", text.c_str());
  if (!layout) return;
  std::error_code error;
  const bool large = fs::file_size(layout->log_file(), error) > kLargestLog && !error;
  if (FILE* log = std::fopen(layout->log_file().c_str(), large ? "w" : "a")) {
    std::fprintf(log, "%s %s\n",
                 fmt::format("{:%Y-%m-%d %H:%M:%S}", std::chrono::system_clock::now()).c_str(),
                 text.c_str());
    std::fclose(log);
  }
}

void wait_for_parent_exit() {
  const int parent = static_cast<int>(syscall(SYS_pidfd_open, getppid(), 0));
  if (parent < 0) return;
  pollfd ended{parent, POLLIN, 0};
  while (poll(&ended, 1, -1) < 0 && errno == EINTR) {
  }
  close(parent);
}

std::vector<char*> argument_list(std::string& program, std::vector<std::string>& arguments) {
  std::vector<char*> list{program.data()};
  for (std::string& argument : arguments)
    list.push_back(argument.data());
  list.push_back(nullptr);
  return list;
}

[[noreturn]] void run(const InstalledLayout& layout, std::vector<std::string> arguments) {
  std::string program = (layout.current_link() / "tarnxr").string();
  auto list = argument_list(program, arguments);
  execv(program.c_str(), list.data());
  log_line(&layout, fmt::format("cannot start {}: {}", program, std::strerror(errno)));
  std::exit(1);
}

std::string exit_text(int status) {
  return WIFEXITED(status) ? fmt::format("it ended with exit code {}", WEXITSTATUS(status))
                           : fmt::format("it ended by signal {}", WTERMSIG(status));
}

// Runs the unconfirmed version as a child until it reports a healthy start, ends, or runs past
// the deadline.
[[noreturn]] void watch(const InstalledLayout& layout, const std::string& version,
                        std::vector<std::string> arguments) {
  std::string program = (layout.version_folder(version) / "tarnxr").string();
  auto list = argument_list(program, arguments);
  pid_t child = 0;
  if (const int failed =
          posix_spawn(&child, program.c_str(), nullptr, nullptr, list.data(), environ);
      failed != 0) {
    auto back =
        layout.give_up_on(version, fmt::format("it cannot be started: {}", std::strerror(failed)));
    log_line(&layout, back ? back->value_or("") : back.error());
    run(layout, std::move(arguments));
  }
  const auto deadline = std::chrono::steady_clock::now() + installed_layout::kHealthyStartDeadline;
  while (std::chrono::steady_clock::now() < deadline && layout.unconfirmed(version)) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) {
      // A start that only handed its arguments to a running instance ends with 0.
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) std::exit(0);
      auto back = layout.give_up_on(version, exit_text(status));
      if (!back) {
        log_line(&layout, back.error());
        std::exit(1);
      }
      if (!*back) std::exit(0);
      log_line(&layout, **back);
      run(layout, std::move(arguments));
    }
    std::this_thread::sleep_for(kWatchStep);
  }
  std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && arguments.front() == "--after-parent-exit") {
    arguments.erase(arguments.begin());
    wait_for_parent_exit();
  }
  std::error_code error;
  const fs::path root = fs::canonical("/proc/self/exe", error).parent_path();
  const auto layout = InstalledLayout::at(root);
  if (error || !layout) {
    log_line(nullptr, fmt::format("no installed version under {}", root.string()));
    return 1;
  }
  auto plan = layout->before_launch(std::chrono::system_clock::now());
  if (!plan) {
    log_line(&*layout, plan.error());
    run(*layout, std::move(arguments));
  }
  if (plan->note) log_line(&*layout, *plan->note);
  auto version = layout->current_version();
  if (plan->watch && version) watch(*layout, *version, std::move(arguments));
  run(*layout, std::move(arguments));
}
