#pragma once

// The engine's lines as the UI link reads them, without the socket: bytes in any pieces in, and
// for each line the message it holds or why it was dropped. Blank lines (a lone "\r" too) give
// nothing.

#include <cstddef>
#include <optional>
#include <string_view>

#include "brisel/outcome.h"
#include "line_framing/line_framer.h"
#include "native_wire/messages.h"

namespace brisel {

// At most this many bytes of why a line was dropped are kept, then its length.
inline constexpr std::size_t kLongestReason = 1024;

class EngineLineReader {
 public:
  EngineLineReader() = default;
  // `longest_line` counts every byte before the '\n'.
  explicit EngineLineReader(std::size_t longest_line)
      : longest_line_(longest_line), framer_(longest_line) {}

  void feed(std::string_view bytes) { framer_.feed(bytes); }
  // The next line's message, or why it was dropped; none until another line is complete.
  std::optional<Outcome<tarn::native::ClientMessage>> take();
  // The bytes of the unfinished line kept so far.
  std::size_t waiting_bytes() const { return framer_.waiting_bytes(); }

 private:
  std::size_t longest_line_ = line_framing::kLongestLine;
  line_framing::LineFramer framer_;
};

}  // namespace brisel
