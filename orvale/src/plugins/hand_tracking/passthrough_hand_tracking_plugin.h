#pragma once

// The detector thread's side in the frame loop: the user's settings handed to the thread, the
// stabiliser run over its newest publication into this frame's hands, and the notice shown
// while the detector loads.

#include <optional>

#include "engine/engine.h"
#include "engine_window/screen_text.h"
#include "plugins/hand_tracking/hand_detect_thread.h"
#include "plugins/hand_tracking/hand_tracking_resource.h"
#include "plugins/hand_tracking/hand_tracking_stabilizer.h"
#include "plugins/passthrough/passthrough_plugin.h"

namespace orvale::plugins::hand_tracking {

using passthrough::HandTrackingSettingsResource;
using passthrough::PassthroughHandTrackingChannels;

inline constexpr const char* kLoadingText = "Loading hand tracking\u2026";
inline constexpr float kLoadingTextSize = 14.0f;

// Marks the loading notice.
struct HandTrackingLoadingOverlay {};

void sync_hand_tracking_settings(
    engine::Res<HandTrackingSettingsResource> settings,
    std::optional<engine::Res<PassthroughHandTrackingChannels>> channels);

// The published hands are read, not taken: the stabiliser sees them again next frame.
void sync_hand_tracking_results(
    engine::Res<engine::Time> time, engine::Res<HandTrackingSettingsResource> settings,
    std::optional<engine::Res<PassthroughHandTrackingChannels>> channels,
    engine::ResMut<PassthroughHandTrackingResource> tracked,
    engine::ResMut<HandTrackingStabilizer> stabilizer);

void manage_hand_tracking_loading_overlay(
    engine::Res<HandTrackingSettingsResource> settings,
    std::optional<engine::Res<PassthroughHandTrackingChannels>> channels, engine::Commands commands,
    engine::Query<engine::Entity, engine::With<HandTrackingLoadingOverlay>> overlays);

// Also gives the passthrough capture its detector thread, and the menu its Hand Tracking page.
struct PassthroughHandTrackingPlugin {
  DetectorFactory detector = hand_detection::new_detector;
  void build(engine::App& app) const;
  void finish(engine::App& app) const;
};

}  // namespace orvale::plugins::hand_tracking
