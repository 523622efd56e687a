#pragma once

// Cameras played from a script: names and paths, what opening and each size request answers, the
// frames read, and what the cameras were asked. Safe to use from several threads.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hand_detection/camera_backend.h"

namespace hand_detection::testing {

struct FrameSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const FrameSize&) const = default;
};

struct ScriptedCamera {
  std::string name;
  std::string path;
  // Opening fails with this text.
  std::optional<std::string> open_error;
  // False: the opened handle says the device is not open.
  bool reports_open = true;
  // Size requests that fail.
  std::vector<FrameSize> refused_sizes;
  // Frames come at this size whatever was requested; else at the size last set (1920 x 1080
  // before any).
  std::optional<FrameSize> delivered_size;
  // Every frame is a copy of this picture, whatever the sizes; else grey frames.
  std::optional<CameraFrame> picture;
  // The first reads of the camera deliver nothing.
  int empty_reads = 0;
  // Every read fails with this text.
  std::optional<std::string> read_error;
};

class ScriptedCameraBackend final : public CameraBackend {
 public:
  explicit ScriptedCameraBackend(std::vector<ScriptedCamera> cameras);
  ScriptedCameraBackend(const ScriptedCameraBackend&) = delete;
  ScriptedCameraBackend& operator=(const ScriptedCameraBackend&) = delete;

  // Listing (and so opening) fails from now on.
  void fail_enumeration(std::string error);
  // While held, every camera's reads deliver nothing: a test decides when the first frame comes.
  void hold_frames(bool held);

  std::expected<std::vector<CameraDevice>, std::string> enumerate_devices() const override;
  std::expected<std::unique_ptr<CameraHandle>, std::string> open_by_index(
      std::uint32_t index) override;

  // What the camera at this place of the script was asked.
  int opened_count(std::size_t camera) const;
  std::vector<FrameSize> requested_sizes(std::size_t camera) const;
  int read_count(std::size_t camera) const;
  // Whether a handle of the camera is alive.
  bool is_held(std::size_t camera) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace hand_detection::testing
