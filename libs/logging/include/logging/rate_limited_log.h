#pragma once

// Warnings that outside input can cause at any rate (a flood of bad datagrams): the first line of
// each kind at once, then at most one line a period saying how many more came and the last of
// them. A kind is the line's text; the kinds a limiter tells apart are few, the rest share one.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/logger.h>

namespace logging {

class RateLimitedLog {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kKinds = 16;

  explicit RateLimitedLog(spdlog::logger& log, Clock::duration period = std::chrono::seconds(5),
                          std::function<Clock::time_point()> now = Clock::now);

  void warn(std::string_view text);
  // The counts of the periods that have ended; called as often as the caller likes, so that
  // the count of a flood that stopped is still told.
  void flush();

 private:
  struct Kind {
    std::string text;  // the first line of the kind
    Clock::time_point told;
    std::size_t more = 0;
    std::string last;
  };
  void tell(Kind& kind, Clock::time_point now);

  spdlog::logger& log_;
  Clock::duration period_;
  std::function<Clock::time_point()> now_;
  std::vector<Kind> kinds_;
};

}  // namespace logging
