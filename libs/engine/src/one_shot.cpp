/*
 * Systems are kept in reusable slots of a world resource and addressed by index and generation;
 * removal raises the generation, so an old handle no longer matches when its slot is used again.
 */
#include "engine/one_shot.h"

namespace engine {

namespace detail {

std::uint32_t store_system(World& world, SystemBox system, std::uint32_t& generation) {
  auto& registry = world.init_resource<RegisteredSystems>();
  std::uint32_t index = 0;
  if (!registry.free.empty()) {
    index = registry.free.back();
    registry.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(registry.entries.size());
    registry.entries.emplace_back();
  }
  RegisteredSystems::Entry& entry = registry.entries[index];
  entry.system = std::move(system);
  entry.alive = true;
  // A reused slot already carries the raised value: after the system at slot 0, generation 1 is
  // removed, the next handle is slot 0, generation 2.
  generation = entry.generation;
  return index;
}

Error system_not_registered(std::uint32_t index, std::uint32_t generation) {
  return Error(fmt::format("System {}v{} was not registered", index, generation));
}

Error system_running_already(std::uint32_t index, std::uint32_t generation) {
  return Error(fmt::format("System {}v{} tried to run itself recursively", index, generation));
}

}  // namespace detail

bool remove_system(World& world, std::uint32_t index, std::uint32_t generation) {
  auto* registry = world.get_resource_mut<detail::RegisteredSystems>();
  if (!registry || index >= registry->entries.size()) return false;
  detail::RegisteredSystems::Entry& entry = registry->entries[index];
  if (!entry.alive || entry.generation != generation) return false;
  // Moved into a local, so the system is destroyed on return, when the slot is already marked dead
  // and listed as free.
  SystemBox removed = std::move(entry.system);
  entry.alive = false;
  ++entry.generation;
  registry->free.push_back(index);
  return true;
}

}  // namespace engine
