/*
 * Holds the list of recognised event types against the lookup: 47 entries without repeats, with
 * known event types accepted and others refused.
 */
#include "openxr_binding/events.h"

#include <gtest/gtest.h>

#include <set>

namespace openxr_binding {
namespace {

TEST(RecognisedEvents, AreTheRegistrysEventStructuresOnce) {
  const auto types = recognised_event_types();
  EXPECT_EQ(types.size(), 47u);
  // A set drops duplicates, so equal sizes prove that no type is listed twice.
  EXPECT_EQ(std::set<std::int32_t>(types.begin(), types.end()).size(), types.size());
  for (const auto type : {XR_TYPE_EVENT_DATA_EVENTS_LOST, XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED,
                          XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING,
                          XR_TYPE_EVENT_DATA_MAIN_SESSION_VISIBILITY_CHANGED_EXTX}) {
    EXPECT_TRUE(is_recognised_event(type)) << type;
  }
  for (const auto type :
       {XR_TYPE_EVENT_DATA_BUFFER, XR_TYPE_FRAME_STATE, static_cast<XrStructureType>(1000999999)}) {
    // The generic buffer type, a structure that is no event and an arbitrary number must all be
    // refused.
    EXPECT_FALSE(is_recognised_event(type)) << type;
  }
}

}  // namespace
}  // namespace openxr_binding
