#include "plugins/glasses_manager/glasses_manager_plugin.h"

#include "engine_window/redraw.h"
#include "plugins/glasses_manager/glasses_settings_page.h"
#include "plugins/glasses_manager/screen_visibility.h"

namespace orvale::plugins::glasses_manager {
namespace {

// Each pose or other event of the bridge wakes a frame loop that sleeps.
void wake_on_glasses_events(std::optional<engine::ResMut<ar_bridge::ArBridge>> bridge,
                            std::optional<engine::Res<engine_window::RedrawWake>> wake) {
  if (!bridge || !wake) return;
  (*bridge)->event_receiver().on_send([signal = (*wake)->signal] { signal->wake(); });
}

// Settings held back by the gate are released by the frame clock.
void update_while_settings_wait(
    engine::Res<data::GlassSettingApplyGate> gate,
    std::optional<engine::ResMut<engine_window::RedrawRequests>> redraw) {
  if (redraw && gate->any_pending()) (*redraw)->request_next_update();
}

}  // namespace

void GlassesManagerPlugin::build(engine::App& app) const {
  app.insert_resource(data::GlassSettingApplyGate{})
      .add_systems(engine::FixedPreUpdate, engine::fn<glasses_event_system>)
      .add_systems(engine::FixedUpdate, engine::fn<glass_state_loader>)
      .add_systems(engine::Update, engine::group(engine::fn<data::flush_glass_setting_applies>,
                                                 engine::fn<auto_electrochromic_film_system>))
      // The panels' visibility of this frame, for the film rule of the next.
      .add_systems(engine::Update, engine::fn<track_screen_visibility>)
      .add_systems(engine::Update, engine::fn<update_while_settings_wait>)
      .add_systems(engine::Startup, engine::fn<wake_on_glasses_events>);
}

void GlassesManagerPlugin::finish(engine::App& app) const {
  if (auto* seams = app.world().get_resource_mut<controller_ui::MenuPageSeams>())
    seams->glasses_settings_page = controller_ui::glasses_settings_page;
}

}  // namespace orvale::plugins::glasses_manager
