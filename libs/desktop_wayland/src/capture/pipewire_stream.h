#pragma once

// One PipeWire video stream read from a node, on the caller's thread: a loop of its own, the
// format negotiated as B8G8R8X8 (or B8G8R8A8) in shared memory with the producer's crop region,
// each buffer handed to a callback while it is dequeued.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

#include "capture/frame_copy.h"
#include "desktop/geometry.h"

namespace desktop_wayland {

// A dequeued buffer with a frame: its mapped memory, its chunk, the negotiated size and the
// area of it that holds the picture when the producer says (a window's stream).
struct RawFrame {
  std::span<const std::byte> mapped;
  ChunkLayout chunk;
  desktop::Dimensions size;
  std::optional<desktop::Area> crop;
};

struct StreamRequest {
  std::uint32_t node_id = 0;
  std::uint32_t fps = 60;  // the most frames a second asked of the producer
  // A size the producer must take (a virtual monitor's); none: the producer's own.
  std::optional<desktop::Dimensions> fixed_size;
};

// What the callbacks return: whether the stream goes on.
using FrameSink = std::function<bool(const RawFrame&)>;
using KeepGoing = std::function<std::expected<bool, std::string>()>;

class PipeWireStream {
 public:
  static std::expected<std::unique_ptr<PipeWireStream>, std::string> connect(
      const StreamRequest& request, FrameSink sink);
  ~PipeWireStream();
  PipeWireStream(const PipeWireStream&) = delete;
  PipeWireStream& operator=(const PipeWireStream&) = delete;

  // Runs the loop until `stop`, a callback says no (or fails: that error), the stream fails or
  // ends, or PipeWire goes away (an error). `between` runs between loop turns, at least ten
  // times a second.
  std::expected<void, std::string> run(std::stop_token stop, const KeepGoing& between);

  // The negotiated size, once a format is agreed.
  std::optional<desktop::Dimensions> size() const;

  struct State;

 private:
  explicit PipeWireStream(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace desktop_wayland
