/*
 * Creates the controllers' OpenXR actions at start-up and ties their use to the app's schedules.
 * The tables pair the actions with names, types and the input paths of three controller profiles,
 * and the systems loop over them. create_controller_actions inserts the OpenXrControllerActions
 * resource; the systems that suggest, attach and sync do nothing without it. build also registers
 * the pointers' spawning and despawning, the release of a held left button and, through
 * add_window_control_handles, the handle systems and the interaction state they share.
 */
#include "plugins/openxr_controller/openxr_controller_plugin.h"

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "logging/log_target.h"
#include "openxr_binding/session_systems.h"
#include "plugins/openxr_controller/controller_interactions.h"
#include "plugins/openxr_controller/controller_pointers.h"
#include "plugins/openxr_controller/handle_action.h"
#include "plugins/openxr_controller/window_control_handles.h"
#include "xr_core/session_plugin.h"

namespace orvale::plugins::openxr_controller {
namespace {

spdlog::logger& log() {
  static spdlog::logger& target = logging::log_target("orvale::plugins::openxr_controller");
  return target;
}

// field says which member of OpenXrControllerActions receives the action, so one loop can fill
// them all. OpenXR wants name in lower case and unique within the set, and localized_name unique
// too; refusal is the text of the fatal error if creation fails.
struct ActionEntry {
  ActionField field;
  const char* name;
  const char* localized_name;
  XrActionType type;
  const char* refusal;
};

constexpr ActionEntry kActions[] = {
    {&OpenXrControllerActions::left_aim_pose, "left_aim_pose", "Left Controller Aim Pose",
     XR_ACTION_TYPE_POSE_INPUT, "Failed to create left aim pose action"},
    {&OpenXrControllerActions::right_aim_pose, "right_aim_pose", "Right Controller Aim Pose",
     XR_ACTION_TYPE_POSE_INPUT, "Failed to create right aim pose action"},
    {&OpenXrControllerActions::left_trigger, "left_trigger", "Left Trigger Value",
     XR_ACTION_TYPE_FLOAT_INPUT, "Failed to create left trigger action"},
    {&OpenXrControllerActions::right_trigger, "right_trigger", "Right Trigger Value",
     XR_ACTION_TYPE_FLOAT_INPUT, "Failed to create right trigger action"},
    {&OpenXrControllerActions::left_squeeze, "left_squeeze", "Left Squeeze Value",
     XR_ACTION_TYPE_FLOAT_INPUT, "Failed to create left squeeze action"},
    {&OpenXrControllerActions::right_squeeze, "right_squeeze", "Right Squeeze Value",
     XR_ACTION_TYPE_FLOAT_INPUT, "Failed to create right squeeze action"},
    {&OpenXrControllerActions::left_thumbstick, "left_thumbstick", "Left Thumbstick Vector",
     XR_ACTION_TYPE_VECTOR2F_INPUT, "Failed to create left thumbstick action"},
    {&OpenXrControllerActions::right_thumbstick, "right_thumbstick", "Right Thumbstick Vector",
     XR_ACTION_TYPE_VECTOR2F_INPUT, "Failed to create right thumbstick action"},
    {&OpenXrControllerActions::primary_button, "primary_button", "Primary Button Click",
     XR_ACTION_TYPE_BOOLEAN_INPUT, "Failed to create primary button action"},
    {&OpenXrControllerActions::secondary_button, "secondary_button", "Secondary Button Click",
     XR_ACTION_TYPE_BOOLEAN_INPUT, "Failed to create secondary button action"},
};

// paths does not own its array. The tables are constants at namespace scope, so the arrays behind
// them last for the whole run; a copy of a row would not keep them alive.
struct BindingRow {
  ActionField action;
  std::initializer_list<const char*> paths;
};

// The aim poses, triggers, squeezes and thumbsticks of Touch and Index alike.
const BindingRow kHandRows[] = {
    {&OpenXrControllerActions::left_aim_pose, {"/user/hand/left/input/aim/pose"}},
    {&OpenXrControllerActions::right_aim_pose, {"/user/hand/right/input/aim/pose"}},
    {&OpenXrControllerActions::left_trigger, {"/user/hand/left/input/trigger/value"}},
    {&OpenXrControllerActions::right_trigger, {"/user/hand/right/input/trigger/value"}},
    {&OpenXrControllerActions::left_squeeze, {"/user/hand/left/input/squeeze/value"}},
    {&OpenXrControllerActions::right_squeeze, {"/user/hand/right/input/squeeze/value"}},
    {&OpenXrControllerActions::left_thumbstick, {"/user/hand/left/input/thumbstick"}},
    {&OpenXrControllerActions::right_thumbstick, {"/user/hand/right/input/thumbstick"}},
};
// Two paths for one action: OpenXR joins boolean inputs with a logical or, so the button on either
// hand sets it.
const BindingRow kTouchButtons[] = {
    {&OpenXrControllerActions::primary_button,
     {"/user/hand/right/input/a/click", "/user/hand/left/input/x/click"}},
    {&OpenXrControllerActions::secondary_button,
     {"/user/hand/right/input/b/click", "/user/hand/left/input/y/click"}},
};
const BindingRow kIndexButtons[] = {
    {&OpenXrControllerActions::primary_button, {"/user/hand/right/input/a/click"}},
    {&OpenXrControllerActions::secondary_button, {"/user/hand/right/input/b/click"}},
};
// The simple profile has no trigger value, squeeze or thumbstick, so only four of the ten actions
// get a binding here; select and menu stand in for the two buttons.
const BindingRow kSimpleRows[] = {
    {&OpenXrControllerActions::left_aim_pose, {"/user/hand/left/input/aim/pose"}},
    {&OpenXrControllerActions::right_aim_pose, {"/user/hand/right/input/aim/pose"}},
    {&OpenXrControllerActions::primary_button,
     {"/user/hand/right/input/select/click", "/user/hand/left/input/select/click"}},
    {&OpenXrControllerActions::secondary_button,
     {"/user/hand/right/input/menu/click", "/user/hand/left/input/menu/click"}},
};

constexpr const char* kTouch = "/interaction_profiles/oculus/touch_controller";
constexpr const char* kIndex = "/interaction_profiles/valve/index_controller";
constexpr const char* kSimple = "/interaction_profiles/khr/simple_controller";

void suggest(const OpenXrControllerActions& actions, const char* profile,
             std::initializer_list<std::span<const BindingRow>> tables,
             engine::MessageWriter<openxr_binding::OxrSuggestActionBinding>& suggestions) {
  for (std::span<const BindingRow> rows : tables) {
    for (const BindingRow& row : rows) {
      // The brackets are needed because -> binds tighter than .* does. The paths are copied into
      // strings that the message owns.
      suggestions.write({(actions.*row.action)->handle(), profile,
                         std::vector<std::string>(row.paths.begin(), row.paths.end())});
    }
  }
}

void release_held_button_on_exit(engine::MessageReader<engine::AppExit> exits,
                                 engine::ResMut<XrControllerInteractionState> state) {
  if (exits.is_empty()) return;
  exits.clear();
  release_held_left_button(state);
}

}  // namespace

void create_controller_actions(engine::Res<openxr_binding::OxrInstance> instance,
                               engine::Commands commands) {
  auto set =
      openxr_binding::create_action_set(*instance, "tarnxr_controllers", "TarnXR Controllers", 0);
  if (!set) {
    log().error("Failed to create OpenXR action set");
    return;
  }
  OpenXrControllerActions actions{.action_set = *set};
  for (const ActionEntry& entry : kActions) {
    auto action = openxr_binding::create_action(*instance, *set, entry.name, entry.localized_name,
                                                entry.type);
    // fatal must not return: the next line takes the action out of the result without another
    // check.
    if (!action) engine::fatal(entry.refusal);
    actions.*entry.field = std::move(*action);
  }
  // Inserted only after the loop has filled all ten actions, which is why suggest can use them
  // without a null check.
  commands.insert_resource(std::move(actions));
  log().info("OpenXR Controller Actions initialized successfully");
}

// OpenXR refuses suggestions once action sets are attached to a session, so these have to reach
// the runtime before attach_controller_action_set's request does.
void suggest_controller_bindings(
    std::optional<engine::Res<OpenXrControllerActions>> actions,
    engine::MessageWriter<openxr_binding::OxrSuggestActionBinding> suggestions) {
  if (!actions) return;
  suggest(**actions, kTouch, {kHandRows, kTouchButtons}, suggestions);
  suggest(**actions, kIndex, {kHandRows, kIndexButtons}, suggestions);
  suggest(**actions, kSimple, {kSimpleRows}, suggestions);
}

// An OpenXR session accepts action sets once and starts with none, so each new session needs its
// own request. The actions belong to the instance, not to the session, and are used again as they
// are.
void attach_controller_action_set(
    std::optional<engine::Res<OpenXrControllerActions>> actions,
    engine::MessageWriter<openxr_binding::OxrAttachActionSet> requests) {
  if (!actions) return;
  requests.write({(*actions)->action_set});
  log().info("OpenXR Controller Action Set attached");
}

// OpenXR refreshes action states only on a sync, so without a request in each frame the triggers
// and sticks would keep their old values.
void sync_controller_actions(std::optional<engine::Res<OpenXrControllerActions>> actions,
                             engine::MessageWriter<openxr_binding::OxrSyncActionSet> requests) {
  if (actions) requests.write({(*actions)->action_set});
}

void OpenXrControllerPlugin::build(engine::App& app) const {
  app.add_systems(engine::Startup, engine::fn<create_controller_actions>.run_if(
                                       engine::fn<xr_core::session_available>));
  app.add_systems(openxr_binding::OxrSendActionBindings, engine::fn<suggest_controller_bindings>);
  app.add_systems(xr_core::XrSessionCreated, engine::fn<attach_controller_action_set>);
  app.add_systems(xr_core::XrSessionCreated, engine::fn<spawn_controller_pointers>);
  // A button held down on the desktop would stay down if the session went away in the middle of a
  // press. It is therefore let go when the session ends, before it is destroyed, and on app exit.
  app.add_systems(xr_core::XrPreSessionEnd, engine::fn<release_held_left_button>);
  app.add_systems(xr_core::XrPreDestroySession, engine::fn<release_held_left_button>);
  app.add_systems(xr_core::XrPreDestroySession, engine::fn<despawn_controller_pointers>);
  app.add_systems(engine::Last, engine::fn<release_held_button_on_exit>);
  // The request has to be written before the sync set runs, or this frame's systems would work
  // with the last frame's input.
  app.add_systems(
      engine::PreUpdate,
      engine::fn<sync_controller_actions>.before(openxr_binding::OxrActionSetSyncSet).run_if(engine::fn<openxr_binding::openxr_session_running>));
  add_window_control_handles(app);
  // Between the handles' placing and the held handle's action.
  app.add_systems(engine::Update,
                  engine::fn<update_controller_interactions>
                      .after(engine::fn<sync_handle_knob_positions>)
                      .before(engine::fn<update_active_handle_transform>)
                      .run_if(engine::fn<openxr_binding::openxr_session_running>));
}

// In Update the order is handles, knobs, then the running action. build places the controllers'
// interactions between the knobs and the action, so a trigger press can start an action that
// already moves its panel in the same frame.
void add_window_control_handles(engine::App& app) {
  constexpr auto running = engine::fn<openxr_binding::openxr_session_running>;
  // The handles' transforms are written in PostUpdate, after the action has moved the panel and
  // before propagation, so panel and handles reach their new world poses in the same frame.
  app.init_resource<XrControllerInteractionState>()
      .add_systems(engine::Startup, engine::fn<setup_xr_handle_assets>)
      .add_systems(engine::Update, engine::chain(engine::fn<sync_window_control_handles>,
                                                 engine::fn<sync_handle_knob_positions>)
                                       .run_if(running))
      .add_systems(
          engine::Update,
          engine::fn<update_active_handle_transform>.after(engine::fn<sync_handle_knob_positions>).run_if(running))
      .add_systems(
          engine::PostUpdate,
          engine::fn<update_window_control_handle_transforms>.before(engine::TransformPropagate).run_if(running));
}

}  // namespace orvale::plugins::openxr_controller
