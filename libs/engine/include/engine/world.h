#pragma once

// The world: entities with their components, resources keyed by type, message queues,
// observers and schedules. The template members for messages, observers and queries are
// defined in their own headers, which this one includes at its end.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/entity.h"
#include "engine/error.h"
#include "engine/storage.h"
#include "engine/tick.h"
#include "engine/type_id.h"

namespace engine {

struct ScheduleLabel;
class CommandQueue;
class Schedules;
class ObserverRegistry;
class Parent;
class Children;
template <class... Terms>
class QueryState;

// The kept matches of one kind of query (query.h).
struct QueryCache {
  virtual ~QueryCache() = default;
};

struct ResourceBox {
  virtual ~ResourceBox() = default;
};
template <class R>
struct ResourceHolder final : ResourceBox {
  template <class... Args>
  explicit ResourceHolder(Args&&... args) : value(std::forward<Args>(args)...) {}
  R value;
};

// One resource: its value and the ticks at which it was added and last changed.
struct ResourceSlot {
  void* value = nullptr;
  std::unique_ptr<ResourceBox> owner;
  Tick added = 0;
  Tick changed = 0;
};

class World;

// A component hook: runs with the world and the entity when a component of its type is added
// to an entity (on_add: it had none), inserted (on_insert: added or replaced) or removed
// (on_remove: also at despawn, while the component is still there). Hooks run once the whole
// insertion is in place, each on_add before every on_insert. A hook changes the world's
// structure through `World::deferred()` (commands), applied when the insertion or removal ends.
using ComponentHook = std::function<void(World&, Entity)>;
enum class HookKind { on_add, on_insert, on_remove };

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- entities and components ---

  template <class... C>
  Entity spawn(C... components) {
    const Entity entity = entities_.reserve();
    spawn_reserved(entity, std::move(components)...);
    return entity;
  }
  // An id that a later `spawn_reserved` makes alive (commands hand it out at once).
  Entity reserve_entity() { return entities_.reserve(); }
  template <class... C>
  bool spawn_reserved(Entity reserved, C... components) {
    if (!entities_.spawn(reserved)) return false;
    add_components(reserved, std::move(components)...);
    return true;
  }
  // Despawns the entity and all its descendants; false when it is not alive.
  bool despawn(Entity entity);
  bool is_alive(Entity entity) const { return entities_.is_alive(entity); }
  const Entities& entities() const { return entities_; }

  // Adds or replaces components, and adds the components they require that the entity lacks;
  // false when the entity is not alive.
  template <class... C>
  bool insert(Entity entity, C... components) {
    if (!is_alive(entity)) return false;
    add_components(entity, std::move(components)...);
    return true;
  }
  // Removes the listed components it has; false when the entity is not alive.
  template <class... C>
  bool remove(Entity entity) {
    if (!is_alive(entity)) return false;
    (check_plain_component<C>(), ...);
    if (has_component_rules_) (run_remove_hook(type_id<C>(), entity), ...);
    (pool<C>().remove(entity.index), ...);
    if (has_component_rules_) apply_deferred();
    return true;
  }

  // --- component hooks and required components ---

  // One hook of each kind per component type, set before any entity carries it; a second hook
  // of a kind, or one set too late, ends the program.
  template <class C>
  void set_component_hook(HookKind kind, ComponentHook hook) {
    check_plain_component<C>();
    set_hook(type_id<C>(), type_name<C>(), kind, std::move(hook));
  }
  // An entity that gains C also gets R (this value) unless it has one; R's own requirements
  // follow. Registered before any entity carries C (or the program ends); a second
  // registration of the same R is ignored.
  template <class C, class R>
  void register_required_component(R value = R{}) {
    check_plain_component<C>();
    check_plain_component<R>();
    add_requirement(
        type_id<C>(), type_name<C>(), type_id<R>(), type_name<R>(),
        [value = std::move(value)](World& world, Entity entity) { world.put(entity, R(value)); });
  }
  // The world's own command queue: what hooks defer, applied when the insertion or removal
  // that ran them ends.
  CommandQueue& deferred() { return *deferred_; }
  void apply_deferred();
  template <class C>
  C* get(Entity entity) {
    return is_alive(entity) ? pool<C>().get(entity.index) : nullptr;
  }
  template <class C>
  const C* get(Entity entity) const {
    const auto* components = find_pool<C>();
    return components && is_alive(entity) ? components->get(entity.index) : nullptr;
  }
  template <class C>
  bool has(Entity entity) const {
    return get<C>(entity) != nullptr;
  }

  // Makes `child` a child of `parent` (after its other children), leaving its former parent.
  // False when either is not alive or when `parent` is `child` or one of its descendants.
  bool set_parent(Entity child, Entity parent);
  // False when `child` is not alive or has no parent.
  bool remove_parent(Entity child);

  template <class C>
  ComponentPool<C>& pool() {
    const TypeId id = type_id<C>();
    if (id >= pools_.size()) pools_.resize(id + 1);
    if (!pools_[id]) pools_[id] = std::make_unique<ComponentPool<C>>();
    return static_cast<ComponentPool<C>&>(*pools_[id]);
  }
  template <class C>
  const ComponentPool<C>* find_pool() const {
    const TypeId id = type_id<C>();
    return id < pools_.size() ? static_cast<const ComponentPool<C>*>(pools_[id].get()) : nullptr;
  }

  // The matches of a query, brought up to date (query.h); for exclusive systems and tests.
  template <class... Terms>
  QueryState<Terms...>& query();
  // The same without bringing it up to date.
  template <class... Terms>
  QueryState<Terms...>& query_state();

  // --- resources ---

  // Inserts or replaces R; a replaced resource keeps its added tick.
  template <class R, class... Args>
  R& emplace_resource(Args&&... args) {
    return emplace_in<R>(resources_, std::forward<Args>(args)...);
  }
  template <class R>
  R& insert_resource(R value) {
    return emplace_resource<R>(std::move(value));
  }
  // Default-constructs R unless it exists.
  template <class R>
  R& init_resource() {
    if (R* existing = get_resource_mut<R>()) return *existing;
    return emplace_resource<R>();
  }
  template <class R>
  bool remove_resource() {
    return remove_from(resources_, type_id<R>());
  }
  template <class R>
  bool has_resource() const {
    return find_in(resources_, type_id<R>()) != nullptr;
  }
  template <class R>
  const R* get_resource() const {
    const ResourceSlot* slot = find_in(resources_, type_id<R>());
    return slot ? static_cast<const R*>(slot->value) : nullptr;
  }
  // Marks the resource changed.
  template <class R>
  R* get_resource_mut() {
    ResourceSlot* slot = find_in(resources_, type_id<R>());
    if (!slot) return nullptr;
    slot->changed = next_change_tick();
    return static_cast<R*>(slot->value);
  }
  // Ends the program when R does not exist.
  template <class R>
  const R& resource() const {
    const R* value = get_resource<R>();
    if (!value) missing_resource(type_name<R>());
    return *value;
  }
  template <class R>
  R& resource_mut() {
    R* value = get_resource_mut<R>();
    if (!value) missing_resource(type_name<R>());
    return *value;
  }
  ResourceSlot* resource_slot(TypeId id) { return find_in(resources_, id); }

  // --- main-thread-only resources: reachable only from the thread that created the world ---

  template <class R, class... Args>
  R& emplace_main_thread_resource(Args&&... args) {
    return emplace_in<R>(main_thread_resources_, std::forward<Args>(args)...);
  }
  template <class R>
  R& insert_main_thread_resource(R value) {
    return emplace_main_thread_resource<R>(std::move(value));
  }
  template <class R>
  bool remove_main_thread_resource() {
    return is_main_thread() && remove_from(main_thread_resources_, type_id<R>());
  }
  // Null when R does not exist or the caller is not on the main thread; marks R changed.
  template <class R>
  R* get_main_thread_resource_mut() {
    ResourceSlot* slot = main_thread_slot(type_id<R>());
    if (!slot || !is_main_thread()) return nullptr;
    slot->changed = next_change_tick();
    return static_cast<R*>(slot->value);
  }
  ResourceSlot* main_thread_slot(TypeId id) { return find_in(main_thread_resources_, id); }
  bool is_main_thread() const { return std::this_thread::get_id() == main_thread_; }

  // --- messages (messages.h) ---

  // Registers the queue of M; registering it again changes nothing.
  template <class M>
  void add_message();
  // False when the queue of M was never registered.
  template <class M>
  bool write_message(M message);
  // Drops the messages written before the previous update; the app calls it once per frame.
  void update_messages();

  // --- triggers and observers (observer.h) ---

  // Runs the observers of E now, each followed by its own commands, depth first.
  template <class E>
  void trigger(const E& event) {
    trigger_erased(type_id<E>(), type_name<E>(), &event, Entity{}, false);
  }
  // Runs the observers of `target`, then the global observers of E.
  template <class E>
  void trigger_targets(const E& event, Entity target) {
    trigger_erased(type_id<E>(), type_name<E>(), &event, target, false);
  }
  // Like trigger_targets, and also the observers of each ancestor of `target`, nearest first
  // (before the global ones, which run once).
  template <class E>
  void trigger_propagating(const E& event, Entity target) {
    trigger_erased(type_id<E>(), type_name<E>(), &event, target, true);
  }
  template <class Observer>
  void add_observer(Observer observer);
  // An observer of one entity, dropped with it; false when `target` is not alive.
  template <class Observer>
  bool observe(Entity target, Observer observer);
  ObserverRegistry& observers() { return *observers_; }

  // --- schedules (schedule.h) ---

  Schedules& schedules() { return *schedules_; }
  // Runs the schedule if it exists; false when it does not (or is running already).
  bool run_schedule(const ScheduleLabel& label);

  // --- failures ---

  void set_error_handler(ErrorHandler handler) { error_handler_ = std::move(handler); }
  void report(FailureKind kind, std::string_view name, const Error& error) const;

 private:
  using Slots = std::vector<ResourceSlot>;

  template <class C>
  static constexpr void check_plain_component() {
    static_assert(!std::is_same_v<C, Parent> && !std::is_same_v<C, Children>,
                  "the hierarchy changes only through set_parent and remove_parent");
  }
  struct Inserted {
    TypeId id;
    bool added;
  };
  template <class... C>
  void add_components(Entity entity, C... components) {
    (check_plain_component<C>(), ...);
    if (!has_component_rules_) {
      (put(entity, std::move(components)), ...);
      return;
    }
    std::vector<Inserted> inserted;
    inserted.reserve(sizeof...(C));
    ((inserted.push_back({type_id<C>(), !has<C>(entity)}), put(entity, std::move(components))),
     ...);
    finish_insertion(entity, inserted);
  }
  template <class C>
  C& put(Entity entity, C component) {
    return pool<C>().insert(entity, entities_.spawn_serial(entity.index), std::move(component));
  }

  template <class R, class... Args>
  R& emplace_in(Slots& slots, Args&&... args) {
    const TypeId id = type_id<R>();
    if (id >= slots.size()) slots.resize(id + 1);
    ResourceSlot& slot = slots[id];
    auto holder = std::make_unique<ResourceHolder<R>>(std::forward<Args>(args)...);
    slot.changed = next_change_tick();
    if (!slot.value) slot.added = slot.changed;
    slot.value = &holder->value;
    slot.owner = std::move(holder);
    return *static_cast<R*>(slot.value);
  }
  static ResourceSlot* find_in(Slots& slots, TypeId id) {
    return id < slots.size() && slots[id].value ? &slots[id] : nullptr;
  }
  static const ResourceSlot* find_in(const Slots& slots, TypeId id) {
    return id < slots.size() && slots[id].value ? &slots[id] : nullptr;
  }
  static bool remove_from(Slots& slots, TypeId id);
  [[noreturn]] static void missing_resource(std::string_view type);

  struct Requirement {
    TypeId id;
    std::function<void(World&, Entity)> insert;
  };
  struct ComponentRules {
    ComponentHook on_add, on_insert, on_remove;
    std::vector<Requirement> required;
  };
  ComponentRules& rules(TypeId id);
  const ComponentRules* find_rules(TypeId id) const {
    return id < rules_.size() ? &rules_[id] : nullptr;
  }
  bool carries(TypeId id, Entity entity) const {
    return id < pools_.size() && pools_[id] && pools_[id]->contains(entity.index);
  }
  void set_hook(TypeId id, std::string_view name, HookKind kind, ComponentHook hook);
  void add_requirement(TypeId id, std::string_view name, TypeId required,
                       std::string_view required_name, std::function<void(World&, Entity)> insert);
  void add_required(Entity entity, TypeId id, std::vector<Inserted>& inserted);
  void finish_insertion(Entity entity, std::vector<Inserted>& inserted);
  void run_remove_hook(TypeId id, Entity entity);

  void trigger_erased(TypeId event_type, std::string_view event_name, const void* event,
                      Entity target, bool propagate);
  void despawn_one(Entity entity);
  void detach(Entity child, Entity parent);

  Entities entities_;
  std::vector<std::unique_ptr<ComponentPoolBase>> pools_;
  std::vector<ComponentRules> rules_;  // indexed by the component's TypeId
  bool has_component_rules_ = false;
  std::vector<std::unique_ptr<QueryCache>> query_states_;  // indexed by the state's TypeId
  Slots resources_;
  Slots main_thread_resources_;
  std::thread::id main_thread_;
  std::vector<std::pair<TypeId, void (*)(World&)>> message_updates_;
  std::unique_ptr<CommandQueue> deferred_;
  std::unique_ptr<ObserverRegistry> observers_;
  std::unique_ptr<Schedules> schedules_;
  ErrorHandler error_handler_ = log_failure;
};

}  // namespace engine

// The definitions of the template members above, and the command queue of `deferred()`.
#include "engine/commands.h"
#include "engine/messages.h"
#include "engine/observer.h"
#include "engine/query.h"
