/*
 * A parent link is stored on both sides, as Parent on the child and as an entry in the parent's
 * Children, and these functions change the two together. A Children list that becomes empty is
 * removed, and despawning an entity takes its whole subtree along.
 */
#include "engine/hierarchy.h"

#include <algorithm>

#include "engine/commands.h"
#include "engine/world.h"

namespace engine {

bool World::despawn(Entity entity) {
  if (!is_alive(entity)) return false;
  // Only the root needs detaching: its parent lives on and would still list it, while links inside
  // the subtree go with their entities.
  if (const Parent* parent = get<Parent>(entity)) detach(entity, parent->get());
  std::vector<Entity> pending{entity};
  while (!pending.empty()) {
    const Entity next = pending.back();
    pending.pop_back();
    if (const Children* children = get<Children>(next)) {
      // Copied before despawn_one(next) runs, and in reverse, so children 1, 2, 3 are despawned in
      // that order, each followed by its own subtree.
      pending.insert(pending.end(), children->children_.rbegin(), children->children_.rend());
    }
    despawn_one(next);
  }
  if (has_component_rules_) apply_deferred();
  return true;
}

bool World::set_parent(Entity child, Entity parent) {
  if (!is_alive(child) || !is_alive(parent) || child == parent) return false;
  // Meeting child on the way up means the link would close a loop, as when A is the parent of B
  // and is now to go under B.
  for (const Parent* above = get<Parent>(parent); above; above = get<Parent>(above->get())) {
    if (above->get() == child) return false;
  }
  if (const Parent* current = get<Parent>(child)) {
    if (current->get() == parent) return true;
    detach(child, current->get());
  }
  put(child, Parent(parent));
  Children* children = pool<Children>().get(parent.index);
  if (!children) children = &put(parent, Children());
  children->children_.push_back(child);
  return true;
}

bool World::remove_parent(Entity child) {
  const Parent* parent = get<Parent>(child);
  if (!parent) return false;
  detach(child, parent->get());
  return true;
}

void World::detach(Entity child, Entity parent) {
  pool<Parent>().remove(child.index);
  Children* children = get<Children>(parent);
  if (!children) return;
  std::erase(children->children_, child);
  if (children->children_.empty()) pool<Children>().remove(parent.index);
}

}  // namespace engine
