#pragma once

// The panel triggers as the tests fire them: what they print, and the panels they leave.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/video_renderer_info.h"
#include "engine/engine.h"

namespace orvale::testing {

// Runs the trigger's observers with their commands; their standard output.
template <class Trigger>
std::string fire(engine::App& app, Trigger trigger) {
  ::testing::internal::CaptureStdout();
  app.world().trigger(std::move(trigger));
  return ::testing::internal::GetCapturedStdout();
}

// The display panels, in spawn order.
inline std::vector<engine::Entity> display_panels(engine::App& app) {
  std::vector<engine::Entity> found;
  for (engine::Entity entity :
       app.world().query<engine::Entity, engine::With<data::GpuVideoRenderer>>()) {
    found.push_back(entity);
  }
  return found;
}

}  // namespace orvale::testing
