#pragma once

// Triggers and observers. An observer is a system whose first parameter is `On<E>`; it runs
// when an E is triggered. `commands.trigger(E{...})` runs the observers when the commands are
// applied; each observer's own commands are applied right after it returns, so a trigger fired
// by an observer runs next, depth first, and a chain of triggers finishes in the frame it began.
// Observers of one entity (`commands.entity(e).observe(fn<on_click>)`) run for triggers aimed
// at it, before the global observers of E, and are dropped with the entity. A propagating
// trigger (pointer events) also reaches the observers of the target's ancestors; `target()` is
// then the entity observed.

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/system.h"
#include "engine/world.h"

namespace engine {

struct TriggerContext {
  TypeId event_type;
  std::string_view event_name;
  const void* event;
  Entity target;
};

template <class E>
class On {
 public:
  On(const E& event, Entity target) : event_(&event), target_(target) {}

  const E& event() const { return *event_; }
  const E& operator*() const { return *event_; }
  const E* operator->() const { return event_; }
  // The entity the trigger was aimed at; a default Entity for a global trigger.
  Entity target() const { return target_; }

 private:
  const E* event_;
  Entity target_;
};

template <class E>
struct Param<On<E>> {
  using State = NoState;
  static State init(World&, SystemMeta&) { return {}; }
  static Result<On<E>> fetch(State&, SystemContext& context) {
    const TriggerContext* trigger = context.trigger;
    if (!trigger || trigger->event_type != type_id<E>()) {
      return std::unexpected(
          parameter_error(type_name<On<E>>(), "only observers receive a trigger"));
    }
    return On<E>(*static_cast<const E*>(trigger->event), trigger->target);
  }
};

class ObserverRegistry {
 public:
  // Triggers nested deeper than this are dropped and reported: an observer that keeps
  // triggering itself would otherwise never end.
  static constexpr int kMaxDepth = 64;

  // `target` is a default Entity for a global observer. The observer must be initialised.
  void add(TypeId event, Entity target, SystemBox observer);
  void remove_target(Entity target);
  // With `propagate`, the observers of the target's ancestors run after its own.
  void run(World& world, const TriggerContext& trigger, bool propagate = false);

 private:
  struct Entry {
    Entity target;
    SystemBox observer;
    bool removed = false;
  };
  void run_entry(World& world, Entry& entry, const TriggerContext& trigger);
  void compact();

  std::vector<std::vector<std::unique_ptr<Entry>>> by_event_;  // indexed by event TypeId
  int depth_ = 0;
  bool has_removed_ = false;
};

namespace detail {

template <class T>
struct ObservedEvent {
  static_assert(sizeof(T) == 0, "an observer's first parameter is On<E>");
};
template <class E>
struct ObservedEvent<On<E>> {
  using Event = E;
};
template <class First, class... Rest>
ObservedEvent<First> first_parameter_event(TypeList<First, Rest...>);

template <class Callable>
using EventOf =
    typename decltype(first_parameter_event(typename Signature<Callable>::Params{}))::Event;

template <auto F>
TypeId observed_event(Fn<F>) {
  return type_id<EventOf<decltype(F)>>();
}
template <class C>
TypeId observed_event(const Named<C>&) {
  return type_id<EventOf<C>>();
}

}  // namespace detail

template <class Observer>
void World::add_observer(Observer observer) {
  const TypeId event = detail::observed_event(observer);
  SystemBox system = into_system(std::move(observer));
  system->initialize(*this);
  observers_->add(event, Entity{}, std::move(system));
}

template <class Observer>
bool World::observe(Entity target, Observer observer) {
  if (!is_alive(target)) return false;
  const TypeId event = detail::observed_event(observer);
  SystemBox system = into_system(std::move(observer));
  system->initialize(*this);
  observers_->add(event, target, std::move(system));
  return true;
}

}  // namespace engine
