// Paths, action sets and actions, suggested bindings, attachment, and action states made from
// the scripted inputs through the bindings of the current interaction profile.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "actions.h"
#include "bindings.h"
#include "calls.h"
#include "checks.h"
#include "state.h"

namespace oxtr {
namespace {

// The user paths accepted as subaction paths and in the query for the current profile. They are
// compared as whole texts, so a longer path below one of them does not count.
constexpr std::string_view top_level_paths[] = {"/user/hand/left", "/user/hand/right", "/user/head",
                                                "/user/gamepad", "/user/treadmill"};

bool valid_path_text(std::string_view text) {
  // XR_MAX_PATH_LENGTH includes the terminating zero, so a text of exactly that length is already
  // too long.
  if (text.empty() || text.size() >= XR_MAX_PATH_LENGTH || text.front() != '/' ||
      text.back() == '/')
    return false;
  char previous = '\0';
  for (char c : text) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                         c == '.' || c == '/';
    // `previous` catches empty elements: "/user//hand" fails at its second slash.
    if (!allowed || (c == '/' && previous == '/')) return false;
    previous = c;
  }
  return text.find("/./") == std::string_view::npos && text.find("/../") == std::string_view::npos;
}

// Action and action set names: one path element.
bool valid_name(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
  });
}

// The name arrays in the create infos have a fixed size and may come without a terminator, so the
// search stops at the array's end. The view points into the caller's struct; callers here copy it
// into a string before keeping it.
std::string_view bounded(const char* text, std::size_t size) {
  return {text, strnlen(text, size)};
}

XrResult XRAPI_CALL string_to_path(XrInstance instance, const char* text, XrPath* path) {
  // The argument text is built before the body has checked anything, so a null pointer must be
  // handled here as well as inside.
  return call("xrStringToPath", text ? text : "", [&] {
    InstanceData* data;
    // The functions in this file check in this order: the handle, then pointers and struct types,
    // then contents. Outputs are written last, so a refused call leaves them as they were.
    if (XrResult r = check_instance(instance, &data); XR_FAILED(r)) return r;
    if (text == nullptr || path == nullptr) return XR_ERROR_VALIDATION_FAILURE;
    if (!valid_path_text(text)) return XR_ERROR_PATH_FORMAT_INVALID;
    *path = path_for(text);
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL path_to_string(XrInstance instance, XrPath path, std::uint32_t capacity,
                                   std::uint32_t* count, char* buffer) {
  return call("xrPathToString", fmt::format("path={}", path), [&] {
    InstanceData* data;
    if (XrResult r = check_instance(instance, &data); XR_FAILED(r)) return r;
    auto text = text_of(path);
    if (!text) return XR_ERROR_PATH_INVALID;
    return fill_text(capacity, count, buffer, *text);
  });
}

XrResult XRAPI_CALL create_action_set(XrInstance instance, const XrActionSetCreateInfo* info,
                                      XrActionSet* set) {
  // Copied before the call because both the argument text and the body need it; a null `info`
  // gives an empty name and is refused inside.
  const std::string name =
      info ? std::string(bounded(info->actionSetName, XR_MAX_ACTION_SET_NAME_SIZE)) : "";
  return call("xrCreateActionSet", fmt::format("name={}", name), [&] {
    InstanceData* data;
    if (XrResult r = check_instance(instance, &data); XR_FAILED(r)) return r;
    if (info == nullptr || set == nullptr || info->type != XR_TYPE_ACTION_SET_CREATE_INFO)
      return XR_ERROR_VALIDATION_FAILURE;
    if (!valid_name(name)) return XR_ERROR_PATH_FORMAT_INVALID;
    const std::string localized(
        bounded(info->localizedActionSetName, XR_MAX_LOCALIZED_ACTION_SET_NAME_SIZE));
    if (localized.empty()) return XR_ERROR_LOCALIZED_NAME_INVALID;
    // Names need to be unique only within one instance. Both the plain and the localized name are
    // compared, each with its own error.
    for (const auto& [handle, existing] : state().action_sets) {
      if (existing.instance != instance) continue;
      if (existing.name == name) return XR_ERROR_NAME_DUPLICATED;
      if (existing.localized_name == localized) return XR_ERROR_LOCALIZED_NAME_DUPLICATED;
    }
    // The handle is made after the last check, so a refused call changes nothing in the state.
    const std::uint64_t handle = new_handle(HandleKind::action_set);
    state().action_sets.emplace(handle, ActionSetData{instance, name, localized, info->priority});
    *set = as_handle<XrActionSet>(handle);
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL destroy_action_set(XrActionSet set) {
  return call("xrDestroyActionSet", fmt::format("set={:#x}", raw(set)), [&] {
    State& s = state();
    if (s.action_sets.erase(raw(set)) == 0) return XR_ERROR_HANDLE_INVALID;
    ++s.destroyed["XrActionSet"];
    // The actions go with their set. The comma expression counts each one as destroyed while
    // erase_if decides on it. Sessions keep the dead handle in attached_sets, which is why
    // sync_actions looks up each set again before using it.
    std::erase_if(s.actions, [&](const auto& e) {
      return e.second.set == set && (++s.destroyed["XrAction"], true);
    });
    return XR_SUCCESS;
  });
}

const char* action_type_name(XrActionType type) {
  switch (type) {
    case XR_ACTION_TYPE_BOOLEAN_INPUT:
      return "boolean";
    case XR_ACTION_TYPE_FLOAT_INPUT:
      return "float";
    case XR_ACTION_TYPE_VECTOR2F_INPUT:
      return "vector2f";
    case XR_ACTION_TYPE_POSE_INPUT:
      return "pose";
    case XR_ACTION_TYPE_VIBRATION_OUTPUT:
      return "vibration";
    default:
      return "unknown";
  }
}

XrResult XRAPI_CALL create_action(XrActionSet set, const XrActionCreateInfo* info,
                                  XrAction* action) {
  const std::string name =
      info ? std::string(bounded(info->actionName, XR_MAX_ACTION_NAME_SIZE)) : "";
  // This runs before the type is checked, so a value outside the enum still gets a text for the
  // arguments.
  const char* type = info ? action_type_name(info->actionType) : "";
  return call("xrCreateAction", fmt::format("name={} type={}", name, type), [&] {
    ActionSetData* set_data = find(state().action_sets, set);
    if (set_data == nullptr) return XR_ERROR_HANDLE_INVALID;
    if (info == nullptr || action == nullptr || info->type != XR_TYPE_ACTION_CREATE_INFO)
      return XR_ERROR_VALIDATION_FAILURE;
    // A set is frozen once attach_action_sets has marked it; later actions would have no place in
    // the attached bindings.
    if (set_data->attached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    if (!valid_name(name)) return XR_ERROR_PATH_FORMAT_INVALID;
    const std::string localized(
        bounded(info->localizedActionName, XR_MAX_LOCALIZED_ACTION_NAME_SIZE));
    if (localized.empty()) return XR_ERROR_LOCALIZED_NAME_INVALID;
    // Lets through just the five known types; any other value is refused before an action exists.
    switch (info->actionType) {
      case XR_ACTION_TYPE_BOOLEAN_INPUT:
      case XR_ACTION_TYPE_FLOAT_INPUT:
      case XR_ACTION_TYPE_VECTOR2F_INPUT:
      case XR_ACTION_TYPE_POSE_INPUT:
      case XR_ACTION_TYPE_VIBRATION_OUTPUT:
        break;
      default:
        return XR_ERROR_VALIDATION_FAILURE;
    }
    // destroy_action leaves its handle in this list, so a lookup may find nothing. Such entries
    // are skipped, which frees the names of destroyed actions for reuse.
    for (XrAction other : set_data->actions) {
      const ActionData* existing = find(state().actions, other);
      if (existing == nullptr) continue;
      if (existing->name == name) return XR_ERROR_NAME_DUPLICATED;
      if (existing->localized_name == localized) return XR_ERROR_LOCALIZED_NAME_DUPLICATED;
    }
    // Filled as a local and stored after the last path has passed, so a bad subaction path leaves
    // no half-made action behind.
    ActionData created{set, name, localized, info->actionType, {}, {}};
    for (std::uint32_t i = 0; i < info->countSubactionPaths; ++i) {
      const XrPath path = info->subactionPaths[i];
      auto text = text_of(path);
      // A number that stands for no path is invalid. A real path that is not a top level one, or
      // is given twice, is unsupported: the second "/user/hand/left" in a list fails below.
      if (!text) return XR_ERROR_PATH_INVALID;
      if (std::find(std::begin(top_level_paths), std::end(top_level_paths), *text) ==
              std::end(top_level_paths) ||
          std::find(created.subaction_paths.begin(), created.subaction_paths.end(), path) !=
              created.subaction_paths.end())
        return XR_ERROR_PATH_UNSUPPORTED;
      created.subaction_paths.push_back(path);
    }
    const std::uint64_t handle = new_handle(HandleKind::action);
    state().actions.emplace(handle, std::move(created));
    *action = as_handle<XrAction>(handle);
    // sync_actions reaches actions through this list, so an action missing from it would not get
    // any state.
    set_data->actions.push_back(*action);
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL destroy_action(XrAction action) {
  return call("xrDestroyAction", fmt::format("action={:#x}", raw(action)), [&] {
    // The handle stays in its set's action list; the code that walks the list looks each handle up
    // and skips the dead ones.
    if (state().actions.erase(raw(action)) == 0) return XR_ERROR_HANDLE_INVALID;
    ++state().destroyed["XrAction"];
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL suggest_bindings(XrInstance instance,
                                     const XrInteractionProfileSuggestedBinding* info) {
  // Looked up outside because the argument text shows it too; the body then refuses a null `info`
  // before an unknown path.
  const auto profile_text = info ? text_of(info->interactionProfile) : std::nullopt;
  return call("xrSuggestInteractionProfileBindings",
              fmt::format("profile={} count={}", profile_text.value_or(""),
                          info ? info->countSuggestedBindings : 0),
              [&] {
                InstanceData* data;
                if (XrResult r = check_instance(instance, &data); XR_FAILED(r)) return r;
                if (info == nullptr ||
                    info->type != XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING ||
                    info->countSuggestedBindings == 0 || info->suggestedBindings == nullptr)
                  return XR_ERROR_VALIDATION_FAILURE;
                // The flag belongs to the instance: attaching sets to one of its sessions ends
                // suggestions for all of them.
                if (data->attached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
                if (!profile_text) return XR_ERROR_PATH_INVALID;
                if (!is_known_profile(*profile_text)) return XR_ERROR_PATH_UNSUPPORTED;
                // Collected apart from the stored suggestions, so one bad entry refuses the whole
                // call and the profile keeps what it had.
                std::vector<std::pair<XrAction, XrPath>> suggested;
                for (std::uint32_t i = 0; i < info->countSuggestedBindings; ++i) {
                  const XrActionSuggestedBinding& b = info->suggestedBindings[i];
                  if (find(state().actions, b.action) == nullptr) return XR_ERROR_HANDLE_INVALID;
                  auto binding = text_of(b.binding);
                  if (!binding) return XR_ERROR_PATH_INVALID;
                  if (!is_profile_binding(*profile_text, *binding))
                    return XR_ERROR_PATH_UNSUPPORTED;
                  suggested.emplace_back(b.action, b.binding);
                }
                // Replaces the earlier list of this profile and does not add to it: three bindings
                // followed by a call with one leave one.
                data->suggestions[info->interactionProfile] = std::move(suggested);
                return XR_SUCCESS;
              });
}

// The profile the scripted devices present for a hand, when the application suggested for it.
XrPath scripted_profile(const InstanceData& instance, XrPath hand) {
  // An override for the hand wins over the scenario's profile. There is no fall back to another
  // suggested profile: without a suggestion for the wanted one the hand has none, and
  // bound_sources then finds no bindings for it.
  const State& s = state();
  auto it = s.profile_overrides.find(hand);
  const XrPath wanted =
      it != s.profile_overrides.end() ? it->second : path_for(s.scenario.interaction_profile);
  return instance.suggestions.contains(wanted) ? wanted : XR_NULL_PATH;
}

void queue_profile_changed(XrSession session) {
  // The event is written over the start of the generic buffer, replacing its type, so that the
  // queue can hold events of one size.
  XrEventDataBuffer buffer{XR_TYPE_EVENT_DATA_BUFFER};
  auto* event = reinterpret_cast<XrEventDataInteractionProfileChanged*>(&buffer);
  *event = {XR_TYPE_EVENT_DATA_INTERACTION_PROFILE_CHANGED, nullptr, session};
  push_event(buffer);
}

// Takes the scripted profiles; an event when they changed.
void update_profiles(XrSession session, SessionData& data) {
  // Used below without a null check, so the session's instance must still exist.
  const InstanceData* instance = find(state().instances, data.instance);
  bool changed = false;
  for (const char* hand : {"/user/hand/left", "/user/hand/right"}) {
    const XrPath user = path_for(hand);
    const XrPath profile = scripted_profile(*instance, user);
    // The first access creates an entry holding XR_NULL_PATH. A hand that starts without a profile
    // therefore counts as unchanged and queues no event.
    XrPath& current = data.current_profiles[user];
    // Collected over both hands, so a change on both sides still gives a single event.
    changed |= current != profile;
    current = profile;
  }
  if (changed) queue_profile_changed(session);
}

XrResult XRAPI_CALL attach_action_sets(XrSession session,
                                       const XrSessionActionSetsAttachInfo* info) {
  return call("xrAttachSessionActionSets", "", [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if (info == nullptr || info->type != XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO ||
        info->countActionSets == 0 || info->actionSets == nullptr)
      return XR_ERROR_VALIDATION_FAILURE;
    // A session can attach once; the non-empty list is itself the mark that it has.
    if (!data->attached_sets.empty()) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    // All handles are checked before any set is marked, so an unknown one at the end of the list
    // attaches nothing.
    for (std::uint32_t i = 0; i < info->countActionSets; ++i) {
      if (find(state().action_sets, info->actionSets[i]) == nullptr) return XR_ERROR_HANDLE_INVALID;
    }
    for (std::uint32_t i = 0; i < info->countActionSets; ++i) {
      find(state().action_sets, info->actionSets[i])->attached = true;
      data->attached_sets.push_back(info->actionSets[i]);
    }
    // From here on suggest_bindings refuses this instance, so the suggestions read next are final.
    find(state().instances, data->instance)->attached = true;
    // Chooses the profiles at once, without waiting for the first sync, and may queue a profile
    // event already during this call.
    update_profiles(session, *data);
    return XR_SUCCESS;
  });
}

// Asks whether this session holds the set. The `attached` flag of the set itself only says that
// some session has attached it.
bool is_attached(const SessionData& session, XrActionSet set) {
  return std::find(session.attached_sets.begin(), session.attached_sets.end(), set) !=
         session.attached_sets.end();
}

XrResult XRAPI_CALL get_current_profile(XrSession session, XrPath user,
                                        XrInteractionProfileState* out) {
  return call(
      "xrGetCurrentInteractionProfile", fmt::format("user={}", text_of(user).value_or("")), [&] {
        SessionData* data;
        if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
        if (out == nullptr || out->type != XR_TYPE_INTERACTION_PROFILE_STATE)
          return XR_ERROR_VALIDATION_FAILURE;
        if (data->attached_sets.empty()) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
        auto text = text_of(user);
        if (!text) return XR_ERROR_PATH_INVALID;
        if (std::find(std::begin(top_level_paths), std::end(top_level_paths), *text) ==
            std::end(top_level_paths))
          return XR_ERROR_PATH_UNSUPPORTED;
        // update_profiles fills in the two hands only, so a valid path such as "/user/head" has no
        // entry and reports XR_NULL_PATH.
        auto it = data->current_profiles.find(user);
        out->interactionProfile = it == data->current_profiles.end() ? XR_NULL_PATH : it->second;
        return XR_SUCCESS;
      });
}

// The bindings of an action in the current profiles, for one hand or (XR_NULL_PATH) all.
std::vector<XrPath> bound_sources(const SessionData& session, XrAction action, XrPath subaction) {
  std::vector<XrPath> sources;
  const InstanceData* instance = find(state().instances, session.instance);
  for (const auto& [user, profile] : session.current_profiles) {
    // A null `subaction` lets each user path through, which merges the hands into one list.
    if (profile == XR_NULL_PATH || (subaction != XR_NULL_PATH && subaction != user)) continue;
    auto it = instance->suggestions.find(profile);
    if (it == instance->suggestions.end()) continue;
    for (const auto& [bound_action, binding] : it->second) {
      // One profile's list holds the bindings of both hands. Without the comparison of user paths,
      // two hands on the same profile would each collect the other's bindings, and the merged list
      // would hold each of them twice.
      if (bound_action == action && user_path_of(*text_of(binding)) == *text_of(user))
        sources.push_back(binding);
    }
  }
  return sources;
}

// Of two values, the one farther from rest.
float strongest(float a, float b) {
  // The sign is kept, and on a tie the first value stays: 0.2 and -0.7 give -0.7, while 0.5 and
  // -0.5 give 0.5.
  return std::fabs(b) > std::fabs(a) ? b : a;
}

// A scripted input's value for a binding: the path itself, or the strongest of its children
// (".../trigger" reads ".../trigger/value").
float input_value(std::string_view binding) {
  float value = 0;
  for (const auto& [path, v] : state().inputs) {
    // The character after the prefix must be a slash, so ".../trigger" takes in
    // ".../trigger/value" but not an input named ".../trigger2". With no match the value stays 0.
    if (path == binding ||
        (path.size() > binding.size() && path.starts_with(binding) && path[binding.size()] == '/'))
      value = strongest(value, v);
  }
  return value;
}

void update_state(ActionStateRecord& record, bool active, float x, float y) {
  // Compares with the old values, so it has to come before they are overwritten. A change counts
  // only between two active syncs: 0 to 1 sets the flag, a second sync at 1 clears it, and
  // becoming active or inactive sets none. last_change keeps the time of the last real change.
  if (record.active && active && (record.value != x || record.y != y)) {
    record.changed = true;
    record.last_change = now();
  } else {
    record.changed = false;
  }
  record.active = active;
  // An inactive action reads as rest whatever the scripted input says.
  record.value = active ? x : 0;
  record.y = active ? y : 0;
}

void sync_action(const SessionData& session, XrAction handle, ActionData& action, bool focused) {
  std::vector<XrPath> paths = action.subaction_paths;
  // Besides a record for each declared subaction path there is one under XR_NULL_PATH, made from
  // the sources of all hands, for queries that name no hand.
  paths.push_back(XR_NULL_PATH);
  for (XrPath subaction : paths) {
    const auto sources = bound_sources(session, handle, subaction);
    float x = 0;
    float y = 0;
    for (XrPath source : sources) {
      const std::string path = *text_of(source);
      if (action.type == XR_ACTION_TYPE_VECTOR2F_INPUT) {
        // The axes are chosen separately, so with several sources x may come from one and y from
        // another.
        x = strongest(x, input_value(path + "/x"));
        y = strongest(y, input_value(path + "/y"));
      } else {
        x = strongest(x, input_value(path));
      }
    }
    // Reduced to 0 or 1 before the comparison in update_state, so a trigger going from 0.6 to 0.9
    // is no change. Exactly 0.5 counts as not pressed.
    if (action.type == XR_ACTION_TYPE_BOOLEAN_INPUT) x = x > 0.5f ? 1.0f : 0.0f;
    // An action without a binding in the current profiles is inactive even when its set is synced
    // with focus.
    update_state(action.states[subaction], focused && !sources.empty(), x, y);
  }
}

XrResult XRAPI_CALL sync_actions(XrSession session, const XrActionsSyncInfo* info) {
  return call("xrSyncActions", "", [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if (info == nullptr || info->type != XR_TYPE_ACTIONS_SYNC_INFO ||
        (info->countActiveActionSets > 0 && info->activeActionSets == nullptr))
      return XR_ERROR_VALIDATION_FAILURE;
    // All listed sets are checked before any state is touched, so a refused sync leaves the
    // earlier states as they were.
    for (std::uint32_t i = 0; i < info->countActiveActionSets; ++i) {
      if (find(state().action_sets, info->activeActionSets[i].actionSet) == nullptr)
        return XR_ERROR_HANDLE_INVALID;
      if (!is_attached(*data, info->activeActionSets[i].actionSet))
        return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    }
    // Must come before the states, because bound_sources picks bindings by the current profiles.
    update_profiles(session, *data);
    const bool focused = data->state == XR_SESSION_STATE_FOCUSED;
    // Walks each attached set and not just the listed ones: the actions of a set left out of this
    // sync must turn inactive.
    for (XrActionSet set : data->attached_sets) {
      bool active = false;
      for (std::uint32_t i = 0; i < info->countActiveActionSets; ++i)
        active |= info->activeActionSets[i].actionSet == set;
      const ActionSetData* set_data = find(state().action_sets, set);
      // The set may have been destroyed since it was attached.
      if (set_data == nullptr) continue;
      for (XrAction handle : set_data->actions) {
        if (ActionData* action = find(state().actions, handle))
          sync_action(*data, handle, *action, focused && active);
      }
    }
    // XR_SESSION_NOT_FOCUSED is a success code: the sync has run and turned the actions inactive.
    return focused ? XR_SUCCESS : XR_SESSION_NOT_FOCUSED;
  });
}

// The action of a get-state call, checked against the session, type and subaction path.
XrResult checked_action(XrSession session, const XrActionStateGetInfo* info, XrActionType type,
                        const ActionStateRecord** record) {
  // On success `record` points into the action's own state map, so it is valid only while the
  // action exists. The lookup there creates a record if none exists, so an action queried before
  // its first sync reads as a default record.
  SessionData* data;
  if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
  if (info == nullptr || info->type != XR_TYPE_ACTION_STATE_GET_INFO)
    return XR_ERROR_VALIDATION_FAILURE;
  ActionData* action = find(state().actions, info->action);
  if (action == nullptr) return XR_ERROR_HANDLE_INVALID;
  if (!is_attached(*data, action->set)) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
  if (action->type != type) return XR_ERROR_ACTION_TYPE_MISMATCH;
  // XR_NULL_PATH is allowed for each action and reads the merged record; any other path must have
  // been declared when the action was created.
  if (info->subactionPath != XR_NULL_PATH &&
      std::find(action->subaction_paths.begin(), action->subaction_paths.end(),
                info->subactionPath) == action->subaction_paths.end())
    return XR_ERROR_PATH_UNSUPPORTED;
  *record = &action->states[info->subactionPath];
  return XR_SUCCESS;
}

// One get-state call: the action checked, then the state written by `fill` with the fields all
// input states share.
template <class Out, class Fill>
XrResult get_state(const char* function, XrSession session, const XrActionStateGetInfo* info,
                   XrActionType type, XrStructureType out_type, Out* out, Fill fill) {
  return call(function, "", [&] {
    const ActionStateRecord* record;
    if (XrResult r = checked_action(session, info, type, &record); XR_FAILED(r)) return r;
    if (out == nullptr || out->type != out_type) return XR_ERROR_VALIDATION_FAILURE;
    fill(*record, *out);
    // XrActionStatePose has no change fields, so this part is compiled only for the output structs
    // that do.
    if constexpr (requires { out->changedSinceLastSync; }) {
      out->changedSinceLastSync = record->changed ? XR_TRUE : XR_FALSE;
      out->lastChangeTime = record->last_change;
    }
    out->isActive = record->active ? XR_TRUE : XR_FALSE;
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL get_boolean(XrSession session, const XrActionStateGetInfo* info,
                                XrActionStateBoolean* out) {
  return get_state("xrGetActionStateBoolean", session, info, XR_ACTION_TYPE_BOOLEAN_INPUT,
                   XR_TYPE_ACTION_STATE_BOOLEAN, out, [](const auto& record, auto& state) {
                     // sync_action has already reduced the value to 0 or 1 for this type, so the
                     // threshold cannot disagree with the one used there.
                     state.currentState = record.value > 0.5f ? XR_TRUE : XR_FALSE;
                   });
}

XrResult XRAPI_CALL get_float(XrSession session, const XrActionStateGetInfo* info,
                              XrActionStateFloat* out) {
  return get_state("xrGetActionStateFloat", session, info, XR_ACTION_TYPE_FLOAT_INPUT,
                   XR_TYPE_ACTION_STATE_FLOAT, out,
                   [](const auto& record, auto& state) { state.currentState = record.value; });
}

XrResult XRAPI_CALL get_vector2(XrSession session, const XrActionStateGetInfo* info,
                                XrActionStateVector2f* out) {
  return get_state("xrGetActionStateVector2f", session, info, XR_ACTION_TYPE_VECTOR2F_INPUT,
                   XR_TYPE_ACTION_STATE_VECTOR2F, out, [](const auto& record, auto& state) {
                     // `value` holds x; the record has an extra field only for y.
                     state.currentState = {record.value, record.y};
                   });
}

XrResult XRAPI_CALL get_pose(XrSession session, const XrActionStateGetInfo* info,
                             XrActionStatePose* out) {
  // Nothing to fill: this state carries only isActive. The pose itself comes from action_pose.
  return get_state("xrGetActionStatePose", session, info, XR_ACTION_TYPE_POSE_INPUT,
                   XR_TYPE_ACTION_STATE_POSE, out, [](const auto&, auto&) {});
}

XrResult XRAPI_CALL enumerate_bound_sources(XrSession session,
                                            const XrBoundSourcesForActionEnumerateInfo* info,
                                            std::uint32_t capacity, std::uint32_t* count,
                                            XrPath* out) {
  return call("xrEnumerateBoundSourcesForAction", fmt::format("capacity={}", capacity), [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if (info == nullptr || info->type != XR_TYPE_BOUND_SOURCES_FOR_ACTION_ENUMERATE_INFO)
      return XR_ERROR_VALIDATION_FAILURE;
    const ActionData* action = find(state().actions, info->action);
    if (action == nullptr) return XR_ERROR_HANDLE_INVALID;
    if (!is_attached(*data, action->set)) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    // Lists bindings of the current profiles for all hands, so the result is empty while no hand
    // has a profile.
    return fill_list(capacity, count, out, bound_sources(*data, info->action, XR_NULL_PATH));
  });
}

XrResult XRAPI_CALL get_localized_name(XrSession session,
                                       const XrInputSourceLocalizedNameGetInfo* info,
                                       std::uint32_t capacity, std::uint32_t* count, char* buffer) {
  return call("xrGetInputSourceLocalizedName", fmt::format("capacity={}", capacity), [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if (info == nullptr || info->type != XR_TYPE_INPUT_SOURCE_LOCALIZED_NAME_GET_INFO ||
        info->whichComponents == 0)
      return XR_ERROR_VALIDATION_FAILURE;
    auto source = text_of(info->sourcePath);
    if (!source) return XR_ERROR_PATH_INVALID;
    // A view into `source`, which therefore has to stay alive until the name is complete.
    const std::string_view user = user_path_of(*source);
    std::string name;
    auto add = [&](std::string_view part) {
      if (!name.empty()) name += ' ';
      name += part;
    };
    // The parts are joined in a fixed order, whatever the order of the bits. With all three,
    // "/user/hand/left/input/trigger/value" gives "Left Hand Controller /input/trigger/value".
    if (info->whichComponents & XR_INPUT_SOURCE_LOCALIZED_NAME_USER_PATH_BIT)
      add(user == "/user/hand/left" ? "Left Hand" : "Right Hand");
    if (info->whichComponents & XR_INPUT_SOURCE_LOCALIZED_NAME_INTERACTION_PROFILE_BIT)
      add("Controller");
    if (info->whichComponents & XR_INPUT_SOURCE_LOCALIZED_NAME_COMPONENT_BIT)
      add(std::string_view(*source).substr(user.size()));
    return fill_text(capacity, count, buffer, name);
  });
}

XrResult XRAPI_CALL apply_haptic(XrSession session, const XrHapticActionInfo* info,
                                 const XrHapticBaseHeader* haptic) {
  // The body receives the argument text by reference, since the action's name is known only after
  // its lookup. A refused call keeps the empty text.
  return call("xrApplyHapticFeedback", "", [&](std::string& arguments) {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if (info == nullptr || info->type != XR_TYPE_HAPTIC_ACTION_INFO || haptic == nullptr ||
        haptic->type != XR_TYPE_HAPTIC_VIBRATION)
      return XR_ERROR_VALIDATION_FAILURE;
    const ActionData* action = find(state().actions, info->action);
    if (action == nullptr) return XR_ERROR_HANDLE_INVALID;
    if (!is_attached(*data, action->set)) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    if (action->type != XR_ACTION_TYPE_VIBRATION_OUTPUT) return XR_ERROR_ACTION_TYPE_MISMATCH;
    // The cast relies on the type check above: only XrHapticVibration has the fields read next.
    const auto* vibration = reinterpret_cast<const XrHapticVibration*>(haptic);
    arguments = fmt::format("action={} subaction={} amplitude={} duration={} frequency={}",
                            action->name, text_of(info->subactionPath).value_or(""),
                            vibration->amplitude, vibration->duration, vibration->frequency);
    // Keeps the same text in the list of haptics, in the order of the calls.
    state().haptics.push_back(arguments);
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL stop_haptic(XrSession session, const XrHapticActionInfo* info) {
  return call("xrStopHapticFeedback", "", [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if (info == nullptr || info->type != XR_TYPE_HAPTIC_ACTION_INFO)
      return XR_ERROR_VALIDATION_FAILURE;
    const ActionData* action = find(state().actions, info->action);
    if (action == nullptr) return XR_ERROR_HANDLE_INVALID;
    if (!is_attached(*data, action->set)) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    if (action->type != XR_ACTION_TYPE_VIBRATION_OUTPUT) return XR_ERROR_ACTION_TYPE_MISMATCH;
    // Stopping only validates its arguments; nothing is added to or removed from the recorded
    // haptics.
    return XR_SUCCESS;
  });
}

}  // namespace

std::optional<XrPosef> action_pose(const SessionData& session, XrAction action, XrPath subaction,
                                   const HandPoses** hand) {
  const ActionData* data = find(state().actions, action);
  if (data == nullptr) return std::nullopt;
  // Uses find, since [] could not be used on the const action. An action not yet synced has no
  // record and so no pose, just like an inactive one.
  auto record = data->states.find(subaction);
  if (record == data->states.end() || !record->second.active) return std::nullopt;
  // Looked up again because the record does not store its source. With several bindings the first
  // one decides; poses are not merged the way input values are.
  const auto sources = bound_sources(session, action, subaction);
  if (sources.empty()) return std::nullopt;
  const std::string source = *text_of(sources.front());
  // The index follows the control functions: 0 is left, 1 right. Any source that is not on the
  // left hand counts as right.
  const int side = user_path_of(source) == "/user/hand/left" ? 0 : 1;
  *hand = &state().hands[side];
  // The binding picks the pose: "/user/hand/right/input/aim/pose" gives the aim pose, and every
  // other source gives the grip. `hand` is written only when a pose is returned.
  return source.find("/input/aim") != std::string::npos ? state().hands[side].aim
                                                        : state().hands[side].grip;
}

// Going through the PFN types makes the compiler compare each function's signature with the one in
// the OpenXR headers.
const PFN_xrStringToPath xrStringToPath = string_to_path;
const PFN_xrPathToString xrPathToString = path_to_string;
const PFN_xrCreateActionSet xrCreateActionSet = create_action_set;
const PFN_xrDestroyActionSet xrDestroyActionSet = destroy_action_set;
const PFN_xrCreateAction xrCreateAction = create_action;
const PFN_xrDestroyAction xrDestroyAction = destroy_action;
const PFN_xrSuggestInteractionProfileBindings xrSuggestInteractionProfileBindings =
    suggest_bindings;
const PFN_xrAttachSessionActionSets xrAttachSessionActionSets = attach_action_sets;
const PFN_xrGetCurrentInteractionProfile xrGetCurrentInteractionProfile = get_current_profile;
const PFN_xrGetActionStateBoolean xrGetActionStateBoolean = get_boolean;
const PFN_xrGetActionStateFloat xrGetActionStateFloat = get_float;
const PFN_xrGetActionStateVector2f xrGetActionStateVector2f = get_vector2;
const PFN_xrGetActionStatePose xrGetActionStatePose = get_pose;
const PFN_xrSyncActions xrSyncActions = sync_actions;
const PFN_xrEnumerateBoundSourcesForAction xrEnumerateBoundSourcesForAction =
    enumerate_bound_sources;
const PFN_xrGetInputSourceLocalizedName xrGetInputSourceLocalizedName = get_localized_name;
const PFN_xrApplyHapticFeedback xrApplyHapticFeedback = apply_haptic;
const PFN_xrStopHapticFeedback xrStopHapticFeedback = stop_haptic;

}  // namespace oxtr
