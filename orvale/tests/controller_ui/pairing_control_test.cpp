// The pairing control: picking and linking, one link per left option, unlinking by a click on a
// link, and links it cannot draw kept as they are.

#include <gtest/gtest.h>

#include <array>

#include "menu_test_ui.h"
#include "plugins/glasses_manager/pairing_control.h"

namespace orvale::controller_ui::testing {
namespace {

constexpr std::array<PairingOption, 3> kLeft = {
    PairingOption{"a", "Left A"}, PairingOption{"b", "Left B"}, PairingOption{"c", "Left C"}};
constexpr std::array<PairingOption, 2> kRight = {PairingOption{"x", "Right X"},
                                                 PairingOption{"y", "Right Y"}};

class Pairing : public ::testing::Test {
 protected:
  void body() {
    changes += pairing_control(
        "pairs", {.left_title = "L", .right_title = "R", .left = kLeft, .right = kRight}, links);
  }
  void draw() {
    menu.frame([&] { body(); });
  }
  void click(std::string_view path) { click(menu.control(path).centre()); }
  void click(ImVec2 at) {
    menu.ui().script().click(at);
    menu.run_script([&] { body(); });
  }

  MenuTestUi menu;
  std::vector<PairingLink> links;
  int changes = 0;
};

TEST_F(Pairing, ALeftThenARightClickLinksAndANewLinkOfTheLeftReplacesItsOld) {
  links = {{"b", "y"}, {"gone", "x"}};
  draw();
  EXPECT_EQ(menu.control("pairs/b → y").kind, ControlKind::Link);
  click("pairs/R/Right X");
  EXPECT_EQ(changes, 0) << "no left option picked";
  click("pairs/L/Left A");
  click("pairs/L/Left A");
  click("pairs/R/Right X");
  EXPECT_EQ(changes, 0) << "a second click puts the pick back";

  click("pairs/L/Left A");
  click("pairs/R/Right X");
  EXPECT_EQ(links, (std::vector<PairingLink>{{"b", "y"}, {"gone", "x"}, {"a", "x"}}));
  click("pairs/L/Left B");
  click("pairs/R/Right X");
  EXPECT_EQ(links, (std::vector<PairingLink>{{"b", "x"}, {"gone", "x"}, {"a", "x"}}));
  EXPECT_EQ(changes, 2);
  click("pairs/L/Left B");
  click("pairs/R/Right X");
  EXPECT_EQ(changes, 2) << "the same link again changes nothing";
}

TEST_F(Pairing, AClickOnALinkRemovesItAndOneBesideItNothing) {
  links = {{"a", "x"}, {"c", "y"}};
  draw();
  const RecordedControl first = menu.control("pairs/a → x");
  click(ImVec2{first.centre().x, first.centre().y + 15.0f});
  EXPECT_EQ(links.size(), 2u);
  click("pairs/c → y");
  EXPECT_EQ(links, (std::vector<PairingLink>{{"a", "x"}}));
  EXPECT_EQ(changes, 1);
}

TEST(ReplaceLink, TheFirstLinkOfTheLeftOptionTakesTheNewOneAndTheOthersGo) {
  std::vector<PairingLink> links{{"yaw", "yaw"}, {"pitch", "pitch"}, {"yaw", "roll"}};
  replace_link(links, {"yaw", "pitch"});
  EXPECT_EQ(links, (std::vector<PairingLink>{{"yaw", "pitch"}, {"pitch", "pitch"}}));
  replace_link(links, {"roll", "yaw"});
  EXPECT_EQ(links,
            (std::vector<PairingLink>{{"yaw", "pitch"}, {"pitch", "pitch"}, {"roll", "yaw"}}));
}

}  // namespace
}  // namespace orvale::controller_ui::testing
