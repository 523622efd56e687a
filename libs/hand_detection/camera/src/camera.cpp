/*
 * Turns a device choice into candidate indices, opens the first candidate that reports itself
 * open, and probes it for its largest frame. Indices are positions in the path-sorted device list,
 * so index_order is what keeps listing, choosing and opening in agreement. open_camera runs the
 * whole chain and requests the winning size again before it hands the handle over. The waits
 * between steps go through the caller's pause, and a false return from it ends the opening with an
 * error.
 */
#include "hand_detection/camera.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "logging/log_target.h"

namespace hand_detection {
namespace {

using std::chrono::milliseconds;

spdlog::logger& log() {
  static spdlog::logger& logger = logging::log_target("hand_detection::camera");
  return logger;
}

// Changes only the bytes A to Z, whatever the locale, so UTF-8 sequences in a device name pass
// through intact.
std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Decimal digits with at most one leading '+', fitting in u32; leading zeros allowed.
std::optional<std::uint32_t> parse_index(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits too large for 32 bits, such as 4294967296, are refused here and count as no number.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A failed listing turns into an empty list, so callers cannot tell it from a machine without
// cameras.
std::vector<CameraDevice> listed_devices(const CameraBackend& backend) {
  auto devices = backend.enumerate_devices();
  if (!devices) return {};
  return index_order(std::move(*devices));
}

// "/dev/videoN" and "videoN" name the node /dev/videoN, found by its place in the list; a rest
// that is no number gives index 0.
std::vector<std::uint32_t> resolve_node(const CameraBackend& backend, std::string_view rest) {
  const std::optional<std::uint32_t> number = parse_index(rest);
  if (!number) return {0};
  const std::string path = fmt::format("/dev/video{}", *number);
  const std::vector<CameraDevice> devices = listed_devices(backend);
  const auto found = std::ranges::find(devices, path, &CameraDevice::path);
  if (found == devices.end()) return {};
  // The result is the place in the sorted list, not the node number. With /dev/video0,
  // /dev/video10 and /dev/video2 listed, the byte-wise order puts video10 second, so "video10"
  // gives index 1.
  return {static_cast<std::uint32_t>(found - devices.begin())};
}

// Orders every listed camera by preference, so a later one is still tried when an earlier one does
// not open. An empty list gives index 0, which leaves it to the backend to report the failure.
std::vector<std::uint32_t> usb_order(const CameraBackend& backend) {
  const std::vector<CameraEntry> cameras = list_cameras(backend);
  if (cameras.empty()) return {0};
  std::vector<std::uint32_t> order;
  const auto append = [&](auto&& keep) {
    for (const CameraEntry& camera : cameras) {
      if (keep(camera)) order.push_back(camera.index);
    }
  };
  if (std::ranges::any_of(cameras, &CameraEntry::external)) {
    append([](const CameraEntry& c) { return c.external; });
    append([](const CameraEntry& c) { return !c.external; });
    return order;
  }
  const auto integrated = [](const CameraEntry& c) { return is_integrated_camera(c.name); };
  // No name is marked external here, so an unmarked camera past index 0 is the best guess and
  // integrated ones come last. Unmarked cameras at 0 and 2 with an integrated one at 1 give 2, 0,
  // 1.
  append([&](const CameraEntry& c) { return !integrated(c) && c.index != 0; });
  append([&](const CameraEntry& c) { return !integrated(c) && c.index == 0; });
  append(integrated);
  return order;
}

bool is_usable(bool delivered, const CameraFrame& frame) {
  return delivered && !frame.pixels.empty() && frame.height != 0 && frame.width > 0;
}

// The product is taken in 64 bits and capped: 65536 x 65536 would wrap to 0 in 32 bits but gives
// 4294967295 here. Negative sides count as 0.
std::uint32_t saturating_area(const CameraFrame& frame) {
  const std::uint64_t width = static_cast<std::uint64_t>(std::max(frame.width, 0));
  const std::uint64_t height = static_cast<std::uint64_t>(std::max(frame.height, 0));
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(width * height, std::numeric_limits<std::uint32_t>::max()));
}

struct ProbeSize {
  std::uint32_t width, height;
};
// Largest first; both the tie rule and the early exit in best_probe depend on this order.
constexpr std::array<ProbeSize, 3> probe_sizes{{{1920, 1080}, {1280, 720}, {640, 480}}};
constexpr int reads_per_probe = 8;

struct Probe {
  ProbeSize requested;
  std::uint32_t frame_width = 0, frame_height = 0;
};

// Keeps an abandoned probe apart from one that ran to its end without a usable frame.
struct Stopped {};

// The largest frame over the probe sizes, none when no probe gave a usable frame.
std::expected<std::optional<Probe>, Stopped> best_probe(CameraHandle& camera,
                                                        const ProbePause& pause) {
  std::optional<Probe> best;
  std::uint32_t best_area = 0;
  for (const ProbeSize requested : probe_sizes) {
    if (!camera.set_resolution(requested.width, requested.height)) continue;
    if (!pause(milliseconds(150))) return std::unexpected(Stopped{});
    CameraFrame frame;
    bool usable = false;
    for (int read = 0; read < reads_per_probe && !usable; ++read) {
      const std::expected<bool, std::string> delivered = camera.read(frame);
      // A read error gives up this size only. A read that merely brings no usable frame costs one
      // of the eight tries and a 40 ms pause.
      if (!delivered) break;
      usable = is_usable(*delivered, frame);
      if (!usable && !pause(milliseconds(40))) return std::unexpected(Stopped{});
    }
    if (!usable) continue;
    // The strict comparison keeps the earlier request on a tie: a camera that answers every
    // request with 640x480 keeps 1920x1080 as its requested size.
    if (const std::uint32_t area = saturating_area(frame); area > best_area) {
      best_area = area;
      best = Probe{requested, static_cast<std::uint32_t>(frame.width),
                   static_cast<std::uint32_t>(std::max(frame.height, 0))};
    }
    // A wide enough frame ends the probing. If the 1920x1080 request yields 1280x720, that is
    // accepted and the smaller sizes are not tried; if it yields 640x480, the 1280x720 request
    // follows.
    if (requested.width >= 1280 && frame.width >= 1280) break;
  }
  return best;
}

}  // namespace

bool sleep_for_probe(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
  return true;
}

std::vector<CameraEntry> list_cameras(const CameraBackend& backend) {
  std::vector<CameraEntry> cameras;
  for (CameraDevice& device : listed_devices(backend)) {
    // Must be worked out before the name is moved into the entry below.
    const bool external = is_external_camera(device.name);
    cameras.push_back(
        {std::move(device.name), static_cast<std::uint32_t>(cameras.size()), external});
  }
  return cameras;
}

bool is_integrated_camera(std::string_view name) {
  const std::string lower = ascii_lower(name);
  constexpr std::array<std::string_view, 8> marks{"integrated", "facetime",     "built-in",
                                                  "builtin",    "built in",     "infrared",
                                                  "ir camera",  "windows hello"};
  return std::ranges::any_of(marks, [&](std::string_view mark) { return contains(lower, mark); });
}

bool is_external_camera(std::string_view name) {
  // Integrated marks win over external ones: "Integrated USB Camera" contains "usb" yet is not
  // external.
  if (is_integrated_camera(name)) return false;
  const std::string lower = ascii_lower(name);
  constexpr std::array<std::string_view, 7> marks{"usb",    "uvc",   "external",      "xreal",
                                                  "viture", "rokid", "brilliant labs"};
  return std::ranges::any_of(marks, [&](std::string_view mark) { return contains(lower, mark); }) ||
         lower.starts_with("logitech") || lower.starts_with("elgato");
}

std::vector<std::uint32_t> resolve_camera_spec(const CameraBackend& backend,
                                               std::string_view device) {
  if (device.empty()) return {0};
  // A bare number is already a list position and is not checked against the list, so "2" and
  // "video2" can mean different cameras.
  if (const std::optional<std::uint32_t> index = parse_index(device)) return {*index};
  for (const std::string_view prefix :
       {std::string_view("/dev/video"), std::string_view("video")}) {
    if (device.starts_with(prefix)) {
      const std::string_view rest = device.substr(prefix.size());
      return rest.empty() ? std::vector<std::uint32_t>{0} : resolve_node(backend, rest);
    }
  }
  if (ascii_lower(device) == "usb") return usb_order(backend);
  // An unrecognised choice falls back to index 0. The node prefixes are case-sensitive, unlike
  // "usb", so "Video2" ends up here as well.
  return {0};
}

std::expected<OpenedCamera, std::string> open_camera(CameraBackend& backend,
                                                     std::string_view device,
                                                     const ProbePause& pause) {
  const auto stopped = [&] {
    return std::unexpected(fmt::format("opening the camera for device {} was stopped", device));
  };
  for (const std::uint32_t index : resolve_camera_spec(backend, device)) {
    auto camera = backend.open_by_index(index);
    // A candidate that does not open is passed over and its error text dropped; the closing
    // message covers them all.
    if (!camera || !(*camera)->is_open()) continue;
    const auto best = best_probe(**camera, pause);
    // A stop ends the whole opening, without trying the remaining candidates.
    if (!best) return stopped();
    OpenedCamera opened{std::move(*camera), 0, 0, index};
    // Probing may have ended on a different size than the best one, so the winning request is made
    // again, with a pause after it. Without a usable frame the camera is still returned, at 0x0.
    if (const std::optional<Probe>& probe = *best) {
      (void)opened.camera->set_resolution(probe->requested.width, probe->requested.height);
      if (!pause(milliseconds(100))) return stopped();
      opened.width = probe->frame_width;
      opened.height = probe->frame_height;
    }
    log().info("Camera opened on index {} at {}x{}", opened.index, opened.width, opened.height);
    return opened;
  }
  return std::unexpected(
      fmt::format("no camera opened for device {}; try another index or `usb`", device));
}

std::expected<bool, std::string> read_frame(OpenedCamera& camera, CameraFrame& frame) {
  return camera.camera->read(frame);
}

std::vector<CameraDevice> index_order(std::vector<CameraDevice> devices) {
  std::ranges::stable_sort(devices, {}, &CameraDevice::path);
  return devices;
}

}  // namespace hand_detection
