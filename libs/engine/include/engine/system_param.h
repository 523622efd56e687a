#pragma once

// How a system's parameters are resolved from its signature. Each parameter kind P has a
// `Param<P>` with
//   using State = ...;                                   kept by the system between runs
//   static State init(World&, SystemMeta&);              declares what P reads and writes
//   static Result<Fetched<P>> fetch(State&, SystemContext&);   fails when P cannot be supplied
//   static void apply(State&, World&);                   optional: deferred work after a run
// This header holds the protocol, the access check and the kinds that need no world data:
// `Local<T>`, exclusive `World&`, `std::optional<P>` for any P that may be missing, and
// bundles: a struct whose members are parameters is one parameter.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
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

namespace detail {

// The parameters P fetched in order, each set once `fetch_params` succeeded.
template <class... P>
using FetchedParams = std::tuple<std::optional<Fetched<P>>...>;

// Fetches each of P from its state in order; the first that fails stops it with its error.
template <class... P, std::size_t... I>
Result<> fetch_params(std::tuple<typename Param<P>::State...>& states, SystemContext& context,
                      FetchedParams<P...>& fetched, std::index_sequence<I...>) {
  std::optional<Error> failure;
  const bool all = ([&] {
    auto one = Param<P>::fetch(std::get<I>(states), context);
    if (!one) {
      failure.emplace(std::move(one.error()));
      return false;
    }
    std::get<I>(fetched).emplace(std::move(*one));
    return true;
  }() && ...);
  if (!all) return std::unexpected(std::move(*failure));
  return {};
}

// Runs each of P's deferred work, for the kinds that have some.
template <class... P>
void apply_params(std::tuple<typename Param<P>::State...>& states, World& world) {
  std::apply(
      [&](auto&... state) {
        (
            [&] {
              if constexpr (requires { Param<P>::apply(state, world); }) {
                Param<P>::apply(state, world);
              }
            }(),
            ...);
      },
      states);
}

}  // namespace detail

// A parameter bundle: an aggregate whose members are parameters, listed in order by `Params`.
//   struct MenuMessages {
//     MessageWriter<AppExit> exit;
//     MessageWriter<ClientMessage> client;
//     using Params = std::tuple<decltype(exit), decltype(client)>;
//   };
// Each member is declared, checked for conflicts, fetched and applied as if it were a
// parameter of the system itself; a bundle may hold bundles. `In<T>` stays the system's own
// first parameter.
template <class P>
concept ParamBundle = std::is_aggregate_v<P> && requires {
  typename P::Params;
};

namespace detail {

// Converts to anything: an aggregate that takes one more initialiser has an unlisted member.
struct AnyMember {
  template <class T>
  operator T() const;
};

template <class P, class... M>
concept ListsEveryMember = requires(M&&... members) {
  P{std::move(members)...};
}
&&!requires(M && ... members) {
  P{std::move(members)..., AnyMember{}};
};

template <class P, class List>
struct BundleParam;
template <class P, class... M>
struct BundleParam<P, std::tuple<M...>> {
  static_assert(((!std::is_reference_v<M> || std::is_same_v<M, World&>)&&...),
                "bundle members are taken by value (only World& is a reference)");
  static_assert(ListsEveryMember<P, Fetched<M>...>,
                "a bundle's Params lists the type of each of its members, in declaration order");

  using State = std::tuple<typename Param<M>::State...>;
  static State init(World& world, SystemMeta& meta) {
    return State{Param<M>::init(world, meta)...};
  }
  static Result<P> fetch(State& state, SystemContext& context) {
    FetchedParams<M...> members;
    Result<> fetched = fetch_params<M...>(state, context, members, std::index_sequence_for<M...>{});
    if (!fetched) return std::unexpected(std::move(fetched.error()));
    return std::apply([](auto&... member) { return P{std::move(*member)...}; }, members);
  }
  static void apply(State& state, World& world) { apply_params<M...>(state, world); }
};

}  // namespace detail

template <ParamBundle P>
struct Param<P> : detail::BundleParam<P, typename P::Params> {};

}  // namespace engine
