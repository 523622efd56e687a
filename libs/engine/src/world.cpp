/*
 * Carries out what a World does around its pools: dropping resources, running observers and
 * message updates, applying hooks and required components, and despawning. An insertion ends in
 * finish_insertion, which completes the entity with its required components, runs the hooks and
 * then applies deferred commands. Component rules sit in rules_, indexed by type id. Registering
 * one sets has_component_rules_, and despawn_one skips the hook pass while that flag is unset.
 */
#include "engine/world.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

#include "engine/commands.h"
#include "engine/observer.h"
#include "engine/schedule.h"

namespace engine {

Tick next_change_tick() {
  static std::atomic<Tick> counter{0};
  // fetch_add returns the value before the addition, so the first tick handed out is 1 and not 0.
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

World::World()
    : main_thread_(std::this_thread::get_id()),
      deferred_(std::make_unique<CommandQueue>()),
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
  // The slot is emptied before the old value dies at the end of the function, so a destructor that
  // looks into the slots finds it gone.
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

World::ComponentRules& World::rules(TypeId id) {
  // Type ids index the list directly: id 5 with two entries present grows it to six, the new ones
  // without rules.
  if (id >= rules_.size()) rules_.resize(id + 1);
  has_component_rules_ = true;
  return rules_[id];
}

namespace {
std::string_view hook_name(HookKind kind) {
  switch (kind) {
    case HookKind::on_add:
      return "on_add";
    case HookKind::on_insert:
      return "on_insert";
    case HookKind::on_remove:
      return "on_remove";
  }
  // Reached just for a value outside the enum; it gives each path a return value.
  return "on_add";
}
}  // namespace

void World::set_hook(TypeId id, std::string_view name, HookKind kind, ComponentHook hook) {
  // Entities that already carry the component would have missed the hook, so registration has to
  // come before the first insertion.
  if (id < pools_.size() && pools_[id] && pools_[id]->size() > 0) {
    fatal(fmt::format("Component `{}` gets an {} hook while entities carry it", name,
                      hook_name(kind)));
  }
  ComponentRules& component = rules(id);
  ComponentHook& slot = kind == HookKind::on_add      ? component.on_add
                        : kind == HookKind::on_insert ? component.on_insert
                                                      : component.on_remove;
  if (slot) fatal(fmt::format("Component `{}` already has an {} hook", name, hook_name(kind)));
  slot = std::move(hook);
}

void World::add_requirement(TypeId id, std::string_view name, TypeId required,
                            std::string_view required_name,
                            std::function<void(World&, Entity)> insert) {
  if (id < pools_.size() && pools_[id] && pools_[id]->size() > 0) {
    fatal(fmt::format("Component `{}` gets the required component `{}` while entities carry it",
                      name, required_name));
  }
  std::vector<Requirement>& list = rules(id).required;
  // A repeated requirement is ignored, so the inserter registered first stays.
  if (std::ranges::any_of(list, [&](const Requirement& r) { return r.id == required; })) return;
  list.push_back({required, std::move(insert)});
}

// Depth first, in registration order; what the entity has already stays.
void World::add_required(Entity entity, TypeId id, std::vector<Inserted>& inserted) {
  const ComponentRules* component = find_rules(id);
  if (!component) return;
  for (std::size_t i = 0; i < component->required.size(); ++i) {
    const Requirement& requirement = find_rules(id)->required[i];
    // This check also ends cycles: if A requires B and B requires A, adding A inserts B, and the
    // walk from B finds A already there.
    if (carries(requirement.id, entity)) continue;
    const TypeId required = requirement.id;
    requirement.insert(*this, entity);
    inserted.push_back({required, true});
    add_required(entity, required, inserted);
  }
}

void World::finish_insertion(Entity entity, std::vector<Inserted>& inserted) {
  // add_required appends to this same list and follows its own additions, so the loop stops at the
  // explicit ones. With A requiring B and B requiring C, inserting A gives A, B, C and a count of
  // 1.
  const std::size_t explicit_count = inserted.size();
  for (std::size_t i = 0; i < explicit_count; ++i)
    add_required(entity, inserted[i].id, inserted);
  // Hooks may register rules for other types, so each is looked up when it runs.
  for (const Inserted& component : inserted) {
    const ComponentRules* hooks = find_rules(component.id);
    // The entity is checked each time because an earlier hook may have despawned it.
    if (component.added && hooks && hooks->on_add && is_alive(entity)) {
      // The hook runs from a copy, since it may register rules and so move the stored one while it
      // executes.
      ComponentHook hook = hooks->on_add;
      hook(*this, entity);
    }
  }
  // A second pass, so that the on_add hooks of the whole insertion come before the first
  // on_insert.
  for (const Inserted& component : inserted) {
    const ComponentRules* hooks = find_rules(component.id);
    if (hooks && hooks->on_insert && is_alive(entity)) {
      ComponentHook hook = hooks->on_insert;
      hook(*this, entity);
    }
  }
  apply_deferred();
}

void World::run_remove_hook(TypeId id, Entity entity) {
  const ComponentRules* hooks = find_rules(id);
  if (!hooks || !hooks->on_remove || !carries(id, entity)) return;
  ComponentHook hook = hooks->on_remove;
  hook(*this, entity);
}

void World::apply_deferred() {
  deferred_->apply(*this);
}

void World::despawn_one(Entity entity) {
  // Hooks run before any pool lets go of its component, so a hook can still read the entity's
  // other components. The id itself is given up last.
  if (has_component_rules_) {
    for (TypeId id = 0; id < pools_.size(); ++id)
      run_remove_hook(id, entity);
  }
  for (auto& components : pools_) {
    if (components) components->remove(entity.index);
  }
  observers_->remove_target(entity);
  entities_.despawn(entity);
}

}  // namespace engine
