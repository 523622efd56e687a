#pragma once

// Frames a worker thread hands to the renderer without a copy on the render thread: the worker
// fills a pooled staging buffer (GPU memory mapped for the CPU), publishes it as the newest
// frame, and the render thread uploads the newest one straight from that buffer. A buffer goes
// back to the pool when nobody holds it any more: not the worker, not the stream as the newest
// frame, and no frame in flight that copies from it. Once the pool has grown to the number of
// buffers in use at once, frames of one size allocate nothing.
//
//   worker:  if (auto frame = stream->acquire(1920, 1080)) { fill(frame->pixels());
//                                                            stream->publish(std::move(*frame)); }
//   render:  if (auto frame = stream->take_newest()) renderer.upload(texture, *frame);

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "renderer/error.h"
#include "renderer/gpu_context.h"

namespace renderer {

namespace detail {
class GpuBuffer;
}

// One frame of 4-byte texels, rows from the top, tightly packed.
class StreamedFrame {
 public:
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  std::span<std::byte> pixels() const;

 private:
  friend class FrameStream;
  friend class Renderer;
  std::shared_ptr<detail::GpuBuffer> buffer_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
};

class FrameStream {
 public:
  explicit FrameStream(std::shared_ptr<GpuContext> context) : context_(std::move(context)) {}
  FrameStream(const FrameStream&) = delete;
  FrameStream& operator=(const FrameStream&) = delete;
  ~FrameStream();

  // Worker: a free buffer for a frame of this size (a new one while none is free).
  Result<StreamedFrame> acquire(std::uint32_t width, std::uint32_t height);
  // Worker: the newest frame; one published before and not taken goes back to the pool.
  void publish(StreamedFrame frame);
  // Render thread: the newest frame published since the last call, if any.
  std::optional<StreamedFrame> take_newest();

  std::uint64_t published() const;
  std::size_t pool_size() const;

 private:
  std::shared_ptr<GpuContext> context_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<detail::GpuBuffer>> pool_;
  std::optional<StreamedFrame> newest_;
  std::uint64_t published_ = 0;
};

}  // namespace renderer
