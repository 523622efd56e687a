#pragma once

// The immediate-mode UI (Dear ImGui). A host owns the UI context of the primary window and lends
// it to the main world as `PrimaryUiContext`; each frame, in PostUpdate before the asset events,
// `run_ui_pass` starts a UI frame, runs the UiPass schedule, in which systems draw with plain
// ImGui calls, and ends the frame, which the host then draws over the scene.
//
//   app.add_systems(engine::UiPass, fn<app_menu>.run_if(resource_exists<GlobalHotKeys>()));
//   void app_menu(...) { if (ImGui::Begin("Orvale Controls")) { ... } ImGui::End(); }

#include <optional>

#include "engine/engine.h"
#include "engine_scene/picking.h"
#include "engine_scene/scene.h"
#include "renderer/ui_context.h"
#include "renderer/window.h"

namespace engine_window {

// A main-thread resource of the main world while a host has a UI.
struct PrimaryUiContext {
  renderer::UiContext* context = nullptr;
};

// What the UI claimed in the last UI frame; present while there is a UI.
using engine::UiInputCapture;

inline constexpr engine::SystemSet UiPassSystems{"UiPassSystems"};

// One UI frame around the UiPass schedule; nothing without a UI context.
void run_ui_pass(engine::World& world);

// The cursor the UI asks for while it holds the pointer.
std::optional<renderer::CursorIcon> ui_cursor(const renderer::UiContext& ui);

struct UiPlugin {
  void build(engine::App& app) const;
};

}  // namespace engine_window
