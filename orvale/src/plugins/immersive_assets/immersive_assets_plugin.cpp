/*
 * Two chained systems carry a source through `AssetServer` and back. The first queues its file and
 * marks the entity; the second collects finished results, in whichever later frame they arrive,
 * and tells an image from a scene by the variant they hold. Decoded pixels and geometry are moved
 * into the engine's asset stores, and entities receive only handles to them. A scene is handled in
 * two passes, first its assets and then its nodes, because nodes refer to meshes by index.
 */
#include "plugins/immersive_assets/immersive_assets_plugin.h"

#include <utility>

#include "logging/log_target.h"

namespace orvale::plugins::immersive_assets {
namespace {

// The static reference is bound on the first call, so the target is looked up once and later calls
// only return it.
spdlog::logger& log() {
  static spdlog::logger& target = logging::log_target("orvale::plugins::immersive_assets");
  return target;
}

using Material = engine::MeshMaterial3d<engine::StandardMaterial>;

// The components go on the source entity itself, not on a child, so its own transform places the
// sphere.
void show_environment(engine::Entity entity, engine::Image image,
                      engine::Assets<engine::Image>& images, engine::Assets<engine::Mesh>& meshes,
                      engine::Assets<engine::StandardMaterial>& materials,
                      engine::Commands& commands) {
  engine::StandardMaterial material;
  material.base_color_texture = images.add(std::move(image));
  material.unlit = true;
  commands.entity(entity).insert(engine::Mesh3d{meshes.add(environment_sphere())},
                                 Material{materials.add(std::move(material))});
}

// The scene's assets, added once and shared by the nodes that name them.
struct SceneHandles {
  // Both lists keep the order of `SceneData`, so an index read from a node or primitive works here
  // unchanged.
  std::vector<Material> materials;
  std::vector<std::vector<std::pair<engine::Mesh3d, Material>>> meshes;
  Material plain;
};

// Moves the images and meshes out of `scene`, which afterwards is good only for its node tree. The
// order matters: materials look up textures, and primitives look up materials.
SceneHandles add_scene_assets(SceneData& scene, engine::Assets<engine::Image>& images,
                              engine::Assets<engine::Mesh>& meshes,
                              engine::Assets<engine::StandardMaterial>& materials) {
  std::vector<engine::Handle<engine::Image>> textures;
  for (engine::Image& image : scene.images)
    textures.push_back(images.add(std::move(image)));
  SceneHandles handles;
  for (const SceneMaterial& source : scene.materials) {
    engine::StandardMaterial material;
    material.base_color = source.base_color;
    material.emissive = source.emissive;
    material.alpha_mode = source.alpha_mode;
    material.alpha_cutoff = source.alpha_cutoff;
    material.cull_back_faces = !source.double_sided;
    material.unlit = true;
    // The index is used without a check here; it relies on the decoder having checked the scene's
    // references.
    if (source.base_color_image) material.base_color_texture = textures[*source.base_color_image];
    handles.materials.push_back(Material{materials.add(std::move(material))});
  }
  handles.plain = Material{materials.add(engine::StandardMaterial{.unlit = true})};
  for (std::vector<ScenePrimitive>& primitives : scene.meshes) {
    auto& mesh = handles.meshes.emplace_back();
    for (ScenePrimitive& primitive : primitives) {
      // Primitives naming the same material get copies of one handle: two that name material 3
      // both use `handles.materials[3]`, and no second material is added.
      mesh.emplace_back(
          engine::Mesh3d{meshes.add(std::move(primitive.mesh))},
          primitive.material ? handles.materials[*primitive.material] : handles.plain);
    }
  }
  return handles;
}

// Parents come before their children because a child needs the id of the entity above it. The
// recursion goes as deep as the node tree, for which `SceneLimits::depth` defaults to 64.
void spawn_node(engine::Entity parent, const SceneNode& node, const SceneHandles& handles,
                engine::Commands& commands) {
  const engine::Entity entity =
      commands.spawn(node.transform, engine::Visibility::inherited).set_parent(parent).id();
  if (node.mesh) {
    // An entity holds one mesh and one material, so a mesh of three primitives becomes three child
    // entities. Their identity transforms leave them exactly where the node is.
    for (const auto& [mesh, material] : handles.meshes[*node.mesh]) {
      commands.spawn(mesh, material, engine::Transform{}, engine::Visibility::inherited)
          .set_parent(entity);
    }
  }
  for (const SceneNode& child : node.children)
    spawn_node(entity, child, handles, commands);
}

}  // namespace

engine::Mesh environment_sphere() {
  engine::Mesh sphere = engine::Mesh::icosphere(kEnvironmentRadius, kEnvironmentSubdivisions);
  // A u of 0.25 becomes 0.75, while v stays as it is.
  for (glm::vec2& uv : sphere.uvs)
    uv.x = 1.0f - uv.x;
  return sphere;
}

void request_immersive_assets(engine::Query<engine::Entity, const setup::ImmersiveAssetSource&,
                                            engine::Without<AssetRequested>>
                                  sources,
                              engine::ResMut<AssetServer> server, engine::Commands commands) {
  for (auto [entity, source] : sources) {
    server->request({entity, source.path, source.environment_image});
    // The marker takes the entity out of this system's query; without it the file would be
    // requested again on every update.
    commands.entity(entity).insert(AssetRequested{});
  }
}

void show_loaded_assets(engine::ResMut<AssetServer> server, AssetSources sources,
                        engine::ResMut<engine::Assets<engine::Image>> images,
                        engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                        engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
                        engine::Commands commands) {
  for (AssetResult& result : server->take_results()) {
    if (!sources.contains(result.entity)) continue;  // despawned while it loaded
    // A failed source keeps its `AssetRequested` marker, so the request system passes it over and
    // the error is not repeated every frame.
    if (!result.content) {
      log().error("Immersive asset '{}' cannot be loaded: {}", result.path, result.content.error());
      continue;
    }
    // `get_if` gives null when the result holds a scene, which then falls through to the code
    // below.
    if (auto* image = std::get_if<engine::Image>(&*result.content)) {
      show_environment(result.entity, std::move(*image), *images, *meshes, *materials, commands);
      continue;
    }
    SceneData& scene = std::get<SceneData>(*result.content);
    const SceneHandles handles = add_scene_assets(scene, *images, *meshes, *materials);
    for (const SceneNode& root : scene.roots)
      spawn_node(result.entity, root, handles, commands);
  }
}

void ImmersiveAssetsPlugin::build(engine::App& app) const {
  app.insert_resource(AssetServer{})
      .add_systems(engine::Update, engine::chain(engine::fn<request_immersive_assets>,
                                                 engine::fn<show_loaded_assets>));
}

}  // namespace orvale::plugins::immersive_assets
