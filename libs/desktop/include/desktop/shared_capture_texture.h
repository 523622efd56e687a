#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

namespace desktop {

// The pixels of one capture at one frame size: a SysV shared memory segment that the X server
// writes frames into (XShmGetImage) and the renderer samples, or copies from. B8G8R8X8, rows from
// the top, tightly packed; the fourth byte is whatever the server leaves (0 on a depth-24 visual).
// The segment is marked for removal as soon as the server has attached it, so it goes with the
// last mapping: this object's and the server's.
class SharedCaptureTexture {
 public:
  // A mapped segment for a frame of this size, its length rounded up to whole pages.
  static std::expected<std::shared_ptr<SharedCaptureTexture>, std::string> create(
      std::uint32_t width, std::uint32_t height);
  ~SharedCaptureTexture();
  SharedCaptureTexture(const SharedCaptureTexture&) = delete;
  SharedCaptureTexture& operator=(const SharedCaptureTexture&) = delete;

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  std::size_t row_bytes() const { return std::size_t{width_} * 4; }
  // The frame's bytes (row_bytes() * height()).
  std::span<std::byte> pixels() const { return {address_, row_bytes() * height_}; }
  // The whole mapping, whole pages.
  std::byte* address() const { return address_; }
  std::size_t mapped_size() const { return mapped_size_; }
  int segment_id() const { return segment_id_; }

  // Removes the segment's name: call once every party has attached it.
  void remove_name();

  // Marks the texture imported; true when it already was (each texture is imported once).
  bool mark_imported() { return imported_.exchange(true); }
  bool imported() const { return imported_.load(); }

 private:
  SharedCaptureTexture(int segment_id, std::byte* address, std::size_t mapped_size,
                       std::uint32_t width, std::uint32_t height)
      : segment_id_(segment_id),
        address_(address),
        mapped_size_(mapped_size),
        width_(width),
        height_(height) {}

  int segment_id_;
  std::byte* address_;
  std::size_t mapped_size_;
  std::uint32_t width_;
  std::uint32_t height_;
  bool named_ = true;
  std::atomic<bool> imported_{false};
};

}  // namespace desktop
