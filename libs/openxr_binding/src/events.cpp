/*
 * Empties the runtime's event queue and hands the events whose type is in a fixed table to a
 * callback, skipping the rest.
 */
#include "openxr_binding/events.h"

#include <algorithm>
#include <array>

namespace openxr_binding {
namespace {

// The size must match the number of entries: a larger one would fill up with zeros, and type 0
// would count as recognised.
constexpr std::array<std::int32_t, 47> event_types{
    XR_TYPE_EVENT_DATA_EVENTS_LOST, XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING,
    XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED, XR_TYPE_EVENT_DATA_REFERENCE_SPACE_CHANGE_PENDING,
    XR_TYPE_EVENT_DATA_INTERACTION_PROFILE_CHANGED, XR_TYPE_EVENT_DATA_PERF_SETTINGS_EXT,
    XR_TYPE_EVENT_DATA_VISIBILITY_MASK_CHANGED_KHR,
    XR_TYPE_EVENT_DATA_MAIN_SESSION_VISIBILITY_CHANGED_EXTX,
    // Extension events by number: newer registries than the headers here define some of them.
    1000101000, 1000103001, 1000113005, 1000113006, 1000118030, 1000124001, 1000139001, 1000156103,
    1000156104, 1000158106, 1000158107, 1000169002, 1000198001, 1000219014, 1000219015, 1000219016,
    1000219017, 1000219018, 1000238001, 1000247007, 1000247008, 1000259002, 1000259004, 1000282000,
    1000290002, 1000301002, 1000389011, 1000389012, 1000470000, 1000472000, 1000472001, 1000571020,
    1000571021, 1000571022, 1000571023, 1000571024, 1000571025, 1000571026, 1000740015};

static_assert(XR_TYPE_EVENT_DATA_EVENTS_LOST == 49 &&
              XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED == 18);
static_assert(XR_TYPE_EVENT_DATA_MAIN_SESSION_VISIBILITY_CHANGED_EXTX == 1000033003);

}  // namespace

std::span<const std::int32_t> recognised_event_types() {
  return event_types;
}

bool is_recognised_event(XrStructureType type) {
  return std::ranges::find(event_types, static_cast<std::int32_t>(type)) != event_types.end();
}

std::expected<void, XrResult> drain_events(const OxrInstance& instance,
                                           const std::function<void(const OxrEvent&)>& handle) {
  const auto& fp = instance.instance->fp();
  XrEventDataBuffer buffer;
  for (;;) {
    // Each poll overwrites the header with the event's own type, so it has to be set again before
    // the next one.
    buffer.type = XR_TYPE_EVENT_DATA_BUFFER;
    buffer.next = nullptr;
    const XrResult r = fp.poll_event(instance.instance->handle(), &buffer);
    if (XR_FAILED(r)) return std::unexpected(r);
    // An empty queue is a success code, so XR_FAILED does not catch it. Events handled before a
    // failure stay handled.
    if (r == XR_EVENT_UNAVAILABLE) return {};
    // The event points at this buffer, which the next poll overwrites, so a handler must copy what
    // it wants to keep.
    if (is_recognised_event(buffer.type)) handle(OxrEvent{buffer.type, &buffer});
  }
}

}  // namespace openxr_binding
