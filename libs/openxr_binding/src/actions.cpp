/*
 * Input goes through the runtime in a fixed order here. When a session has been created, the
 * binding suggestions are collected and sent in Update, and the action sets are attached to the
 * session in PostUpdate. While the session runs, PreUpdate syncs the sets requested by message.
 * The read functions ask the runtime for a state, which holds what the last sync left there.
 * Action sets and actions are shared objects that destroy their handle with their last holder.
 */
#include "openxr_binding/actions.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/condition.h"
#include "engine/one_shot.h"
#include "log_target.h"
#include "xr_core/session_plugin.h"

namespace openxr_binding {
namespace {

// The field's size is deduced from the array, and a longer name is cut to fit: in a field of 64
// bytes a name of 70 keeps its first 63, with the NUL at index 63.
template <std::size_t N>
void copy_name(char (&field)[N], std::string_view name) {
  const std::size_t size = std::min(name.size(), N - 1);
  std::memcpy(field, name.data(), size);
  field[size] = '\0';
}

// A text with a NUL cannot reach the runtime: it counts as a malformed path.
XrResult string_to_path(const OxrInstance& instance, const std::string& text, XrPath* path) {
  // c_str() would end at the first NUL, so the runtime would resolve just the part before it as if
  // it were the whole path.
  if (text.find('\0') != std::string::npos) return XR_ERROR_PATH_FORMAT_INVALID;
  return instance.instance->fp().string_to_path(instance.instance->handle(), text.c_str(), path);
}

// The state the runtime reads, or the state's default when it refuses.
template <class State, class Entry>
State read_state(const OxrSession& session, const OxrAction& action, XrStructureType type,
                 Entry OxrDispatch::*entry) {
  // subactionPath stays XR_NULL_PATH, so the runtime answers for the action as a whole and not for
  // one hand. The type passed in must be the one that belongs to State, and the entry the getter
  // that fills it.
  XrActionStateGetInfo info{XR_TYPE_ACTION_STATE_GET_INFO};
  info.action = action.handle();
  State state{type};
  const OxrDispatch& fp = session.session->instance()->fp();
  // A fresh State is returned, not the one handed to the runtime, so nothing a failed call wrote
  // there gets out. Its other members are zero: 0.0 for a float, a zero vector, false for a
  // boolean.
  if (XR_FAILED((fp.*entry)(session.session->handle(), &info, &state))) return State{type};
  return state;
}

}  // namespace

// instance_ is a member and is destroyed after this body, so the table entry can still be reached
// here.
OxrActionSet::~OxrActionSet() {
  instance_->fp().destroy_action_set(set_);
}

OxrAction::~OxrAction() {
  instance_->fp().destroy_action(action_);
}

std::expected<std::shared_ptr<OxrActionSet>, XrResult> create_action_set(
    const OxrInstance& instance, std::string_view name, std::string_view localized_name,
    std::uint32_t priority) {
  XrActionSetCreateInfo info{XR_TYPE_ACTION_SET_CREATE_INFO};
  copy_name(info.actionSetName, name);
  copy_name(info.localizedActionSetName, localized_name);
  info.priority = priority;
  XrActionSet set = XR_NULL_HANDLE;
  if (const XrResult r =
          instance.instance->fp().create_action_set(instance.instance->handle(), &info, &set);
      XR_FAILED(r)) {
    return std::unexpected(r);
  }
  // From here the shared object owns the handle. On the failure path above there is no handle to
  // release.
  return std::make_shared<OxrActionSet>(instance.instance, set);
}

std::expected<std::shared_ptr<OxrAction>, XrResult> create_action(
    const OxrInstance& instance, const std::shared_ptr<OxrActionSet>& set, std::string_view name,
    std::string_view localized_name, XrActionType type) {
  // No subaction paths are declared for the action, which fits the XR_NULL_PATH used when syncing
  // and reading.
  XrActionCreateInfo info{XR_TYPE_ACTION_CREATE_INFO};
  copy_name(info.actionName, name);
  copy_name(info.localizedActionName, localized_name);
  info.actionType = type;
  XrAction action = XR_NULL_HANDLE;
  if (const XrResult r = instance.instance->fp().create_action(set->handle(), &info, &action);
      XR_FAILED(r)) {
    return std::unexpected(r);
  }
  return std::make_shared<OxrAction>(instance.instance, set, action);
}

float read_action_float(const OxrSession& session, const OxrAction& action) {
  return read_state<XrActionStateFloat>(session, action, XR_TYPE_ACTION_STATE_FLOAT,
                                        &OxrDispatch::get_action_state_float)
      .currentState;
}

XrVector2f read_action_vector2(const OxrSession& session, const OxrAction& action) {
  return read_state<XrActionStateVector2f>(session, action, XR_TYPE_ACTION_STATE_VECTOR2F,
                                           &OxrDispatch::get_action_state_vector2f)
      .currentState;
}

bool read_action_boolean(const OxrSession& session, const OxrAction& action) {
  return read_state<XrActionStateBoolean>(session, action, XR_TYPE_ACTION_STATE_BOOLEAN,
                                          &OxrDispatch::get_action_state_boolean)
             .currentState == XR_TRUE;
}

void run_action_binding_sugestion(engine::World& world) {
  // Runs to its end first, so that suggestions written by systems in this schedule are there when
  // bind_actions reads them.
  world.run_schedule(OxrSendActionBindings);
  // Fresh each run: its reader starts at the oldest suggestion still held.
  const auto id = engine::register_system(world, engine::fn<bind_actions>);
  (void)engine::run_system(world, id);
  // Without this, each created session would leave one more registered system in the world.
  engine::remove_system(world, id);
}

// Gathers the suggestions by interaction profile and makes one runtime call for each profile,
// because a later call for the same profile replaces the earlier one. Two messages for one profile
// with two and one bindings thus become a single call with three.
void bind_actions(engine::Res<OxrInstance> instance,
                  engine::MessageReader<OxrSuggestActionBinding> suggestions) {
  // The keys are views and own no text, so the messages they point into must outlive the map. The
  // loop takes each message by reference for the same reason.
  std::unordered_map<std::string_view, std::vector<XrActionSuggestedBinding>> profiles;
  for (const OxrSuggestActionBinding& suggestion : suggestions.read()) {
    auto& pairs = profiles[suggestion.interaction_profile];
    for (const std::string& binding : suggestion.bindings) {
      XrPath path = XR_NULL_PATH;
      if (const XrResult r = string_to_path(*instance, binding, &path); XR_FAILED(r)) {
        oxr_log().error("Unable to convert path: \"{}\"; error: {}", binding,
                        xr_result_description(r));
        // Just this binding is dropped; the others of the same suggestion are still sent.
        continue;
      }
      pairs.push_back({suggestion.action, path});
    }
  }
  for (const auto& [profile_text, pairs] : profiles) {
    XrPath profile = XR_NULL_PATH;
    // string_to_path takes a std::string because it needs a terminated text, which a view does not
    // promise.
    if (const XrResult r = string_to_path(*instance, std::string(profile_text), &profile);
        XR_FAILED(r)) {
      oxr_log().error(
          "Unable to convert interaction profile path: \"{}\"; error: \"{}\" Skipping all "
          "suggestions for this interaction profile",
          profile_text, xr_result_description(r));
      continue;
    }
    XrInteractionProfileSuggestedBinding info{XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING};
    info.interactionProfile = profile;
    info.countSuggestedBindings = static_cast<std::uint32_t>(pairs.size());
    info.suggestedBindings = pairs.data();
    switch (instance->instance->fp().suggest_interaction_profile_bindings(
        instance->instance->handle(), &info)) {
      case XR_ERROR_ACTIONSETS_ALREADY_ATTACHED:
        oxr_log().error(
            "Binding Suggested for an Action whith an ActionSet that was already attached!");
        break;
      case XR_ERROR_PATH_INVALID:
        oxr_log().error("Invalid Path Suggested!");
        break;
      case XR_ERROR_PATH_UNSUPPORTED:
        oxr_log().error("Suggested Path Unsupported!");
        break;
      default:
        break;
    }
  }
}

// Puts the requested sets into one call, because a session accepts a single attach: sets sent in a
// second one would be refused as already attached.
void attach_sets(engine::Res<OxrSession> session,
                 engine::MessageReader<OxrAttachActionSet> requests) {
  std::vector<XrActionSet> sets;
  for (const OxrAttachActionSet& request : requests.read())
    sets.push_back(request.set->handle());
  // Without requests the session's one attach is not used up, and the runtime is not given an
  // empty list, which it does not accept.
  if (sets.empty()) return;
  oxr_log().info("attaching {} sessions", sets.size());
  XrSessionActionSetsAttachInfo info{XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO};
  info.countActionSets = static_cast<std::uint32_t>(sets.size());
  info.actionSets = sets.data();
  const XrResult result = session->session->instance()->fp().attach_session_action_sets(
      session->session->handle(), &info);
  if (XR_SUCCEEDED(result)) {
    oxr_log().info("attached sessions!");
  } else if (result == XR_ERROR_ACTIONSETS_ALREADY_ATTACHED) {
    oxr_log().error("Action Sets Already attached!");
  } else if (result == XR_ERROR_HANDLE_INVALID) {
    oxr_log().error("Invalid ActionSet Handle!");
  } else {
    oxr_log().error("Unhandled Error while attaching action sets: {}",
                    xr_result_description(result));
  }
}

// The sets to be active go into one call, because a sync makes the actions of sets it does not
// name inactive. A set therefore has to be requested again for every sync.
void sync_sets(engine::Res<OxrSession> session, engine::MessageReader<OxrSyncActionSet> requests,
               engine::Local<std::vector<XrActiveActionSet>> active) {
  // The Local keeps its vector between runs. Clearing drops the handles of the previous run but
  // keeps the memory for reuse.
  active->clear();
  for (const OxrSyncActionSet& request : requests.read())
    active->push_back({request.set->handle(), XR_NULL_PATH});
  if (active->empty()) return;
  XrActionsSyncInfo info{XR_TYPE_ACTIONS_SYNC_INFO};
  info.countActiveActionSets = static_cast<std::uint32_t>(active->size());
  info.activeActionSets = active->data();
  if (const XrResult r =
          session->session->instance()->fp().sync_actions(session->session->handle(), &info);
      XR_FAILED(r)) {
    // A session without focus is not reported here: XR_SESSION_NOT_FOCUSED is a success code.
    oxr_log().warn("error while syncing actionsets: {}", xr_result_description(r));
  }
}

void OxrActionBindingPlugin::build(engine::App& app) const {
  app.add_schedule(OxrSendActionBindings);
  app.add_message<OxrSuggestActionBinding>();
  app.add_systems(engine::Update, engine::fn<run_action_binding_sugestion>.run_if(
                                      engine::on_message<xr_core::XrSessionCreatedMessage>()));
}

void OxrActionAttachingPlugin::build(engine::App& app) const {
  app.add_message<OxrAttachActionSet>();
  // After the suggestions, which run in Update: the runtime takes them only before attaching.
  app.add_systems(engine::PostUpdate, engine::fn<attach_sets>.run_if(
                                          engine::on_message<xr_core::XrSessionCreatedMessage>()));
}

void OxrActionSyncingPlugin::build(engine::App& app) const {
  app.add_message<OxrSyncActionSet>();
  // sync_sets needs the OxrSession resource, and the condition holds only while that is present
  // and the state is Running.
  app.add_systems(
      engine::PreUpdate,
      engine::fn<sync_sets>.in_set(OxrActionSetSyncSet).run_if(engine::fn<openxr_session_running>));
}

}  // namespace openxr_binding
