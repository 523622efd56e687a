#pragma once

// Resource parameters. `Res<T>` reads T, `ResMut<T>` writes it (any access through it marks T
// changed; `read()` looks without marking). Both fail with "Resource does not exist" when T is
// missing; `std::optional<Res<T>>` and `std::optional<ResMut<T>>` are empty instead.
// `MainThreadRes<T>` and `MainThreadResMut<T>` reach resources that must stay on the thread
// that created the world.

#include "engine/system_param.h"
#include "engine/world.h"

namespace engine {

template <class T>
class Res {
 public:
  Res(const ResourceSlot& slot, Tick last_run) : slot_(&slot), last_run_(last_run) {}

  const T& operator*() const { return *static_cast<const T*>(slot_->value); }
  const T* operator->() const { return static_cast<const T*>(slot_->value); }

  // Since the previous run of the system.
  bool is_added() const { return slot_->added > last_run_; }
  bool is_changed() const { return slot_->changed > last_run_; }

 private:
  const ResourceSlot* slot_;
  Tick last_run_;
};

template <class T>
class ResMut {
 public:
  ResMut(ResourceSlot& slot, Tick last_run, Tick this_run)
      : slot_(&slot), last_run_(last_run), this_run_(this_run) {}

  T& operator*() {
    set_changed();
    return *static_cast<T*>(slot_->value);
  }
  T* operator->() {
    set_changed();
    return static_cast<T*>(slot_->value);
  }
  const T& read() const { return *static_cast<const T*>(slot_->value); }
  void set_changed() { slot_->changed = this_run_; }

  bool is_added() const { return slot_->added > last_run_; }
  bool is_changed() const { return slot_->changed > last_run_; }

 private:
  ResourceSlot* slot_;
  Tick last_run_;
  Tick this_run_;
};

template <class T>
class MainThreadRes : public Res<T> {
  using Res<T>::Res;
};
template <class T>
class MainThreadResMut : public ResMut<T> {
  using ResMut<T>::ResMut;
};

namespace detail {

enum class ResourceKind { shared, main_thread };

// The slot, or null with the reason; the reason's text is only made for a failed fetch, so an
// optional parameter on an absent resource costs a look-up and nothing more.
template <class T, ResourceKind kind>
ResourceSlot* find_resource(World& world, const char*& reason) {
  if constexpr (kind == ResourceKind::shared) {
    ResourceSlot* slot = world.resource_slot(type_id<T>());
    if (!slot) reason = "Resource does not exist";
    return slot;
  } else {
    ResourceSlot* slot = world.main_thread_slot(type_id<T>());
    if (!slot) {
      reason = "Non-send data not found";
    } else if (!world.is_main_thread()) {
      reason = "used off the thread that owns it";
      return nullptr;
    }
    return slot;
  }
}

template <class P, class T, bool write, ResourceKind kind>
struct ResourceParam {
  using State = NoState;
  static State init(World&, SystemMeta& meta) {
    if constexpr (write) {
      meta.access.write_resource(type_id<T>(), type_name<P>());
    } else {
      meta.access.read_resource(type_id<T>(), type_name<P>());
    }
    return {};
  }
  static std::optional<P> try_fetch(State&, SystemContext& context) {
    const char* reason = nullptr;
    ResourceSlot* slot = find_resource<T, kind>(context.world, reason);
    if (!slot) return std::nullopt;
    if constexpr (write) {
      return P(*slot, context.last_run, context.this_run);
    } else {
      return P(*slot, context.last_run);
    }
  }
  static Result<P> fetch(State& state, SystemContext& context) {
    if (std::optional<P> fetched = try_fetch(state, context)) return std::move(*fetched);
    const char* reason = nullptr;
    (void)find_resource<T, kind>(context.world, reason);
    return std::unexpected(parameter_error(type_name<P>(), reason));
  }
};

}  // namespace detail

template <class T>
struct Param<Res<T>> : detail::ResourceParam<Res<T>, T, false, detail::ResourceKind::shared> {};
template <class T>
struct Param<ResMut<T>> : detail::ResourceParam<ResMut<T>, T, true, detail::ResourceKind::shared> {
};
template <class T>
struct Param<MainThreadRes<T>>
    : detail::ResourceParam<MainThreadRes<T>, T, false, detail::ResourceKind::main_thread> {};
template <class T>
struct Param<MainThreadResMut<T>>
    : detail::ResourceParam<MainThreadResMut<T>, T, true, detail::ResourceKind::main_thread> {};

}  // namespace engine
