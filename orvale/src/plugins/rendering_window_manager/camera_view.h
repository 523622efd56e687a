#pragma once

// The camera over all panels: zooming out to see them, and a new field of view, which resizes
// and re-spaces every panel.

#include <optional>
#include <tuple>

#include "common_kvo/cli_args.h"
#include "common_kvo/glass_state.h"
#include "data/glass_state_runtime.h"
#include "data/triggers.h"
#include "data/video_renderer_info.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "ipc_messages/client_message.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/persistent.h"
#include "plugins/rendering_window_manager/native_viewport.h"

namespace orvale::plugins::rendering_window_manager {

// The field of view the panels were last sized by: the stored one at start, then each applied
// change. A change scales depths by its ratio to this, whatever the settings hold meanwhile.
struct LaidOutFov {
  float degrees = persistent_resources::kDefaultCameraFovAngle;
};

// The camera 8 in front of the panels' mean position; its turn stays, and positional head
// tracking goes on from there. Without a panel, or without exactly one camera, nothing moves.
void observe_zoom_out_camera_trigger(
    engine::On<data::ZoomOutCameraTrigger> trigger,
    engine::Query<engine::Transform&, engine::With<engine::Camera>> cameras,
    engine::Query<const engine::Transform&, engine::With<data::VideoRendererInfo>,
                  engine::Without<engine::Camera>>
        panels,
    engine::ResMut<data::GlassStateRuntime> runtime);

// Where a new field of view is kept: the stored settings, and the one the panels are laid out by.
struct FovRecords {
  engine::ResMut<persistent_resources::Persistent<persistent_resources::AppSettings>> settings;
  engine::ResMut<LaidOutFov> laid_out;
  using Params = std::tuple<decltype(settings), decltype(laid_out)>;
};

// The report of a new field of view to the UI host, while glasses are connected.
struct FovReport {
  std::optional<engine::Res<persistent_resources::Persistent<common_kvo::GlassStatePersistent>>>
      glass_state;
  engine::MessageWriter<ipc_messages::ClientMessage> messages;
  using Params = std::tuple<decltype(glass_state), decltype(messages)>;
};

using FovPanels = engine::Query<engine::Entity, engine::Transform&, data::VideoRendererInfo&,
                                NativeViewportBaseline*>;

// A new field of view (degrees, above 0 and below 180; others are refused with a warning):
// stored, given to every 3-D camera, every panel sized by it, each row and the rows below each
// other spaced again, and reported to the UI host while glasses are connected (unless the trigger
// says not to).
void observe_update_camera_fov_trigger(
    engine::On<data::UpdateCameraFovTrigger> trigger, FovRecords records,
    engine::Res<common_kvo::CliArgs> cli,
    engine::Query<engine::Projection&, engine::With<engine::Camera3d>> projections,
    engine::ResMut<engine::Assets<engine::Mesh>> meshes, FovPanels panels, FovReport report);

}  // namespace orvale::plugins::rendering_window_manager
