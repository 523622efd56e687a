#include "engine/world.h"

#include <atomic>

#include <fmt/format.h>

#include "engine/observer.h"
#include "engine/schedule.h"

namespace engine {

Tick next_change_tick() {
  static std::atomic<Tick> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

World::World()
    : main_thread_(std::this_thread::get_id()),
      observers_(std::make_unique<ObserverRegistry>()),
      schedules_(std::make_unique<Schedules>()) {}

// Schedules and observers hold systems whose state refers to this world's pools and
// resources: they go first.
World::~World() {
  schedules_.reset();
  observers_.reset();
}

bool World::remove_from(Slots& slots, TypeId id) {
  if (id >= slots.size() || !slots[id].value) return false;
  ResourceSlot removed = std::move(slots[id]);
  slots[id] = ResourceSlot{};
  return true;
}

void World::missing_resource(std::string_view type) {
  fatal(fmt::format("Resource does not exist: `{}`", type));
}

void World::update_messages() {
  for (const auto& [id, update] : message_updates_)
    update(*this);
}

void World::trigger_erased(TypeId event_type, std::string_view event_name, const void* event,
                           Entity target, bool propagate) {
  observers_->run(*this, TriggerContext{event_type, event_name, event, target}, propagate);
}

void World::report(FailureKind kind, std::string_view name, const Error& error) const {
  if (error_handler_) error_handler_(Failure{kind, name, error});
}

void World::despawn_one(Entity entity) {
  for (auto& components : pools_) {
    if (components) components->remove(entity.index);
  }
  observers_->remove_target(entity);
  entities_.despawn(entity);
}

}  // namespace engine
