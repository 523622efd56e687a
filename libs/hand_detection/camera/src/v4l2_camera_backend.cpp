/*
 * Lists the capture nodes and streams BGR24 frames from one of them through memory-mapped libv4l2
 * buffers. Setting a size stops the stream, sets the format and starts again; reading takes one
 * filled buffer from the driver, copies it out and queues it back. The buffers and the two state
 * flags record how far a start has got, so stop_streaming can undo a partial one. The backend
 * keeps no device list and enumerates afresh at each opening.
 */
#include "hand_detection/v4l2_camera_backend.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/os_error.h"
#include "platform/unique_fd.h"
#include "v4l2_layout.h"

namespace hand_detection {
namespace {

// A request only; the driver may grant another number.
constexpr std::uint32_t buffer_count = 4;
constexpr int read_wait_ms = 100;

// ioctl or v4l2_ioctl, called again when a signal interrupted it.
template <auto call>
int uninterrupted(int fd, unsigned long request, void* argument) {
  int result;
  do {
    result = call(fd, request, argument);
  } while (result < 0 && errno == EINTR);
  return result;
}

// The card name when the node captures video.
std::optional<std::string> capture_card(const std::filesystem::path& node) {
  const platform::UniqueFd fd(::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  // A node that cannot be opened or queried is left out of the list and does not fail the
  // enumeration.
  if (!fd) return std::nullopt;
  v4l2_capability capability{};
  if (uninterrupted<::ioctl>(fd.get(), VIDIOC_QUERYCAP, &capability) < 0) return std::nullopt;
  // capabilities describes the whole physical device, device_caps just this node. A metadata node
  // of a webcam can show video capture in the first but not in the second, so the second is
  // preferred when present.
  const std::uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0
                                 ? capability.device_caps
                                 : capability.capabilities;
  if ((caps & V4L2_CAP_VIDEO_CAPTURE) == 0) return std::nullopt;
  const char* card = reinterpret_cast<const char*>(capability.card);
  // The length is bounded by the field, so a name without a terminating zero is not read past its
  // end.
  return std::string(card, ::strnlen(card, sizeof capability.card));
}

// Reads errno, so it has to run before any other call that could change it.
std::string failure(std::string_view what) {
  return fmt::format("{}: {}", what, platform::os_error_text(errno));
}

// Owns one mapping. A move empties the source, so when the vector grows, the destroyed old element
// does not unmap memory the new one still uses.
class MappedBuffer {
 public:
  MappedBuffer(void* start, std::size_t length) : start_(start), length_(length) {}
  MappedBuffer(MappedBuffer&& other) noexcept
      : start_(std::exchange(other.start_, nullptr)), length_(other.length_) {}
  MappedBuffer& operator=(MappedBuffer&&) = delete;
  ~MappedBuffer() {
    if (start_ != nullptr) v4l2_munmap(start_, length_);
  }

  const std::uint8_t* bytes() const { return static_cast<const std::uint8_t*>(start_); }
  std::size_t length() const { return length_; }

 private:
  void* start_;
  std::size_t length_;
};

class V4l2Camera final : public CameraHandle {
 public:
  explicit V4l2Camera(int fd) : fd_(fd) {}
  V4l2Camera(const V4l2Camera&) = delete;
  V4l2Camera& operator=(const V4l2Camera&) = delete;
  // The stream is stopped and the buffers are unmapped while the descriptor is still open. A
  // destructor cannot return an error, so the result is dropped.
  ~V4l2Camera() override {
    (void)stop_streaming();
    v4l2_close(fd_);
  }

  bool is_open() const override { return fd_ >= 0; }

  std::expected<void, std::string> set_resolution(std::uint32_t width,
                                                  std::uint32_t height) override {
    // Drivers refuse a format change while buffers are allocated, so the old stream has to go
    // first.
    if (auto stopped = stop_streaming(); !stopped) return stopped;
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = width;
    format.fmt.pix.height = height;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    if (control(VIDIOC_S_FMT, &format) < 0) return std::unexpected(failure("VIDIOC_S_FMT"));
    if (format.fmt.pix.pixelformat != V4L2_PIX_FMT_BGR24) {
      return std::unexpected(std::string("the camera gives no BGR24 frames"));
    }
    // The driver may adjust the requested size, so the granted format is kept; copy_out takes its
    // width, height and row length from here.
    format_ = format.fmt.pix;
    return start_streaming();
  }

  std::expected<bool, std::string> read(CameraFrame& frame) override {
    // Reached before any size was set, or after a start that failed.
    if (!streaming_) {
      if (auto started = stream_at_current_size(); !started)
        return std::unexpected(started.error());
    }
    pollfd ready{fd_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, read_wait_ms);
    if (polled < 0) {
      // A signal during the wait counts as no frame, as a timeout does, and the caller can simply
      // read again.
      if (errno == EINTR) return false;
      return std::unexpected(failure("poll"));
    }
    if (polled == 0) return false;
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (control(VIDIOC_DQBUF, &buffer) < 0) {
      // The descriptor is non-blocking, so a buffer that is not ready after all shows up as EAGAIN
      // instead of a wait.
      if (errno == EAGAIN) return false;
      return std::unexpected(failure("VIDIOC_DQBUF"));
    }
    const bool delivered = copy_out(buffer, frame);
    // Queued back even when the copy gave no frame, or the driver would run out of buffers to
    // fill. It must follow the copy, since the driver may overwrite a queued buffer.
    if (control(VIDIOC_QBUF, &buffer) < 0) return std::unexpected(failure("VIDIOC_QBUF"));
    return delivered;
  }

 private:
  int control(unsigned long request, void* argument) {
    return uninterrupted<v4l2_ioctl>(fd_, request, argument);
  }

  // An errored or short buffer gives no frame.
  bool copy_out(const v4l2_buffer& buffer, CameraFrame& frame) const {
    if ((buffer.flags & V4L2_BUF_FLAG_ERROR) != 0 || buffer.index >= buffers_.size()) return false;
    const MappedBuffer& mapped = buffers_[buffer.index];
    const std::size_t used = std::min<std::size_t>(buffer.bytesused, mapped.length());
    // bytesperline goes along because rows may be padded: 640 pixels take 1920 bytes, but the next
    // row can start later.
    return copy_bgr_rows({mapped.bytes(), used},
                         {format_.width, format_.height, format_.bytesperline}, frame);
  }

  // Asks for the device's present size, then goes through set_resolution so that the pixel format
  // becomes BGR24 too.
  std::expected<void, std::string> stream_at_current_size() {
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (control(VIDIOC_G_FMT, &format) < 0) return std::unexpected(failure("VIDIOC_G_FMT"));
    return set_resolution(format.fmt.pix.width, format.fmt.pix.height);
  }

  std::expected<void, std::string> start_streaming() {
    v4l2_requestbuffers request{};
    request.count = buffer_count;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (control(VIDIOC_REQBUFS, &request) < 0) return std::unexpected(failure("VIDIOC_REQBUFS"));
    // Set before the loop, so that a failure in any later step still gives the buffers back.
    buffers_requested_ = true;
    // request.count now holds the number granted, not the number asked for.
    for (std::uint32_t index = 0; index < request.count; ++index) {
      v4l2_buffer buffer{};
      buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buffer.memory = V4L2_MEMORY_MMAP;
      buffer.index = index;
      if (control(VIDIOC_QUERYBUF, &buffer) < 0) return fail_streaming("VIDIOC_QUERYBUF");
      void* start = v4l2_mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_,
                              buffer.m.offset);
      if (start == MAP_FAILED) return fail_streaming("mmap");
      // The mapping gets its owner before queueing can fail, so fail_streaming unmaps it as well.
      buffers_.emplace_back(start, buffer.length);
      if (control(VIDIOC_QBUF, &buffer) < 0) return fail_streaming("VIDIOC_QBUF");
    }
    if (buffers_.empty()) {
      (void)stop_streaming();
      return std::unexpected(std::string("the camera gave no buffers"));
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (control(VIDIOC_STREAMON, &type) < 0) return fail_streaming("VIDIOC_STREAMON");
    streaming_ = true;
    return {};
  }

  std::expected<void, std::string> fail_streaming(std::string_view what) {
    // The text is taken first, because the calls in stop_streaming can overwrite errno.
    std::string text = failure(what);
    (void)stop_streaming();
    return std::unexpected(std::move(text));
  }

  // Stream off, then the buffers unmapped and given back, so the format may change.
  std::expected<void, std::string> stop_streaming() {
    // Holds the first error while the remaining steps still run, so a failed STREAMOFF does not
    // leave buffers mapped.
    std::optional<std::string> error;
    if (streaming_) {
      v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      if (control(VIDIOC_STREAMOFF, &type) < 0) error = failure("VIDIOC_STREAMOFF");
      streaming_ = false;
    }
    // Unmapped before the release request below, which a driver may refuse while mappings exist.
    buffers_.clear();
    if (buffers_requested_) {
      buffers_requested_ = false;
      // The count stays zero, which asks the driver to free all its buffers.
      v4l2_requestbuffers release{};
      release.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      release.memory = V4L2_MEMORY_MMAP;
      if (control(VIDIOC_REQBUFS, &release) < 0 && !error) error = failure("VIDIOC_REQBUFS");
    }
    if (error) return std::unexpected(std::move(*error));
    return {};
  }

  int fd_;
  v4l2_pix_format format_{};
  std::vector<MappedBuffer> buffers_;
  bool buffers_requested_ = false;
  bool streaming_ = false;
};

}  // namespace

V4l2CameraBackend::V4l2CameraBackend(std::filesystem::path device_folder)
    : device_folder_(std::move(device_folder)) {}

std::expected<std::vector<CameraDevice>, std::string> V4l2CameraBackend::enumerate_devices() const {
  auto nodes = video_nodes(device_folder_);
  if (!nodes) return std::unexpected(std::move(nodes.error()));
  std::vector<CameraDevice> devices;
  for (const std::filesystem::path& node : *nodes) {
    if (std::optional<std::string> card = capture_card(node)) {
      devices.push_back({std::move(*card), node.string()});
    }
  }
  return devices;
}

std::expected<std::unique_ptr<CameraHandle>, std::string> V4l2CameraBackend::open_by_index(
    std::uint32_t index) {
  auto devices = enumerate_devices();
  if (!devices) return std::unexpected(std::move(devices.error()));
  // The same ordering that the camera list uses, so an index from that list means the same device
  // here as long as the devices have not changed in between.
  const std::vector<CameraDevice> ordered = index_order(std::move(*devices));
  if (index >= ordered.size()) return std::unexpected(fmt::format("no camera at index {}", index));
  const std::string& path = ordered[index].path;
  const int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::unexpected(failure(path));
  return std::make_unique<V4l2Camera>(fd);
}

}  // namespace hand_detection
