#include "plugins/hand_tracking/passthrough_hand_tracking_plugin.h"

#include <mutex>

#include "data/conditions.h"
#include "plugins/hand_tracking/hand_gizmos.h"
#include "plugins/hand_tracking/hand_tracking_page.h"

namespace orvale::plugins::hand_tracking {

void sync_hand_tracking_settings(
    engine::Res<HandTrackingSettingsResource> settings,
    std::optional<engine::Res<PassthroughHandTrackingChannels>> channels) {
  if (!channels) return;
  const PassthroughHandTrackingChannels& shared = **channels;
  shared.enabled->store(settings->get().enabled);
  const std::scoped_lock lock(shared.settings->mutex);
  shared.settings->value = passthrough::detector_config(settings->get());
}

void sync_hand_tracking_results(
    engine::Res<engine::Time> time, engine::Res<HandTrackingSettingsResource> settings,
    std::optional<engine::Res<PassthroughHandTrackingChannels>> channels,
    engine::ResMut<PassthroughHandTrackingResource> tracked,
    engine::ResMut<HandTrackingStabilizer> stabilizer) {
  if (!channels) return;
  if (!settings->get().enabled) {
    *tracked = {};
    return;
  }
  auto& results = *(*channels)->results;
  const std::scoped_lock lock(results.mutex);
  const passthrough::DetectedHands& published = results.value;
  HandResults stable = stabilize_hands(
      *stabilizer,
      {published.hands, published.frame_width, published.frame_height, published.sequence},
      time->elapsed_secs());
  *tracked = {{std::move(stable.hands), stable.frame_width, stable.frame_height, stable.sequence}};
}

void manage_hand_tracking_loading_overlay(
    engine::Res<HandTrackingSettingsResource> settings,
    std::optional<engine::Res<PassthroughHandTrackingChannels>> channels, engine::Commands commands,
    engine::Query<engine::Entity, engine::With<HandTrackingLoadingOverlay>> overlays) {
  const bool loading = settings->get().enabled && channels && !(*channels)->ready->load();
  if (loading) {
    if (overlays.empty()) {
      commands.spawn(HandTrackingLoadingOverlay{},
                     engine_window::ScreenText{.text = kLoadingText,
                                               .size = kLoadingTextSize,
                                               .anchor = engine_window::ScreenAnchor::center});
    }
    return;
  }
  for (engine::Entity overlay : overlays)
    commands.entity(overlay).despawn();
}

void PassthroughHandTrackingPlugin::build(engine::App& app) const {
  app.init_resource<PassthroughHandTrackingResource>()
      .init_resource<HandTrackingStabilizer>()
      .insert_resource(hand_detect_thread(detector))
      .add_systems(engine::Update, engine::fn<draw_hand_gizmos>.run_if(
                                       engine::fn<data::hand_tracking_runtime_enabled>))
      .add_systems(engine::Update, engine::group(engine::fn<sync_hand_tracking_settings>,
                                                 engine::fn<sync_hand_tracking_results>,
                                                 engine::fn<manage_hand_tracking_loading_overlay>));
}

void PassthroughHandTrackingPlugin::finish(engine::App& app) const {
  if (auto* seams = app.world().get_resource_mut<controller_ui::MenuPageSeams>())
    seams->hand_tracking_page = controller_ui::hand_tracking_page;
}

}  // namespace orvale::plugins::hand_tracking
