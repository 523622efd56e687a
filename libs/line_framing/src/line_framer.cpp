/*
 * Each pass of feed() handles one line or the unfinished rest, queuing frames that take() hands
 * out oldest first.
 */
#include "line_framing/line_framer.h"

#include <utility>

namespace line_framing {

void LineFramer::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view part = bytes.substr(0, end);
    if (!dropping_) {
      if (partial_.size() + part.size() > longest_line_) {
        partial_ = std::string();
        dropping_ = true;
        ready_.emplace_back(std::unexpected(LineTooLong{}));
      } else {
        partial_.append(part);
      }
    }
    // Must come before the remove_prefix below: npos + 1 wraps to 0, which would remove nothing
    // and loop forever.
    if (end == std::string_view::npos) return;
    // A dropped line already queued its frame on passing the cap.
    if (!dropping_) ready_.emplace_back(std::exchange(partial_, std::string()));
    dropping_ = false;
    bytes.remove_prefix(end + 1);
  }
}

std::optional<Frame> LineFramer::take() {
  if (ready_.empty()) return std::nullopt;
  Frame frame = std::move(ready_.front());
  ready_.pop_front();
  return frame;
}

}  // namespace line_framing
