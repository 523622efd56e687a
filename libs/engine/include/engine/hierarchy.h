#pragma once

// Parent and children. Both components are kept by the world: `World::set_parent`,
// `remove_parent` and the matching commands change them, and despawning an entity despawns its
// descendants. Children keep the order in which they were added.

#include <span>
#include <vector>

#include "engine/entity.h"

namespace engine {

class World;

class Parent {
 public:
  Entity get() const { return parent_; }

 private:
  friend class World;
  explicit Parent(Entity parent) : parent_(parent) {}
  Entity parent_;
};

class Children {
 public:
  std::span<const Entity> get() const { return children_; }
  auto begin() const { return children_.begin(); }
  auto end() const { return children_.end(); }
  std::size_t size() const { return children_.size(); }
  Entity operator[](std::size_t i) const { return children_[i]; }

 private:
  friend class World;
  Children() = default;
  std::vector<Entity> children_;
};

}  // namespace engine
