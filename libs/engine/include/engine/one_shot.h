#pragma once

// Systems run on demand. A system registered once keeps its state (locals, readers' cursors)
// from one run to the next; each run hands back what the system returned, and applies its
// commands before it returns. A system may take an input as its first parameter, `In<T>`:
//
//   Entity spawn_at(In<float> x, Commands commands) { return commands.spawn(...).id(); }
//   const SystemId<float, Entity> id = register_system(world, fn<spawn_at>);
//   Result<Entity> spawned = run_system_with(world, id, 2.5f);

#include <cstdint>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/commands.h"
#include "engine/system.h"

namespace engine {

// The value a system was run with, moved in.
template <class T>
class In {
 public:
  explicit In(T value) : value_(std::move(value)) {}
  T& operator*() { return value_; }
  T* operator->() { return &value_; }

 private:
  T value_;
};

template <class T>
struct Param<In<T>> {
  using State = NoState;
  static State init(World&, SystemMeta&) { return {}; }
  static Result<In<T>> fetch(State&, SystemContext& context) {
    if (!context.input) {
      return std::unexpected(
          parameter_error(type_name<In<T>>(), "the system was run without an input"));
    }
    return In<T>(std::move(*static_cast<T*>(context.input)));
  }
};

// Names one registered system; I is its input type (void: none), O what it returns.
template <class I, class O>
struct SystemId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  friend bool operator==(const SystemId&, const SystemId&) = default;
};

namespace detail {

// The registered systems of a world (a resource of it).
struct RegisteredSystems {
  struct Entry {
    SystemBox system;  // empty while it runs, or once removed
    std::uint32_t generation = 0;
    bool alive = false;
  };
  std::vector<Entry> entries;
  std::vector<std::uint32_t> free;
};

std::uint32_t store_system(World& world, SystemBox system, std::uint32_t& generation);
Error system_not_registered(std::uint32_t index, std::uint32_t generation);
Error system_running_already(std::uint32_t index, std::uint32_t generation);

template <class S>
struct SystemTypesOf;
template <auto F>
struct SystemTypesOf<Fn<F>> {
  using Params = typename Signature<decltype(F)>::Params;
};
template <class C>
struct SystemTypesOf<Named<C>> {
  using Params = typename Signature<C>::Params;
};
template <class F, class List>
struct IdOf;
template <class F, class... P>
struct IdOf<F, TypeList<P...>> {
  using Type = SystemId<typename InputOf<P...>::Type, FunctionOutput<F, P...>>;
};
template <auto F>
auto system_id_type(Fn<F>) ->
    typename IdOf<decltype(F), typename SystemTypesOf<Fn<F>>::Params>::Type;
template <class C>
auto system_id_type(const Named<C>&) ->
    typename IdOf<C, typename SystemTypesOf<Named<C>>::Params>::Type;

}  // namespace detail

template <class S>
using SystemIdOf = decltype(detail::system_id_type(std::declval<S>()));

// Registers the system, initialised for this world.
template <class S>
SystemIdOf<S> register_system(World& world, S system) {
  SystemBox box = into_system(std::move(system));
  box->initialize(world);
  SystemIdOf<S> id;
  id.index = detail::store_system(world, std::move(box), id.generation);
  return id;
}

// False when the id names no registered system (any more).
bool remove_system(World& world, std::uint32_t index, std::uint32_t generation);
template <class I, class O>
bool remove_system(World& world, SystemId<I, O> id) {
  return remove_system(world, id.index, id.generation);
}

namespace detail {
template <class I, class O>
Result<O> run_registered(World& world, SystemId<I, O> id, I* input) {
  auto* registry = world.get_resource_mut<RegisteredSystems>();
  if (!registry || id.index >= registry->entries.size() ||
      registry->entries[id.index].generation != id.generation ||
      !registry->entries[id.index].alive) {
    return std::unexpected(system_not_registered(id.index, id.generation));
  }
  // Out of the registry while it runs: the system may register or remove systems.
  SystemBox system = std::move(registry->entries[id.index].system);
  if (!system) return std::unexpected(system_running_already(id.index, id.generation));
  Result<O> output = static_cast<SystemWith<I, O>&>(*system).run_with(world, input);
  system->apply_deferred(world);
  world.apply_deferred();
  auto& entry = world.get_resource_mut<RegisteredSystems>()->entries[id.index];
  if (entry.alive && entry.generation == id.generation) entry.system = std::move(system);
  return output;
}
}  // namespace detail

// Runs the registered system with `input`: what it returned, or why it could not run (the id
// names no system, the system is running already, a parameter failed, the body failed).
template <class I, class O>
Result<O> run_system_with(World& world, SystemId<I, O> id, I input) {
  return detail::run_registered(world, id, &input);
}
template <class O>
Result<O> run_system(World& world, SystemId<void, O> id) {
  return detail::run_registered<void, O>(world, id, nullptr);
}

}  // namespace engine
