#pragma once

// Queries: the entities that have a set of components, in spawn order.
//   Query<Entity, Transform&, const Velocity&, const Name*, With<Camera>, Without<Hidden>>
// `T&` writes T, `const T&` reads it, `T*` / `const T*` are optional (null when absent),
// `With<T>` / `Without<T>` only filter. Iterating yields the one data term itself, or a tuple of
// them: `for (auto [entity, transform, velocity, name] : query)`.
// A query keeps its matches between runs and rebuilds them only when an entity gained or lost
// one of its components; commands are deferred, so matches do not change while a system runs.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/system_param.h"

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
class QueryState {
  static constexpr std::size_t kTerms = sizeof...(Terms);
  static constexpr std::size_t kDataTerms = (std::size_t{detail::is_data_term<Terms>} + ... + 0);
  static_assert(kDataTerms > 0, "a query hands out at least one term");
  static constexpr bool kNeedsComponent =
      (detail::needs_component(detail::QueryTerm<Terms>::role) || ...);

  struct Row {
    Entity entity;
    std::tuple<typename detail::QueryTerm<Terms>::Slot...> slots;
  };

  template <class Term, class Slot>
  static auto item_part(Entity entity, Slot slot) {
    constexpr detail::TermRole role = detail::QueryTerm<Term>::role;
    if constexpr (role == detail::TermRole::entity) {
      return std::tuple<Entity>(entity);
    } else if constexpr (role == detail::TermRole::required) {
      return std::tuple<Term>(*slot);
    } else if constexpr (role == detail::TermRole::optional) {
      return std::tuple<Term>(slot);
    } else {
      return std::tuple<>();
    }
  }
  template <std::size_t... I>
  static auto items_of(const Row& row, std::index_sequence<I...>) {
    return std::tuple_cat(item_part<Terms>(row.entity, std::get<I>(row.slots))...);
  }
  static decltype(auto) item_of(const Row& row) {
    auto items = items_of(row, std::index_sequence_for<Terms...>{});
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

  using Item = decltype(item_of(std::declval<const Row&>()));
  using Maybe = detail::MaybeItem<Item>;

  class iterator {
   public:
    using value_type = std::remove_cvref_t<Item>;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    explicit iterator(const Row* row) : row_(row) {}
    Item operator*() const { return item_of(*row_); }
    iterator& operator++() {
      ++row_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++row_;
      return before;
    }
    friend bool operator==(const iterator&, const iterator&) = default;

   private:
    const Row* row_ = nullptr;
  };

  iterator begin() const { return iterator(rows_.data()); }
  iterator end() const { return iterator(rows_.data() + rows_.size()); }
  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }

  // The terms of one entity; empty when it is not alive or does not match.
  Maybe get(Entity entity) const {
    if (!world_->is_alive(entity) || !matches(entity.index)) return Maybe{};
    return wrap(item_of(make_row(entity)));
  }
  bool contains(Entity entity) const { return world_->is_alive(entity) && matches(entity.index); }
  // The terms of the only matching entity; empty when none or several match.
  Maybe single() const {
    if (rows_.size() != 1) return Maybe{};
    return wrap(item_of(rows_.front()));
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

  void rebuild() {
    rows_.clear();
    const ComponentPoolBase* smallest = smallest_needed_pool(std::index_sequence_for<Terms...>{});
    auto consider = [this](Entity entity) {
      if (matches(entity.index)) rows_.push_back(make_row(entity));
    };
    if (smallest) {
      for (Entity entity : smallest->entities())
        consider(entity);
      const Entities& entities = world_->entities();
      std::ranges::sort(rows_, {},
                        [&](const Row& row) { return entities.spawn_serial(row.entity.index); });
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

  bool matches(std::uint32_t index) const {
    return matches_terms(index, std::index_sequence_for<Terms...>{});
  }
  template <std::size_t... I>
  bool matches_terms(std::uint32_t index, std::index_sequence<I...>) const {
    return (term_matches<Terms>(pools_[I], index) && ...);
  }
  template <class Term>
  static bool term_matches(const ComponentPoolBase* pool, std::uint32_t index) {
    constexpr detail::TermRole role = detail::QueryTerm<Term>::role;
    if constexpr (detail::needs_component(role)) return pool->contains(index);
    if constexpr (role == detail::TermRole::without) return !pool->contains(index);
    return true;
  }

  Row make_row(Entity entity) const {
    return make_row(entity, std::index_sequence_for<Terms...>{});
  }
  template <std::size_t... I>
  Row make_row(Entity entity, std::index_sequence<I...>) const {
    return Row{entity, {slot_of<Terms>(pools_[I], entity.index)...}};
  }
  template <class Term>
  static typename detail::QueryTerm<Term>::Slot slot_of(ComponentPoolBase* pool,
                                                        std::uint32_t index) {
    using Traits = detail::QueryTerm<Term>;
    if constexpr (std::is_same_v<typename Traits::Slot, detail::NoSlot>) {
      return {};
    } else {
      return static_cast<ComponentPool<typename Traits::Component>*>(pool)->get(index);
    }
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
  std::vector<Row> rows_;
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

template <class... Terms>
struct Param<Query<Terms...>> {
  using State = QueryState<Terms...>;
  static State init(World& world, SystemMeta& meta) {
    meta.access.add_query(State::access(type_name<Query<Terms...>>()));
    return State(world);
  }
  static Result<Query<Terms...>> fetch(State& state, SystemContext&) {
    state.refresh();
    return Query<Terms...>(state);
  }
};

template <class... Terms>
QueryState<Terms...> World::query() {
  QueryState<Terms...> state(*this);
  state.refresh();
  return state;
}

}  // namespace engine
