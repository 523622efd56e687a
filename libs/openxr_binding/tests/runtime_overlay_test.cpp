// The overlay through the loader against the test runtime. Without the OpenXR core validation
// layer: it checks each structure's chain against that structure's own extensions and so refuses
// every structure chained behind the graphics binding (KhronosGroup/OpenXR-SDK-Source#264).

#include <gtest/gtest.h>

#include "xr_engine.h"

namespace openxr_binding {
namespace {

using testing::frame_states;
using testing::XrEngine;

TEST(RuntimeEngine, AnOverlaySessionHasOneOverlayStructureWhateverTheFrames) {
  XrEngine xr(R"({"view_width": 64, "view_height": 48,
                  "steps": [{"frame": 50, "session_state": "LOSS_PENDING"}]})",
              OxrExtensionSet::of({"XR_EXTX_overlay"}));
  frame_states(xr, 100);
  ASSERT_EQ(xr.runtime.call_count("xrCreateSession"), 2u) << "a second session after the loss";
  EXPECT_EQ(xr.runtime.overlay_structs(), 2u) << "one structure at each creation";
  EXPECT_EQ(xr.app.world().get_main_thread_resource_mut<OxrSessionCreateNextChain>()->size(), 1u);

  ASSERT_EQ(xr.runtime.apply_step(
                R"({"event": "MAIN_SESSION_VISIBILITY_CHANGED", "visible": 2, "flags": 1})"),
            0);
  ASSERT_EQ(xr.runtime.apply_step(R"({"event": "EVENTS_LOST"})"), 0);
  const auto& messages = xr.app.world().resource<engine::Messages<OxrOverlaySessionMessage>>();
  const std::uint64_t before = messages.size();
  frame_states(xr, 1);
  std::uint64_t cursor = 0;
  std::vector<std::pair<bool, std::uint64_t>> seen;
  for (const auto& message : messages.read(cursor))
    seen.emplace_back(message.visible, message.flags);
  EXPECT_EQ(seen.size(), before + 1);
  EXPECT_EQ(seen.back(), (std::pair<bool, std::uint64_t>{true, 1}));
}

TEST(RuntimeEngine, WithoutTheOverlayExtensionNoStructureIsChained) {
  XrEngine xr(R"({"view_width": 64, "view_height": 48})");
  frame_states(xr, 5);
  EXPECT_EQ(xr.runtime.overlay_structs(), 0u);
  EXPECT_EQ(xr.app.world().get_main_thread_resource_mut<OxrSessionCreateNextChain>()->size(), 0u);
}

}  // namespace
}  // namespace openxr_binding
