/*
 * Keeps one entry per kind of line: warn() either writes the text or adds to its entry's count,
 * and flush() has tell() write the counts whose period is over and start a new period.
 */
#include "logging/rate_limited_log.h"

#include <algorithm>

namespace logging {

RateLimitedLog::RateLimitedLog(spdlog::logger& log, Clock::duration period,
                               std::function<Clock::time_point()> now)
    : log_(log), period_(period), now_(std::move(now)) {}

void RateLimitedLog::warn(std::string_view text) {
  // Ended counts go out first; that restarts their period, so this text is then counted instead of
  // written.
  flush();
  const Clock::time_point now = now_();
  const auto found = std::ranges::find(kinds_, text, &Kind::text);
  if (found == kinds_.end() && kinds_.size() < kKinds) {
    kinds_.push_back({.text = std::string(text), .told = now});
    log_.warn("{}", text);
    return;
  }
  // With the table full, an unknown text is counted under the last entry made.
  Kind& kind = found != kinds_.end() ? *found : kinds_.back();
  if (kind.more == 0 && now - kind.told >= period_) {
    log_.warn("{}", text);
    kind.told = now;
    return;
  }
  ++kind.more;
  kind.last = text;
}

void RateLimitedLog::flush() {
  const Clock::time_point now = now_();
  for (Kind& kind : kinds_) {
    if (kind.more > 0 && now - kind.told >= period_) tell(kind, now);
  }
}

void RateLimitedLog::tell(Kind& kind, Clock::time_point now) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - kind.told).count();
  log_.warn("{} ({} more like it in the last {} s)", kind.last, kind.more, seconds);
  kind.told = now;
  kind.more = 0;
}

}  // namespace logging
