/*
 * Plays scripted cameras and records what is asked of them. The backend and its handles share one
 * State through a shared_ptr, so a handle may outlive the backend and still count its reads and
 * its release. One mutex guards that state. A camera is known inside by its place in the script;
 * open_by_index translates a position in path order into that place, while the counting queries
 * take the place directly.
 */
#include "hand_detection_testing/scripted_camera_backend.h"

#include <algorithm>
#include <mutex>
#include <numeric>

#include <fmt/format.h>

namespace hand_detection::testing {

struct ScriptedCameraBackend::State {
  // Belongs to the camera at the same place in cameras; neither vector changes size after
  // construction.
  struct Record {
    // Successful openings only, whereas reads counts failing and empty reads too.
    int opened = 0;
    int held = 0;
    int reads = 0;
    std::vector<FrameSize> requested;
  };

  // Not recursive: a method that holds it must not call another that locks it, nor destroy a
  // handle.
  mutable std::mutex mutex;
  std::vector<ScriptedCamera> cameras;
  std::vector<Record> records;
  std::optional<std::string> enumeration_error;
  bool frames_held = false;
};

namespace {

using State = ScriptedCameraBackend::State;

class ScriptedHandle final : public CameraHandle {
 public:
  // Takes no lock and counts nothing, because open_by_index holds the mutex here and has already
  // raised held.
  ScriptedHandle(std::shared_ptr<State> state, std::size_t camera)
      : state_(std::move(state)), camera_(camera) {}
  ScriptedHandle(const ScriptedHandle&) = delete;
  ScriptedHandle& operator=(const ScriptedHandle&) = delete;
  ~ScriptedHandle() override {
    const std::scoped_lock lock(state_->mutex);
    --state_->records[camera_].held;
  }

  bool is_open() const override {
    const std::scoped_lock lock(state_->mutex);
    return state_->cameras[camera_].reports_open;
  }

  std::expected<void, std::string> set_resolution(std::uint32_t width,
                                                  std::uint32_t height) override {
    const std::scoped_lock lock(state_->mutex);
    const FrameSize size{width, height};
    // Recorded before the refusal check, so tests see refused requests as well. A refusal leaves
    // size_ as it was.
    state_->records[camera_].requested.push_back(size);
    if (std::ranges::find(state_->cameras[camera_].refused_sizes, size) !=
        state_->cameras[camera_].refused_sizes.end()) {
      return std::unexpected(fmt::format("size {}x{} refused", width, height));
    }
    size_ = size;
    return {};
  }

  std::expected<bool, std::string> read(CameraFrame& frame) override {
    const std::scoped_lock lock(state_->mutex);
    const ScriptedCamera& camera = state_->cameras[camera_];
    // The number of earlier reads, over all handles of this camera. With empty_reads = 8, reads 0
    // to 7 deliver nothing and the ninth is the first that can. Reads made while frames are held
    // use up this allowance too.
    const int read = state_->records[camera_].reads++;
    if (camera.read_error) return std::unexpected(*camera.read_error);
    if (read < camera.empty_reads || state_->frames_held) return false;
    if (camera.picture) {
      copy_frame(frame, *camera.picture);
      return true;
    }
    const FrameSize size = camera.delivered_size.value_or(size_);
    frame.width = static_cast<std::int32_t>(size.width);
    frame.height = static_cast<std::int32_t>(size.height);
    frame.stride = 3 * std::size_t{size.width};
    frame.channels = 3;
    // Grey in every channel; 1920 x 1080 gives 5760 x 1080 = 6220800 bytes.
    frame.pixels.assign(frame.stride * size.height, 128);
    return true;
  }

 private:
  std::shared_ptr<State> state_;
  std::size_t camera_;
  FrameSize size_{1920, 1080};
};

}  // namespace

ScriptedCameraBackend::ScriptedCameraBackend(std::vector<ScriptedCamera> cameras)
    : state_(std::make_shared<State>()) {
  // Must precede the move, after which the size of cameras can no longer be relied on.
  state_->records.resize(cameras.size());
  state_->cameras = std::move(cameras);
}

void ScriptedCameraBackend::fail_enumeration(std::string error) {
  const std::scoped_lock lock(state_->mutex);
  state_->enumeration_error = std::move(error);
}

void ScriptedCameraBackend::hold_frames(bool held) {
  const std::scoped_lock lock(state_->mutex);
  state_->frames_held = held;
}

std::expected<std::vector<CameraDevice>, std::string> ScriptedCameraBackend::enumerate_devices()
    const {
  const std::scoped_lock lock(state_->mutex);
  if (state_->enumeration_error) return std::unexpected(*state_->enumeration_error);
  std::vector<CameraDevice> devices;
  // Script order, not index order; a caller that numbers the devices has to sort them by path
  // itself.
  for (const ScriptedCamera& camera : state_->cameras)
    devices.push_back({camera.name, camera.path});
  return devices;
}

std::expected<std::unique_ptr<CameraHandle>, std::string> ScriptedCameraBackend::open_by_index(
    std::uint32_t index) {
  const std::scoped_lock lock(state_->mutex);
  if (state_->enumeration_error) return std::unexpected(*state_->enumeration_error);
  std::vector<std::size_t> order(state_->cameras.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // For the paths video2, video0, video10 the order is {1, 2, 0}, so index 1 opens script place 2.
  // The sort is stable, which keeps cameras with equal paths in script order.
  std::ranges::stable_sort(order, {}, [&](std::size_t c) { return state_->cameras[c].path; });
  if (index >= order.size()) return std::unexpected(fmt::format("no camera at index {}", index));
  const std::size_t camera = order[index];
  // Returns before the counters, so a failed opening is not counted.
  if (const auto& error = state_->cameras[camera].open_error) return std::unexpected(*error);
  ++state_->records[camera].opened;
  ++state_->records[camera].held;
  return std::make_unique<ScriptedHandle>(state_, camera);
}

int ScriptedCameraBackend::opened_count(std::size_t camera) const {
  const std::scoped_lock lock(state_->mutex);
  // at() throws for a place outside the script instead of reading past the records.
  return state_->records.at(camera).opened;
}

std::vector<FrameSize> ScriptedCameraBackend::requested_sizes(std::size_t camera) const {
  const std::scoped_lock lock(state_->mutex);
  return state_->records.at(camera).requested;
}

int ScriptedCameraBackend::read_count(std::size_t camera) const {
  const std::scoped_lock lock(state_->mutex);
  return state_->records.at(camera).reads;
}

bool ScriptedCameraBackend::is_held(std::size_t camera) const {
  const std::scoped_lock lock(state_->mutex);
  return state_->records.at(camera).held > 0;
}

}  // namespace hand_detection::testing
