#pragma once

// The engine program as a child process: its standard output and error collected through
// pipes, standard input from /dev/null, signals sent by its pid. A child still running when
// the object goes is killed and reaped.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvale::testing {

// Variables to set, or to remove (nullopt), on top of this process's environment.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const EnvironmentChanges& environment = {});
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Collects output until standard output holds `text`; false when the limit passes first or
  // the child ends without it.
  bool wait_for_output(std::string_view text, std::chrono::milliseconds limit);
  // The exit status (128 + the signal for a child ended by one), or nothing when the child is
  // still running after `limit`.
  std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
  void send_signal(int number);
  pid_t pid() const { return pid_; }

  const std::string& standard_output() const { return out_; }
  const std::string& standard_error() const { return err_; }

 private:
  // Reads what arrives within `limit`; false when both pipes are at their end.
  bool collect(std::chrono::milliseconds limit);
  bool reap(bool wait);

  pid_t pid_ = -1;
  int out_pipe_ = -1;
  int err_pipe_ = -1;
  std::optional<int> status_;
  std::string out_;
  std::string err_;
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

}  // namespace orvale::testing
