#pragma once

// Cuts a byte stream into lines that end in '\n', as the bytes arrive in any pieces. A line
// longer than the cap is dropped whole, and the stream goes on with the line after it; what
// waits for its '\n' never grows past the cap.

#include <cstddef>
#include <deque>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace line_framing {

inline constexpr std::size_t kLongestLine = std::size_t{1} << 20;

// A line that grew past the cap; its bytes up to its '\n' are dropped.
struct LineTooLong {
  bool operator==(const LineTooLong&) const = default;
};

// A complete line without its '\n' (a '\r' before it stays), or a dropped one.
using Frame = std::expected<std::string, LineTooLong>;

class LineFramer {
 public:
  LineFramer() = default;
  // `longest_line` counts every byte before the '\n'.
  explicit LineFramer(std::size_t longest_line) : longest_line_(longest_line) {}

  void feed(std::string_view bytes);
  // The next frame in stream order; a line too long is told as soon as it passes the cap.
  std::optional<Frame> take();
  // The bytes of the unfinished line kept so far.
  std::size_t waiting_bytes() const { return partial_.size(); }

 private:
  std::size_t longest_line_ = kLongestLine;
  std::string partial_;
  bool dropping_ = false;  // inside a line past the cap
  std::deque<Frame> ready_;
};

}  // namespace line_framing
