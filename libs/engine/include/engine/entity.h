#pragma once

// Entities: an index into the world's tables and a generation that changes each time the index
// is used again, so an id kept after its entity was despawned is never found.

#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace engine {

struct Entity {
  std::uint32_t index = 0;
  // Zero never names a live entity: a default Entity is never found.
  std::uint32_t generation = 0;

  friend bool operator==(Entity, Entity) = default;
  friend auto operator<=>(Entity, Entity) = default;
};

// "<index>v<generation>", for logs.
std::string to_string(Entity entity);

// Hands out entity ids, keeps which are alive and the order in which they were spawned.
class Entities {
 public:
  // An id for an entity that commands will spawn later; it is not alive yet.
  Entity reserve();
  // Makes a reserved id alive, after every entity spawned so far. False when `entity` is not
  // a reserved id.
  bool spawn(Entity entity);
  // Frees the id of a live entity; false when `entity` is not alive.
  bool despawn(Entity entity);

  bool is_alive(Entity entity) const;
  std::size_t alive_count() const { return alive_count_; }

  // Position of a live entity in spawn order: larger means spawned later.
  std::uint64_t spawn_serial(std::uint32_t index) const { return slots_[index].serial; }

  // Calls `visit(entity)` for every live entity, in spawn order.
  template <class Visit>
  void for_each_alive(Visit&& visit) const {
    for (Entity entity : spawn_order_) {
      if (is_alive(entity)) visit(entity);
    }
  }

  // Changes whenever an entity is spawned or despawned.
  std::uint64_t version() const { return version_; }

 private:
  enum class SlotState : std::uint8_t { free, reserved, alive };
  struct Slot {
    std::uint32_t generation = 1;
    SlotState state = SlotState::free;
    std::uint64_t serial = 0;
  };

  void compact_spawn_order();

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<Entity> spawn_order_;  // may hold despawned ids until compacted
  std::size_t alive_count_ = 0;
  std::uint64_t next_serial_ = 0;
  std::uint64_t version_ = 0;
};

// Inline: every query's lookup asks it.
inline bool Entities::is_alive(Entity entity) const {
  return entity.index < slots_.size() && slots_[entity.index].state == SlotState::alive &&
         slots_[entity.index].generation == entity.generation;
}

}  // namespace engine

template <>
struct std::hash<engine::Entity> {
  std::size_t operator()(engine::Entity entity) const noexcept {
    return std::hash<std::uint64_t>{}((std::uint64_t{entity.generation} << 32) | entity.index);
  }
};

template <>
struct fmt::formatter<engine::Entity> : fmt::formatter<std::string> {
  auto format(engine::Entity entity, format_context& context) const {
    return fmt::formatter<std::string>::format(engine::to_string(entity), context);
  }
};
