#pragma once

// Component storage: one sparse set per component type. Values sit packed in a vector; a sparse
// table maps an entity index to its value's position.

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

  std::span<const Entity> entities() const { return entities_; }
  std::size_t size() const { return entities_.size(); }

  // Changes whenever an entity gains or loses this component (and so whenever values move).
  std::uint64_t version() const { return version_; }

 protected:
  std::vector<std::uint32_t> sparse_;  // entity index -> position + 1, 0 when absent
  std::vector<Entity> entities_;
  std::uint64_t version_ = 0;
};

template <class T>
class ComponentPool final : public ComponentPoolBase {
 public:
  T* get(std::uint32_t index) { return contains(index) ? &values_[sparse_[index] - 1] : nullptr; }
  const T* get(std::uint32_t index) const {
    return contains(index) ? &values_[sparse_[index] - 1] : nullptr;
  }

  // Replaces the value in place when the entity already has one.
  T& insert(Entity entity, T value) {
    if (T* existing = get(entity.index)) {
      *existing = std::move(value);
      return *existing;
    }
    if (entity.index >= sparse_.size()) sparse_.resize(entity.index + 1, 0);
    values_.push_back(std::move(value));
    entities_.push_back(entity);
    sparse_[entity.index] = static_cast<std::uint32_t>(values_.size());
    ++version_;
    return values_.back();
  }

  bool remove(std::uint32_t index) override {
    if (!contains(index)) return false;
    const std::uint32_t position = sparse_[index] - 1;
    const std::uint32_t last = static_cast<std::uint32_t>(values_.size() - 1);
    if (position != last) {
      values_[position] = std::move(values_[last]);
      entities_[position] = entities_[last];
      sparse_[entities_[position].index] = position + 1;
    }
    values_.pop_back();
    entities_.pop_back();
    sparse_[index] = 0;
    ++version_;
    return true;
  }

 private:
  std::vector<T> values_;
};

}  // namespace engine
