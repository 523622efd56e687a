#include "plugins/glasses_manager/glasses_manager_plugin.h"

#include "plugins/glasses_manager/glasses_settings_page.h"
#include "plugins/glasses_manager/screen_visibility.h"

namespace orvale::plugins::glasses_manager {

void GlassesManagerPlugin::build(engine::App& app) const {
  app.insert_resource(data::GlassSettingApplyGate{})
      .add_systems(engine::FixedPreUpdate, engine::fn<glasses_event_system>)
      .add_systems(engine::FixedUpdate, engine::fn<glass_state_loader>)
      .add_systems(engine::Update, engine::group(engine::fn<data::flush_glass_setting_applies>,
                                                 engine::fn<auto_electrochromic_film_system>))
      // The panels' visibility of this frame, for the film rule of the next.
      .add_systems(engine::Update, engine::fn<track_screen_visibility>);
}

void GlassesManagerPlugin::finish(engine::App& app) const {
  if (auto* seams = app.world().get_resource_mut<controller_ui::MenuPageSeams>())
    seams->glasses_settings_page = controller_ui::glasses_settings_page;
}

}  // namespace orvale::plugins::glasses_manager
