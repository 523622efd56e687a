#pragma once

// The runtime's event queue, drained once per frame: each event of a recognised structure type
// is handed on as a view into the one poll buffer, valid while the callback runs.

#include <cstdint>
#include <functional>
#include <span>

#include "openxr_binding/instance.h"

namespace openxr_binding {

// The event structure types handed on (the registry's event structures); others are dropped.
std::span<const std::int32_t> recognised_event_types();
bool is_recognised_event(XrStructureType type);

struct OxrEvent {
  XrStructureType type;
  const XrEventDataBuffer* data;

  template <class T>
  const T& as() const {
    return *reinterpret_cast<const T*>(data);
  }
};

// Polls until the queue is empty, calling `handle` for every recognised event in order; the
// failing result of xrPollEvent otherwise.
std::expected<void, XrResult> drain_events(const OxrInstance& instance,
                                           const std::function<void(const OxrEvent&)>& handle);

}  // namespace openxr_binding
