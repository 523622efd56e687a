/*
 * Registers the asset types with their bounds system and, for the whole scene, sets the order in
 * which the plugins' systems run.
 */
#include "engine_scene/scene.h"

namespace engine {

void AssetPlugin::build(App& app) const {
  add_asset<Mesh>(app);
  add_asset<Image>(app);
  add_material<UnlitMaterial>(app);
  add_material<StandardMaterial>(app);
  app.add_systems(PostUpdate, fn<calculate_bounds>.in_set(CalculateBounds));
}

void ScenePlugins::build(App& app) const {
  // Visibility comes last because it reads the boxes, cameras and world transforms that the
  // earlier sets write.
  app.configure_sets(PreUpdate, chain(InputSystems, PickingSystems))
      .configure_sets(PostUpdate, chain(AssetEvents, CalculateBounds, CameraUpdate,
                                        TransformPropagate, VisibilityCheck))
      .add_plugins(TransformPlugin{}, AssetPlugin{}, WindowPlugin{primary_window}, InputPlugin{},
                   CameraPlugin{}, VisibilityPlugin{}, PickingPlugin{}, GizmoPlugin{});
}

}  // namespace engine
