#pragma once

// How a system's parameters are resolved from its signature. Each parameter kind P has a
// `Param<P>` with
//   using State = ...;                                   kept by the system between runs
//   static State init(World&, SystemMeta&);              declares what P reads and writes
//   static Result<Fetched<P>> fetch(State&, SystemContext&);   fails when P cannot be supplied
//   static void apply(State&, World&);                   optional: deferred work after a run
// This header holds the protocol, the access check and the kinds that need no world data:
// `Local<T>`, exclusive `World&`, and `std::optional<P>` for any P that may be missing.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/entity.h"
#include "engine/error.h"
#include "engine/tick.h"
#include "engine/type_id.h"

namespace engine {

class World;
struct TriggerContext;

// What one run of a system sees of its world.
struct SystemContext {
  World& world;
  Tick last_run;  // the tick of the previous run, 0 before the first
  Tick this_run;
  const TriggerContext* trigger = nullptr;  // set while an observer runs
  void* input = nullptr;                    // the value of a run with an input (one_shot.h)
};

// The data a system's parameters read and write. A system whose own parameters conflict
// (writing what another parameter reads or writes) is refused when it is initialised.
class Access {
 public:
  struct QueryAccess {
    std::string_view parameter;
    std::vector<TypeId> reads, writes;       // components handed out
    std::vector<TypeId> required, excluded;  // components an entity must have or lack
  };

  void read_resource(TypeId id, std::string_view parameter) { add_resource(id, false, parameter); }
  void write_resource(TypeId id, std::string_view parameter) { add_resource(id, true, parameter); }
  void add_query(QueryAccess query);
  void whole_world(std::string_view parameter);

  // The first conflict found, empty when there is none.
  const std::string& conflict() const { return conflict_; }

 private:
  struct ResourceUse {
    TypeId id;
    bool write;
    std::string_view parameter;
  };
  void add_resource(TypeId id, bool write, std::string_view parameter);
  void note_world_user(std::string_view parameter);
  void note_conflict(std::string_view first, std::string_view second);

  std::vector<ResourceUse> resources_;
  std::vector<QueryAccess> queries_;
  std::string_view world_parameter_;
  std::string_view first_world_user_;
  std::string conflict_;
};

struct SystemMeta {
  std::string_view system_name;
  Access access;
};

template <class P>
struct Param;

// What a fetch hands over: the parameter itself, or a reference wrapper for `World&`.
template <class P>
using Fetched = std::conditional_t<std::is_lvalue_reference_v<P>,
                                   std::reference_wrapper<std::remove_reference_t<P>>, P>;

struct NoState {};

// A value owned by the system, kept from one run to the next; starts default-constructed.
template <class T>
class Local {
 public:
  explicit Local(T& value) : value_(&value) {}
  T& operator*() const { return *value_; }
  T* operator->() const { return value_; }

 private:
  T* value_;
};

template <class T>
struct Param<Local<T>> {
  using State = T;
  static State init(World&, SystemMeta&) { return T{}; }
  static Result<Local<T>> fetch(State& state, SystemContext&) { return Local<T>(state); }
};

// Exclusive access: the system receives the whole world and no other world parameter.
template <>
struct Param<World&> {
  using State = NoState;
  static State init(World&, SystemMeta& meta) {
    meta.access.whole_world("engine::World&");
    return {};
  }
  static Result<std::reference_wrapper<World>> fetch(State&, SystemContext& context) {
    return std::ref(context.world);
  }
};

// Optional parameters never fail: they are empty when P cannot be supplied. A kind with
// `try_fetch` (resources) is asked without making an error text.
template <class P>
struct Param<std::optional<P>> {
  using State = typename Param<P>::State;
  static State init(World& world, SystemMeta& meta) { return Param<P>::init(world, meta); }
  static Result<std::optional<P>> fetch(State& state, SystemContext& context) {
    if constexpr (requires { Param<P>::try_fetch(state, context); }) {
      return Param<P>::try_fetch(state, context);
    } else {
      auto fetched = Param<P>::fetch(state, context);
      if (!fetched) return std::optional<P>();
      return std::optional<P>(std::move(*fetched));
    }
  }
  static void apply(State& state, World& world) requires requires { Param<P>::apply(state, world); }
  { Param<P>::apply(state, world); }
};

}  // namespace engine
