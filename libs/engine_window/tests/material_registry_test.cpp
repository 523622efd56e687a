/*
 * Checks how `MaterialRegistry::bind` turns a shader name and a block of uniform bytes into a
 * renderer material or an error message, and how GLFW's keys and mouse buttons become the
 * engine's. The fixture builds an app with the render plugin, adds one pipeline of the tests' own
 * and reads the registry from the render sub-app's world; no host is created and no frame is run.
 * Bound materials are checked by their pipeline and by copying their uniform bytes back into the
 * struct they came from. The key and button tests need no app and call the conversion functions
 * directly.
 */
#include "engine_window/material_registry.h"

#include <cstring>

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include "engine_scene/material.h"
#include "engine_window/glfw_keys.h"
#include "engine_window/render_plugin.h"
#include "test_material.h"

namespace engine_window {
namespace {

using renderer::testing::corner_cut_pipeline;
using renderer::testing::CornerCutParams;

// The registry of a render world with the engine's materials and the tests' own.
class MaterialRegistryTest : public ::testing::Test {
 protected:
  // The tests' pipeline is registered beside those the plugin brings, which is why the registry is
  // later expected to hold seven.
  MaterialRegistryTest() {
    app.add_plugins(RenderPlugin{});
    register_material_pipeline(app, "corner_cut", corner_cut_pipeline());
  }
  const MaterialRegistry& registry() {
    return app.sub_app(engine::RenderApp).world().resource<MaterialRegistry>();
  }
  // Reads the first 16 bytes of the block, so it suits only materials whose block begins with a
  // colour. The copy avoids reading raw bytes through a float pointer they may not be aligned for.
  static glm::vec4 color_of(const renderer::Material& material) {
    glm::vec4 color;
    std::memcpy(&color, material.uniform.bytes().data(), sizeof(color));
    return color;
  }

  engine::App app;
};

TEST_F(MaterialRegistryTest, UnlitColoursGoToTheRendererLinear) {
  // `srgba` has already converted to linear when `color.linear` is read: 0.2 becomes ((0.2 +
  // 0.055) / 1.055)^2.4, about 0.0331. Alpha is not a colour value and stays 0.5.
  const engine::Color color = engine::Color::srgba(0.2f, 0.4f, 0.6f, 0.5f);
  auto material = registry().bind("unlit", std::as_bytes(std::span(&color.linear, 1)), nullptr);
  ASSERT_TRUE(material) << material.error().message;
  // `pipeline` is a pointer, so equality means the very same pipeline object and not merely one
  // with equal settings.
  EXPECT_EQ(material->pipeline, renderer::unlit_pipeline(false));
  const glm::vec4 unlit = color_of(*material);
  EXPECT_NEAR(unlit.r, 0.0331f, 1e-4f);  // sRGB 0.2
  EXPECT_NEAR(unlit.b, 0.3185f, 1e-4f);  // sRGB 0.6
  EXPECT_FLOAT_EQ(unlit.a, 0.5f);
}

TEST_F(MaterialRegistryTest, BlendedStandardIsMarkedForTheBlendedPass) {
  // The second colour is the emissive one; the checks below find it unchanged in the uniform
  // block.
  const engine::StandardMaterial material{engine::kWhite, engine::Color::linear_rgba(0, 0, 1, 0.5f),
                                          engine::AlphaMode::Blend};
  auto bound = registry().bind(material.shader_name(), material.uniform_block(), nullptr);
  ASSERT_TRUE(bound) << bound.error().message;
  EXPECT_TRUE(bound->pipeline->after_opaque);
  EXPECT_FALSE(bound->pipeline->cull_back_faces);
  engine::StandardParams params;
  ASSERT_EQ(bound->uniform.bytes().size(), sizeof(params));
  std::memcpy(&params, bound->uniform.bytes().data(), sizeof(params));
  EXPECT_EQ(params.emissive, glm::vec4(0, 0, 1, 0.5f));  // a lit material shows its emission
  EXPECT_EQ(params.unlit, 0.0f);
  EXPECT_EQ(params.opaque, 0.0f);
  // The same bytes under another name land in the opaque pass: the shader name picks the pass, not
  // the alpha mode the block was made with.
  auto opaque = registry().bind("standard", material.uniform_block(), nullptr);
  EXPECT_FALSE(opaque->pipeline->after_opaque);
}

TEST_F(MaterialRegistryTest, StandardShaderNamesFollowAlphaModeAndCulling) {
  struct Case {
    engine::AlphaMode mode;
    bool culled;
    std::string_view shader;
  };
  // Mask shares the opaque shader and only Blend has its own; culling adds its suffix last, so
  // Blend with culling gives "standard_blended_culled".
  for (const Case& c : {Case{engine::AlphaMode::Opaque, false, "standard"},
                        Case{engine::AlphaMode::Mask, true, "standard_culled"},
                        Case{engine::AlphaMode::Blend, false, "standard_blended"},
                        Case{engine::AlphaMode::Blend, true, "standard_blended_culled"}}) {
    engine::StandardMaterial material;
    material.alpha_mode = c.mode;
    material.cull_back_faces = c.culled;
    EXPECT_EQ(material.shader_name(), c.shader);
    auto bound = registry().bind(material.shader_name(), material.uniform_block(), nullptr);
    ASSERT_TRUE(bound) << bound.error().message;
    EXPECT_EQ(bound->pipeline->cull_back_faces, c.culled) << c.shader;
    EXPECT_EQ(bound->pipeline->after_opaque, c.mode == engine::AlphaMode::Blend) << c.shader;
  }
}

TEST_F(MaterialRegistryTest, AMaterialOfItsOwnGetsItsPipelineAndItsBlockAsItIs) {
  // This struct fills the 16 bytes its pipeline asks for, and the registry passes them on without
  // reading a colour or anything else into them.
  const CornerCutParams params{0.1f};
  auto material = registry().bind("corner_cut", std::as_bytes(std::span(&params, 1)), nullptr);
  ASSERT_TRUE(material) << material.error().message;
  EXPECT_EQ(material->pipeline, corner_cut_pipeline());
  CornerCutParams passed;
  ASSERT_EQ(material->uniform.bytes().size(), sizeof(passed));
  std::memcpy(&passed, material->uniform.bytes().data(), sizeof(passed));
  EXPECT_FLOAT_EQ(passed.corner, 0.1f);
  EXPECT_EQ(registry().pipelines().size(), 7u)
      << "unlit, unlit_blended, the four standard ones and corner_cut";
}

TEST_F(MaterialRegistryTest, UnknownShadersAndWrongBlocksAreRefused) {
  const std::byte block[12]{};
  const std::byte full[16]{};
  const std::byte huge[renderer::max_uniform_size + 16]{};
  struct Case {
    std::string_view shader;
    std::span<const std::byte> block;
    std::string_view message;
  };
  // "toon" comes with a block of valid size, so only its name can be at fault. The other rows use
  // known names with a block too short, empty, or beyond the renderer's limit (256 + 16 = 272);
  // size must match exactly.
  const Case cases[] = {
      {"toon", full, "the renderer has no shader 'toon'"},
      {"corner_cut", block, "the uniform block of shader 'corner_cut' has 12 bytes, expected 16"},
      {"unlit", {}, "the uniform block of shader 'unlit' has 0 bytes, expected 16"},
      {"unlit", huge, "the uniform block of shader 'unlit' has 272 bytes, expected 16"},
  };
  for (const Case& c : cases) {
    auto material = registry().bind(c.shader, c.block, nullptr);
    ASSERT_FALSE(material) << c.shader;
    EXPECT_EQ(material.error().message, c.message);
  }
}

TEST(GlfwKeys, KeysAreNamedByTheirPlace) {
  using input_keys::KeyCode;
  struct Case {
    int glfw;
    KeyCode code;
  };
  // The first rows take both ends of each run of keys (letters, digits, function keys, keypad
  // digits), where an offset that is one out would show. The rest are single keys outside those
  // runs.
  const Case cases[] = {
      {GLFW_KEY_A, KeyCode::KeyA},
      {GLFW_KEY_Z, KeyCode::KeyZ},
      {GLFW_KEY_0, KeyCode::Digit0},
      {GLFW_KEY_9, KeyCode::Digit9},
      {GLFW_KEY_F1, KeyCode::F1},
      {GLFW_KEY_F25, KeyCode::F25},
      {GLFW_KEY_KP_0, KeyCode::Numpad0},
      {GLFW_KEY_KP_9, KeyCode::Numpad9},
      {GLFW_KEY_SPACE, KeyCode::Space},
      {GLFW_KEY_GRAVE_ACCENT, KeyCode::Backquote},
      {GLFW_KEY_LEFT, KeyCode::ArrowLeft},
      {GLFW_KEY_KP_ENTER, KeyCode::NumpadEnter},
      {GLFW_KEY_LEFT_SUPER, KeyCode::SuperLeft},
      {GLFW_KEY_MENU, KeyCode::ContextMenu},
      {GLFW_KEY_WORLD_1, KeyCode::IntlBackslash},
  };
  for (const Case& c : cases) {
    // Each row passes the same scancode, 38, so a key that has a name must get its code from the
    // GLFW key alone.
    EXPECT_EQ(keyboard_key_from_glfw(c.glfw, 38), engine::KeyboardKey(c.code))
        << input_keys::key_name(c.code);
  }
}

TEST(GlfwKeys, KeysWithoutANameKeepTheirXKeyCode) {
  const engine::KeyboardKey key = keyboard_key_from_glfw(GLFW_KEY_UNKNOWN, 191);
  EXPECT_EQ(key.code(), input_keys::KeyCode::Unidentified);
  EXPECT_EQ(key.native(), input_keys::NativeKeyCode::xkb(191));
  // With neither a named key nor a scancode there is nothing to tell the key by, and the default
  // key comes back.
  EXPECT_EQ(keyboard_key_from_glfw(GLFW_KEY_WORLD_2, 0), engine::KeyboardKey{});
}

TEST(GlfwKeys, MouseButtons) {
  EXPECT_EQ(mouse_button_from_glfw(GLFW_MOUSE_BUTTON_LEFT), engine::MouseButton::Left);
  EXPECT_EQ(mouse_button_from_glfw(GLFW_MOUSE_BUTTON_RIGHT), engine::MouseButton::Right);
  EXPECT_EQ(mouse_button_from_glfw(GLFW_MOUSE_BUTTON_MIDDLE), engine::MouseButton::Middle);
  EXPECT_EQ(mouse_button_from_glfw(GLFW_MOUSE_BUTTON_4), engine::MouseButton::Back);
  EXPECT_EQ(mouse_button_from_glfw(GLFW_MOUSE_BUTTON_5), engine::MouseButton::Forward);
  // GLFW numbers its buttons from 0, so the constant for button 8 has the value 7, and that value
  // is what `other` keeps.
  EXPECT_EQ(mouse_button_from_glfw(GLFW_MOUSE_BUTTON_8), engine::MouseButton::other(7));
}

}  // namespace
}  // namespace engine_window
