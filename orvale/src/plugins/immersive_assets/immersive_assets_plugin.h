#pragma once

// The immersive assets' content: each entity the scene set-up spawned with an
// `ImmersiveAssetSource` has its file loaded by the asset server; an environment image becomes
// the base colour of an unlit standard material on an icosphere of radius 1000 seen from inside,
// a glTF scene the entity's child entities (its node tree with transforms, meshes and
// materials). The entity keeps its own transform, so moving it moves what was loaded. A file
// that cannot be loaded is logged as an error naming its path and the reason; the entity stays
// without content.

#include "engine/engine.h"
#include "engine_scene/material.h"
#include "engine_scene/mesh.h"
#include "engine_scene/visibility.h"
#include "plugins/immersive_assets/asset_server.h"
#include "plugins/setup/setup_components.h"

namespace orvale::plugins::immersive_assets {

inline constexpr float kEnvironmentRadius = 1000.0f;
inline constexpr std::uint32_t kEnvironmentSubdivisions = 5;

// Marks a source whose file was handed to the asset server.
struct AssetRequested {};

// The icosphere an environment image is drawn on, its texture coordinates mirrored so that the
// image reads the right way round from inside.
engine::Mesh environment_sphere();

// Hands each new source's file to the asset server, once.
void request_immersive_assets(engine::Query<engine::Entity, const setup::ImmersiveAssetSource&,
                                            engine::Without<AssetRequested>>
                                  sources,
                              engine::ResMut<AssetServer> server, engine::Commands commands);

using AssetSources = engine::Query<engine::Entity, engine::With<setup::ImmersiveAssetSource>>;

// Shows what the asset server loaded on the entities still there, or logs why it could not.
void show_loaded_assets(engine::ResMut<AssetServer> server, AssetSources sources,
                        engine::ResMut<engine::Assets<engine::Image>> images,
                        engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                        engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
                        engine::Commands commands);

struct ImmersiveAssetsPlugin {
  void build(engine::App& app) const;
};

}  // namespace orvale::plugins::immersive_assets
