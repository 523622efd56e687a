// The menu's controls driven through scripted pointer and keyboard input.

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_scope.h"
#include "menu_test_ui.h"
#include "renderer/ui_font.h"

namespace orvale::controller_ui::testing {
namespace {

// Every test here follows the same path: a page function submits its controls anew each frame, a
// first frame records where they lie, then scripted input aimed at those places is played back.
// The page writes into local variables of the test and adds up the changed or clicked results, so
// a test can check both the value and how often it was reported. A control must have been drawn
// once before its position can be asked for.
TEST(MenuSwitch, OneClickTogglesOnceAndIdleFramesChangeNothing) {
  MenuTestUi menu;
  bool value = false;
  int changes = 0;
  auto page = [&] { changes += menu_switch("Show Recenter Hint", value).changed; };
  menu.frame(page);
  EXPECT_EQ(menu.control("Show Recenter Hint").shown, "off");
  menu.ui().script().click(menu.control("Show Recenter Hint").centre());
  menu.run_script(page);
  EXPECT_TRUE(value);
  EXPECT_EQ(changes, 1);
  // A change is reported only in the frame where it happens. If the switch kept reporting it, the
  // count would climb during these 20 frames.
  for (int i = 0; i < 20; ++i)
    menu.frame(page);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(menu.control("Show Recenter Hint").shown, "on");
}

TEST(MenuSlider, ADragChangesInEveryMovedFrameAndStaysInItsRange) {
  MenuTestUi menu;
  float value = 1.0f;
  int changes = 0;
  auto page = [&] { changes += menu_slider("Scale", value, 0.1f, 50.0f, 1, "x").changed; };
  menu.frame(page);
  const RecordedControl slider = menu.control("Scale");
  EXPECT_EQ(slider.shown, "1.0x");
  // From the grab far past the right end: ten moved frames, the last ones at the maximum.
  const ImVec2 from{slider.min.x + 10.0f, slider.centre().y};
  // Aims 2000 points to the right of the start, well beyond the slider, so the value has to stop
  // at 50 while the pointer is still moving.
  menu.ui().script().drag(from, {from.x + 2000.0f, from.y}, 10);
  float last = value;
  int moved_frames = 0;
  // Runs the script frame by frame instead of with run_script(), so the value can be compared with
  // that of the frame before.
  while (!menu.ui().script().done()) {
    menu.frame(page);
    EXPECT_GE(value, 0.1f);
    EXPECT_LE(value, 50.0f);
    moved_frames += value != last;
    last = value;
  }
  EXPECT_EQ(value, 50.0f);
  // Frames in which the value already rests at 50 add to neither count, so holding the pointer
  // past the end must not be reported as a change.
  EXPECT_EQ(changes, moved_frames);
  EXPECT_GE(changes, 1);
  EXPECT_EQ(menu.control("Scale").shown, "50.0x");
}

TEST(MenuSlider, ASuffixWithAPercentSignIsShownAsItIs) {
  MenuTestUi menu;
  float value = 25.0f;
  // ImGui formats slider text with a printf-style string, where a lone percent sign would start a
  // conversion. The suffix has to be escaped to come out as "25 %".
  menu.frame([&] { menu_slider("Opacity", value, 0.0f, 100.0f, 0, " %"); });
  EXPECT_EQ(menu.control("Opacity").shown, "25 %");
}

// Ctrl+click turns the slider into a field; what is typed is clamped, a non-number keeps the value.
TEST(MenuSlider, TypedValuesAreClampedAndNonFiniteOnesChangeNothing) {
  struct Case {
    const char* typed;
    float stored;
    bool changed;
  };
  // 1e39 is above the largest float, about 3.4e38, and still counts as a large number that is
  // clamped to 50. Only nan, which has no place in the range, leaves the value at 1. -5 is raised
  // to 0.1.
  for (const Case& c : {Case{"nan", 1.0f, false}, Case{"1e39", 50.0f, true}, Case{"-5", 0.1f, true},
                        Case{"2.5", 2.5f, true}}) {
    SCOPED_TRACE(c.typed);
    MenuTestUi menu;
    float value = 1.0f;
    int changes = 0;
    auto page = [&] { changes += menu_slider("Scale", value, 0.1f, 50.0f, 1).changed; };
    menu.frame(page);
    menu.ui().script().click(menu.control("Scale").centre(), {.ctrl = true});
    // The click has to be played out before typing, because the text field exists only after it.
    menu.run_script(page);
    menu.ui().script().type_text(c.typed);
    menu.ui().script().press_key(ImGuiKey_Enter);
    menu.run_script(page);
    // One more idle frame shows that the typed value is stored for good and not reported a second
    // time.
    menu.frame(page);
    EXPECT_EQ(value, c.stored);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_EQ(changes, c.changed ? 1 : 0);
  }
}

TEST(MenuSlider, AWholeNumberSliderClampsAndShowsItsSuffix) {
  MenuTestUi menu;
  std::uint32_t value = 30;
  menu.frame([&] { menu_slider("Frame rate", value, 15, 120, " fps"); });
  EXPECT_EQ(menu.control("Frame rate").shown, "30 fps");
  const RecordedControl slider = menu.control("Frame rate");
  // Ends 500 points left of the slider. The value is unsigned, so it must stop at 15 and not wrap
  // round to a huge number.
  menu.ui().script().drag({slider.min.x + 5.0f, slider.centre().y}, {slider.min.x - 500.0f, 0.0f},
                          4);
  menu.run_script([&] { menu_slider("Frame rate", value, 15, 120, " fps"); });
  EXPECT_EQ(value, 15u);
}

TEST(DropDown, OnlyAnotherValueIsAChange) {
  MenuTestUi menu;
  const DropDownEntry<int> entries[] = {{"Small", 1}, {"Medium", 2}, {"Large", 3}};
  int value = 2;
  int changes = 0;
  auto page = [&] {
    // The entry values are 1 to 3 in order, so value - 1 is the index of the current entry's text.
    changes += drop_down<int>("size", entries[value - 1].text, entries, value).changed;
  };
  // Opens the list, waits for it to be placed, clicks the entry, then draws once more so that the
  // closed control is recorded with the new value.
  auto choose = [&](const std::string& text) {
    menu.frame(page);
    menu.ui().script().click(menu.control("size").centre());
    menu.run_script(page);
    menu.frame(page);  // the open list is placed in the frame after it appeared
    menu.ui().script().click(menu.control(text).centre());
    menu.run_script(page);
    menu.frame(page);
  };
  choose("Medium");
  EXPECT_EQ(value, 2);
  EXPECT_EQ(changes, 0) << "the entry already selected changes nothing";
  choose("Large");
  EXPECT_EQ(value, 3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(menu.control("size").shown, "Large");
}

// Three entities with the same controls: each control has its own id and path, and input
// reaches only the one under the pointer.
TEST(MenuScope, RepeatedLabelsUnderScopesNeverShareAnId) {
  MenuTestUi menu;
  struct Entity {
    std::string name;
    float x = 0.0f;
    bool invert = false;
  };
  Entity entities[] = {{"Beach"}, {"Forest"}, {"Beach 2"}};
  auto page = [&] {
    // The scopes are named locals because each one ends when its variable is destroyed. The inner
    // one closes at the end of every round, so the entities become siblings under "scene" and are
    // not nested.
    MenuScope scene = menu_scope("scene");
    for (Entity& entity : entities) {
      MenuScope scope = menu_scope(entity.name);
      menu_slider("X", entity.x, -10.0f, 10.0f);
      menu_switch("Invert", entity.invert);
      plain_button("🖊 Edit");
    }
  };
  menu.frame(page);
  std::set<ImGuiID> ids;
  for (const RecordedControl& control : menu.controls())
    ids.insert(control.id);
  // The set drops duplicates, so equal sizes mean that no id occurs twice. The total is 9: three
  // entities with three controls each, as the scopes record none themselves.
  EXPECT_EQ(ids.size(), menu.controls().size());
  EXPECT_EQ(menu.controls().size(), 9u);
  EXPECT_EQ(menu.control("scene/Forest/Invert").label, "Invert");
  menu.ui().script().click(menu.control("scene/Forest/Invert").centre());
  menu.run_script(page);
  EXPECT_FALSE(entities[0].invert);
  EXPECT_TRUE(entities[1].invert);
  EXPECT_FALSE(entities[2].invert);
  EXPECT_EQ(menu_path(), "") << "every scope closed";
}

TEST(MenuGroup, TheFrameHasSixPointsOfMarginAroundItsContents) {
  MenuTestUi menu;
  ImVec2 group_min{}, group_max{};
  menu.frame([&] {
    menu_group([&] { label("Hotkey"); });
    // ImGui reports the rectangle of the last submitted item, so this must directly follow the
    // group, with nothing drawn in between.
    group_min = ImGui::GetItemRectMin();
    group_max = ImGui::GetItemRectMax();
  });
  const RecordedControl inner = menu.control("Hotkey");
  EXPECT_FLOAT_EQ(inner.min.x - group_min.x, 6.0f);
  EXPECT_FLOAT_EQ(inner.min.y - group_min.y, 6.0f);
  EXPECT_FLOAT_EQ(group_max.y - inner.max.y, 6.0f);
  // The right side only has a lower limit, since the frame may be wider than its label. The other
  // three margins must be exactly 6.
  EXPECT_GE(group_max.x - inner.max.x, 6.0f);
}

TEST(DisabledRegion, ADisabledButtonIgnoresClicks) {
  MenuTestUi menu;
  int clicks = 0;
  bool enabled = false;
  // The page refers to enabled by reference, so setting it to true later enables the very same
  // button without a new page.
  auto page = [&] { disabled_region(enabled, [&] { clicks += plain_button("Apply").clicked; }); };
  menu.frame(page);
  menu.ui().script().click(menu.control("Apply").centre());
  menu.run_script(page);
  EXPECT_EQ(clicks, 0);
  enabled = true;
  menu.ui().script().click(menu.control("Apply").centre());
  menu.run_script(page);
  EXPECT_EQ(clicks, 1);
}

TEST(TextField, TextLongerThanTheStringGrowsIt) {
  MenuTestUi menu;
  std::string name;
  int changes = 0;
  auto page = [&] { changes += text_field("Enter Layout Setup Name", name).changed; };
  menu.frame(page);
  menu.ui().script().click(menu.control("Enter Layout Setup Name").centre());
  menu.run_script(page);
  // Starts from an empty string and types 200 letters, a space and a multi-byte symbol. The string
  // must grow during input, and the symbol at the end would be lost or cut if the length were
  // limited.
  const std::string typed(200, 'w');
  menu.ui().script().type_text(typed + " ⚙");
  menu.run_script(page);
  EXPECT_EQ(name, typed + " ⚙");
  EXPECT_EQ(changes, 1);
}

TEST(UiFonts, FiveSizesEachWithTheMenuPictographs) {
  MenuTestUi menu;
  const UiFonts& fonts = menu.fonts();
  const std::pair<ImFont*, float> expected[] = {{fonts.tiny, 10.0f},
                                                {fonts.small, 12.0f},
                                                {fonts.body, 16.0f},
                                                {fonts.launcher, 18.0f},
                                                {fonts.heading, 20.0f}};
  for (auto [font, size] : expected) {
    // Stops the test here if a font is missing, because the next lines read through the pointer.
    ASSERT_NE(font, nullptr) << size;
    EXPECT_EQ(font->FontSize, size);
    for (const char* text :
         {"💻 Displays", "👓 Glasses", "⌨ Key Bindings", "ℹ Advanced", "🚪 Exit", "⚙", "🖊 Edit"}) {
      // Checks the text as ui_text returns it, decoding one UTF-8 character at a time. The step
      // forward is the number of bytes that character took.
      const std::string shown = renderer::ui_text(text);
      const char* at = shown.c_str();
      while (*at != 0) {
        unsigned int cp = 0;
        at += ImTextCharFromUtf8(&cp, at, nullptr);
        // The lookup without fallback returns null for a glyph the font lacks. The ordinary lookup
        // would return the replacement glyph and hide the gap.
        EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(cp)), nullptr)
            << text << " U+" << std::hex << cp << " at " << size << " px";
      }
    }
  }
}

}  // namespace
}  // namespace orvale::controller_ui::testing
