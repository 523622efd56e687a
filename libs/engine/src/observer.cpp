/*
 * Observers are kept in one list per event type and run at once when a trigger arrives: those on
 * the target first, then with propagation those on its ancestors, and last those without a target.
 * An observer may add or remove observers or cause another trigger. Removal therefore marks
 * entries, and they are erased when no run is active.
 */
#include "engine/observer.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/hierarchy.h"

namespace engine {

void ObserverRegistry::add(TypeId event, Entity target, SystemBox observer) {
  if (event >= by_event_.size()) by_event_.resize(event + 1);
  // Held by pointer, so an Entry keeps its address when the list grows while it runs.
  by_event_[event].push_back(std::make_unique<Entry>(Entry{target, std::move(observer)}));
}

void ObserverRegistry::remove_target(Entity target) {
  for (auto& entries : by_event_) {
    for (auto& entry : entries) {
      if (entry->target == target) {
        entry->removed = true;
        has_removed_ = true;
      }
    }
  }
  // Erasing during a run would shift the indices that run is using.
  if (depth_ == 0) compact();
}

void ObserverRegistry::run(World& world, const TriggerContext& trigger, bool propagate) {
  if (trigger.event_type >= by_event_.size()) return;
  if (depth_ >= kMaxDepth) {
    world.report(
        FailureKind::observer, trigger.event_name,
        Error(fmt::format("triggers nested more than {} deep; this one is dropped", kMaxDepth)));
    return;
  }
  ++depth_;
  // Entries added while observers run (by their commands) wait for the next trigger: the
  // count is taken first, and entries are reached by index because the lists may grow.
  const TypeId type = trigger.event_type;
  const std::size_t count = by_event_[type].size();
  auto run_observers_of = [&](Entity target) {
    // The copy carries the entity whose observers run now, so an observer on a parent sees the
    // parent as the target, not the entity first triggered.
    TriggerContext aimed = trigger;
    aimed.target = target;
    for (std::size_t i = 0; i < count; ++i) {
      if (by_event_[type][i]->target == target) run_entry(world, *by_event_[type][i], aimed);
    }
  };
  if (trigger.target != Entity{}) {
    // Observers may change the hierarchy: each parent is looked up after the level below ran.
    Entity current = trigger.target;
    run_observers_of(current);
    while (propagate) {
      const Parent* parent = world.get<Parent>(current);
      if (!parent) break;
      current = parent->get();
      run_observers_of(current);
    }
  }
  // Observers without a target run once per trigger, however far it propagated, and get the
  // original target.
  for (std::size_t i = 0; i < count; ++i) {
    if (by_event_[type][i]->target == Entity{}) run_entry(world, *by_event_[type][i], trigger);
  }
  if (--depth_ == 0) compact();
}

void ObserverRegistry::run_entry(World& world, Entry& entry, const TriggerContext& trigger) {
  // An observer that ran earlier in the same trigger may have removed this one.
  if (entry.removed) return;
  Result<bool> result = entry.observer->run(world, &trigger);
  if (!result) world.report(FailureKind::observer, entry.observer->name(), result.error());
  entry.observer->apply_deferred(world);
}

void ObserverRegistry::compact() {
  if (!has_removed_) return;
  for (auto& entries : by_event_) {
    std::erase_if(entries, [](const auto& entry) { return entry->removed; });
  }
  has_removed_ = false;
}

}  // namespace engine
