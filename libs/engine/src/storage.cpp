/*
 * Entities and serials sit in parallel dense arrays, while sparse_ maps an entity index to its
 * dense position plus one, with 0 for absent. Insertion and removal keep the order of the others
 * and renumber what follows.
 */
#include "engine/storage.h"

namespace engine {

void ComponentPoolBase::insert_slot(std::uint32_t position, Entity entity, std::uint64_t serial) {
  if (entity.index >= sparse_.size()) sparse_.resize(entity.index + 1, 0);
  entities_.insert(entities_.begin() + position, entity);
  serials_.insert(serials_.begin() + position, serial);
  // Inserting at position 1 of 3 entries rewrites the numbers for positions 1 to 3.
  for (std::uint32_t i = position; i < entities_.size(); ++i)
    sparse_[entities_[i].index] = i + 1;
  ++version_;
}

void ComponentPoolBase::erase_slot(std::uint32_t position) {
  sparse_[entities_[position].index] = 0;
  entities_.erase(entities_.begin() + position);
  serials_.erase(serials_.begin() + position);
  for (std::uint32_t i = position; i < entities_.size(); ++i)
    sparse_[entities_[i].index] = i + 1;
  ++version_;
}

}  // namespace engine
