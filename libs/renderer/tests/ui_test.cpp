// The headless ImGui harness: scripted clicks, and UI frames drawn on top of the scene.

#include <gtest/gtest.h>

#include "gpu_fixture.h"
#include "renderer/headless_ui.h"
#include "renderer/ui_font.h"

namespace renderer::testing {
namespace {

// A fixed window with one button; remembers where ImGui put the button.
struct ButtonWindow {
  int clicks = 0;
  // Both corners are zero until the first frame has run, so centre() means nothing before then.
  ImVec2 button_min{}, button_max{};

  void operator()() {
    // Position and size are set anew each frame, which keeps the button in the same place between
    // the frame that measures it and the frames that click it.
    ImGui::SetNextWindowPos({20.0f, 20.0f});
    ImGui::SetNextWindowSize({200.0f, 120.0f});
    ImGui::Begin("Orvale Controls", nullptr, ImGuiWindowFlags_NoCollapse);
    if (ImGui::Button(ui_text("🚪 Exit").c_str(), {120.0f, 40.0f})) ++clicks;
    // GetItemRectMin and GetItemRectMax describe the last item submitted, so they must directly
    // follow the button.
    button_min = ImGui::GetItemRectMin();
    button_max = ImGui::GetItemRectMax();
    ImGui::End();
  }
  ImVec2 centre() const {
    return {(button_min.x + button_max.x) / 2, (button_min.y + button_max.y) / 2};
  }
};

TEST(UiContext, ANewContextIsCurrentAndADestroyedOneIsNot) {
  // The second round starts with no current context, as the first one left it, so it shows that
  // creating works again after everything was destroyed.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto first = UiContext::create({});
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ(ImGui::GetCurrentContext(), (*first)->imgui());
    auto second = UiContext::create({});
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_EQ(ImGui::GetCurrentContext(), (*second)->imgui());
    // The arrow reaches the owning pointer inside the result, so this destroys the context and
    // leaves the result itself in place.
    first->reset();  // not the current one: the current one stays
    EXPECT_EQ(ImGui::GetCurrentContext(), (*second)->imgui());
    (*second)->new_frame(1.0f / 60.0f);
    // Without a Begin, ImGui puts the button into its built-in default window. The frame shows
    // that the second context still works after the first is gone.
    ImGui::Button("OK");
    (*second)->end_frame();
    second->reset();
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
  }
}

TEST(HeadlessUi, ScriptedClickOnAButtonIsSeenExactlyOnce) {
  auto ui = HeadlessUi::create();
  ASSERT_TRUE(ui) << ui.error().message;
  ButtonWindow window;
  // The lambda refers to window, so each frame counts into the same object; passing a copy of it
  // would lose the clicks.
  auto build = [&] { window(); };
  (*ui)->frame(build);  // lays the button out
  ASSERT_GT(window.button_max.x, window.button_min.x);

  (*ui)->script().click(window.centre());
  (*ui)->run_script(build);
  // Idle frames would reveal a click reported twice or a mouse button left held down.
  for (int i = 0; i < 5; ++i)
    (*ui)->frame(build);  // nothing more arrives
  EXPECT_EQ(window.clicks, 1);

  (*ui)->script().click({window.button_max.x + 30.0f, window.button_max.y + 200.0f});
  (*ui)->run_script(build);
  // The count runs on through the test. The window ends at y = 20 + 120 = 140, and the point lies
  // 200 below the button, so the click misses the whole window and the count stays at 1.
  EXPECT_EQ(window.clicks, 1) << "a click beside the button";

  (*ui)->script().click(window.centre());
  (*ui)->script().click(window.centre());
  (*ui)->run_script(build);
  // Both clicks hit the same point, so each needs its own press and release to be told apart: 1 +
  // 2 = 3.
  EXPECT_EQ(window.clicks, 3) << "two more clicks";
}

TEST(HeadlessUi, PressedOutsideAndReleasedOnTheButtonIsNoClick) {
  auto ui = HeadlessUi::create();
  ASSERT_TRUE(ui);
  ButtonWindow window;
  auto build = [&] { window(); };
  (*ui)->frame(build);
  (*ui)->script().move_pointer({500.0f, 500.0f});
  (*ui)->frame(build);
  // Press far away, drag onto the button, release there.
  ImGuiIO& io = (*ui)->context().io();
  // ImGui takes in the mouse state when a frame begins, so the press is set before new_frame. The
  // pointer is at (500, 500), outside the window that ends at (220, 140), so the button never sees
  // the press and must ignore the release.
  io.MouseDown[0] = true;
  (*ui)->context().new_frame(1.0f / 60.0f);
  build();
  (*ui)->context().end_frame();
  (*ui)->script().move_pointer(window.centre());
  (*ui)->run_script(build);
  EXPECT_EQ(window.clicks, 0);
}

TEST(HeadlessUi, ReportsWhenTheUiHoldsThePointer) {
  auto ui = HeadlessUi::create();
  ASSERT_TRUE(ui);
  ButtonWindow window;
  auto build = [&] { window(); };
  (*ui)->script().move_pointer({600.0f, 500.0f});
  (*ui)->frame(build);
  (*ui)->frame(build);
  // ImGui works out what is under the pointer at the start of a frame, from windows laid out
  // earlier. The first frame creates the window and the second can judge the pointer against it,
  // hence two frames after each move.
  EXPECT_FALSE((*ui)->context().wants_pointer());
  (*ui)->script().move_pointer(window.centre());
  (*ui)->frame(build);
  (*ui)->frame(build);
  EXPECT_TRUE((*ui)->context().wants_pointer());
}

TEST(HeadlessUi, TypedTextAndEnterReachAnInputField) {
  auto ui = HeadlessUi::create();
  ASSERT_TRUE(ui);
  // The buffer counts bytes, not characters: the gear takes three in UTF-8, so the typed text
  // needs 10 bytes and a terminating zero.
  char name[32] = "";
  int submitted = 0;
  ImVec2 field_centre{};
  auto build = [&] {
    ImGui::SetNextWindowPos({10.0f, 10.0f});
    ImGui::Begin("Layout profiles");
    // With this flag the call returns true when Enter is pressed rather than on each edit, so
    // submitted counts Enter presses while name receives the text.
    if (ImGui::InputText("Name", name, sizeof name, ImGuiInputTextFlags_EnterReturnsTrue)) {
      ++submitted;
    }
    // Has to be read straight after the input field, while that is still the last item. The frame
    // before the click exists to fill it in.
    field_centre = {(ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                    (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2};
    ImGui::End();
  };
  (*ui)->frame(build);
  (*ui)->script().click(field_centre);
  (*ui)->run_script(build);
  EXPECT_TRUE((*ui)->context().wants_keyboard()) << "the field has the keyboard";
  (*ui)->script().type_text("Desk ⚙ 2");
  (*ui)->script().press_key(ImGuiKey_Enter);
  (*ui)->run_script(build);
  EXPECT_STREQ(name, "Desk ⚙ 2");
  EXPECT_EQ(submitted, 1);
  (*ui)->frame(build);
  // Whether the keyboard is wanted is settled at the start of a frame, so one more frame runs
  // after Enter before this is asked.
  EXPECT_FALSE((*ui)->context().wants_keyboard()) << "Enter let the field go";
}

using UiDrawingTest = GpuTest;

TEST_F(UiDrawingTest, UiIsDrawnOnTopOfTheScene) {
  constexpr std::uint32_t width = 256, height = 192;
  // The UI's display size equals the image size, so ImGui's coordinates can be used directly as
  // pixel positions below.
  auto ui = HeadlessUi::create({float(width), float(height)}, renderer.get());
  ASSERT_TRUE(ui) << ui.error().message;
  ButtonWindow window;
  (*ui)->frame([&] { window(); });

  auto quad = renderer->create_mesh(quad_mesh(2.0f, 2.0f));
  ASSERT_TRUE(quad);
  // With both matrices the identity, mesh coordinates are clip coordinates, which run from -1 to
  // 1, so a 2 by 2 quad fills the image.
  Camera camera{glm::mat4(1.0f), glm::mat4(1.0f)};
  MeshDraw background{*quad, unlit_material({0.0f, 0.0f, 1.0f, 1.0f})};
  Image image =
      draw(width, height,
           {.camera = camera, .meshes = std::span(&background, 1), .ui = &(*ui)->context()});
  // The window covers x 20 to 220 and y 20 to 140. Pixel (30, 120) is inside it and (250, 186) is
  // beyond both far edges.
  Rgba inside_window = image.pixel(30, 120);
  EXPECT_NE(inside_window, blue) << "the window covers the scene";
  EXPECT_EQ(image.pixel(250, 186), blue) << "outside the window the scene shows";
  // The label's glyphs are drawn: the button's pixels are not all one colour.
  int lighter = 0;
  // Three pixels in from the corner is plain fill, clear of the centred label, and serves as the
  // reference for the text pixels.
  Rgba button_fill =
      image.pixel(std::uint32_t(window.button_min.x + 3), std::uint32_t(window.button_min.y + 3));
  for (auto y = std::uint32_t(window.button_min.y); y < std::uint32_t(window.button_max.y); ++y) {
    for (auto x = std::uint32_t(window.button_min.x); x < std::uint32_t(window.button_max.x); ++x) {
      Rgba p = image.pixel(x, y);
      // Red and green must both rise by more than 60, so small differences in the fill do not
      // count as text.
      if (p[0] > button_fill[0] + 60 && p[1] > button_fill[1] + 60) ++lighter;
    }
  }
  EXPECT_GT(lighter, 20) << "text pixels on the button";
}

// ImGui's colours are sRGB-encoded: its window background reads back as the style colour on a
// unorm target (stored as it is) and on an sRGB target (decoded first, encoded on write).
TEST_F(UiDrawingTest, AWindowBackgroundReadsBackAsItsStyleColourOnBothTargetKinds) {
  constexpr std::uint32_t width = 96, height = 96;
  for (VkFormat format : {VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_B8G8R8A8_SRGB}) {
    SCOPED_TRACE(format);
    auto ui = UiContext::create({.renderer = renderer.get(),
                                 .display_size = {float(width), float(height)},
                                 .target_format = format});
    ASSERT_TRUE(ui) << ui.error().message;
    (*ui)->new_frame(1.0f / 60.0f);
    // The style belongs to the current context, and Begin uses the colour while it draws the
    // background, so it is set after the context exists and before Begin.
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg] = ImVec4(0.25f, 0.5f, 0.75f, 1.0f);
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({float(width), float(height)});
    ImGui::Begin("Background", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoDecoration);
    ImGui::End();
    (*ui)->end_frame();
    auto target = renderer->create_offscreen_target(width, height, format);
    ASSERT_TRUE(target);
    ASSERT_TRUE(renderer->render(**target, {.ui = ui->get()}));
    auto image = renderer->read_back(**target);
    ASSERT_TRUE(image);
    const Rgba seen = image->pixel(width / 2, height / 2);
    // 0.25 * 255 = 63.75, 0.5 * 255 = 127.5 and 0.75 * 255 = 191.25; the tolerance of 1 absorbs
    // either way of rounding. Index 0 is red although the target stores blue first.
    EXPECT_NEAR(seen[0], 64, 1) << describe(seen);
    EXPECT_NEAR(seen[1], 128, 1) << describe(seen);
    EXPECT_NEAR(seen[2], 191, 1) << describe(seen);
    ui->reset();
  }
}

TEST_F(UiDrawingTest, UiOnATargetOfAnotherFormatIsRefused) {
  auto ui = HeadlessUi::create({64.0f, 64.0f}, renderer.get());
  ASSERT_TRUE(ui);
  (*ui)->frame([] { ImGui::Text("x"); });
  // An external image in RGBA order.
  OwnImage own = create_own_image(context->physical_device(), context->device(), {8, 8}, 1,
                                  VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT);
  {
    auto target = renderer->wrap_external_image({own.image, VK_FORMAT_R8G8B8A8_UNORM, {8, 8}});
    ASSERT_TRUE(target);
    auto refused = renderer->render(**target, {.ui = &(*ui)->context()});
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("the UI draws only on targets"), std::string::npos);
    // The same target accepts a frame without the UI, so the refusal came from the UI's format and
    // left the renderer usable.
    EXPECT_TRUE(renderer->render(**target, {}));
    // The wrapped target goes at the end of this scope and the image further down. Vulkan forbids
    // destroying objects the GPU still uses, so the work is finished before each step.
    ASSERT_TRUE(renderer->finish());
  }
  ui->reset();
  ASSERT_TRUE(renderer->finish());
  destroy_own_image(context->device(), own);
}

}  // namespace
}  // namespace renderer::testing
