#pragma once

// Schedules: the systems of one stage in a fixed order, run one after the other on the calling
// thread. Inside a schedule only what is stated orders systems: chains, before/after against a
// system or a set, and the order of sets; everything else runs in registration order.
//
//   app.add_systems(Update, fn<track_monitors>.run_if(fn<should_track_monitors>));
//   app.add_systems(Update, chain(fn<apply_keys>,
//   fn<move_camera>).run_if(not_(fn<ui_wants_input>))); app.add_systems(Update,
//   group(fn<tick_popup>, fn<show_popup>.after(fn<tick_popup>))); app.configure_sets(XrFirst,
//   chain(Poll, SessionEvents, FrameLoop));
//
// A condition on one system is tested each time the schedule reaches it. A condition on a group
// or a set is tested once per run of the schedule, when its first system is reached, and gates
// all of them. Every condition is tested on every run, whatever the others answered.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/condition.h"

namespace engine {

// Labels name string literals; two labels with the same text are the same label.
struct ScheduleLabel {
  std::string_view name;
  friend bool operator==(const ScheduleLabel&, const ScheduleLabel&) = default;
};

// Run once, in this order, before the first frame.
inline constexpr ScheduleLabel PreStartup{"PreStartup"};
inline constexpr ScheduleLabel Startup{"Startup"};
inline constexpr ScheduleLabel PostStartup{"PostStartup"};
// Run every frame, in this order; the fixed five run zero or more times per frame, once per
// fixed step, between PreUpdate and Update.
inline constexpr ScheduleLabel First{"First"};
inline constexpr ScheduleLabel PreUpdate{"PreUpdate"};
inline constexpr ScheduleLabel FixedFirst{"FixedFirst"};
inline constexpr ScheduleLabel FixedPreUpdate{"FixedPreUpdate"};
inline constexpr ScheduleLabel FixedUpdate{"FixedUpdate"};
inline constexpr ScheduleLabel FixedPostUpdate{"FixedPostUpdate"};
inline constexpr ScheduleLabel FixedLast{"FixedLast"};
inline constexpr ScheduleLabel Update{"Update"};
inline constexpr ScheduleLabel PostUpdate{"PostUpdate"};
inline constexpr ScheduleLabel Last{"Last"};
// The immediate-mode UI pass: run by the UI integration inside its UI frame, once per frame
// between Update and PostUpdate; the app's frame does not run it by itself.
inline constexpr ScheduleLabel UiPass{"UiPass"};

class SetConfigs;

struct SystemSet {
  std::string_view name;
  friend bool operator==(const SystemSet&, const SystemSet&) = default;

  SetConfigs run_if(Condition condition) const;
  SetConfigs before(OrderTarget target) const;
  SetConfigs after(OrderTarget target) const;
};

// What an ordering constraint refers to: a set, or every system of one function.
struct OrderTarget {
  OrderTarget(SystemSet target) : set(target.name) {}
  template <auto F>
  OrderTarget(Fn<F> target) : system(system_key(target)) {}

  std::string_view set;
  const void* system = nullptr;
};

// Conditions and ordering, shared by the configuration of systems and of sets.
template <class Self>
class Constraints {
 public:
  Self run_if(Condition condition) && {
    conditions_.push_back(std::move(condition));
    return std::move(self());
  }
  Self before(OrderTarget target) && {
    before_.push_back(target);
    return std::move(self());
  }
  Self after(OrderTarget target) && {
    after_.push_back(target);
    return std::move(self());
  }

 protected:
  std::vector<Condition> conditions_;
  std::vector<OrderTarget> before_;
  std::vector<OrderTarget> after_;

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class SystemConfigs : public Constraints<SystemConfigs> {
 public:
  template <auto F>
  SystemConfigs(Fn<F> system) : system_(into_system(system)), key_(system_key(system)) {}
  template <class C>
  SystemConfigs(Named<C> system) : system_(into_system(std::move(system))) {}
  SystemConfigs(std::vector<SystemConfigs> members, bool chained)
      : members_(std::move(members)), chained_(chained) {}

  SystemConfigs in_set(SystemSet set) && {
    sets_.push_back(set);
    return std::move(*this);
  }
  // Runs the members in the order listed.
  SystemConfigs chain() && {
    chained_ = true;
    return std::move(*this);
  }

 private:
  friend class Schedule;

  SystemBox system_;  // set for one system, empty for a group
  const void* key_ = nullptr;
  std::vector<SystemConfigs> members_;
  bool chained_ = false;
  std::vector<SystemSet> sets_;
};

template <class... S>
concept AllSets = (std::same_as<std::decay_t<S>, SystemSet> && ...);

// Systems without an order among themselves.
template <class... S>
requires(!AllSets<S...>) SystemConfigs group(S&&... members) {
  std::vector<SystemConfigs> list;
  (list.emplace_back(std::forward<S>(members)), ...);
  return SystemConfigs(std::move(list), false);
}
// Systems in the order listed.
template <class... S>
requires(!AllSets<S...>) SystemConfigs chain(S&&... members) {
  return group(std::forward<S>(members)...).chain();
}

// Conditions on it gate every system of the listed sets.
class SetConfigs : public Constraints<SetConfigs> {
 public:
  SetConfigs(SystemSet set) : sets_{set} {}
  SetConfigs(std::vector<SystemSet> sets, bool chained)
      : sets_(std::move(sets)), chained_(chained) {}

 private:
  friend class Schedule;

  std::vector<SystemSet> sets_;
  bool chained_ = false;
};

// Sets in the order listed: every system of one set runs before those of the next.
template <class... S>
requires AllSets<S...> SetConfigs chain(S... sets) {
  return SetConfigs(std::vector<SystemSet>{sets...}, true);
}

class Schedule {
 public:
  explicit Schedule(ScheduleLabel label) : label_(label) {}
  Schedule(Schedule&&) = default;
  Schedule& operator=(Schedule&&) = default;

  const ScheduleLabel& label() const { return label_; }
  void add_systems(SystemConfigs configs);
  void configure_sets(SetConfigs configs);
  // Initialises new systems and orders them (when something was added), then runs them.
  // Ends the program when the ordering constraints form a cycle.
  void run(World& world);
  bool is_running() const { return running_; }
  std::size_t system_count() const { return nodes_.size(); }

 private:
  struct Node {
    SystemBox system;
    const void* key;
    std::vector<SystemBox> conditions;
    std::vector<std::string_view> sets;
    std::vector<std::uint32_t> groups;  // the condition groups gating it, filled by build
  };
  // Conditions shared by systems: those of a group, or of sets.
  struct ConditionGroup {
    std::vector<SystemBox> conditions;
    std::vector<std::uint32_t> nodes;
    std::vector<std::string_view> sets;
  };
  struct Endpoint {
    enum class Kind { node, set, system } kind;
    std::uint32_t node = 0;
    std::string_view set;
    const void* system = nullptr;
  };
  struct Edge {
    Endpoint before;
    Endpoint after;
  };

  std::vector<std::uint32_t> add_configs(SystemConfigs& configs);
  std::uint32_t add_conditions(std::vector<Condition>& conditions);
  static Endpoint endpoint(const OrderTarget& target);
  std::vector<std::uint32_t> resolve(const Endpoint& endpoint) const;
  std::vector<Edge> bridged_edges() const;
  void build(World& world);

  ScheduleLabel label_;
  std::vector<std::unique_ptr<Node>> nodes_;
  std::vector<ConditionGroup> groups_;
  std::vector<Edge> edges_;
  std::vector<Node*> order_;
  std::vector<std::int8_t> group_answers_;  // per run: -1 not yet tested, 0 false, 1 true
  bool dirty_ = false;
  bool running_ = false;
};

class Schedules {
 public:
  Schedule& get_or_add(const ScheduleLabel& label);
  // A new, empty schedule in place of the one of that label, if any.
  Schedule& replace(const ScheduleLabel& label);
  Schedule* find(const ScheduleLabel& label);

 private:
  std::vector<std::unique_ptr<Schedule>> schedules_;
};

template <class Self>
SystemConfigs SystemBuilders<Self>::run_if(Condition condition) const {
  return SystemConfigs(static_cast<const Self&>(*this)).run_if(std::move(condition));
}
template <class Self>
SystemConfigs SystemBuilders<Self>::in_set(SystemSet set) const {
  return SystemConfigs(static_cast<const Self&>(*this)).in_set(set);
}
template <class Self>
SystemConfigs SystemBuilders<Self>::before(OrderTarget target) const {
  return SystemConfigs(static_cast<const Self&>(*this)).before(target);
}
template <class Self>
SystemConfigs SystemBuilders<Self>::after(OrderTarget target) const {
  return SystemConfigs(static_cast<const Self&>(*this)).after(target);
}

}  // namespace engine
