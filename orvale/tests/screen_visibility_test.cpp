// Whether a panel is in view and whether the recenter hint shows, from the panels' visibility.

#include <gtest/gtest.h>

#include <vector>

#include "persistent_resources/load_or_reset.h"
#include "platform_testing/temp_dir.h"
#include "plugins/glasses_manager/screen_visibility.h"

namespace orvale::plugins::glasses_manager {
namespace {

// Runs the visibility system for one frame per case and compares two flags of the app state. One
// visible panel is enough for "in view"; the hint needs at least one panel, none of them visible,
// and the setting switched on. Each case gets a fresh app, so no entity is carried over.
TEST(TrackScreenVisibility, Cases) {
  const struct {
    const char* name;
    std::vector<bool> panels;  // each panel's view visibility
    bool hint_setting;
    bool in_view;
    bool hint;
  } cases[] = {
      {"no panel", {}, true, false, false},
      {"one of two in view", {false, true}, true, true, false},
      {"none in view", {false, false}, true, false, true},
      {"none in view, hint switched off", {false}, false, false, false},
  };
  const platform::testing::TempDir dir{"orvale-visibility-test"};
  for (const auto& c : cases) {
    engine::App app;
    persistent_resources::AppSettings settings;
    settings.should_show_recenter_hint = c.hint_setting;
    // The case's name goes in as the storage name, and the names differ, so no case picks up
    // another's hint setting.
    app.insert_resource(
        persistent_resources::load_persistent_or_reset(dir.path(), c.name, settings));
    // Both flags start as the opposite of what is expected, so a system that wrote nothing would
    // fail each case.
    app.insert_resource(
        data::AppState{.show_recenter_hint = !c.hint, .panels_in_view = !c.in_view});
    for (bool visible : c.panels)
      app.world().spawn(data::GpuVideoRenderer{}, engine::ViewVisibility{visible});
    // Visible but without the renderer component: if it were counted, "none in view" would come
    // out as in view.
    app.world().spawn(engine::ViewVisibility{true});  // not a panel
    app.add_systems(engine::Update, engine::fn<track_screen_visibility>);
    app.update();
    const auto& state = app.world().resource<data::AppState>();
    EXPECT_EQ(state.panels_in_view, c.in_view) << c.name;
    EXPECT_EQ(state.show_recenter_hint, c.hint) << c.name;
  }
}

}  // namespace
}  // namespace orvale::plugins::glasses_manager
