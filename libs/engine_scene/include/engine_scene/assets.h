#pragma once

// Assets: values shared by many entities (meshes, images, materials), kept in `Assets<A>` and
// reached through reference-counted `Handle<A>`s. When the last handle of an asset goes, the
// asset is dropped. Every change is announced once per frame as an `AssetEvent<A>` message
// (added, modified, removed), written in PostUpdate (set AssetEvents); several changes of one
// asset in a frame give one modified event.
//
//   Handle<Mesh> quad = meshes->add(Mesh::rectangle(2, 1));
//   meshes->insert(quad, curved_panel_mesh(...));   // replaced in place: same handle, modified
//   Handle<Image> frame = images->reserve_handle(); // no asset yet; insert() fills it later

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/app.h"

namespace engine {

template <class A>
struct AssetId {
  std::uint64_t value = 0;  // 0 names no asset

  bool is_valid() const { return value != 0; }
  friend bool operator==(AssetId, AssetId) = default;
  friend auto operator<=>(AssetId, AssetId) = default;
};

namespace detail {

// Ids whose last handle went, from any thread.
class DroppedIds {
 public:
  void push(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    ids_.push_back(id);
  }
  std::vector<std::uint64_t> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(ids_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::uint64_t> ids_;
};

struct HandleOwner {
  HandleOwner(std::uint64_t asset, std::shared_ptr<DroppedIds> queue)
      : id(asset), dropped(std::move(queue)) {}
  ~HandleOwner() { dropped->push(id); }
  HandleOwner(const HandleOwner&) = delete;
  HandleOwner& operator=(const HandleOwner&) = delete;

  std::uint64_t id;
  std::shared_ptr<DroppedIds> dropped;
};

}  // namespace detail

template <class A>
class Assets;

// A strong reference: the asset lives while a handle to it does. A default handle names nothing.
template <class A>
class Handle {
 public:
  Handle() = default;

  AssetId<A> id() const { return AssetId<A>{owner_ ? owner_->id : 0}; }
  bool is_valid() const { return owner_ != nullptr; }
  friend bool operator==(const Handle& left, const Handle& right) {
    return left.id() == right.id();
  }

 private:
  friend class Assets<A>;
  explicit Handle(std::shared_ptr<const detail::HandleOwner> owner) : owner_(std::move(owner)) {}

  std::shared_ptr<const detail::HandleOwner> owner_;
};

template <class A>
struct AssetEvent {
  enum class Kind { added, modified, removed };
  Kind kind;
  AssetId<A> id;
  friend bool operator==(const AssetEvent&, const AssetEvent&) = default;
};

template <class A>
class Assets {
 public:
  Handle<A> add(A asset) {
    Handle<A> handle = reserve_handle();
    insert(handle.id(), std::move(asset));
    return handle;
  }
  // A handle whose asset comes later, with `insert`.
  Handle<A> reserve_handle() {
    return Handle<A>(std::make_shared<const detail::HandleOwner>(next_id_++, dropped_));
  }
  // Adds the asset of a reserved id, or replaces an existing one in place. False for an id this
  // store never handed out.
  bool insert(AssetId<A> id, A asset) {
    if (!id.is_valid() || id.value >= next_id_) return false;
    auto [place, added] = assets_.insert_or_assign(id.value, std::move(asset));
    note(added ? AssetEvent<A>::Kind::added : AssetEvent<A>::Kind::modified, id);
    return true;
  }
  bool insert(const Handle<A>& handle, A asset) { return insert(handle.id(), std::move(asset)); }

  const A* get(AssetId<A> id) const {
    const auto found = assets_.find(id.value);
    return found == assets_.end() ? nullptr : &found->second;
  }
  const A* get(const Handle<A>& handle) const { return get(handle.id()); }
  // Counts as a modification.
  A* get_mut(AssetId<A> id) {
    const auto found = assets_.find(id.value);
    if (found == assets_.end()) return nullptr;
    note(AssetEvent<A>::Kind::modified, id);
    return &found->second;
  }
  A* get_mut(const Handle<A>& handle) { return get_mut(handle.id()); }
  bool contains(AssetId<A> id) const { return assets_.contains(id.value); }

  // Removes the asset (its handles then name nothing). A reserved id without an asset is
  // reported removed too, so what others made for it (a streamed texture) goes as well.
  std::optional<A> remove(AssetId<A> id) {
    const auto found = assets_.find(id.value);
    if (found == assets_.end()) {
      if (id.is_valid() && id.value < next_id_) note(AssetEvent<A>::Kind::removed, id);
      return std::nullopt;
    }
    std::optional<A> removed(std::move(found->second));
    assets_.erase(found);
    note(AssetEvent<A>::Kind::removed, id);
    return removed;
  }

  std::size_t size() const { return assets_.size(); }
  // Calls `visit(id, asset)` in the order the ids were handed out.
  template <class Visit>
  void for_each(Visit&& visit) const {
    for (const auto& [id, asset] : assets_)
      visit(AssetId<A>{id}, asset);
  }

  // Drops the assets whose last handle went and hands over the events since the last call.
  std::vector<AssetEvent<A>> take_events() {
    for (std::uint64_t id : dropped_->take())
      remove(AssetId<A>{id});
    modified_.clear();
    return std::exchange(events_, {});
  }

 private:
  void note(typename AssetEvent<A>::Kind kind, AssetId<A> id) {
    if (kind == AssetEvent<A>::Kind::modified && !modified_.insert(id.value).second) return;
    if (kind == AssetEvent<A>::Kind::removed) modified_.erase(id.value);
    events_.push_back({kind, id});
  }

  std::map<std::uint64_t, A> assets_;
  std::uint64_t next_id_ = 1;
  std::shared_ptr<detail::DroppedIds> dropped_ = std::make_shared<detail::DroppedIds>();
  std::vector<AssetEvent<A>> events_;
  std::set<std::uint64_t> modified_;  // ids with a modified event since the last take
};

inline constexpr SystemSet AssetEvents{"AssetEvents"};

template <class A>
void write_asset_events(ResMut<Assets<A>> assets, MessageWriter<AssetEvent<A>> events) {
  for (const AssetEvent<A>& event : assets->take_events())
    events.write(event);
}

// Registers the store of A, its events and the system that writes them.
template <class A>
void add_asset(App& app) {
  app.init_resource<Assets<A>>().template add_message<AssetEvent<A>>().add_systems(
      PostUpdate, fn<write_asset_events<A>>.in_set(AssetEvents));
}

}  // namespace engine

template <class A>
struct std::hash<engine::AssetId<A>> {
  std::size_t operator()(engine::AssetId<A> id) const noexcept {
    return std::hash<std::uint64_t>{}(id.value);
  }
};
