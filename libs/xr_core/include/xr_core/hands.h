#pragma once

// Tracked hands, runtime-neutral: one bone entity per joint (26 a hand, numbered as the joints of
// XR_EXT_hand_tracking) and one hand-tracker entity per hand, spawned by `SpawnHandTracker`
// through the executor a runtime binding registers.

#include <array>
#include <cstdint>
#include <functional>

#include "engine/commands.h"
#include "engine/world.h"

namespace xr_core {

enum class HandBone : std::uint8_t {
  Palm,
  Wrist,
  ThumbMetacarpal,
  ThumbProximal,
  ThumbDistal,
  ThumbTip,
  IndexMetacarpal,
  IndexProximal,
  IndexIntermediate,
  IndexDistal,
  IndexTip,
  MiddleMetacarpal,
  MiddleProximal,
  MiddleIntermediate,
  MiddleDistal,
  MiddleTip,
  RingMetacarpal,
  RingProximal,
  RingIntermediate,
  RingDistal,
  RingTip,
  LittleMetacarpal,
  LittleProximal,
  LittleIntermediate,
  LittleDistal,
  LittleTip,
};
inline constexpr std::size_t hand_bone_count = 26;

struct XrHandBoneRadius {
  float radius = 0.0f;  // metres
  friend bool operator==(const XrHandBoneRadius&, const XrHandBoneRadius&) = default;
};
// Element i is the bone entity whose HandBone is i.
struct XrHandBoneEntities {
  std::array<engine::Entity, hand_bone_count> bones{};
  friend bool operator==(const XrHandBoneEntities&, const XrHandBoneEntities&) = default;
};
enum class HandSide : std::uint8_t { Left, Right };
struct LeftHand {};
struct RightHand {};

using HandTrackerExecutor = void (*)(engine::World& world, engine::Entity tracker, HandSide side);

// The binding's function that creates the runtime's hand tracker for a tracker entity.
struct SpawnHandTrackerCommandExecutor {
  HandTrackerExecutor execute = nullptr;

  explicit SpawnHandTrackerCommandExecutor(HandTrackerExecutor function) : execute(function) {}
  SpawnHandTrackerCommandExecutor(const SpawnHandTrackerCommandExecutor&) = delete;
  SpawnHandTrackerCommandExecutor& operator=(const SpawnHandTrackerCommandExecutor&) = delete;
  SpawnHandTrackerCommandExecutor(SpawnHandTrackerCommandExecutor&&) = default;
  SpawnHandTrackerCommandExecutor& operator=(SpawnHandTrackerCommandExecutor&&) = default;
};

// Spawns a hand-tracker entity for `joints`, hands it to the executor, then gives it its side
// and the caller's components (one insertion).
struct SpawnHandTracker {
  XrHandBoneEntities joints;
  std::function<void(engine::World&, engine::Entity)> insert_tracker_components;
  HandSide side = HandSide::Left;

  template <class... C>
  static SpawnHandTracker with(XrHandBoneEntities joints, HandSide side, C... components) {
    return {joints,
            [... components = std::move(components)](engine::World& world, engine::Entity e) {
              world.insert(e, components...);
            },
            side};
  }

  void apply(engine::World& world) const;
};

// Queues the command on the system's commands.
void spawn_hand_tracker(engine::Commands& commands, SpawnHandTracker command);

// The requirements of HandBone; the session plugin registers them.
void register_hand_components(engine::World& world);

}  // namespace xr_core
