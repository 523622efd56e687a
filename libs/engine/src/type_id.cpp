/*
 * Hands out consecutive type ids from 0, unique across threads.
 */
#include "engine/type_id.h"

#include <atomic>

namespace engine::detail {

TypeId next_type_id() {
  static std::atomic<TypeId> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine::detail
