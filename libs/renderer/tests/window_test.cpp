// A real window under Xvfb: frames presented through the swapchain, with the UI on top.

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "gpu_fixture.h"
#include "renderer/ui_context.h"
#include "renderer/ui_font.h"
#include "renderer/window.h"
#include "test_material.h"

namespace renderer::testing {
namespace {

// Drives windows on a real X display and presents frames through their swapchains. The fixture
// makes one GPU context with validation and presentation, and a renderer on top of it; each test
// then creates its own window and, where needed, a UiContext bound to that window's handle. A
// frame polls events, builds the UI between new_frame and end_frame, and hands it to the window's
// draw. Teardown runs in the opposite order, UI, window, renderer, and then the context must have
// counted no validation errors. Window system changes arrive late, so tests that wait for one loop
// with a frame limit.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = GpuContext::create({.validation = true, .presentation = true});
    ASSERT_TRUE(made) << made.error().message;
    context = *made;
    auto made_renderer = Renderer::create(context);
    ASSERT_TRUE(made_renderer) << made_renderer.error().message;
    renderer = std::move(*made_renderer);
  }
  void TearDown() override {
    // The renderer goes first so that validation errors raised by its destruction are counted too.
    // TearDown also runs after a failed SetUp, when context may still be null.
    renderer.reset();
    if (context) {
      EXPECT_EQ(context->validation_errors(), 0u);
    }
  }

  std::shared_ptr<GpuContext> context;
  // Declared after context so that, without an explicit reset, it would still be destroyed first.
  std::unique_ptr<Renderer> renderer;
};

TEST_F(WindowTest, HundredFramesArePresentedAndTheWindowClosesCleanly) {
  auto window = Window::create(*renderer, {.title = "Orvale", .width = 320, .height = 240});
  ASSERT_TRUE(window) << window.error().message;
  auto ui = UiContext::create({.window = (*window)->handle(), .renderer = renderer.get()});
  ASSERT_TRUE(ui) << ui.error().message;

  auto panel_mesh = renderer->create_mesh(quad_mesh(1.6f, 0.9f));
  ASSERT_TRUE(panel_mesh);
  auto pixels = quadrant_pixels(64, 36);
  auto texture = renderer->create_texture({64, 36, pixels});
  ASSERT_TRUE(texture);
  // The aspect ratio repeats the window's 320 by 240; another window size needs another value
  // here, or the scene is stretched.
  Camera camera = look_at({0.0f, 1.0f, 3.0f}, {0.0f, 0.3f, 0.0f}, 60.0f, 320.0f / 240.0f);
  GizmoLine axis{{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 1.0f}};
  int clicks = 0;
  for (int frame = 0; frame < 100; ++frame) {
    (*window)->poll_events();
    // The panel's texture is refilled every frame, as a display capture does.
    ASSERT_TRUE(renderer->upload(**texture, {64, 36, pixels}));
    (*ui)->new_frame(1.0f / 60.0f);
    ImGui::Begin("Orvale Controls");
    if (ImGui::Button(ui_text("🚪 Exit").c_str())) ++clicks;
    ImGui::Text("frame %d", frame);
    ImGui::End();
    (*ui)->end_frame();
    glm::mat4 placed = glm::translate(glm::mat4(1.0f), {0.0f, 0.6f, 0.0f});
    MeshDraw panel{*panel_mesh, corner_cut_material(*texture, 0.05f), placed};
    // The spans only point at panel and axis, which therefore have to outlive the call. The UI
    // frame must already be ended, since its finished draw data is what gets drawn.
    auto drawn = (*window)->draw({.camera = camera,
                                  .meshes = std::span(&panel, 1),
                                  .grid = GridSettings{},
                                  .lines = std::span(&axis, 1),
                                  .ui = ui->get()});
    ASSERT_TRUE(drawn) << "frame " << frame << ": " << drawn.error().message;
  }
  // No input is sent, so a count above zero would mean a click that nobody made.
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE((*window)->close_requested());
  EXPECT_EQ((*window)->swapchain_extent().width, 320u);
  // The UI was made from the window's handle, so it goes before the window.
  ui->reset();
  window->reset();
}

// ImGui's GLFW callbacks act on the current context: each new UI must be the current one, and a
// destroyed one must not stay current.
TEST_F(WindowTest, WindowUisOneAfterTheOtherGetTheirWindowsEvents) {
  // The second round repeats everything after a full teardown, so a context or callback left over
  // from the first would show up here.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto window = Window::create(*renderer, {.width = 200, .height = 150});
    ASSERT_TRUE(window) << window.error().message;
    auto ui = UiContext::create({.window = (*window)->handle(), .renderer = renderer.get()});
    ASSERT_TRUE(ui) << ui.error().message;
    ASSERT_EQ(ImGui::GetCurrentContext(), (*ui)->imgui());
    glfwFocusWindow((*window)->handle());
    bool focused = false;
    // Focus arrives from the X server at some later time. The loop allows 60 frames with up to 10
    // ms of waiting each, about 0.6 s besides the drawing, and stops as soon as focus is seen.
    for (int frame = 0; frame < 60 && !focused; ++frame) {
      for (const WindowEvent& event : (*window)->poll_events()) {
        // The last focus event of a batch decides: gaining and then losing focus in one poll
        // leaves the flag false.
        if (const auto* focus = std::get_if<FocusEvent>(&event)) focused = focus->focused;
      }
      (*ui)->new_frame(1.0f / 60.0f);
      (*ui)->end_frame();
      ASSERT_TRUE((*window)->draw({.ui = ui->get()}));
      // This call runs GLFW's callbacks as well, so events can arrive here and must still be
      // reported by the next poll_events.
      glfwWaitEventsTimeout(0.01);
    }
    EXPECT_TRUE(focused) << "the focus reached the window through ImGui's callback";
    ui->reset();
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    window->reset();
  }
}

TEST_F(WindowTest, ARefusedFrameHoldsNoImage) {
  auto window = Window::create(*renderer, {.width = 200, .height = 150});
  ASSERT_TRUE(window) << window.error().message;
  MeshDraw no_mesh{};
  // Repeating the refusal matters: if each refused frame kept a swapchain image, the images would
  // run out within a few rounds and the valid draws afterwards could not get one.
  for (int frame = 0; frame < 4; ++frame) {
    auto refused = (*window)->draw({.meshes = std::span(&no_mesh, 1)});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "a mesh draw has no mesh");
    EXPECT_EQ((*window)->image_acquired(), VK_NULL_HANDLE) << "no image was acquired";
  }
  for (int frame = 0; frame < 4; ++frame)
    ASSERT_TRUE((*window)->draw({}));
}

TEST_F(WindowTest, ResizedWindowGetsANewSwapchain) {
  auto window = Window::create(*renderer, {.width = 200, .height = 150});
  ASSERT_TRUE(window) << window.error().message;
  // A few frames at the old size make sure a working swapchain exists before the resize.
  for (int frame = 0; frame < 3; ++frame)
    ASSERT_TRUE((*window)->draw({}));
  glfwSetWindowSize((*window)->handle(), 260, 180);
  bool resized = false;
  for (int frame = 0; frame < 60 && !resized; ++frame) {
    for (const WindowEvent& event : (*window)->poll_events()) {
      if (std::holds_alternative<ResizedEvent>(event)) resized = true;
    }
    // Drawing goes on during the resize, so a swapchain that no longer fits the window must not
    // make a frame fail.
    ASSERT_TRUE((*window)->draw({}));
    glfwWaitEventsTimeout(0.01);
  }
  ASSERT_TRUE(resized) << "the window manager-less X server applies the size at once";
  // Two more frames let the swapchain catch up with the reported size before its extent is read.
  ASSERT_TRUE((*window)->draw({}));
  ASSERT_TRUE((*window)->draw({}));
  EXPECT_EQ((*window)->swapchain_extent().width, 260u);
  EXPECT_EQ((*window)->swapchain_extent().height, 180u);
}

TEST_F(WindowTest, BorderlessFullScreenCoversTheMonitor) {
  auto window = Window::create(*renderer, {.width = 200, .height = 150});
  ASSERT_TRUE(window) << window.error().message;
  auto monitors = Window::monitors();
  ASSERT_EQ(monitors.size(), 1u) << "Xvfb shows one monitor";
  EXPECT_EQ(monitors[0].width, 1920);
  EXPECT_EQ(monitors[0].height, 1080);
  (*window)->set_borderless_fullscreen(monitors[0]);
  // The loop ends on the new width or after 50 frames. It does not tell which, so the expectations
  // after it decide.
  for (int frame = 0; frame < 50 && (*window)->swapchain_extent().width != 1920; ++frame) {
    (*window)->poll_events();
    ASSERT_TRUE((*window)->draw({}));
    glfwWaitEventsTimeout(0.01);
  }
  EXPECT_EQ((*window)->swapchain_extent().width, 1920u);
  EXPECT_EQ((*window)->swapchain_extent().height, 1080u);
  EXPECT_EQ((*window)->position(), std::make_pair(0, 0));

  (*window)->set_cursor_icon(CursorIcon::Hand);
  (*window)->set_cursor_visible(false);
  EXPECT_GT((*window)->content_scale(), 0.0f);
  (*window)->set_borderless_fullscreen(std::nullopt, {300, 200});
  for (int frame = 0; frame < 50 && (*window)->swapchain_extent().width != 300; ++frame) {
    (*window)->poll_events();
    ASSERT_TRUE((*window)->draw({}));
    glfwWaitEventsTimeout(0.01);
  }
  // Leaving full screen with the size {300, 200} must bring the swapchain down from 1920 to 300
  // wide.
  EXPECT_EQ((*window)->swapchain_extent().width, 300u);
}

TEST_F(WindowTest, WindowsNeedAPresentationContext) {
  // Presentation is left at its default, so this context is separate from the fixture's, which
  // asks for it.
  auto offscreen_context = GpuContext::create({.validation = true});
  ASSERT_TRUE(offscreen_context);
  auto offscreen_renderer = Renderer::create(*offscreen_context);
  ASSERT_TRUE(offscreen_renderer);
  auto refused = Window::create(**offscreen_renderer, {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message,
            "the GPU context was made without presentation; windows need it");
  // As in TearDown, the renderer is destroyed before the count is read, so errors from its
  // destruction are included.
  offscreen_renderer->reset();
  EXPECT_EQ((*offscreen_context)->validation_errors(), 0u);
}

}  // namespace
}  // namespace renderer::testing
