/*
 * Makes and frees the shared memory behind a capture texture: create makes and maps the segment,
 * the destructor unmaps it and removes its name if that is still to do.
 */
#include "desktop/shared_capture_texture.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace desktop {

std::expected<std::shared_ptr<SharedCaptureTexture>, std::string> SharedCaptureTexture::create(
    std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) {
    return std::unexpected(fmt::format("a capture texture of {}x{} has no pixels", width, height));
  }
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t bytes = std::size_t{width} * height * 4;
  // Rounds up to whole pages: with pages of 4096 bytes, 100x100 pixels need 40,000 bytes and map
  // 40,960.
  const std::size_t mapped = (bytes + page - 1) / page * page;
  const int id = shmget(IPC_PRIVATE, mapped, IPC_CREAT | 0600);
  if (id < 0) {
    return std::unexpected(fmt::format("shmget of {} bytes: {}", mapped, std::strerror(errno)));
  }
  void* address = shmat(id, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    // Kept first, since shmctl may overwrite errno.
    const int error = errno;
    shmctl(id, IPC_RMID, nullptr);
    return std::unexpected(fmt::format("shmat: {}", std::strerror(error)));
  }
  return std::shared_ptr<SharedCaptureTexture>(
      new SharedCaptureTexture(id, static_cast<std::byte*>(address), mapped, width, height));
}

SharedCaptureTexture::~SharedCaptureTexture() {
  remove_name();
  shmdt(address_);
}

void SharedCaptureTexture::remove_name() {
  // The segment is marked for removal once, however often this is called.
  if (!named_) return;
  shmctl(segment_id_, IPC_RMID, nullptr);
  named_ = false;
}

}  // namespace desktop
