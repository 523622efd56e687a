#include "plugins/ui_connector/glasses_settings_requests.h"

#include <utility>

#include "data/glasses_settings_replies.h"
#include "data/triggers.h"

namespace orvale::plugins::ui_connector {

void update_glasses_settings(const common_kvo::GlassesSettingsUpdate& update,
                             engine::Commands& commands,
                             persistent_resources::GlassState* glass_state) {
  if (update.camera_fov)
    commands.trigger(data::UpdateCameraFovTrigger{.degrees = *update.camera_fov, .report = true});
  if (!glass_state || !update.glass_state) return;
  (void)glass_state->set(*update.glass_state);
  common_kvo::ensure_default_axis_pairs(glass_state->get_mut());
}

void reset_glasses_settings(
    engine::Commands& commands, engine::MessageWriter<ipc_messages::ClientMessage>& replies,
    persistent_resources::Persistent<persistent_resources::AppSettings>& app,
    persistent_resources::GlassState* glass_state) {
  constexpr float kDefaultFov = persistent_resources::kDefaultCameraFovAngle;
  (void)app.update(
      [](persistent_resources::AppSettings& settings) { settings.camera_fov_angle = kDefaultFov; });
  // Its observer reports nothing: with glasses connected the reply below carries the field of view.
  commands.trigger(data::UpdateCameraFovTrigger{.degrees = kDefaultFov, .report = false});
  if (!glass_state) return;
  common_kvo::GlassStatePersistent reset = glass_state->get();
  common_kvo::reset_glass_state_keep_name(reset);
  (void)glass_state->set(std::move(reset));
  data::write_glasses_settings_changed(replies, app, *glass_state);
}

}  // namespace orvale::plugins::ui_connector
