// The diagnostics overlay driven through scripted input on a frame clock of its own.

#include "controller_ui/diagnostics_overlay.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "controller_ui/menu_frame.h"

#include "menu_test_ui.h"

namespace orvale::controller_ui::testing {
namespace {

using namespace std::chrono_literals;

// Holds what must survive from frame to frame: the placement the overlay changes, its clock and
// the press count. Calling it draws one frame at `now` and then moves the clock, so a changed
// `step` shows from the second frame after the change.
struct Overlay {
  data::DiagnosticsOverlayPlacement placement;
  std::chrono::nanoseconds now{0};
  std::chrono::nanoseconds step{16ms};
  int presses = 0;
  std::vector<data::DiagnosticsRow> rows{{"fps", "60.0"}, {"entity_count", "12"}};

  void operator()() {
    // `pressed` adds 0 or 1, so this counts the frames that reported a press.
    presses += draw_diagnostics_overlay("system", "Diagnostics", rows, placement, now).pressed;
    now += step;
  }
};

TEST(DiagnosticsOverlay, SitsAtItsOffsetsWithOneRowPerEntry) {
  MenuTestUi ui({800.0f, 600.0f});
  Overlay overlay;
  auto build = [&] { overlay(); };
  ui.frame(build, false);
  ui.frame(build, false);               // auto-sized in the second frame
  ASSERT_EQ(ui.controls().size(), 5u);  // title, two labels, two values
  EXPECT_EQ(ui.control("system/fps").shown, "fps");
  EXPECT_EQ(ui.control("system/fps/60.0").shown, "60.0");
  const RecordedControl title = ui.control("system/Diagnostics");
  // The title must end at or left of 768, which keeps 32 pixels free on the right; the next check
  // does the same for the top.
  EXPECT_LE(title.max.x, 800.0f - 32.0f);
  EXPECT_GE(title.min.y, 32.0f);
}

TEST(DiagnosticsOverlay, DraggingTheHeaderMovesItsOffsets) {
  MenuTestUi ui({800.0f, 600.0f});
  Overlay overlay;
  auto build = [&] { overlay(); };
  ui.frame(build, false);
  ui.frame(build, false);
  const ImVec2 from = ui.control("system/Diagnostics").centre();
  ui.ui().script().drag(from, {from.x + 10.0f, from.y + 5.0f}, 5);
  ui.run_script(build, false);
  // `right` is measured from the right edge, so moving 10 to the right shrinks it from 32 to 22,
  // while moving 5 down raises `top` from 32 to 37.
  EXPECT_FLOAT_EQ(overlay.placement.right, 22.0f);
  EXPECT_FLOAT_EQ(overlay.placement.top, 37.0f);
  // The drag lasts several frames but reports one press.
  EXPECT_EQ(overlay.presses, 1);
}

// A press held for `held` on the header, then released without moving.
void hold_header(MenuTestUi& ui, Overlay& overlay, std::chrono::nanoseconds held) {
  auto build = [&] { overlay(); };
  const ImVec2 at = ui.control("system/Diagnostics").centre();
  ui.ui().script().drag(at, at, 1);  // move, press, held once, release
  // For 250 ms the step is 125 ms. With the pointer frame at T, the press is seen at T+125, the
  // held frame at T+250 and the release at T+375, which is 250 ms after the press.
  overlay.step = held / 2;           // the press and the held frame
  ui.frame(build, false);            // pointer there
  ui.frame(build, false);            // press
  ui.frame(build, false);            // held
  // The clock has already moved on for the release frame, so this affects the frames after it.
  overlay.step = 16ms;
  ui.run_script(build, false);
}

TEST(DiagnosticsOverlay, AShortClickOnTheHeaderFoldsTheRowsAndALongOneDoesNot) {
  struct Case {
    std::chrono::nanoseconds held;
    bool collapsed;
  };
  // 250 ms still counts as short and 260 ms does not, which pins the limit between them with 250
  // included.
  for (const Case& c : {Case{250ms, true}, Case{260ms, false}, Case{10ms, true}}) {
    SCOPED_TRACE(c.held.count());
    MenuTestUi ui({800.0f, 600.0f});
    Overlay overlay;
    auto build = [&] { overlay(); };
    ui.frame(build, false);
    ui.frame(build, false);
    hold_header(ui, overlay, c.held);
    EXPECT_EQ(overlay.placement.collapsed, c.collapsed);
    // Draws a frame wholly in the new state before counting: the title alone when folded,
    // otherwise the title and two controls for each of two rows.
    ui.frame(build, false);
    EXPECT_EQ(ui.controls().size(), c.collapsed ? 1u : 5u);
  }
}

TEST(DiagnosticsOverlay, ASecondShortClickUnfolds) {
  MenuTestUi ui({800.0f, 600.0f});
  Overlay overlay;
  auto build = [&] { overlay(); };
  ui.frame(build, false);
  ui.frame(build, false);
  hold_header(ui, overlay, 100ms);
  hold_header(ui, overlay, 100ms);
  EXPECT_FALSE(overlay.placement.collapsed);
  // Two presses prove that both clicks arrived; without this, two lost clicks would also leave the
  // overlay unfolded.
  EXPECT_EQ(overlay.presses, 2);
}

TEST(DiagnosticsOverlay, APressOnARowAsksToComeToTheFront) {
  MenuTestUi ui({800.0f, 600.0f});
  Overlay overlay;
  auto build = [&] { overlay(); };
  ui.frame(build, false);
  ui.frame(build, false);
  ui.ui().script().click(ui.control("system/entity_count").centre());
  ui.run_script(build, false);
  EXPECT_EQ(overlay.presses, 1);
  // The press is reported, but a short click folds the overlay only on its header.
  EXPECT_FALSE(overlay.placement.collapsed);
}

// Overlays in front of the menu window in the order drawn, the launcher in front of all.
TEST(DiagnosticsOverlay, OverlaysStackInDrawingOrderBelowTheLauncher) {
  MenuTestUi ui({1280.0f, 720.0f});
  bool menu_open = true;
  MenuTab selected = MenuTab::Displays;
  ImVec2 menu_position{1100.0f, 40.0f};
  data::DiagnosticsOverlayPlacement first, second;
  auto build = [&] {
    draw_menu_frame(ui.fonts(), {menu_position, menu_open, selected}, {}, [](MenuTab) {});
    draw_diagnostics_overlay("first", "Diagnostics", {}, first, {});
    draw_diagnostics_overlay("second", "Diagnostics", {}, second, {});
  };
  ui.frame(build, false);
  ui.ui().script().click({600.0f, 400.0f});  // focuses the menu window
  ui.run_script(build, false);
  std::vector<std::string> order;
  // ImGui keeps this list in display order from back to front, so the last names are the front
  // windows. Windows not drawn in the current frame are left out.
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    if (window->Active) order.emplace_back(window->Name);
  }
  // Guards the `end() - 3` below and asks for at least one more window behind the three.
  ASSERT_GE(order.size(), 4u);
  const std::vector<std::string> last(order.end() - 3, order.end());
  EXPECT_EQ(last, (std::vector<std::string>{"##diagnostics_overlay_first",
                                            "##diagnostics_overlay_second", "ar_menu_launcher"}));
}

}  // namespace
}  // namespace orvale::controller_ui::testing
