#pragma once

// Queries: the entities that have a set of components, in spawn order.
//   Query<Entity, Transform&, const Velocity&, const Name*, With<Camera>, Without<Hidden>>
// `T&` writes T, `const T&` reads it, `T*` / `const T*` are optional (null when absent),
// `With<T>` / `Without<T>` only filter. Iterating yields the one data term itself, or a tuple of
// them: `for (auto [entity, transform, velocity, name] : query)`.
// The world keeps the matches of each kind of query, shared by the systems that use it, and
// rebuilds them only when an entity gained or lost one of the query's components; commands are
// deferred, so matches do not change while a system runs (an exclusive system that changes the
// world while it walks a query must not go on walking).

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/system_param.h"
#include "engine/world.h"

namespace engine {

template <class T>
struct With {};
template <class T>
struct Without {};

namespace detail {

enum class TermRole { entity, required, optional, with, without };
struct NoSlot {};

template <class Term>
struct QueryTerm {
  static_assert(sizeof(Term) == 0,
                "a query term is Entity, T&, const T&, T*, const T*, With<T> or Without<T>");
};
template <>
struct QueryTerm<Entity> {
  static constexpr TermRole role = TermRole::entity;
  using Component = void;
  using Slot = NoSlot;
};
template <class T>
struct QueryTerm<T&> {
  static constexpr TermRole role = TermRole::required;
  using Component = std::remove_const_t<T>;
  using Slot = T*;
};
template <class T>
struct QueryTerm<T*> {
  static constexpr TermRole role = TermRole::optional;
  using Component = std::remove_const_t<T>;
  using Slot = T*;
};
template <class T>
struct QueryTerm<With<T>> {
  static constexpr TermRole role = TermRole::with;
  using Component = T;
  using Slot = NoSlot;
};
template <class T>
struct QueryTerm<Without<T>> {
  static constexpr TermRole role = TermRole::without;
  using Component = T;
  using Slot = NoSlot;
};

template <class Term>
constexpr bool is_data_term =
    QueryTerm<Term>::role == TermRole::entity || QueryTerm<Term>::role == TermRole::required ||
    QueryTerm<Term>::role == TermRole::optional;

constexpr bool needs_component(TermRole role) {
  return role == TermRole::required || role == TermRole::with;
}

// What `get` and `single` return: a pointer for a single reference term, else an optional.
template <class Item>
using MaybeItem = std::conditional_t<std::is_reference_v<Item>, std::remove_reference_t<Item>*,
                                     std::optional<Item>>;

}  // namespace detail

template <class... Terms>
class QueryState final : public QueryCache {
  static constexpr std::size_t kTerms = sizeof...(Terms);
  static constexpr std::size_t kDataTerms = (std::size_t{detail::is_data_term<Terms>} + ... + 0);
  static_assert(kDataTerms > 0, "a query hands out at least one term");
  static constexpr bool kNeedsComponent =
      (detail::needs_component(detail::QueryTerm<Terms>::role) || ...);

  // Pointers to one entity's components (null for an absent optional one).
  using Slots = std::tuple<typename detail::QueryTerm<Terms>::Slot...>;
  // Matches whose components lie one after the other in every storage: the k-th match of a
  // run has the components at its slots plus k.
  struct Run {
    std::uint32_t first;  // position of its first entity in matched_
    std::uint32_t length;
    Slots slots;
  };

  template <class Term, class Slot>
  static auto item_part(Entity entity, Slot slot, std::uint32_t offset) {
    constexpr detail::TermRole role = detail::QueryTerm<Term>::role;
    if constexpr (role == detail::TermRole::entity) {
      return std::tuple<Entity>(entity);
    } else if constexpr (role == detail::TermRole::required) {
      return std::tuple<Term>(slot[offset]);
    } else if constexpr (role == detail::TermRole::optional) {
      return std::tuple<Term>(slot ? slot + offset : nullptr);
    } else {
      return std::tuple<>();
    }
  }
  template <std::size_t... I>
  static auto items_at(const Slots& slots, std::uint32_t offset, Entity entity,
                       std::index_sequence<I...>) {
    return std::tuple_cat(item_part<Terms>(entity, std::get<I>(slots), offset)...);
  }
  static decltype(auto) item_at(const Slots& slots, std::uint32_t offset, Entity entity) {
    auto items = items_at(slots, offset, entity, std::index_sequence_for<Terms...>{});
    if constexpr (kDataTerms == 1) {
      return static_cast<std::tuple_element_t<0, decltype(items)>>(std::get<0>(items));
    } else {
      return items;
    }
  }

 public:
  explicit QueryState(World& world) : world_(&world) {
    bind_pools(std::index_sequence_for<Terms...>{});
  }

  static Access::QueryAccess access(std::string_view parameter) {
    Access::QueryAccess access{parameter};
    (add_access<Terms>(access), ...);
    return access;
  }

  // Brings the matches up to date with the world.
  void refresh() {
    if (built_ && !stale()) return;
    rebuild();
  }

  using Item = decltype(item_at(std::declval<const Slots&>(), 0, Entity{}));
  using Maybe = detail::MaybeItem<Item>;

  // Walks the runs keeping the current pointers, so a step only advances them.
  class iterator {
   public:
    using value_type = std::remove_cvref_t<Item>;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(const Run* run, const Run* last, const Entity* entity)
        : run_(run), last_(last), entity_(entity) {
      if (run_ != last_) load();
    }
    Item operator*() const { return item_at(slots_, 0, *entity_); }
    iterator& operator++() {
      ++entity_;
      if (--remaining_ > 0) {
        advance(std::index_sequence_for<Terms...>{});
      } else if (++run_ != last_) {
        load();
      }
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const iterator& left, const iterator& right) {
      return left.entity_ == right.entity_;
    }

   private:
    void load() {
      slots_ = run_->slots;
      remaining_ = run_->length;
    }
    template <std::size_t... I>
    void advance(std::index_sequence<I...>) {
      (step(std::get<I>(slots_)), ...);
    }
    static void step(detail::NoSlot) {}
    template <class T>
    static void step(T*& slot) {
      if (slot) ++slot;
    }

    const Run* run_ = nullptr;
    const Run* last_ = nullptr;
    const Entity* entity_ = nullptr;  // the current match; also tells iterators apart
    Slots slots_{};
    std::uint32_t remaining_ = 0;
  };

  iterator begin() const {
    return iterator(runs_.data(), runs_.data() + runs_.size(), matched_.data());
  }
  iterator end() const {
    const Run* last = runs_.data() + runs_.size();
    return iterator(last, last, matched_.data() + matched_.size());
  }
  std::size_t size() const { return matched_.size(); }
  bool empty() const { return matched_.empty(); }

  // The terms of one entity; empty when it is not alive or does not match.
  Maybe get(Entity entity) const {
    if (!world_->is_alive(entity)) return Maybe{};
    const std::optional<Slots> slots = slots_if_matching(entity.index);
    if (!slots) return Maybe{};
    return wrap(item_at(*slots, 0, entity));
  }
  bool contains(Entity entity) const {
    return world_->is_alive(entity) && slots_if_matching(entity.index).has_value();
  }
  // The terms of the only matching entity; empty when none or several match.
  Maybe single() const {
    if (matched_.size() != 1) return Maybe{};
    return wrap(item_at(runs_.front().slots, 0, matched_.front()));
  }

 private:
  template <std::size_t... I>
  void bind_pools(std::index_sequence<I...>) {
    ((pools_[I] = pool_of<Terms>()), ...);
  }
  template <class Term>
  ComponentPoolBase* pool_of() {
    using Component = typename detail::QueryTerm<Term>::Component;
    if constexpr (std::is_void_v<Component>) {
      return nullptr;
    } else {
      return &world_->pool<Component>();
    }
  }

  template <class Term>
  static void add_access(Access::QueryAccess& access) {
    using Traits = detail::QueryTerm<Term>;
    if constexpr (!std::is_void_v<typename Traits::Component>) {
      const TypeId id = type_id<typename Traits::Component>();
      if constexpr (Traits::role == detail::TermRole::required ||
                    Traits::role == detail::TermRole::optional) {
        constexpr bool writes =
            !std::is_const_v<std::remove_pointer_t<std::remove_reference_t<Term>>>;
        (writes ? access.writes : access.reads).push_back(id);
      }
      if constexpr (detail::needs_component(Traits::role)) access.required.push_back(id);
      if constexpr (Traits::role == detail::TermRole::without) access.excluded.push_back(id);
    }
  }

  bool stale() const {
    for (std::size_t i = 0; i < kTerms; ++i) {
      if (pools_[i] && pools_[i]->version() != seen_versions_[i]) return true;
    }
    return !kNeedsComponent && world_->entities().version() != seen_entities_version_;
  }

  // Storages keep spawn order, so walking the smallest needed one yields the matches in order.
  void rebuild() {
    matched_.clear();
    runs_.clear();
    Slots previous{};
    auto consider = [&](Entity entity) {
      std::optional<Slots> slots = slots_if_matching(entity.index);
      if (!slots) return;
      if (!runs_.empty() && continues(previous, *slots)) {
        ++runs_.back().length;
      } else {
        runs_.push_back(Run{static_cast<std::uint32_t>(matched_.size()), 1, *slots});
      }
      previous = *slots;
      matched_.push_back(entity);
    };
    if (const ComponentPoolBase* smallest =
            smallest_needed_pool(std::index_sequence_for<Terms...>{})) {
      for (Entity entity : smallest->entities())
        consider(entity);
    } else {
      world_->entities().for_each_alive(consider);
    }
    for (std::size_t i = 0; i < kTerms; ++i) {
      if (pools_[i]) seen_versions_[i] = pools_[i]->version();
    }
    seen_entities_version_ = world_->entities().version();
    built_ = true;
  }

  template <std::size_t... I>
  const ComponentPoolBase* smallest_needed_pool(std::index_sequence<I...>) const {
    const ComponentPoolBase* smallest = nullptr;
    auto offer = [&](const ComponentPoolBase* pool) {
      if (!smallest || pool->size() < smallest->size()) smallest = pool;
    };
    ((detail::needs_component(detail::QueryTerm<Terms>::role) ? offer(pools_[I]) : void()), ...);
    return smallest;
  }

  // The components of a matching entity, in one pass over the storages.
  std::optional<Slots> slots_if_matching(std::uint32_t index) const {
    Slots slots;
    if (!fill_slots(slots, index, std::index_sequence_for<Terms...>{})) return std::nullopt;
    return slots;
  }
  template <std::size_t... I>
  bool fill_slots(Slots& slots, std::uint32_t index, std::index_sequence<I...>) const {
    return (fill_slot<Terms>(std::get<I>(slots), pools_[I], index) && ...);
  }
  template <class Term, class Slot>
  static bool fill_slot(Slot& slot, ComponentPoolBase* pool, std::uint32_t index) {
    using Traits = detail::QueryTerm<Term>;
    constexpr detail::TermRole role = Traits::role;
    if constexpr (role == detail::TermRole::required || role == detail::TermRole::optional) {
      slot = static_cast<ComponentPool<typename Traits::Component>*>(pool)->get(index);
      return role == detail::TermRole::optional || slot != nullptr;
    } else if constexpr (role == detail::TermRole::with) {
      return pool->contains(index);
    } else if constexpr (role == detail::TermRole::without) {
      return !pool->contains(index);
    } else {
      return true;
    }
  }

  // Whether `next` lies right after `previous` in every storage.
  static bool continues(const Slots& previous, const Slots& next) {
    return continues(previous, next, std::index_sequence_for<Terms...>{});
  }
  template <std::size_t... I>
  static bool continues(const Slots& previous, const Slots& next, std::index_sequence<I...>) {
    return (slot_continues(std::get<I>(previous), std::get<I>(next)) && ...);
  }
  static bool slot_continues(detail::NoSlot, detail::NoSlot) { return true; }
  template <class T>
  static bool slot_continues(T* previous, T* next) {
    return previous ? next == previous + 1 : next == nullptr;
  }

  static Maybe wrap(Item item) {
    if constexpr (std::is_reference_v<Item>) {
      return &item;
    } else {
      return Maybe(std::move(item));
    }
  }

  World* world_;
  std::array<ComponentPoolBase*, kTerms> pools_{};
  std::array<std::uint64_t, kTerms> seen_versions_{};
  std::uint64_t seen_entities_version_ = 0;
  bool built_ = false;
  std::vector<Entity> matched_;
  std::vector<Run> runs_;
};

// The system parameter: a view of the system's own query state, fresh at each run.
template <class... Terms>
class Query {
 public:
  using State = QueryState<Terms...>;
  using Item = typename State::Item;

  explicit Query(State& state) : state_(&state) {}

  auto begin() const { return state_->begin(); }
  auto end() const { return state_->end(); }
  std::size_t size() const { return state_->size(); }
  bool empty() const { return state_->empty(); }
  auto get(Entity entity) const { return state_->get(entity); }
  bool contains(Entity entity) const { return state_->contains(entity); }
  auto single() const { return state_->single(); }

 private:
  State* state_;
};

// The state is the world's: systems with the same query share it.
template <class... Terms>
struct Param<Query<Terms...>> {
  using State = QueryState<Terms...>*;
  static State init(World& world, SystemMeta& meta) {
    meta.access.add_query(QueryState<Terms...>::access(type_name<Query<Terms...>>()));
    return &world.query_state<Terms...>();
  }
  static Result<Query<Terms...>> fetch(State& state, SystemContext&) {
    state->refresh();
    return Query<Terms...>(*state);
  }
};

template <class... Terms>
QueryState<Terms...>& World::query_state() {
  using State = QueryState<Terms...>;
  const TypeId id = type_id<State>();
  if (id >= query_states_.size()) query_states_.resize(id + 1);
  if (!query_states_[id]) query_states_[id] = std::make_unique<State>(*this);
  return static_cast<State&>(*query_states_[id]);
}

template <class... Terms>
QueryState<Terms...>& World::query() {
  QueryState<Terms...>& state = query_state<Terms...>();
  state.refresh();
  return state;
}

}  // namespace engine
