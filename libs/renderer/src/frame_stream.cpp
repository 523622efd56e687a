#include "renderer/frame_stream.h"

#include <algorithm>
#include <utility>

#include <fmt/core.h>

#include "gpu_objects.h"

namespace renderer {

std::span<std::byte> StreamedFrame::pixels() const {
  if (!buffer_) return {};
  return {buffer_->mapped(), std::size_t{width_} * height_ * 4};
}

FrameStream::~FrameStream() = default;

Result<StreamedFrame> FrameStream::acquire(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) {
    return std::unexpected(Error{fmt::format("a streamed frame of {}x{}", width, height)});
  }
  const VkDeviceSize size = VkDeviceSize{width} * height * 4;
  StreamedFrame frame;
  frame.width_ = width;
  frame.height_ = height;
  {
    std::lock_guard lock(mutex_);
    // Held only by the pool: no frame, no GPU copy and no worker uses it. Frames of another
    // size leave buffers that are too small, which go.
    std::erase_if(pool_, [&](const auto& buffer) {
      return buffer.use_count() == 1 && buffer->size() < size;
    });
    const auto free =
        std::ranges::find_if(pool_, [](const auto& buffer) { return buffer.use_count() == 1; });
    if (free != pool_.end()) {
      frame.buffer_ = *free;
      return frame;
    }
  }
  auto made = detail::GpuBuffer::create(context_, size, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, true);
  if (!made) return std::unexpected(made.error());
  frame.buffer_ = std::move(*made);
  std::lock_guard lock(mutex_);
  pool_.push_back(frame.buffer_);
  return frame;
}

void FrameStream::publish(StreamedFrame frame) {
  std::lock_guard lock(mutex_);
  newest_ = std::move(frame);  // the frame it replaces is released to the pool
  ++published_;
}

std::optional<StreamedFrame> FrameStream::take_newest() {
  std::lock_guard lock(mutex_);
  return std::exchange(newest_, std::nullopt);
}

std::uint64_t FrameStream::published() const {
  std::lock_guard lock(mutex_);
  return published_;
}

std::size_t FrameStream::pool_size() const {
  std::lock_guard lock(mutex_);
  return pool_.size();
}

}  // namespace renderer
