#pragma once

// The capture targets the user picked. No call of the bridge picks one, so the list stays
// empty and dropping a target by id only ever finds nothing to drop.

#include <cstdint>
#include <mutex>
#include <set>

#include "brisel/object.h"
#include "native_wire/functions.h"

namespace brisel {

class CaptureTargetService final : public Object {
 public:
  CaptureTargetService() : Object(tarn::native::opaque::CaptureTargetService::name) {}

  void dispose_target(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    picked_.erase(id);
  }

 private:
  std::mutex mutex_;
  std::set<std::uint32_t> picked_;
};

template <>
struct ObjectFor<tarn::native::opaque::CaptureTargetService> {
  using type = CaptureTargetService;
};

}  // namespace brisel
