#pragma once

// Component storage: one sparse set per component type. Values sit packed in a vector in the
// order their entities were spawned (so queries walk them in spawn order, mostly as contiguous
// runs); a sparse table maps an entity index to its value's position. Adding a component to an
// entity spawned long ago, or removing one, moves the values after it.

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/entity.h"

namespace engine {

class ComponentPoolBase {
 public:
  virtual ~ComponentPoolBase() = default;

  bool contains(std::uint32_t index) const { return index < sparse_.size() && sparse_[index] != 0; }
  // False when the entity has no such component.
  virtual bool remove(std::uint32_t index) = 0;

  // The entities with this component, in spawn order.
  std::span<const Entity> entities() const { return entities_; }
  std::size_t size() const { return entities_.size(); }

  // Changes whenever an entity gains or loses this component (and so whenever values move).
  std::uint64_t version() const { return version_; }

 protected:
  // Where the value of an entity spawned as `serial` belongs.
  std::uint32_t position_for(std::uint64_t serial) const {
    if (serials_.empty() || serials_.back() < serial) {
      return static_cast<std::uint32_t>(serials_.size());
    }
    return static_cast<std::uint32_t>(std::ranges::upper_bound(serials_, serial) -
                                      serials_.begin());
  }
  void insert_slot(std::uint32_t position, Entity entity, std::uint64_t serial);
  void erase_slot(std::uint32_t position);

  std::vector<std::uint32_t> sparse_;  // entity index -> position + 1, 0 when absent
  std::vector<Entity> entities_;
  std::vector<std::uint64_t> serials_;  // spawn serials, ascending
  std::uint64_t version_ = 0;
};

template <class T>
class ComponentPool final : public ComponentPoolBase {
 public:
  T* get(std::uint32_t index) { return contains(index) ? &values_[sparse_[index] - 1] : nullptr; }
  const T* get(std::uint32_t index) const {
    return contains(index) ? &values_[sparse_[index] - 1] : nullptr;
  }

  // Replaces the value in place when the entity already has one. `serial` is the entity's
  // spawn serial.
  T& insert(Entity entity, std::uint64_t serial, T value) {
    if (T* existing = get(entity.index)) {
      *existing = std::move(value);
      return *existing;
    }
    const std::uint32_t position = position_for(serial);
    values_.insert(values_.begin() + position, std::move(value));
    insert_slot(position, entity, serial);
    return values_[position];
  }

  bool remove(std::uint32_t index) override {
    if (!contains(index)) return false;
    const std::uint32_t position = sparse_[index] - 1;
    values_.erase(values_.begin() + position);
    erase_slot(position);
    return true;
  }

 private:
  std::vector<T> values_;
};

}  // namespace engine
