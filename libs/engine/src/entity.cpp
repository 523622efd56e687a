/*
 * Entity ids are handed out from reusable slots, and the generation in an id tells an earlier
 * holder of a slot from the current one. An id goes through reserve, spawn and despawn in that
 * order, and despawn frees the slot for a later reserve.
 */
#include "engine/entity.h"

#include <algorithm>

namespace engine {

std::string to_string(Entity entity) {
  return fmt::format("{}v{}", entity.index, entity.generation);
}

Entity Entities::reserve() {
  std::uint32_t index;
  if (free_.empty()) {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    index = free_.back();
    free_.pop_back();
  }
  slots_[index].state = SlotState::reserved;
  return Entity{index, slots_[index].generation};
}

bool Entities::spawn(Entity entity) {
  if (entity.index >= slots_.size()) return false;
  Slot& slot = slots_[entity.index];
  // Refuses ids from an earlier generation and a second spawn of the same id.
  if (slot.generation != entity.generation || slot.state != SlotState::reserved) return false;
  slot.state = SlotState::alive;
  slot.serial = next_serial_++;
  spawn_order_.push_back(entity);
  ++alive_count_;
  ++version_;
  return true;
}

bool Entities::despawn(Entity entity) {
  if (!is_alive(entity)) return false;
  Slot& slot = slots_[entity.index];
  slot.state = SlotState::free;
  // Generation zero is kept for ids that never name an entity.
  slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
  free_.push_back(entity.index);
  --alive_count_;
  ++version_;
  // Dead entries stay in the list until they outnumber the living, which saves a full scan on each
  // despawn: 100 entries are compacted at 49 alive, but not at 50.
  if (spawn_order_.size() > 64 && spawn_order_.size() > 2 * alive_count_) compact_spawn_order();
  return true;
}

void Entities::compact_spawn_order() {
  std::erase_if(spawn_order_, [this](Entity entity) { return !is_alive(entity); });
}

}  // namespace engine
