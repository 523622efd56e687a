#include "hand_detection/v4l2_camera_backend.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/os_error.h"
#include "platform/unique_fd.h"

namespace hand_detection {
namespace {

constexpr std::uint32_t buffer_count = 4;
constexpr int read_wait_ms = 100;

// The number N of a node named "videoN".
std::optional<std::uint32_t> node_number(const std::string& file_name) {
  constexpr std::string_view prefix = "video";
  if (!file_name.starts_with(prefix) || file_name.size() == prefix.size()) return std::nullopt;
  const char* first = file_name.data() + prefix.size();
  const char* last = file_name.data() + file_name.size();
  if (!std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(first, last, number);
  if (error != std::errc{} || end != last) return std::nullopt;
  return number;
}

int retry_ioctl(int fd, unsigned long request, void* argument) {
  int result;
  do {
    result = ::ioctl(fd, request, argument);
  } while (result < 0 && errno == EINTR);
  return result;
}

// The card name when the node captures video.
std::optional<std::string> capture_card(const std::filesystem::path& node) {
  const platform::UniqueFd fd(::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return std::nullopt;
  v4l2_capability capability{};
  if (retry_ioctl(fd.get(), VIDIOC_QUERYCAP, &capability) < 0) return std::nullopt;
  const std::uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0
                                 ? capability.device_caps
                                 : capability.capabilities;
  if ((caps & V4L2_CAP_VIDEO_CAPTURE) == 0) return std::nullopt;
  const char* card = reinterpret_cast<const char*>(capability.card);
  return std::string(card, ::strnlen(card, sizeof capability.card));
}

std::string failure(std::string_view what) {
  return fmt::format("{}: {}", what, platform::os_error_text(errno));
}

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
  ~V4l2Camera() override {
    (void)stop_streaming();
    v4l2_close(fd_);
  }

  bool is_open() const override { return fd_ >= 0; }

  std::expected<void, std::string> set_resolution(std::uint32_t width,
                                                  std::uint32_t height) override {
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
    format_ = format.fmt.pix;
    return start_streaming();
  }

  std::expected<bool, std::string> read(CameraFrame& frame) override {
    if (buffers_.empty()) {
      if (auto started = stream_at_current_size(); !started)
        return std::unexpected(started.error());
    }
    pollfd ready{fd_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, read_wait_ms);
    if (polled < 0) {
      if (errno == EINTR) return false;
      return std::unexpected(failure("poll"));
    }
    if (polled == 0) return false;
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (control(VIDIOC_DQBUF, &buffer) < 0) {
      if (errno == EAGAIN) return false;
      return std::unexpected(failure("VIDIOC_DQBUF"));
    }
    const bool delivered = copy_out(buffer, frame);
    if (control(VIDIOC_QBUF, &buffer) < 0) return std::unexpected(failure("VIDIOC_QBUF"));
    return delivered;
  }

 private:
  int control(unsigned long request, void* argument) {
    int result;
    do {
      result = v4l2_ioctl(fd_, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
  }

  // An errored or short buffer gives no frame.
  bool copy_out(const v4l2_buffer& buffer, CameraFrame& frame) const {
    if ((buffer.flags & V4L2_BUF_FLAG_ERROR) != 0 || buffer.index >= buffers_.size()) return false;
    const std::size_t width = format_.width;
    const std::size_t height = format_.height;
    const std::size_t row_bytes = 3 * width;
    const std::size_t stride = std::max<std::size_t>(format_.bytesperline, row_bytes);
    const std::size_t used =
        std::min<std::size_t>(buffer.bytesused, buffers_[buffer.index].length());
    if (width == 0 || height == 0 || used < stride * (height - 1) + row_bytes) return false;
    frame.pixels.resize(row_bytes * height);
    const std::uint8_t* source = buffers_[buffer.index].bytes();
    for (std::size_t row = 0; row < height; ++row) {
      std::memcpy(frame.pixels.data() + row * row_bytes, source + row * stride, row_bytes);
    }
    frame.stride = row_bytes;
    frame.width = static_cast<std::int32_t>(width);
    frame.height = static_cast<std::int32_t>(height);
    frame.channels = 3;
    return true;
  }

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
    for (std::uint32_t index = 0; index < request.count; ++index) {
      v4l2_buffer buffer{};
      buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buffer.memory = V4L2_MEMORY_MMAP;
      buffer.index = index;
      if (control(VIDIOC_QUERYBUF, &buffer) < 0) return fail_streaming("VIDIOC_QUERYBUF");
      void* start = v4l2_mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_,
                              buffer.m.offset);
      if (start == MAP_FAILED) return fail_streaming("mmap");
      buffers_.emplace_back(start, buffer.length);
      if (control(VIDIOC_QBUF, &buffer) < 0) return fail_streaming("VIDIOC_QBUF");
    }
    if (buffers_.empty()) return std::unexpected(std::string("the camera gave no buffers"));
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (control(VIDIOC_STREAMON, &type) < 0) return fail_streaming("VIDIOC_STREAMON");
    streaming_ = true;
    return {};
  }

  std::expected<void, std::string> fail_streaming(std::string_view what) {
    std::string text = failure(what);
    (void)stop_streaming();
    return std::unexpected(std::move(text));
  }

  // Stream off, then the buffers unmapped and given back, so the format may change.
  std::expected<void, std::string> stop_streaming() {
    std::optional<std::string> error;
    if (streaming_) {
      v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      if (control(VIDIOC_STREAMOFF, &type) < 0) error = failure("VIDIOC_STREAMOFF");
      streaming_ = false;
    }
    if (!buffers_.empty()) {
      buffers_.clear();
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
  bool streaming_ = false;
};

}  // namespace

V4l2CameraBackend::V4l2CameraBackend(std::filesystem::path device_folder)
    : device_folder_(std::move(device_folder)) {}

std::expected<std::vector<CameraDevice>, std::string> V4l2CameraBackend::enumerate_devices() const {
  std::error_code error;
  const auto listing_failure = [&] {
    return std::unexpected(
        fmt::format("cannot list {}: {}", device_folder_.string(), platform::os_error_text(error)));
  };
  std::filesystem::directory_iterator entries(device_folder_, error);
  if (error) return listing_failure();
  std::vector<std::pair<std::uint32_t, CameraDevice>> nodes;
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::filesystem::path& node = entries->path();
    const std::optional<std::uint32_t> number = node_number(node.filename().string());
    if (!number) continue;
    if (std::optional<std::string> card = capture_card(node)) {
      nodes.emplace_back(*number, CameraDevice{std::move(*card), node.string()});
    }
  }
  if (error) return listing_failure();
  std::ranges::sort(nodes, {}, &std::pair<std::uint32_t, CameraDevice>::first);
  std::vector<CameraDevice> devices;
  for (auto& [number, device] : nodes)
    devices.push_back(std::move(device));
  return devices;
}

std::expected<std::unique_ptr<CameraHandle>, std::string> V4l2CameraBackend::open_by_index(
    std::uint32_t index) {
  auto devices = enumerate_devices();
  if (!devices) return std::unexpected(std::move(devices.error()));
  const std::vector<CameraDevice> ordered = index_order(std::move(*devices));
  if (index >= ordered.size()) return std::unexpected(fmt::format("no camera at index {}", index));
  const std::string& path = ordered[index].path;
  const int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::unexpected(failure(path));
  return std::make_unique<V4l2Camera>(fd);
}

}  // namespace hand_detection
