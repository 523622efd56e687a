/*
 * The parameters of a system declare what they read and write, and each declaration is checked
 * against the earlier ones as it arrives. Resources are compared with resources, queries with
 * queries, and whole-world access with all of them. The first conflict is kept as text in
 * conflict_; later ones are dropped, though the declarations are still recorded.
 */
#include "engine/system_param.h"

#include <algorithm>

#include <fmt/format.h>

namespace engine {

namespace {

bool shares(const std::vector<TypeId>& left, const std::vector<TypeId>& right) {
  return std::ranges::any_of(left, [&](TypeId id) { return std::ranges::count(right, id) > 0; });
}

// Two queries never see the same entity when one requires a component the other excludes.
bool disjoint(const Access::QueryAccess& left, const Access::QueryAccess& right) {
  // If one query requires A and the other excludes A, both may write B, since no entity matches
  // both.
  return shares(left.required, right.excluded) || shares(right.required, left.excluded);
}

// It takes a write on at least one side; two reads of the same component do not overlap.
bool overlap(const Access::QueryAccess& left, const Access::QueryAccess& right) {
  return shares(left.writes, right.reads) || shares(left.writes, right.writes) ||
         shares(right.writes, left.reads);
}

bool conflicts_with_itself(const Access::QueryAccess& query) {
  for (std::size_t i = 0; i < query.writes.size(); ++i) {
    const TypeId id = query.writes[i];
    if (std::ranges::count(query.reads, id) > 0) return true;
    // Two writes of one component conflict as well. The search starts after i, so a write does not
    // match itself.
    if (std::count(query.writes.begin() + i + 1, query.writes.end(), id) > 0) return true;
  }
  return false;
}

}  // namespace

void Access::add_resource(TypeId id, bool write, std::string_view parameter) {
  note_world_user(parameter);
  for (const ResourceUse& use : resources_) {
    if (use.id == id && (write || use.write)) note_conflict(use.parameter, parameter);
  }
  resources_.push_back({id, write, parameter});
}

void Access::add_query(QueryAccess query) {
  note_world_user(query.parameter);
  if (conflicts_with_itself(query)) note_conflict(query.parameter, query.parameter);
  for (const QueryAccess& other : queries_) {
    if (overlap(other, query) && !disjoint(other, query)) {
      note_conflict(other.parameter, query.parameter);
    }
  }
  queries_.push_back(std::move(query));
}

void Access::whole_world(std::string_view parameter) {
  // This catches parameters declared earlier, and note_world_user catches those declared later, so
  // the order of the parameters does not matter.
  if (!world_parameter_.empty()) note_conflict(world_parameter_, parameter);
  if (!first_world_user_.empty()) note_conflict(first_world_user_, parameter);
  world_parameter_ = parameter;
}

void Access::note_world_user(std::string_view parameter) {
  if (!world_parameter_.empty()) note_conflict(world_parameter_, parameter);
  // One name is enough to report a conflict with a later whole-world parameter, so the first is
  // kept.
  if (first_world_user_.empty()) first_world_user_ = parameter;
}

void Access::note_conflict(std::string_view first, std::string_view second) {
  if (!conflict_.empty()) return;
  conflict_ = first == second ? fmt::format("`{}` reads and writes the same component", first)
                              : fmt::format("`{}` conflicts with `{}`", second, first);
}

}  // namespace engine
