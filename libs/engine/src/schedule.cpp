/*
 * Systems are collected as graph nodes with ordering edges and condition groups, sorted into a
 * flat order on the first run after a change, and run one after another in that order. An edge may
 * name a node, a set or a system key and is resolved during build, so an order can be declared
 * before the systems it refers to are added. A group's conditions are tested at most once per run,
 * when its first member is reached, and the members share the answer.
 */
#include "engine/schedule.h"

#include <algorithm>
#include <functional>
#include <queue>

#include <fmt/format.h>

#include "engine/log.h"

namespace engine {

SetConfigs SystemSet::run_if(Condition condition) const {
  return SetConfigs(*this).run_if(std::move(condition));
}
SetConfigs SystemSet::before(OrderTarget target) const {
  return SetConfigs(*this).before(target);
}
SetConfigs SystemSet::after(OrderTarget target) const {
  return SetConfigs(*this).after(target);
}

void Schedule::add_systems(SystemConfigs configs) {
  add_configs(configs);
  dirty_ = true;
}

// Returns the nodes the configs added.
std::vector<std::uint32_t> Schedule::add_configs(SystemConfigs& configs) {
  std::vector<std::uint32_t> added;
  // A config is either a single system or a group whose members are added by recursion.
  if (configs.system_) {
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    auto node = std::make_unique<Node>(Node{std::move(configs.system_), configs.key_});
    for (Condition& condition : configs.conditions_) {
      node->conditions.push_back(std::move(condition).take());
    }
    configs.conditions_.clear();
    nodes_.push_back(std::move(node));
    added.push_back(index);
  } else {
    std::vector<std::uint32_t> previous;
    for (SystemConfigs& member : configs.members_) {
      std::vector<std::uint32_t> nodes = add_configs(member);
      // Only neighbours in the chain are linked: for (a, b), c, d the edges are a-c, b-c and c-d.
      if (configs.chained_) {
        for (std::uint32_t before : previous) {
          for (std::uint32_t after : nodes) {
            edges_.push_back({{Endpoint::Kind::node, before}, {Endpoint::Kind::node, after}});
          }
        }
      }
      added.insert(added.end(), nodes.begin(), nodes.end());
      previous = std::move(nodes);
    }
    if (!configs.conditions_.empty()) {
      // The conditions stay with the group and are not spread over the nodes, so all of them share
      // one answer per run.
      groups_[add_conditions(configs.conditions_)].nodes = added;
    }
  }
  // Done at each level of the recursion, so a nested system also gets the sets and orders of the
  // groups around it.
  for (std::uint32_t index : added) {
    for (const SystemSet& set : configs.sets_)
      nodes_[index]->sets.push_back(set.name);
    const Endpoint self{Endpoint::Kind::node, index};
    for (const OrderTarget& target : configs.before_)
      edges_.push_back({self, endpoint(target)});
    for (const OrderTarget& target : configs.after_)
      edges_.push_back({endpoint(target), self});
  }
  return added;
}

std::uint32_t Schedule::add_conditions(std::vector<Condition>& conditions) {
  ConditionGroup group;
  for (Condition& condition : conditions)
    group.conditions.push_back(std::move(condition).take());
  groups_.push_back(std::move(group));
  return static_cast<std::uint32_t>(groups_.size() - 1);
}

void Schedule::configure_sets(SetConfigs configs) {
  if (!configs.conditions_.empty()) {
    // The sets named in one call share a single group, and with it one answer.
    ConditionGroup& group = groups_[add_conditions(configs.conditions_)];
    for (const SystemSet& set : configs.sets_)
      group.sets.push_back(set.name);
  }
  for (std::size_t i = 0; i < configs.sets_.size(); ++i) {
    // The edge holds the set's name, not its systems, so systems that join the set later are
    // covered at the next build.
    const Endpoint self{Endpoint::Kind::set, 0, configs.sets_[i].name};
    if (configs.chained_ && i + 1 < configs.sets_.size()) {
      edges_.push_back({self, {Endpoint::Kind::set, 0, configs.sets_[i + 1].name}});
    }
    for (const OrderTarget& target : configs.before_)
      edges_.push_back({self, endpoint(target)});
    for (const OrderTarget& target : configs.after_)
      edges_.push_back({endpoint(target), self});
  }
  dirty_ = true;
}

// An order through a set without systems still orders what comes before the set against what
// comes after it (a chain of sets whose middle set is empty keeps its ends in order).
std::vector<Schedule::Edge> Schedule::bridged_edges() const {
  auto same = [](const Endpoint& a, const Endpoint& b) {
    return a.kind == b.kind && a.node == b.node && a.set == b.set && a.system == b.system;
  };
  std::vector<Edge> edges = edges_;
  // The list grows while it is scanned, so a bridge that ends in another empty set is bridged in
  // turn: with B and C empty, A-B, B-C, C-D yield A-C, then B-D, then A-D. The known test stops
  // repeats, which also ends the loop when empty sets form a cycle.
  for (std::size_t i = 0; i < edges.size(); ++i) {
    // A copy, because push_back below may reallocate the list.
    const Edge edge = edges[i];
    if (edge.after.kind != Endpoint::Kind::set || !resolve(edge.after).empty()) continue;
    for (std::size_t j = 0; j < edges.size(); ++j) {
      if (!same(edges[j].before, edge.after)) continue;
      const Edge bridge{edge.before, edges[j].after};
      const bool known = std::ranges::any_of(edges, [&](const Edge& e) {
        return same(e.before, bridge.before) && same(e.after, bridge.after);
      });
      if (!known) edges.push_back(bridge);
    }
  }
  return edges;
}

Schedule::Endpoint Schedule::endpoint(const OrderTarget& target) {
  if (target.system) return {Endpoint::Kind::system, 0, {}, target.system};
  return {Endpoint::Kind::set, 0, target.set};
}

// Nodes come out in ascending index order. A set or key that matches no node gives an empty list,
// and an edge to it then adds no constraint by itself.
std::vector<std::uint32_t> Schedule::resolve(const Endpoint& endpoint) const {
  if (endpoint.kind == Endpoint::Kind::node) return {endpoint.node};
  std::vector<std::uint32_t> nodes;
  for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
    const Node& node = *nodes_[i];
    const bool member = endpoint.kind == Endpoint::Kind::system
                            ? node.key == endpoint.system
                            : std::ranges::count(node.sets, endpoint.set) > 0;
    if (member) nodes.push_back(i);
  }
  return nodes;
}

// Each rebuild starts over from the nodes, groups and edges. It initializes all systems and
// conditions again, also those that have already run, so their initialize has to allow repeated
// calls.
void Schedule::build(World& world) {
  const auto count = static_cast<std::uint32_t>(nodes_.size());
  for (auto& node : nodes_) {
    node->system->initialize(world);
    for (SystemBox& condition : node->conditions)
      condition->initialize(world);
    node->groups.clear();
  }
  for (std::uint32_t g = 0; g < groups_.size(); ++g) {
    ConditionGroup& group = groups_[g];
    for (SystemBox& condition : group.conditions)
      condition->initialize(world);
    std::vector<std::uint32_t> members = group.nodes;
    for (std::string_view set : group.sets) {
      std::vector<std::uint32_t> in_set = resolve({Endpoint::Kind::set, 0, set});
      members.insert(members.end(), in_set.begin(), in_set.end());
    }
    std::ranges::sort(members);
    // A node can be in several of the group's sets; without this it would list the same group more
    // than once.
    const auto unique_end = std::ranges::unique(members).begin();
    for (auto it = members.begin(); it != unique_end; ++it)
      nodes_[*it]->groups.push_back(g);
  }

  // Kahn's algorithm; among the systems free to run, the one registered first goes first.
  std::vector<std::vector<std::uint32_t>> successors(count);
  std::vector<std::uint32_t> pending_predecessors(count, 0);
  for (const Edge& edge : bridged_edges()) {
    for (std::uint32_t before : resolve(edge.before)) {
      for (std::uint32_t after : resolve(edge.after)) {
        // An edge that occurs twice is entered twice in both tables, so the count still comes down
        // to zero.
        successors[before].push_back(after);
        ++pending_predecessors[after];
      }
    }
  }
  // std::greater puts the lowest index on top. With systems 0, 1, 2 and the edge 2-0, system 0 has
  // to wait and the order is 1, 2, 0.
  std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> ready;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (pending_predecessors[i] == 0) ready.push(i);
  }
  order_.clear();
  while (!ready.empty()) {
    const std::uint32_t next = ready.top();
    ready.pop();
    // Nodes are owned through pointers, so these stay valid when nodes_ itself grows.
    order_.push_back(nodes_[next].get());
    for (std::uint32_t after : successors[next]) {
      if (--pending_predecessors[after] == 0) ready.push(after);
    }
  }
  // Systems on a cycle never get down to zero predecessors, and neither do those ordered after it,
  // so the message can also name systems that merely follow the cycle.
  if (order_.size() != count) {
    std::vector<std::string_view> cycle;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (pending_predecessors[i] > 0) cycle.push_back(nodes_[i]->system->name());
    }
    fatal(fmt::format("Schedule {} has an ordering cycle among: {}", label_.name,
                      fmt::join(cycle, ", ")));
  }
  group_answers_.assign(groups_.size(), -1);
  dirty_ = false;
}

namespace {
// Tests every condition, whatever the earlier ones answered (timers and readers keep up).
bool all_hold(std::vector<SystemBox>& conditions, World& world) {
  bool holds = true;
  for (SystemBox& condition : conditions)
    holds = evaluate(*condition, world) && holds;
  return holds;
}
}  // namespace

void Schedule::run(World& world) {
  // Covers a direct call while the schedule runs; World::run_schedule logs that case and returns
  // before it gets here.
  if (running_) return;
  running_ = true;
  if (dirty_) build(world);
  // -1 marks a group not yet tested in this run; 0 and 1 are its answers.
  std::ranges::fill(group_answers_, std::int8_t{-1});
  for (Node* node : order_) {
    bool runs = true;
    for (std::uint32_t g : node->groups) {
      if (group_answers_[g] < 0) group_answers_[g] = all_hold(groups_[g].conditions, world);
      runs = runs && group_answers_[g] == 1;
    }
    // The node's own conditions are tested even when a group has already said no, for the same
    // reason as in all_hold.
    runs = all_hold(node->conditions, world) && runs;
    if (!runs) continue;
    Result<bool> result = node->system->run(world);
    if (!result) world.report(FailureKind::system, node->system->name(), result.error());
    // Applied before the next node's conditions are tested, and also when the system returned an
    // error.
    node->system->apply_deferred(world);
  }
  running_ = false;
}

Schedule& Schedules::get_or_add(const ScheduleLabel& label) {
  if (Schedule* existing = find(label)) return *existing;
  // Held by pointer, so references returned earlier stay valid when the list grows.
  schedules_.push_back(std::make_unique<Schedule>(label));
  return *schedules_.back();
}

Schedule& Schedules::replace(const ScheduleLabel& label) {
  for (auto& schedule : schedules_) {
    if (schedule->label() == label) {
      // Replacing destroys the old schedule, which cannot be done while its run is still on the
      // stack. References to the old one end here, and the new one starts without systems.
      if (schedule->is_running()) fatal(fmt::format("Schedule {} is running", label.name));
      schedule = std::make_unique<Schedule>(label);
      return *schedule;
    }
  }
  return get_or_add(label);
}

Schedule* Schedules::find(const ScheduleLabel& label) {
  for (auto& schedule : schedules_) {
    if (schedule->label() == label) return schedule.get();
  }
  return nullptr;
}

bool World::run_schedule(const ScheduleLabel& label) {
  Schedule* schedule = schedules_->find(label);
  if (!schedule) return false;
  if (schedule->is_running()) {
    engine_log().error("Schedule {} is already running; it is not entered again", label.name);
    return false;
  }
  schedule->run(*this);
  return true;
}

}  // namespace engine
