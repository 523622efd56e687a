#pragma once

// A program run as a child process for tests: its standard output and error collected through
// pipes, its standard input from /dev/null or from a pipe kept open while the object lives,
// signals sent by its pid. A child still running when the object goes has its input closed and
// gets SIGTERM, then SIGKILL when it has not ended within 5 s, and is reaped.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"

namespace platform::testing {

// Variables to set, or to remove (nullopt), on top of this process's environment.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

enum class ChildInput {
  null_device,  // /dev/null: the child reads its end at once
  open_pipe,    // written by write_input; its end, when the object goes, tells a well-behaved
                // child to stop
};

class ChildProcess {
 public:
  // `program` is looked for on PATH unless it holds a slash. Throws std::runtime_error when the
  // child cannot be started.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const EnvironmentChanges& environment = {},
               ChildInput input = ChildInput::null_device);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Collects output until standard output holds `text`; false when the limit passes first or
  // the child ends without it.
  bool wait_for_output(std::string_view text, std::chrono::milliseconds limit);
  // The next line of standard output without its line feed; nothing when no whole line came
  // within `limit` (a line begun stays for the next read), the rest when the output ended.
  std::string read_line(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // The exit status (128 + the signal for a child ended by one), or nothing when the child is
  // still running after `limit`.
  std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
  void send_signal(int number);
  // Writes all of `text` to an open_pipe input; false when there is none or the child has
  // closed it.
  bool write_input(std::string_view text);
  // Closes the child's end of an open_pipe input: it reads the end of its input.
  void close_input() { input_.reset(); }
  // Collects the output that arrives within `limit`, so that a talkative child never blocks on
  // a full pipe while the test waits for something else; false once both pipes have ended.
  bool collect_output(std::chrono::milliseconds limit) { return collect(limit); }
  // Whether the child has installed a handler for the signal (its caught-signal mask); a signal
  // sent before that ends it at once.
  bool catches(int signal_number) const;
  // The processor time the child has used so far, all its threads, user and system.
  std::chrono::milliseconds processor_time() const;
  pid_t pid() const { return pid_; }

  const std::string& standard_output() const { return out_; }
  const std::string& standard_error() const { return err_; }

 private:
  // Reads what arrives within `limit`; false when both pipes are at their end.
  bool collect(std::chrono::milliseconds limit);
  bool reap(bool wait);

  pid_t pid_ = -1;
  UniqueFd input_;
  UniqueFd out_pipe_;
  UniqueFd err_pipe_;
  std::optional<int> status_;
  std::string out_;
  std::string err_;
  std::size_t lines_read_ = 0;  // where read_line goes on in out_
};

// How many processors' worth a child uses from now on: the processor time it takes over the
// wall time that passes, so that a loaded machine can only make the figure smaller.
class ProcessorShare {
 public:
  explicit ProcessorShare(const ChildProcess& child)
      : child_(child),
        processor_(child.processor_time()),
        since_(std::chrono::steady_clock::now()) {}
  double cores() const;

 private:
  const ChildProcess& child_;
  std::chrono::milliseconds processor_;
  std::chrono::steady_clock::time_point since_;
};

struct Finished {
  int status = -1;
  std::string standard_output;
  std::string standard_error;
};

// Runs the program to its end; a status of -1 when it did not end within `limit`.
Finished run_to_end(const std::string& program, const std::vector<std::string>& arguments,
                    const EnvironmentChanges& environment = {},
                    std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace platform::testing
