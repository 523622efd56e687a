#pragma once

// Commands: world changes a system defers. They are applied in the order given, right after the
// system (or observer) that queued them returns, before the systems that follow it. A command
// that cannot be carried out (its entity is gone) is reported to the error handler as a failed
// "command"; the others still run.

#include <concepts>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/observer.h"
#include "engine/world.h"

namespace engine {

class CommandQueue {
 public:
  using Run = std::move_only_function<Result<>(World&)>;

  void push(std::string_view name, Run run) { commands_.push_back({name, std::move(run)}); }
  bool empty() const { return commands_.empty(); }
  // Commands queued while these are applied (by a nested run of the same system) are applied
  // by that run, not here.
  void apply(World& world);

 private:
  struct Command {
    std::string_view name;
    Run run;
  };
  std::vector<Command> commands_;
};

class Commands;

class EntityCommands {
 public:
  EntityCommands(Commands& commands, Entity entity) : commands_(&commands), entity_(entity) {}

  Entity id() const { return entity_; }

  template <class... C>
  EntityCommands& insert(C... components);
  template <class... C>
  EntityCommands& remove();
  // Despawns the entity with its descendants.
  void despawn();
  template <class Observer>
  EntityCommands& observe(Observer observer);
  template <class E>
  EntityCommands& trigger(E event);
  EntityCommands& set_parent(Entity parent);
  EntityCommands& add_child(Entity child);
  // Spawns a child of this entity; returns the child's commands.
  template <class... C>
  EntityCommands spawn_child(C... components);

 private:
  Commands* commands_;
  Entity entity_;
};

class Commands {
 public:
  Commands(World& world, CommandQueue& queue) : world_(&world), queue_(&queue) {}

  // The id is handed out at once; the entity is alive once the commands are applied.
  template <class... C>
  EntityCommands spawn(C... components) {
    const Entity entity = world_->reserve_entity();
    push("spawn", [entity, ... components = std::move(components)](World& world) mutable {
      world.spawn_reserved(entity, std::move(components)...);
      return Result<>{};
    });
    return EntityCommands(*this, entity);
  }
  EntityCommands entity(Entity entity) { return EntityCommands(*this, entity); }

  template <class R>
  void insert_resource(R resource) {
    push("insert_resource", [resource = std::move(resource)](World& world) mutable {
      world.insert_resource(std::move(resource));
      return Result<>{};
    });
  }
  template <class R>
  void init_resource() {
    push("init_resource", [](World& world) {
      world.init_resource<R>();
      return Result<>{};
    });
  }
  template <class R>
  void remove_resource() {
    push("remove_resource", [](World& world) {
      world.remove_resource<R>();
      return Result<>{};
    });
  }

  template <class E>
  void trigger(E event) {
    push("trigger", [event = std::move(event)](World& world) {
      world.trigger(event);
      return Result<>{};
    });
  }
  template <class E>
  void trigger_targets(E event, Entity target) {
    push("trigger", [event = std::move(event), target](World& world) {
      world.trigger_targets(event, target);
      return Result<>{};
    });
  }

  template <class E>
  void trigger_propagating(E event, Entity target) {
    push("trigger", [event = std::move(event), target](World& world) {
      world.trigger_propagating(event, target);
      return Result<>{};
    });
  }

  // Any change to the world: `run(World&)` returns void or Result<>.
  template <class F>
  void queue(F run) {
    push("queue", [run = std::move(run)](World& world) mutable -> Result<> {
      if constexpr (std::is_void_v<std::invoke_result_t<F&, World&>>) {
        run(world);
        return {};
      } else {
        return run(world);
      }
    });
  }

  void push(std::string_view name, CommandQueue::Run run) { queue_->push(name, std::move(run)); }

 private:
  World* world_;
  CommandQueue* queue_;
};

template <>
struct Param<Commands> {
  using State = CommandQueue;
  static State init(World&, SystemMeta&) { return {}; }
  static Result<Commands> fetch(State& queue, SystemContext& context) {
    return Commands(context.world, queue);
  }
  static void apply(State& queue, World& world) { queue.apply(world); }
};

namespace detail {
Error missing_entity(std::string_view action, Entity entity);
}

template <class... C>
EntityCommands& EntityCommands::insert(C... components) {
  commands_->push(
      "insert",
      [entity = entity_, ... components = std::move(components)](World& world) mutable -> Result<> {
        if (!world.insert(entity, std::move(components)...)) {
          return std::unexpected(detail::missing_entity("insert a component into", entity));
        }
        return {};
      });
  return *this;
}

template <class... C>
EntityCommands& EntityCommands::remove() {
  commands_->push("remove", [entity = entity_](World& world) -> Result<> {
    if (!world.remove<C...>(entity)) {
      return std::unexpected(detail::missing_entity("remove a component from", entity));
    }
    return {};
  });
  return *this;
}

template <class Observer>
EntityCommands& EntityCommands::observe(Observer observer) {
  commands_->push(
      "observe",
      [entity = entity_, observer = std::move(observer)](World& world) mutable -> Result<> {
        if (!world.observe(entity, std::move(observer))) {
          return std::unexpected(detail::missing_entity("observe", entity));
        }
        return {};
      });
  return *this;
}

template <class E>
EntityCommands& EntityCommands::trigger(E event) {
  commands_->trigger_targets(std::move(event), entity_);
  return *this;
}

template <class... C>
EntityCommands EntityCommands::spawn_child(C... components) {
  EntityCommands child = commands_->spawn(std::move(components)...);
  add_child(child.id());
  return child;
}

}  // namespace engine
