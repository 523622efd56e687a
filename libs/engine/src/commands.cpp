/*
 * Entity edits are recorded as closures that hold entity ids and run later, when the queue is
 * applied to a World; a closure that fails yields an error, which apply reports under the
 * command's name before going on with the rest of the batch.
 */
#include "engine/commands.h"

namespace engine {

void CommandQueue::apply(World& world) {
  if (commands_.empty()) return;
  std::vector<Command> batch;
  // Moved out first, so a command that pushes onto this queue does not grow the vector being
  // iterated; what it pushes stays queued for the next apply.
  batch.swap(commands_);
  for (Command& command : batch) {
    Result<> result = command.run(world);
    if (!result) world.report(FailureKind::command, command.name, result.error());
  }
  batch.clear();
  // Keep the allocation for the next run.
  if (commands_.empty()) commands_.swap(batch);
}

namespace detail {
Error missing_entity(std::string_view action, Entity entity) {
  return Error(fmt::format("Could not {} entity {}: it does not exist", action, entity),
               Severity::warning);
}
}  // namespace detail

void EntityCommands::despawn() {
  commands_->push("despawn", [entity = entity_](World& world) -> Result<> {
    if (!world.despawn(entity)) return std::unexpected(detail::missing_entity("despawn", entity));
    return {};
  });
}

EntityCommands& EntityCommands::set_parent(Entity parent) {
  commands_->push("set_parent", [child = entity_, parent](World& world) -> Result<> {
    if (!world.set_parent(child, parent)) {
      return fail(fmt::format("Could not make entity {} a child of entity {}", child, parent),
                  Severity::warning);
    }
    return {};
  });
  return *this;
}

EntityCommands& EntityCommands::add_child(Entity child) {
  // Recorded as a set_parent on the child, so a failure is reported under that name.
  EntityCommands(*commands_, child).set_parent(entity_);
  return *this;
}

}  // namespace engine
