#pragma once

// The engine's own triggers (one observer each, fired through the command queue) and the two
// message types of its own that no other header owns.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common_kvo/hot_key_action.h"
#include "common_kvo/orvale_display_setup.h"
#include "common_kvo/rendering_window.h"
#include "engine/entity.h"
#include "engine_scene/window.h"

namespace orvale::data {

struct ActivateMonitorTrigger {
  std::vector<common_kvo::RenderingWindow> windows;
};

struct DeactivateMonitorTrigger {
  common_kvo::RenderingWindow window;
};

struct ActivateFixedDisplaySetupTrigger {
  std::vector<common_kvo::RenderingWindow> windows;
  std::pair<std::int32_t, std::int32_t> row_column;  // rows, columns
};

struct ActivateOrvaleDisplaySetupTrigger {
  std::string name;
  std::vector<common_kvo::ArDisplaySetupState> states;
  std::vector<common_kvo::RenderingWindow> windows;
};

struct FitDisplaysToViewportTrigger {};
struct InitialRenderingMonitorsTrigger {};
struct RelayoutBasicModeGridTrigger {};
struct ResetDisplaysTrigger {};

// The engine window's description on the target display, and that display's monitor entity (a
// default entity for the OpenXR device kind, which searches none).
struct SetupCameraTrigger {
  engine::Window window;
  engine::Entity monitor;
};

struct ShowPopupTrigger {
  std::string text;
};

struct SyncDisplayPositionsTrigger {};

struct UpdateCameraFovTrigger {
  float degrees = 0.0f;
  bool report = true;  // the observer tells the UI host; off where the firer replies itself
};

struct ZoomOutCameraTrigger {};

// One fired hotkey action, whatever its source.
struct HotKeyEvent {
  common_kvo::HotKeyAction action;
};

// One command typed on standard input in server mode: "r", "rp", "c".
enum class CliCommand { Recenter, ResetPose, Calibrate };

}  // namespace orvale::data
