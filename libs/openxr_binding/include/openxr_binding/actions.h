#pragma once

// OpenXR input for the engine's plugins: action sets and actions owned here, the suggestions of
// bindings gathered from the schedule `OxrSendActionBindings` and sent once per created session,
// and the two session-bound steps asked for by message: attaching the sets to a new session and
// syncing them each running frame (in `OxrActionSetSyncSet`).

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app.h"
#include "engine/system_param.h"
#include "openxr_binding/session_systems.h"

namespace openxr_binding {

// An action set of the instance, destroyed with its last holder.
class OxrActionSet {
 public:
  OxrActionSet(std::shared_ptr<InstanceHandle> instance, XrActionSet set)
      : instance_(std::move(instance)), set_(set) {}
  OxrActionSet(const OxrActionSet&) = delete;
  OxrActionSet& operator=(const OxrActionSet&) = delete;
  ~OxrActionSet();
  XrActionSet handle() const { return set_; }

 private:
  std::shared_ptr<InstanceHandle> instance_;
  XrActionSet set_;
};

// An action of a set, destroyed with its last holder; it keeps its set alive.
class OxrAction {
 public:
  OxrAction(std::shared_ptr<InstanceHandle> instance, std::shared_ptr<OxrActionSet> set,
            XrAction action)
      : instance_(std::move(instance)), set_(std::move(set)), action_(action) {}
  OxrAction(const OxrAction&) = delete;
  OxrAction& operator=(const OxrAction&) = delete;
  ~OxrAction();
  XrAction handle() const { return action_; }

 private:
  std::shared_ptr<InstanceHandle> instance_;
  std::shared_ptr<OxrActionSet> set_;
  XrAction action_;
};

// Names longer than OpenXR's fields are cut to fit.
std::expected<std::shared_ptr<OxrActionSet>, XrResult> create_action_set(
    const OxrInstance& instance, std::string_view name, std::string_view localized_name,
    std::uint32_t priority);
// No subaction paths.
std::expected<std::shared_ptr<OxrAction>, XrResult> create_action(
    const OxrInstance& instance, const std::shared_ptr<OxrActionSet>& set, std::string_view name,
    std::string_view localized_name, XrActionType type);

// An input action's state after the last sync, without a subaction path; a refused read gives
// 0, (0, 0) or not pressed (whether the action is active is not asked).
float read_action_float(const OxrSession& session, const OxrAction& action);
XrVector2f read_action_vector2(const OxrSession& session, const OxrAction& action);
bool read_action_boolean(const OxrSession& session, const OxrAction& action);

// The bindings suggested for one action under one interaction profile; the writer keeps the
// action alive.
struct OxrSuggestActionBinding {
  XrAction action = XR_NULL_HANDLE;
  std::string interaction_profile;
  std::vector<std::string> bindings;
};
struct OxrAttachActionSet {
  std::shared_ptr<OxrActionSet> set;
};
struct OxrSyncActionSet {
  std::shared_ptr<OxrActionSet> set;
};

// Systems that write OxrSuggestActionBinding; run only by run_action_binding_sugestion.
inline constexpr engine::ScheduleLabel OxrSendActionBindings{"OxrSendActionBindings"};
// Holds sync_sets; writers of OxrSyncActionSet run before it.
inline constexpr engine::SystemSet OxrActionSetSyncSet{"OxrActionSetSyncSet"};

// Exclusive: runs OxrSendActionBindings, then a fresh bind_actions, which sees every suggestion
// the queue still holds.
void run_action_binding_sugestion(engine::World& world);
// One xrSuggestInteractionProfileBindings per interaction profile, with the pairs of all its
// messages in queue order; paths that do not convert are logged and left out.
void bind_actions(engine::Res<OxrInstance> instance,
                  engine::MessageReader<OxrSuggestActionBinding> suggestions);
// Every requested set in one xrAttachSessionActionSets.
void attach_sets(engine::Res<OxrSession> session,
                 engine::MessageReader<OxrAttachActionSet> requests);
// Every set requested since the last run in one xrSyncActions; none asked, no call.
void sync_sets(engine::Res<OxrSession> session, engine::MessageReader<OxrSyncActionSet> requests,
               engine::Local<std::vector<XrActiveActionSet>> active);

struct OxrActionBindingPlugin {
  void build(engine::App& app) const;
};
struct OxrActionAttachingPlugin {
  void build(engine::App& app) const;
};
struct OxrActionSyncingPlugin {
  void build(engine::App& app) const;
};

}  // namespace openxr_binding
