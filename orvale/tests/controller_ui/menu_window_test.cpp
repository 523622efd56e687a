// The launcher and the centre menu window: sections, geometry, closing, Exit.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "controller_ui/menu_frame.h"
#include "controller_ui/menu_window.h"
#include "menu_test_ui.h"

namespace orvale::controller_ui::testing {
namespace {

std::vector<std::string_view> labels(std::span<const MenuSection> sections) {
  std::vector<std::string_view> out;
  for (const MenuSection& section : sections)
    out.push_back(section.label);
  return out;
}

TEST(SectionList, ListsTheConditionalSectionsLastInTheirOrder) {
  using V = std::vector<std::string_view>;
  struct Case {
    SectionConditions conditions;
    V expected;
  };
  const V always{"💻 Displays", "👓 Glasses", "⌨ Key Bindings", "ℹ Advanced"};
  auto with = [&](V tail) {
    V all = always;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  for (const Case& c :
       {Case{{}, always}, Case{{.scene_entity_exists = true}, with({"Scene"})},
        Case{{.passthrough_mode = true, .hand_tracking = true},
             with({"Passthrough", "Hand Tracking"})},
        Case{{true, true, true}, with({"Scene", "Passthrough", "Hand Tracking"})}}) {
    EXPECT_EQ(labels(build_section_list(c.conditions)), c.expected);
  }
}

TEST(SectionList, ASectionNoLongerListedFallsBackToDisplays) {
  MenuTab selected = MenuTab::Scene;
  keep_selection_listed(selected, build_section_list({.scene_entity_exists = true}));
  EXPECT_EQ(selected, MenuTab::Scene);
  keep_selection_listed(selected, build_section_list({}));
  EXPECT_EQ(selected, MenuTab::Displays);
}

// The menu as app_menu draws it, with its state as plain fields (the fonts the fixture installed).
struct Menu {
  ImVec2 menu_position{50.0f, 50.0f};
  bool menu_open = false;
  MenuTab selected = MenuTab::Displays;
  SectionConditions conditions;
  int saves = 0;
  int exits = 0;
  std::vector<MenuTab> pages_drawn;

  void operator()() {
    pages_drawn.clear();
    MenuFrameOutcome outcome = draw_menu_frame(menu_fonts(), {menu_position, menu_open, selected},
                                               conditions, [&](MenuTab tab) {
                                                 pages_drawn.push_back(tab);
                                                 label("page body");
                                               });
    saves += outcome.menu_position_changed;
    exits += outcome.exit_clicked;
  }
};

ImGuiWindow* window_named(const char* name) {
  return ImGui::FindWindowByName(name);
}

void expect_menu_window(ImVec2 position, ImVec2 size) {
  ImGuiWindow* window = window_named("Orvale Controls###orvale_center_menu");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Pos.x, position.x);
  EXPECT_EQ(window->Pos.y, position.y);
  EXPECT_EQ(window->Size.x, size.x);
  EXPECT_EQ(window->Size.y, size.y);
}

const ImVec2 screen{1920.0f, 1080.0f};

TEST(MenuLauncher, AClickOpensTheCentredWindowOnDisplaysAndASecondClosesIt) {
  MenuTestUi ui(screen);
  Menu menu;
  auto build = [&] { menu(); };
  ui.frame(build, false);
  const RecordedControl gear = ui.control("⚙");
  EXPECT_EQ(gear.min.x, 50.0f);
  EXPECT_EQ(gear.min.y, 50.0f);
  EXPECT_GE(gear.max.x - gear.min.x, 40.0f);
  EXPECT_GE(gear.max.y - gear.min.y, 40.0f);
  ui.ui().script().click(gear.centre());
  ui.run_script(build, false);
  ASSERT_TRUE(menu.menu_open);
  expect_menu_window({490.0f, 200.0f}, {940.0f, 680.0f});
  EXPECT_EQ(menu.pages_drawn, std::vector{MenuTab::Displays});
  EXPECT_EQ(ui.control("Display Layout & Controls").kind, ControlKind::Label);
  EXPECT_EQ(menu.saves, 0);
  ui.ui().script().click(gear.centre());
  ui.run_script(build, false);
  EXPECT_FALSE(menu.menu_open);
}

TEST(MenuLauncher, ADragMovesItInEveryFrameAndIsNoClick) {
  MenuTestUi ui(screen);
  Menu menu;
  auto build = [&] { menu(); };
  ui.frame(build, false);
  const ImVec2 from = ui.control("⚙").centre();
  ui.ui().script().drag(from, {from.x + 120.0f, from.y + 80.0f}, 10);
  ui.run_script(build, false);
  EXPECT_EQ(menu.menu_position.x, 170.0f);
  EXPECT_EQ(menu.menu_position.y, 130.0f);
  EXPECT_EQ(menu.saves, 10) << "one save per moved frame";
  EXPECT_FALSE(menu.menu_open);
  for (int i = 0; i < 10; ++i)
    ui.frame(build, false);
  EXPECT_EQ(menu.saves, 10) << "idle frames save nothing";
  EXPECT_EQ(ui.control("⚙").min.x, 170.0f);
}

TEST(MenuLauncher, APositionOffTheScreenIsBroughtInsideAndWrittenBack) {
  MenuTestUi ui(screen);
  Menu menu;
  menu.menu_position = {-5000.0f, 99999.0f};
  ui.frame([&] { menu(); }, false);
  EXPECT_EQ(menu.saves, 1);
  EXPECT_EQ(menu.menu_position.x, 0.0f);
  EXPECT_EQ(menu.menu_position.y, screen.y - 40.0f);
  const RecordedControl gear = ui.control("⚙");
  EXPECT_GE(gear.min.x, 0.0f);
  EXPECT_LE(gear.max.y, screen.y);
}

TEST(MenuLauncher, ItStaysInFrontOfTheOpenWindow) {
  MenuTestUi ui(screen);
  Menu menu;
  menu.menu_open = true;
  menu.menu_position = {600.0f, 300.0f};  // over the window
  auto build = [&] { menu(); };
  ui.frame(build, false);
  ui.ui().script().click({700.0f, 500.0f});  // focuses the window
  ui.run_script(build, false);
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  ASSERT_FALSE(g.Windows.empty());
  EXPECT_EQ(std::string(g.Windows.back()->Name), "ar_menu_launcher");
  ui.ui().script().click(ui.control("⚙").centre());
  ui.run_script(build, false);
  EXPECT_FALSE(menu.menu_open) << "the gear over the window still takes the click";
}

TEST(MenuWindow, SectionsSelectAtOnceAndSurviveClosing) {
  MenuTestUi ui(screen);
  Menu menu;
  menu.menu_open = true;
  menu.conditions.scene_entity_exists = true;
  auto build = [&] { menu(); };
  ui.frame(build, false);
  ui.ui().script().click(ui.control("Scene").centre());
  ui.run_script(build, false);
  EXPECT_EQ(menu.selected, MenuTab::Scene);
  EXPECT_EQ(menu.pages_drawn, std::vector{MenuTab::Scene});
  EXPECT_EQ(ui.control("Immersive Scene Settings").kind, ControlKind::Label);
  // The close button: the title bar's right end.
  ImGuiWindow* window = window_named("Orvale Controls###orvale_center_menu");
  ASSERT_NE(window, nullptr);
  const ImGuiStyle& style = ImGui::GetStyle();
  const float button = ImGui::GetFontSize();
  const ImRect title = window->TitleBarRect();
  ui.ui().script().click({title.Max.x - style.FramePadding.x - button / 2, title.GetCenter().y});
  ui.run_script(build, false);
  EXPECT_FALSE(menu.menu_open);
  menu.menu_open = true;
  ui.frame(build, false);
  EXPECT_EQ(menu.pages_drawn, std::vector{MenuTab::Scene});
  // The last scene entity goes: Displays in the same frame.
  menu.conditions.scene_entity_exists = false;
  ui.frame(build, false);
  EXPECT_EQ(menu.pages_drawn, std::vector{MenuTab::Displays});
}

TEST(MenuWindow, ItCannotBeMadeSmallerThanItsMinimumAndStaysInPlace) {
  MenuTestUi ui(screen);
  Menu menu;
  menu.menu_open = true;
  auto build = [&] { menu(); };
  ui.frame(build, false);
  const ImVec2 corner{490.0f + 940.0f - 3.0f, 200.0f + 680.0f - 3.0f};  // resize grip
  ui.ui().script().drag(corner, {corner.x - 300.0f, corner.y - 300.0f}, 6);
  ui.run_script(build, false);
  ui.frame(build, false);
  expect_menu_window({490.0f, 200.0f}, {940.0f, 520.0f});
}

TEST(MenuWindow, ExitIsReportedOnce) {
  MenuTestUi ui(screen);
  Menu menu;
  menu.menu_open = true;
  auto build = [&] { menu(); };
  ui.frame(build, false);
  ui.ui().script().click(ui.control("🚪 Exit").centre());
  ui.run_script(build, false);
  EXPECT_EQ(menu.exits, 1);
}

}  // namespace
}  // namespace orvale::controller_ui::testing
