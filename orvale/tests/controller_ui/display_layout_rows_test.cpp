// The display page's size, add/remove and layout-save rows in the running menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>

#include "controller_ui/display_page_app.h"
#include "output_text.h"
#include "platform_testing/child_process.h"
#include "plugins/rendering_window_manager/display_layout_rows.h"

namespace orvale::controller_ui {
namespace {

using namespace std::chrono_literals;
using orvale::testing::count_of;
using Setups = Persisted<common_kvo::OrvaleDisplaySetup>;

// The whole text must be the number: spaces on either side, a thousands comma or a second sign
// reject it, while one leading plus and an exponent are accepted. "1e39" is a valid number but
// exceeds the largest float, about 3.4e38, so it is refused like "inf".
TEST(DisplaySizeText, OnlyAWholeFinitePositiveNumberIsASize) {
  const struct {
    std::string_view text;
    std::optional<float> size;
  } cases[] = {
      {"1920", 1920.0f}, {"1080.5", 1080.5f}, {"+1920", 1920.0f}, {"1e3", 1000.0f}, {" 1920", {}},
      {"1920 ", {}},     {"1,920", {}},       {"abc", {}},        {"", {}},         {"+", {}},
      {"++5", {}},       {"inf", {}},         {"INFINITY", {}},   {"nan", {}},      {"0", {}},
      {"-5", {}},        {"+-5", {}},         {"1e39", {}},       {"1366x768", {}},
  };
  // Compares optionals, so a refused text must give no value at all; a zero would not match.
  for (const auto& [text, size] : cases)
    EXPECT_EQ(parse_display_size(text), size) << text;
}

// "Custom" has the last index, 8, although the drop-down shows it first. It also has a size of its
// own, which refills the text fields when it is chosen.
TEST(DisplaySizeText, TheListsLabelsAndSizes) {
  EXPECT_EQ(display_size_label(8), "Custom");
  EXPECT_EQ(display_size_label(3), "1366x768");
  EXPECT_EQ(display_size_of(8).width, 1920u);
  EXPECT_EQ(display_size_of(7).height, 600u);
}

// Adds panels, size choice and a look into the saved layouts to the running Displays page. Clicks
// go through the menu, while the texts are set straight in the UI state.
class LayoutRowsApp : public testing::DisplayPageApp {
 protected:
  Setups& setups() { return app.world().resource_mut<Setups>(); }
  // Lies under the fixture's temporary home, so a test may overwrite or damage it freely.
  std::filesystem::path setups_file() const {
    return orvale::testing::storage_under(home.path()) / "orvale_display_setups.json";
  }
  engine::Entity spawn_panel(std::string name, float x) {
    // The panel gets no material, so a saved layout takes its corner radius from the default
    // unless a test adds one.
    return app.world().spawn(
        engine::Transform::from_xyz(x, 0.0f, -2.0f),
        data::VideoRendererInfo{.rendering_window = {.name = std::move(name)}, .curvature = 0.5f});
  }
  // Opens the size list and clicks the entry `text`; the entries it listed, in order.
  std::vector<std::string> choose_size(std::string_view text) {
    menu->click("display_size");
    std::vector<std::string> listed;
    std::optional<ImVec2> at;
    // Reads the controls recorded once the click has opened the list; their order is the order on
    // screen.
    for (const RecordedControl& control : menu->controls()) {
      if (control.kind != ControlKind::DropDownEntry) continue;
      listed.push_back(control.label);
      // Near the entry's lower edge: reopened, the list's first entry overlaps the list's own
      // box, which takes a press there.
      if (control.label == text) at = ImVec2{control.centre().x, control.max.y - 3.0f};
    }
    EXPECT_TRUE(at) << text;
    // The expectation above doesn't end the function, so an unknown entry must return here before
    // its empty position is used as a pointer.
    if (!at) return listed;
    // Three frames: the pointer arrives, presses and releases. The list has to see the pointer
    // over the entry before the button goes down.
    for (bool pressed : {false, true, false}) {
      menu->script().push({.pointer = at, .pressed = pressed});
      menu->frame();
    }
    return listed;
  }
  std::string click_add(std::string width, std::string height) {
    state().add_display_width = std::move(width);
    state().add_display_height = std::move(height);
    return click("➕ Add Display");
  }
  // The layouts in the file as Python reads them: "name:count" each, sorted by name.
  std::string layouts_in_file() {
    // A separate JSON reader proves that the file is valid JSON and not merely readable by the
    // code that wrote it. Broken JSON or a missing "setups" key makes Python exit with an error,
    // which the exit code check reports.
    platform::testing::ChildProcess python(
        "/usr/bin/python3", {"-c",
                             "import json,sys\n"
                             "setups=json.load(open(sys.argv[1]))['setups']\n"
                             "print(','.join(f'{n}:{len(s)}' for n,s in sorted(setups.items())))",
                             setups_file().string()});
    std::string line = python.read_line();
    EXPECT_EQ(python.wait_for_exit(10s), 0);
    return line;
  }
};

TEST_F(LayoutRowsApp, AddDisplaySendsTheTypedSizeAndRemoveAllItsMessage) {
  EXPECT_EQ(menu->control("add_display_width").shown, "1920");
  EXPECT_EQ(menu->control("add_display_height").shown, "1080");
  EXPECT_EQ(menu->control("display_size").shown, "Custom");

  const std::string out = click_add("1920", "1080.5");
  // The printed size drops the empty fraction of 1920, while the message to the host keeps it as
  // 1920.0.
  EXPECT_EQ(count_of(out, "Adding display: 1920x1080.5\n"), 1u) << out;
  EXPECT_EQ(state().add_display_width, "1920") << "the texts stay";
  click_add("+1e3", "768");
  click("🗑 Remove All");
  // `next_lines` waits for the connection only now, after all three clicks, and the messages must
  // still come in click order. "+1e3" arrives as the number 1000.0, not as typed.
  EXPECT_EQ(next_lines(3), (std::vector<std::string>{R"({"AddDisplay":[1920.0,1080.5]})",
                                                     R"({"AddDisplay":[1000.0,768.0]})",
                                                     R"("RemoveAllDisplays")"}));
}

TEST_F(LayoutRowsApp, ASizeThatIsNoFinitePositiveNumberShowsOnePopupAndSendsNothing) {
  const struct {
    std::string width, height, popup;
  } cases[] = {
      {"abc", "x", "Invalid width"},      {"1920", "", "Invalid height"},
      {" 1920", "1080", "Invalid width"}, {"1,920", "1080", "Invalid width"},
      {"inf", "1080", "Invalid width"},   {"nan", "1080", "Invalid width"},
      {"0", "1080", "Invalid width"},     {"-5", "1080", "Invalid width"},
      {"1920", "-5", "Invalid height"},   {"1920", "inf", "Invalid height"},
  };
  // With both texts wrong, as in "abc" and "x", the width is reported and the height is not.
  for (const auto& [width, height, popup] : cases) {
    const std::string out = click_add(width, height);
    // The first count takes popups with any title and the second the expected one; together they
    // rule out an extra popup with another title.
    EXPECT_EQ(count_of(out, "Queueing popup: "), 1u) << width << " x " << height << ": " << out;
    EXPECT_EQ(count_of(out, "Queueing popup: " + popup + "\n"), 1u) << width << " x " << height;
    EXPECT_EQ(count_of(out, "Adding display"), 0u) << out;
  }
  // Acts as a marker: it is sent last, so reading it first proves that none of the refused sizes
  // produced a message.
  click("🗑 Remove All");
  EXPECT_EQ(next_lines(1), std::vector<std::string>{R"("RemoveAllDisplays")"})
      << "nothing went before it";
}

TEST_F(LayoutRowsApp, AChosenSizeFillsTheTextsAndHidesTheFieldsFromTheNextFrame) {
  EXPECT_EQ(choose_size("1366x768"),
            (std::vector<std::string>{"Custom", "1920x1080", "1600x900", "1440x900", "1366x768",
                                      "1280x800", "1280x720", "1024x768", "800x600"}));
  EXPECT_EQ(state().add_display_width, "1366");
  EXPECT_EQ(state().add_display_height, "768");
  EXPECT_EQ(state().add_display_size, 3);
  // The choice fills the texts at once, but the fields were already drawn in that frame; they are
  // gone from the next one.
  menu->frame();
  EXPECT_EQ(menu->find("add_display_width"), nullptr);
  EXPECT_EQ(menu->find("add_display_height"), nullptr);
  EXPECT_EQ(menu->control("display_size").shown, "1366x768");
  // Going back to "Custom" puts in its own 1920 and 1080; the 1366 and 768 chosen before are not
  // kept.
  choose_size("Custom");
  EXPECT_EQ(state().add_display_size, 8);
  EXPECT_EQ(state().add_display_width, "1920");
  menu->frame();
  EXPECT_EQ(menu->control("add_display_width").shown, "1920");
  EXPECT_EQ(menu->control("add_display_height").shown, "1080");
}

TEST_F(LayoutRowsApp, SaveUnderOneNameTwiceKeepsOneLayoutWithTheSecondArrangement) {
  const engine::Entity left = spawn_panel("DP-1", -1.0f);
  const engine::Entity right = spawn_panel("DP-2", 1.0f);
  GpuPanelMaterial rounded;
  rounded.params.corner_radius = 0.04f;
  // Only the right panel gets a material, so one save covers both sources of the radius: the
  // material's 0.04 and the default.
  app.world().insert(
      right,
      engine::MeshMaterial3d<GpuPanelMaterial>{
          app.world().resource_mut<engine::Assets<GpuPanelMaterial>>().add(std::move(rounded))});
  state().display_setup_name = "Desk";
  menu->frame();
  click("Save");
  // Moves one panel between the saves. Appending would leave four entries under "Desk" and keeping
  // the first save would leave y at 0; replacing gives two entries and y 0.5.
  app.world().get<engine::Transform>(left)->translation.y = 0.5f;
  click("Save");
  EXPECT_EQ(layouts_in_file(), "Desk:2");
  const auto& desk = setups().get().setups.at("Desk");
  ASSERT_EQ(desk.size(), 2u);
  // Looks panels up by name, so the test doesn't depend on their order in the layout.
  const auto stored_left = std::ranges::find_if(
      desk, [](const auto& state) { return state.rendering_window.name == "DP-1"; });
  ASSERT_NE(stored_left, desk.end());
  EXPECT_EQ(stored_left->transform.translation, glm::vec3(-1.0f, 0.5f, -2.0f));
  EXPECT_EQ(stored_left->curvature, 0.5f);
  EXPECT_EQ(stored_left->corner_radius, common_kvo::kDefaultCornerRadius) << "no material";
  const auto stored_right = std::ranges::find_if(
      desk, [](const auto& state) { return state.rendering_window.name == "DP-2"; });
  ASSERT_NE(stored_right, desk.end());
  EXPECT_EQ(stored_right->corner_radius, 0.04f) << "the material's";
  EXPECT_EQ(state().display_setup_name, "Desk") << "the name stays";

  state().display_setup_name.clear();
  menu->frame();
  click("Save");
  // The empty name sorts first, so its entry starts the line with a bare colon.
  EXPECT_EQ(layouts_in_file(), ":2,Desk:2") << "the empty text is a name";
}

TEST_F(LayoutRowsApp, AFileThatNoLongerParsesKeepsTheLayoutsInMemory) {
  spawn_panel("DP-1", 0.0f);
  state().display_setup_name = "Desk";
  menu->frame();
  click("Save");
  // A lone brace is not valid JSON. The second save must therefore take "Desk" from memory and
  // write it back together with "Home".
  std::ofstream(setups_file(), std::ios::trunc) << "{";
  state().display_setup_name = "Home";
  menu->frame();
  click("Save");
  EXPECT_EQ(layouts_in_file(), "Desk:1,Home:1");
}

TEST_F(LayoutRowsApp, ALayoutAddedToTheFileMeanwhileIsKept) {
  // "Sofa" is put in the file from outside the menu, so saving "Desk" must merge with what is on
  // disk instead of writing just the layouts in memory.
  std::ofstream(setups_file(), std::ios::trunc) << R"({"setups": {"Sofa": []}})";
  state().display_setup_name = "Desk";
  menu->frame();
  click("Save");
  EXPECT_EQ(layouts_in_file(), "Desk:0,Sofa:0") << "no panels: an empty list";
}

}  // namespace
}  // namespace orvale::controller_ui
