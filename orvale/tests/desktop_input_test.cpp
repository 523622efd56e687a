// What the GNOME Wayland input injection refuses at once, before anything reaches the compositor.

#include "data/desktop_input.h"

#include <gtest/gtest.h>

#include <memory>

#include "desktop_testing/fake_monitor_source.h"

namespace orvale::testing {
namespace {

using input_hooks::HookButton;

TEST(GnomeWaylandInput, RefusesWhatMutterIsNotAskedFor) {
  auto input =
      data::make_mutter_desktop_input(std::make_unique<desktop::testing::FakeMonitorSource>());
  const struct {
    const char* name;
    input_hooks::HookEventKind event;
  } cases[] = {
      {"a key", input_hooks::KeyDown{input_hooks::NamedKey::KeyA}},
      {"a relative move", input_hooks::PointerMoveBy{4, 2}},
      {"a press posted to a window", input_hooks::ButtonDownAt{HookButton::Left, 1, 1}},
      {"a side button", input_hooks::ButtonDown{HookButton::unknown(8)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto injected = input->inject(c.event);
    ASSERT_FALSE(injected.has_value());
    EXPECT_FALSE(injected.error().message.empty());
  }
}

}  // namespace
}  // namespace orvale::testing
