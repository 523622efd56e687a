// The mouse output on a private Xvfb: the head's turn moves the pointer through XTest, the other
// way when inverted, not at all for turns under a pixel or with the HID driver option; xdotool
// reads where the pointer is.

#include <gtest/gtest.h>

#include <sstream>

#include "ar_server_plugins/server_mouse_handler.h"
#include "platform_testing/child_process.h"
#include "server_fixture.h"

namespace orvale::ar_server_plugins {
namespace {

namespace fusion_event = common_kvo::fusion_event;

std::pair<int, int> pointer() {
  const auto done = platform::testing::run_to_end("xdotool", {"getmouselocation", "--shell"});
  std::istringstream lines(done.standard_output);
  std::pair<int, int> at{-1, -1};
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("X=")) at.first = std::stoi(line.substr(2));
    if (line.starts_with("Y=")) at.second = std::stoi(line.substr(2));
  }
  return at;
}

glm::quat turned_left(float radians) {
  return glm::angleAxis(radians, glm::vec3(0, 1, 0));
}

class MouseOutput : public testing::ServerApp {
 protected:
  void start(ServerMouseHandler handler) {
    ASSERT_EQ(platform::testing::run_to_end("xdotool", {"mousemove", "960", "540"}).status, 0);
    app.add_plugins(handler);
    connect();
  }
  // Poses whose mapped turn is the given one (the glasses state keeps its defaults).
  void pose(const glm::quat& orientation) { step({fusion_event::UpdateImu{orientation}}); }
};

TEST_F(MouseOutput, ATurnLeftMovesThePointerLeft) {
  start({.sensitivity = 2000.0f});
  pose(turned_left(0.0f));
  EXPECT_EQ(pointer(), std::make_pair(960, 540));
  pose(turned_left(0.01025f));
  EXPECT_EQ(pointer(), std::make_pair(940, 540));
}

TEST_F(MouseOutput, InvertedItMovesRight) {
  start({.sensitivity = 2000.0f, .invert = true});
  step(
      {fusion_event::UpdateImu{turned_left(0.0f)}, fusion_event::UpdateImu{turned_left(0.01025f)}});
  EXPECT_EQ(pointer(), std::make_pair(980, 540));
}

TEST_F(MouseOutput, FractionsOfAPixelAreNotCarriedOver) {
  start({.sensitivity = 2000.0f});
  pose(turned_left(0.0f));
  pose(turned_left(0.0004f));
  pose(turned_left(0.0008f));
  EXPECT_EQ(pointer(), std::make_pair(960, 540));
}

TEST_F(MouseOutput, TheHidDriverOptionNeverMovesThePointer) {
  start({.sensitivity = 2000.0f, .use_hid_driver = true});
  pose(turned_left(0.0f));
  pose(turned_left(0.2f));
  EXPECT_EQ(pointer(), std::make_pair(960, 540));
}

TEST(MouseOutputStart, WithoutADisplayTheStartEnds) {
  platform::testing::ScopedEnv no_display{"DISPLAY", ":99999"};
  engine::App app;
  app.add_plugins(ServerMouseHandler{});
  app.update();
  EXPECT_EQ(app.should_exit(), engine::AppExit::error(1));
}

}  // namespace
}  // namespace orvale::ar_server_plugins
