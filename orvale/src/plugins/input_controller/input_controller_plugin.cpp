#include "plugins/input_controller/input_controller_plugin.h"

#include "data/conditions.h"
#include "data/remote_keyboard_input.h"

namespace orvale::plugins::input_controller {

void InputControllerPlugin::build(engine::App& app) const {
  app.add_systems(engine::Update, engine::chain(engine::fn<data::apply_remote_keyboard_input>)
                                      .run_if(engine::not_(engine::fn<data::should_block_input>)));
}

}  // namespace orvale::plugins::input_controller
