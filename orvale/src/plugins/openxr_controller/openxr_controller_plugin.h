#pragma once

// The hand controllers in OpenXR mode: one action set of ten actions, their suggested bindings
// for the Touch, Index and simple controller profiles, the set attached to every new session and
// synced every running frame.

#include <memory>
#include <optional>

#include "engine/engine.h"
#include "openxr_binding/actions.h"

namespace orvale::plugins::openxr_controller {

struct OpenXrControllerActions;
// One of the actions.
using ActionField = std::shared_ptr<openxr_binding::OxrAction> OpenXrControllerActions::*;

struct OpenXrControllerActions {
  std::shared_ptr<openxr_binding::OxrActionSet> action_set;
  std::shared_ptr<openxr_binding::OxrAction> left_aim_pose;
  std::shared_ptr<openxr_binding::OxrAction> right_aim_pose;
  std::shared_ptr<openxr_binding::OxrAction> left_trigger;
  std::shared_ptr<openxr_binding::OxrAction> right_trigger;
  std::shared_ptr<openxr_binding::OxrAction> left_squeeze;
  std::shared_ptr<openxr_binding::OxrAction> right_squeeze;
  std::shared_ptr<openxr_binding::OxrAction> left_thumbstick;
  std::shared_ptr<openxr_binding::OxrAction> right_thumbstick;
  std::shared_ptr<openxr_binding::OxrAction> primary_button;
  std::shared_ptr<openxr_binding::OxrAction> secondary_button;
};

// Start-up: the set and its actions; a refused set is logged and leaves the resource out, a
// refused action stops the engine.
void create_controller_actions(engine::Res<openxr_binding::OxrInstance> instance,
                               engine::Commands commands);
// One suggestion per action and profile: 24 in all.
void suggest_controller_bindings(
    std::optional<engine::Res<OpenXrControllerActions>> actions,
    engine::MessageWriter<openxr_binding::OxrSuggestActionBinding> suggestions);
void attach_controller_action_set(
    std::optional<engine::Res<OpenXrControllerActions>> actions,
    engine::MessageWriter<openxr_binding::OxrAttachActionSet> requests);
void sync_controller_actions(std::optional<engine::Res<OpenXrControllerActions>> actions,
                             engine::MessageWriter<openxr_binding::OxrSyncActionSet> requests);

// The window control handles: their assets, the handles kept with their panels, the running
// handle action (after the controllers' interactions, which start it).
void add_window_control_handles(engine::App& app);

struct OpenXrControllerPlugin {
  void build(engine::App& app) const;
};

}  // namespace orvale::plugins::openxr_controller
