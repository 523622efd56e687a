// Recentering over three panels: hotkey requests walk through them, digits pick one, the camera
// stands in front of the chosen panel and head tracking goes on from there.

#include <gtest/gtest.h>

#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine_window/ui.h"
#include "glasses_fixture.h"
#include "plugins/ui_connector/ui_connector_plugin.h"

namespace orvale::plugins::recenter {
namespace {

namespace fe = common_kvo::fusion_event;
using input_keys::KeyCode;

// Panels as the engine places them: a half turn about X, side by side along +X.
const engine::Transform kPanels[] = {
    {{0.0f, 0.0f, 0.0f}, {-4.371139e-8f, 1.0f, 0.0f, 0.0f}, glm::vec3(1.0f)},
    {{3.5f, 1.0f, -2.0f},
     glm::angleAxis(0.5f, glm::vec3(0, 1, 0)) * glm::quat(-4.371139e-8f, 1.0f, 0.0f, 0.0f),
     glm::vec3(1.0f)},
    {{7.0f, 0.0f, 0.0f}, {-4.371139e-8f, 1.0f, 0.0f, 0.0f}, glm::vec3(1.0f)},
};

// Spawns three panels, runs one frame, and then lets each test move the camera by hotkey messages,
// key presses or a message from the UI host. Input is written into a message queue and takes
// effect in a following frame, so the helpers that send input also step the app. The outcome is
// read from the camera's position alone, by comparing it with the place in front of each panel.
class Recenter : public testing::GlassesScene {
 protected:
  Recenter() {
    for (const engine::Transform& place : kPanels)
      app.world().spawn(data::VideoRendererInfo{}, place);
    step();
  }
  // Writes the hotkey message directly, past the keyboard, so the walk is tested apart from the
  // key bindings.
  void request() {
    app.world().resource_mut<engine::Messages<data::HotKeyEvent>>().write(
        {common_kvo::HotKeyAction::Recenter});
    step();
  }
  // Press and release go into frames of their own, so the key is up again before a next tap.
  void tap(KeyCode key) {
    auto& keys = app.world().resource_mut<engine::Messages<engine::KeyboardInput>>();
    keys.write({key, engine::ButtonState::pressed, engine::Entity{}});
    step();
    app.world().resource_mut<engine::Messages<engine::KeyboardInput>>().write(
        {key, engine::ButtonState::released, engine::Entity{}});
    step();
  }
  // The panel the camera stands in front of, or -1.
  int chosen() {
    const engine::Transform& camera = camera_transform();
    for (int i = 0; i < 3; ++i) {
      // The standing place is five units from the panel's centre along its forward direction; the
      // tolerance of 1e-4 only absorbs rounding.
      const glm::vec3 standing = kPanels[i].translation + 5.0f * kPanels[i].forward();
      if (glm::length(camera.translation - standing) < 1e-4f) return i;
    }
    return -1;
  }
};

TEST_F(Recenter, RequestsWalkThroughThePanelsAndDigitsPickOne) {
  EXPECT_EQ(chosen(), -1);
  std::vector<int> picks;
  for (int i = 0; i < 4; ++i) {
    request();
    picks.push_back(chosen());
  }
  // The first request already moves on from panel 0 to panel 1; after panel 2 the walk wraps round
  // to 0.
  EXPECT_EQ(picks, (std::vector<int>{1, 2, 0, 1}));
  tap(KeyCode::Digit3);
  EXPECT_EQ(chosen(), 2);
  // No panel's standing place is here, so a digit that wrongly recentered would show as a changed
  // position.
  camera_transform().translation = {100, 0, 0};
  tap(KeyCode::Digit4);
  EXPECT_EQ(camera_transform().translation, glm::vec3(100, 0, 0)) << "no fourth panel";
  tap(KeyCode::Digit1);
  EXPECT_EQ(chosen(), 0);
}

TEST_F(Recenter, TheUiHostsRecenterRequestMovesToTheNextPanelOnce) {
  app.add_systems(engine::Update, engine::fn<ui_connector::handle_events>);
  app.world().resource_mut<engine::Messages<ipc_messages::ServerMessage>>().write(
      ipc_messages::server_message::HotKeyAction{common_kvo::HotKeyAction::Recenter});
  // Two frames give the message time to pass through both handlers, whichever runs first. A
  // request taken twice would end at panel 2 instead of 1.
  step();
  step();
  EXPECT_EQ(chosen(), 1);
}

TEST_F(Recenter, TheRecenterBindingMovesToTheNextPanel) {
  const auto& bindings =
      app.world()
          .resource<persistent_resources::Persistent<persistent_resources::InputController>>()
          .get()
          .key_bindings;
  const auto& keys = bindings.at(persistent_resources::InputControllerAction::Recenter);
  ASSERT_FALSE(keys.empty());
  // The binding's keys all go down in the same frame, and none is released before the second step.
  auto& input = app.world().resource_mut<engine::Messages<engine::KeyboardInput>>();
  for (const engine::KeyboardKey& key : keys)
    input.write({key, engine::ButtonState::pressed, engine::Entity{}});
  step();
  EXPECT_EQ(chosen(), 1);
  step();
  EXPECT_EQ(chosen(), 1) << "held keys do not fire again";
}

TEST_F(Recenter, TheCameraFacesThePanelAndTheHeadAtRecenterKeepsIt) {
  connect();
  // A turned and tilted head, since with an identity pose a recenter that ignored the head would
  // pass too. The axis is normalized because angleAxis expects unit length.
  const glm::quat head = glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f)));
  step({fe::UpdateImu{head, std::nullopt}});
  request();
  ASSERT_EQ(chosen(), 1);
  const engine::Transform& panel = kPanels[1];
  // A copy, not a reference: the later step updates the camera, and the comparison needs the pose
  // from before it.
  const engine::Transform placed = camera_transform();
  EXPECT_NEAR(glm::length(placed.translation - panel.translation), 5.0f, 1e-4f);
  const glm::vec3 to_centre = glm::normalize(panel.translation - placed.translation);
  EXPECT_NEAR(glm::dot(placed.forward(), to_centre), 1.0f, 1e-5f);
  // The panels are turned half round about X, so a panel's own -Y points up in the world. The yaw
  // of panel 1 leaves that direction alone.
  EXPECT_NEAR(glm::dot(placed.up(), panel.rotation * glm::vec3(0, -1, 0)), 1.0f, 1e-5f);

  // The same head pose comes again. Had the recenter not taken it as its reference, the camera
  // would now turn by 0.7 rad.
  step({fe::UpdateImu{head, std::nullopt}});
  EXPECT_NEAR(glm::dot(camera_transform().rotation, placed.rotation), 1.0f, 1e-5f);
  EXPECT_EQ(camera_transform().translation, placed.translation);
}

TEST_F(Recenter, NothingRecentersWhileTheUiHasTheKeyboard) {
  app.insert_resource(engine_window::UiInputCapture{.wants_keyboard_input = true});
  request();
  // Digit2 would choose panel 1 and the request would too, so -1 shows that both ways are closed.
  tap(KeyCode::Digit2);
  EXPECT_EQ(chosen(), -1);
}

}  // namespace
}  // namespace orvale::plugins::recenter
