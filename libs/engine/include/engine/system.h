#pragma once

// Systems: plain functions (or named callables) whose parameters are resolved from their
// signature each run. Refer to a function as `fn<track_monitors>`; its full name, used in logs
// and errors, comes from the function itself. A callable without a name of its own is given one
// with `named("spin_cube", [](Query<Transform&> q) { ... })`.
//
// A system returns void, or `Result<>` when it can fail; a run condition returns bool (or
// `Result<bool>`). A failed run is reported to the world's error handler. A system run on
// demand (one_shot.h) may also take an input, `In<T>` as its first parameter, and return any
// value, or `Result<T>`; in a schedule such a value is dropped.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "engine/system_param.h"

namespace engine {

template <class T>
class In;

class System {
 public:
  virtual ~System() = default;
  virtual std::string_view name() const = 0;
  // Sets up the parameters' state against `world`; ends the program when they conflict.
  virtual void initialize(World& world) = 0;
  // One run: true, or a run condition's answer; an error when a parameter cannot be supplied
  // (the body is then not entered) or the body failed.
  virtual Result<bool> run(World& world, const TriggerContext* trigger = nullptr) = 0;
  // Applies what the last run deferred (its commands).
  virtual void apply_deferred(World& world) = 0;
};
using SystemBox = std::unique_ptr<System>;

// A system with a known input (void: none) and output, as one-shot systems are run.
template <class I, class O>
class SystemWith : public System {
 public:
  // One run with `input` (null when I is void); the body's value or the failure.
  virtual Result<O> run_with(World& world, I* input) = 0;
};

class SystemConfigs;
class Condition;
struct SystemSet;
struct OrderTarget;

// Builders shared by `fn<F>` and `named(...)`; defined in schedule.h.
template <class Self>
struct SystemBuilders {
  SystemConfigs run_if(Condition condition) const;
  SystemConfigs in_set(SystemSet set) const;
  SystemConfigs before(OrderTarget target) const;
  SystemConfigs after(OrderTarget target) const;
};

template <auto F>
struct Fn : SystemBuilders<Fn<F>> {};
template <auto F>
inline constexpr Fn<F> fn{};

template <class C>
struct Named : SystemBuilders<Named<C>> {
  std::string name;
  C callable;
};
template <class C>
Named<std::decay_t<C>> named(std::string name, C&& callable) {
  return {{}, std::move(name), std::forward<C>(callable)};
}

namespace detail {

template <class... T>
struct TypeList {};

template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class... A>
struct Signature<R (*)(A...)> {
  using Return = R;
  using Params = TypeList<A...>;
};
template <class R, class... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...)> : Signature<R (*)(A...)> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const> : Signature<R (*)(A...)> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) noexcept> : Signature<R (*)(A...)> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R (*)(A...)> {};

// What a run hands back: the body's value, with a Result's value unwrapped.
template <class R>
struct OutputOf {
  using Type = R;
};
template <class T>
struct OutputOf<Result<T>> {
  using Type = T;
};

// The input of a system whose first parameter is In<T>: T; void for any other system.
template <class... P>
struct InputOf {
  using Type = void;
};
template <class T, class... Rest>
struct InputOf<In<T>, Rest...> {
  using Type = T;
};

}  // namespace detail

template <class F, class... P>
using FunctionOutput = typename detail::OutputOf<std::invoke_result_t<F&, Fetched<P>&&...>>::Type;

template <class F, class... P>
class FunctionSystem final
    : public SystemWith<typename detail::InputOf<P...>::Type, FunctionOutput<F, P...>> {
  using Input = typename detail::InputOf<P...>::Type;
  using Output = FunctionOutput<F, P...>;

  static_assert(((!std::is_reference_v<P> || std::is_same_v<P, World&>)&&...),
                "system parameters are taken by value (only World& is a reference)");

 public:
  FunctionSystem(F function, std::string name)
      : function_(std::move(function)), name_(std::move(name)) {}

  std::string_view name() const override { return name_; }

  void initialize(World& world) override {
    if (world_) {
      if (world_ != &world) {
        fatal("System built with a different world than the one it was added to.");
      }
      return;
    }
    world_ = &world;
    SystemMeta meta{name_};
    states_.emplace(std::tuple<typename Param<P>::State...>{Param<P>::init(world, meta)...});
    if (!meta.access.conflict().empty()) {
      fatal(
          fmt::format("System `{}` has conflicting parameters: {}", name_, meta.access.conflict()));
    }
  }

  Result<bool> run(World& world, const TriggerContext* trigger) override {
    Result<Output> output = invoke(world, trigger, nullptr);
    if (!output) return std::unexpected(std::move(output.error()));
    if constexpr (std::is_same_v<Output, bool>) {
      return *output;
    } else {
      return true;
    }
  }

  Result<Output> run_with(World& world, Input* input) override {
    return invoke(world, nullptr, input);
  }

  void apply_deferred(World& world) override { detail::apply_params<P...>(*states_, world); }

 private:
  Result<Output> invoke(World& world, const TriggerContext* trigger, void* input) {
    if (!states_) {
      fatal(
          "System's state was not found. Did you forget to initialize this system before running "
          "it?");
    }
    if (world_ != &world) {
      fatal(
          "Encountered a mismatched World. A System cannot be used with Worlds other than the "
          "one it was initialized with.");
    }
    SystemContext context{world, last_run_, next_change_tick(), trigger, input};
    Result<Output> output = call(context, std::index_sequence_for<P...>{});
    last_run_ = context.this_run;
    return output;
  }

  template <std::size_t... I>
  Result<Output> call(SystemContext& context, std::index_sequence<I...> indices) {
    detail::FetchedParams<P...> arguments;
    Result<> fetched = detail::fetch_params<P...>(*states_, context, arguments, indices);
    if (!fetched) return std::unexpected(std::move(fetched.error()));
    using Return = decltype(function_(std::move(*std::get<I>(arguments))...));
    if constexpr (std::is_void_v<Return>) {
      function_(std::move(*std::get<I>(arguments))...);
      return {};
    } else {
      return function_(std::move(*std::get<I>(arguments))...);
    }
  }

  F function_;
  std::string name_;
  World* world_ = nullptr;
  std::optional<std::tuple<typename Param<P>::State...>> states_;
  Tick last_run_ = 0;
};

namespace detail {
template <class F, class... P>
SystemBox make_system(F function, std::string name, TypeList<P...>) {
  return std::make_unique<FunctionSystem<F, P...>>(std::move(function), std::move(name));
}
}  // namespace detail

template <auto F>
SystemBox into_system(Fn<F>) {
  using Pointer = decltype(F);
  return detail::make_system(F, std::string(function_name<F>()),
                             typename detail::Signature<Pointer>::Params{});
}
template <class C>
SystemBox into_system(Named<C> system) {
  return detail::make_system(std::move(system.callable), std::move(system.name),
                             typename detail::Signature<C>::Params{});
}

// What ordering constraints refer to a system by: the same for every `fn<F>` of one function.
template <auto F>
const void* system_key(Fn<F>) {
  return &fn<F>;
}
template <class C>
const void* system_key(const Named<C>&) {
  return nullptr;
}

}  // namespace engine
