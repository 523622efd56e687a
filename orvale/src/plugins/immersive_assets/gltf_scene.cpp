/*
 * Parses a glTF file with tinygltf and converts the model into SceneData, which refers to images,
 * materials and meshes by their index in the file. During the parse, tinygltf calls back for files
 * and images with a LoadContext, which confines files to the scene's folder and counts the decoded
 * image bytes. Afterwards images, materials and meshes are converted in file order, then the node
 * tree is walked from its roots. AccessorView checks bounds before geometry is copied, and one
 * Totals carries the vertex, index and node counts through the whole scene. The first error ends
 * the decoding, and no partial scene is returned.
 */
#include "plugins/immersive_assets/gltf_scene.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include <fmt/format.h>
#include <stb_image.h>
#include <tiny_gltf.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "plugins/immersive_assets/asset_file.h"

namespace orvale::plugins::immersive_assets {
namespace {

using Error = std::string;

// The loader's state the file callbacks and the image decoder see.
struct LoadContext {
  std::filesystem::path folder;  // canonical
  const SceneLimits* limits;
  // The sum over all images decoded so far, held against total_image_bytes.
  std::uint64_t image_bytes = 0;
};

// A file a scene names, only within its folder.
std::optional<std::filesystem::path> inside_folder(const std::string& file, const LoadContext& at) {
  std::error_code error;
  // Resolves ".." and symbolic links in the part of the path that exists, so a link is judged by
  // where it leads.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(file, error);
  if (error) return std::nullopt;
  // Compares whole path components, not characters: for the folder /a/scene, /a/scene/x.bin
  // passes, while /a/scene2/x.bin differs at the second component and is refused.
  const auto [folder_end, unused] =
      std::mismatch(at.folder.begin(), at.folder.end(), resolved.begin(), resolved.end());
  if (folder_end != at.folder.end()) return std::nullopt;
  return resolved;
}

bool file_exists(const std::string& file, void* user) {
  // A file outside the folder is reported as missing.
  const auto path = inside_folder(file, *static_cast<LoadContext*>(user));
  std::error_code error;
  return path && std::filesystem::exists(*path, error);
}

// The name is used as written; no "~" or variable is expanded.
std::string expand_file_path(const std::string& file, void*) {
  return file;
}

bool read_whole_file(std::vector<unsigned char>* out, std::string* error, const std::string& file,
                     void* user) {
  const auto path = inside_folder(file, *static_cast<LoadContext*>(user));
  if (!path) {
    *error += fmt::format("'{}' is outside the scene's folder\n", file);
    return false;
  }
  // Reads the resolved path that was checked, not the name as given, and with the default size
  // limit.
  auto bytes = read_asset_file(*path);
  if (!bytes) {
    *error += fmt::format("'{}': {}\n", file, bytes.error());
    return false;
  }
  out->assign(bytes->begin(), bytes->end());
  return true;
}

bool write_whole_file(std::string* error, const std::string&, const std::vector<unsigned char>&,
                      void*) {
  *error += "a scene is never written\n";
  return false;
}

// Every image to 8-bit RGBA, its size checked before it is decoded.
bool load_image(tinygltf::Image* image, const int index, std::string* error, std::string*, int, int,
                const unsigned char* bytes, int size, void* user) {
  // The context that parse registered together with this decoder.
  auto& context = *static_cast<LoadContext*>(user);
  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_info_from_memory(bytes, size, &width, &height, &channels) == 0) {
    *error += fmt::format("image {} is not an image stb_image reads\n", index);
    return false;
  }
  const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
  // The sides are tested first, so a negative one, which wraps in the 64-bit product above, is
  // already refused here. The last test counts 4 bytes a pixel: 1024 x 1024 adds 4194304 bytes to
  // the sum of the images before it.
  if (width <= 0 || height <= 0 || width > static_cast<int>(engine::Image::kMaxSide) ||
      height > static_cast<int>(engine::Image::kMaxSide) || pixels > context.limits->image_pixels ||
      context.image_bytes + pixels * 4 > context.limits->total_image_bytes) {
    *error +=
        fmt::format("image {} of {} x {} pixels is outside the limits\n", index, width, height);
    return false;
  }
  // The 4 forces RGBA, so the size computed from pixels * 4 holds for grey and RGB files too.
  stbi_uc* rgba = stbi_load_from_memory(bytes, size, &width, &height, &channels, 4);
  if (rgba == nullptr) {
    *error += fmt::format("image {} cannot be decoded\n", index);
    return false;
  }
  const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> owned(rgba, &stbi_image_free);
  // Counted only after a successful decode.
  context.image_bytes += pixels * 4;
  image->width = width;
  image->height = height;
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image->image.assign(rgba, rgba + pixels * 4);
  return true;
}

// One accessor's elements, bounds checked: `read(element bytes)` is called for each.
class AccessorView {
 public:
  // Checks every index, type and range before making a view, because floats and indices read
  // through the raw pointer without further checks.
  static std::expected<AccessorView, Error> of(const tinygltf::Model& model, int index,
                                               std::uint64_t largest_count) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
      return std::unexpected(fmt::format("accessor {} does not exist", index));
    }
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(index)];
    // Reading only the base values of a sparse accessor would silently lose its substituted
    // elements.
    if (accessor.sparse.isSparse) return std::unexpected("sparse accessors are not read");
    const int component = tinygltf::GetComponentSizeInBytes(accessor.componentType);
    const int components = tinygltf::GetNumComponentsInType(accessor.type);
    // tinygltf gives -1 for a type it does not know.
    if (component <= 0 || components <= 0) {
      return std::unexpected(fmt::format("accessor {} has an unknown type", index));
    }
    const std::uint64_t element = std::uint64_t(component) * std::uint64_t(components);
    const std::uint64_t count = accessor.count;
    // Zero is refused as well, which keeps count - 1 below from wrapping. The upper bound is
    // checked here, before the readers allocate space for the elements.
    if (count == 0 || count > largest_count) {
      return std::unexpected(fmt::format("accessor {} has {} elements", index, count));
    }
    const int view_index = accessor.bufferView;
    if (view_index < 0 || static_cast<std::size_t>(view_index) >= model.bufferViews.size()) {
      return std::unexpected(fmt::format("accessor {} has no buffer view", index));
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(view_index)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
      return std::unexpected(fmt::format("buffer view {} has no buffer", view_index));
    }
    const std::vector<unsigned char>& buffer =
        model.buffers[static_cast<std::size_t>(view.buffer)].data;
    // A stride of 0 means tightly packed elements in glTF.
    const std::uint64_t stride = view.byteStride != 0 ? view.byteStride : element;
    const std::uint64_t view_end = std::uint64_t(view.byteOffset) + view.byteLength;
    const std::uint64_t begin = std::uint64_t(view.byteOffset) + accessor.byteOffset;
    // The last element needs only its own bytes, not a full stride: 3 positions of 12 bytes at
    // stride 32 reach 2 * 32 + 12 = 76 bytes, not 96.
    const std::uint64_t end = begin + stride * (count - 1) + element;
    // Both limits matter: the accessor must end within its view, and the view within the buffer. A
    // stride shorter than an element would make neighbours overlap.
    if (stride < element || view_end > buffer.size() || end > view_end) {
      return std::unexpected(fmt::format("accessor {} reaches outside its buffer", index));
    }
    return AccessorView(accessor, buffer.data() + begin, stride, count);
  }

  const tinygltf::Accessor& accessor() const { return *accessor_; }
  std::uint64_t count() const { return count_; }

  // Float elements of `n` components.
  template <int n>
  std::expected<std::vector<glm::vec<n, float>>, Error> floats() const {
    // Makes the element in the buffer exactly as large as the vector it is copied into.
    if (accessor_->componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
        tinygltf::GetNumComponentsInType(accessor_->type) != n) {
      return std::unexpected("an attribute is not of float vectors");
    }
    std::vector<glm::vec<n, float>> values(count_);
    // Copied with memcpy because the element may lie at an address not aligned for a float.
    for (std::uint64_t i = 0; i < count_; ++i)
      std::memcpy(&values[i], data_ + i * stride_, sizeof(values[i]));
    return values;
  }

  // Widens 8-, 16- and 32-bit indices to 32 bits.
  std::expected<std::vector<std::uint32_t>, Error> indices() const {
    if (tinygltf::GetNumComponentsInType(accessor_->type) != 1) {
      return std::unexpected("indices are not scalars");
    }
    std::vector<std::uint32_t> values(count_);
    for (std::uint64_t i = 0; i < count_; ++i) {
      const unsigned char* at = data_ + i * stride_;
      switch (accessor_->componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          values[i] = *at;
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          std::uint16_t value;
          std::memcpy(&value, at, sizeof(value));
          values[i] = value;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
          std::memcpy(&values[i], at, sizeof(values[i]));
          break;
        // Reached at the first element, as a view has at least one.
        default:
          return std::unexpected("indices are not unsigned integers");
      }
    }
    return values;
  }

 private:
  AccessorView(const tinygltf::Accessor& accessor, const unsigned char* data, std::uint64_t stride,
               std::uint64_t count)
      : accessor_(&accessor), data_(data), stride_(stride), count_(count) {}

  // This and the data pointer point into the model, which must outlive the view and keep its
  // buffers unchanged.
  const tinygltf::Accessor* accessor_;
  const unsigned char* data_;
  std::uint64_t stride_;
  std::uint64_t count_;
};

// Running counts for the whole scene, so that many small meshes cannot exceed a limit that one
// large mesh would meet.
struct Totals {
  std::uint64_t vertices = 0;
  std::uint64_t indices = 0;
  std::size_t nodes = 0;
};

// A per-vertex attribute of n floats; `fallback` for every vertex when the primitive has none.
template <int n>
std::expected<std::vector<glm::vec<n, float>>, Error> vertex_attribute(
    const tinygltf::Model& model, const tinygltf::Primitive& primitive, const char* name,
    std::size_t count, glm::vec<n, float> fallback) {
  const auto found = primitive.attributes.find(name);
  if (found == primitive.attributes.end()) {
    return std::vector<glm::vec<n, float>>(count, fallback);
  }
  // With count as the upper bound, an attribute with more elements than there are positions
  // already fails here; the comparison below catches fewer. With 100 positions, 120 normals fail
  // in the view and 80 fail below.
  auto view = AccessorView::of(model, found->second, count);
  if (!view) return std::unexpected(view.error());
  auto values = view->template floats<n>();
  if (values && values->size() != count) {
    return std::unexpected(fmt::format("{} and positions differ in count", name));
  }
  return values;
}

std::expected<engine::Mesh, Error> primitive_mesh(const tinygltf::Model& model,
                                                  const tinygltf::Primitive& primitive,
                                                  const SceneLimits& limits, Totals& totals) {
  const auto position = primitive.attributes.find("POSITION");
  if (position == primitive.attributes.end()) {
    return std::unexpected("a primitive has no positions");
  }
  // The bound is what is left of the budget: with a limit of 1000 and 900 used, 100 vertices may
  // still come. The subtraction cannot wrap, because no accepted count exceeds the remainder.
  auto positions =
      AccessorView::of(model, position->second, limits.total_vertices - totals.vertices);
  if (!positions) return std::unexpected(positions.error());
  engine::Mesh mesh;
  auto points = positions->floats<3>();
  if (!points) return std::unexpected(points.error());
  mesh.positions = std::move(*points);
  // Positions are read first because their number decides how many normals and texture coordinates
  // are expected.
  const std::size_t count = mesh.positions.size();
  totals.vertices += count;
  auto normals = vertex_attribute(model, primitive, "NORMAL", count, glm::vec3(0, 0, 1));
  if (!normals) return std::unexpected(normals.error());
  mesh.normals = std::move(*normals);
  auto uvs = vertex_attribute(model, primitive, "TEXCOORD_0", count, glm::vec2(0));
  if (!uvs) return std::unexpected(uvs.error());
  mesh.uvs = std::move(*uvs);
  // A negative value means the primitive has no indices, and the mesh's index list is left as it
  // was created.
  if (primitive.indices >= 0) {
    auto view = AccessorView::of(model, primitive.indices, limits.total_indices - totals.indices);
    if (!view) return std::unexpected(view.error());
    auto indices = view->indices();
    if (!indices) return std::unexpected(indices.error());
    mesh.indices = std::move(*indices);
    totals.indices += mesh.indices.size();
  }
  // Runs last, when all the arrays are in place.
  if (auto valid = mesh.validate(); !valid) return std::unexpected(valid.error().message);
  return mesh;
}

std::expected<std::vector<ScenePrimitive>, Error> scene_mesh(const tinygltf::Model& model,
                                                             const tinygltf::Mesh& mesh,
                                                             const SceneLimits& limits,
                                                             Totals& totals) {
  std::vector<ScenePrimitive> primitives;
  for (const tinygltf::Primitive& primitive : mesh.primitives) {
    // -1 is an unset mode, which glTF defines as triangles. Points, lines, strips and fans are
    // skipped without an error and count towards no limit, so a mesh may end up with no primitives
    // at all.
    if (primitive.mode != -1 && primitive.mode != TINYGLTF_MODE_TRIANGLES) continue;
    auto made = primitive_mesh(model, primitive, limits, totals);
    if (!made) return std::unexpected(made.error());
    std::optional<std::size_t> material;
    if (primitive.material >= 0) {
      if (static_cast<std::size_t>(primitive.material) >= model.materials.size()) {
        return std::unexpected(fmt::format("material {} does not exist", primitive.material));
      }
      // Stays valid as an index into the scene's materials, because decode_gltf_scene converts
      // them one for one in file order.
      material = static_cast<std::size_t>(primitive.material);
    }
    primitives.push_back({std::move(*made), material});
  }
  return primitives;
}

glm::vec4 vec4_of(const std::vector<double>& values, glm::vec4 otherwise) {
  if (values.size() < 4) return otherwise;
  return {float(values[0]), float(values[1]), float(values[2]), float(values[3])};
}

std::expected<SceneMaterial, Error> scene_material(const tinygltf::Model& model,
                                                   const tinygltf::Material& material) {
  SceneMaterial made;
  made.base_color.linear = vec4_of(material.pbrMetallicRoughness.baseColorFactor, glm::vec4(1.0f));
  // With fewer than three values the default of SceneMaterial stays.
  if (material.emissiveFactor.size() >= 3) {
    made.emissive.linear = {float(material.emissiveFactor[0]), float(material.emissiveFactor[1]),
                            float(material.emissiveFactor[2]), 1.0f};
  }
  // A material names a texture and the texture names an image. Both steps are checked, and only
  // the image's index is kept.
  const int texture = material.pbrMetallicRoughness.baseColorTexture.index;
  if (texture >= 0) {
    if (static_cast<std::size_t>(texture) >= model.textures.size()) {
      return std::unexpected(fmt::format("texture {} does not exist", texture));
    }
    const int source = model.textures[static_cast<std::size_t>(texture)].source;
    if (source < 0 || static_cast<std::size_t>(source) >= model.images.size()) {
      return std::unexpected(fmt::format("texture {} has no image", texture));
    }
    made.base_color_image = static_cast<std::size_t>(source);
  }
  // Any other mode, "OPAQUE" included, keeps the default of SceneMaterial.
  if (material.alphaMode == "BLEND") made.alpha_mode = engine::AlphaMode::Blend;
  if (material.alphaMode == "MASK") made.alpha_mode = engine::AlphaMode::Mask;
  made.alpha_cutoff = static_cast<float>(material.alphaCutoff);
  made.double_sided = material.doubleSided;
  return made;
}

engine::Transform node_transform(const tinygltf::Node& node) {
  engine::Transform transform;
  // A full matrix takes precedence; translation, rotation and scale are then not looked at.
  if (node.matrix.size() == 16) {
    // glTF stores matrices column by column, as glm does, so no transposing is needed.
    glm::dmat4 matrix = glm::make_mat4(node.matrix.data());
    glm::dvec3 scale, translation, skew;
    glm::dquat rotation;
    glm::dvec4 perspective;
    // Skew and perspective have no place in a Transform and are dropped. A matrix that cannot be
    // decomposed, such as a singular one, leaves the default transform.
    if (glm::decompose(matrix, scale, rotation, translation, skew, perspective)) {
      transform.translation = glm::vec3(translation);
      transform.rotation = glm::quat(rotation);
      transform.scale = glm::vec3(scale);
    }
    return transform;
  }
  if (node.translation.size() == 3) {
    transform.translation = {float(node.translation[0]), float(node.translation[1]),
                             float(node.translation[2])};
  }
  if (node.rotation.size() == 4) {  // x, y, z, w
    // glm's constructor takes w first, while the file has it last: [0, 0, 0.707, 0.707] becomes
    // quat(0.707, 0, 0, 0.707), a quarter turn about z.
    transform.rotation =
        glm::normalize(glm::quat(float(node.rotation[3]), float(node.rotation[0]),
                                 float(node.rotation[1]), float(node.rotation[2])));
  }
  if (node.scale.size() == 3) {
    transform.scale = {float(node.scale[0]), float(node.scale[1]), float(node.scale[2])};
  }
  return transform;
}

// A node and its descendants; a node met twice on one path (a cycle), a missing one, too deep a
// tree or too many nodes end the reading.
std::expected<SceneNode, Error> scene_node(const tinygltf::Model& model, int index,
                                           const SceneLimits& limits, std::set<int>& path,
                                           Totals& totals) {
  if (index < 0 || static_cast<std::size_t>(index) >= model.nodes.size()) {
    return std::unexpected(fmt::format("node {} does not exist", index));
  }
  // path holds the node's ancestors, so a depth limit of 3 allows nodes with 0, 1 or 2 of them. A
  // node reached through two parents is not a cycle: it is read and counted twice, and the node
  // limit bounds how far such sharing can multiply.
  if (path.size() >= limits.depth || path.contains(index) || ++totals.nodes > limits.nodes) {
    return std::unexpected(
        fmt::format("node {} makes the tree too deep, too large or a cycle", index));
  }
  const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(index)];
  SceneNode made{node_transform(node), std::nullopt, {}};
  if (node.mesh >= 0) {
    if (static_cast<std::size_t>(node.mesh) >= model.meshes.size()) {
      return std::unexpected(fmt::format("mesh {} does not exist", node.mesh));
    }
    made.mesh = static_cast<std::size_t>(node.mesh);
  }
  path.insert(index);
  for (int child : node.children) {
    auto descendant = scene_node(model, child, limits, path, totals);
    if (!descendant) return std::unexpected(descendant.error());
    made.children.push_back(std::move(*descendant));
  }
  // Removed again so that a sibling's subtree may contain the same node. After an error the path
  // stays filled, which does no harm as the whole reading ends.
  path.erase(index);
  return made;
}

// Takes the first scene, whatever default the file names. Without scenes the roots are the nodes
// that are nobody's child; two nodes naming each other give no roots and thus an empty tree.
std::vector<int> root_nodes(const tinygltf::Model& model) {
  if (!model.scenes.empty()) return model.scenes.front().nodes;
  std::vector<bool> is_child(model.nodes.size(), false);
  for (const tinygltf::Node& node : model.nodes) {
    for (int child : node.children) {
      // A child index out of range is only passed over here; scene_node reports it when it reaches
      // the parent.
      if (child >= 0 && static_cast<std::size_t>(child) < is_child.size())
        is_child[static_cast<std::size_t>(child)] = true;
    }
  }
  std::vector<int> roots;
  for (std::size_t i = 0; i < is_child.size(); ++i) {
    if (!is_child[i]) roots.push_back(static_cast<int>(i));
  }
  return roots;
}

std::expected<tinygltf::Model, Error> parse(std::span<const std::byte> bytes,
                                            LoadContext& context) {
  // Also keeps the cast to unsigned int below exact: 512 MiB is 536870912, well within 32 bits.
  if (bytes.size() > kMaxAssetFileBytes) return std::unexpected("the file is too large");
  tinygltf::TinyGLTF loader;
  // The loader keeps only a pointer to the context, which belongs to the caller and outlives this
  // call.
  loader.SetFsCallbacks(
      {&file_exists, &expand_file_path, &read_whole_file, &write_whole_file, &context});
  loader.SetImageLoader(&load_image, &context);
  tinygltf::Model model;
  std::string error;
  std::string warning;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto size = static_cast<unsigned int>(bytes.size());
  const std::string folder = context.folder.string();
  // A binary glTF file starts with these four bytes; everything else is parsed as JSON text.
  const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
  const bool loaded =
      binary ? loader.LoadBinaryFromMemory(&model, &error, &warning, data, size, folder)
             : loader.LoadASCIIFromString(&model, &error, &warning,
                                          reinterpret_cast<const char*>(data), size, folder);
  if (!loaded) {
    // The callbacks end each message with a newline, so the last one is trimmed. Warnings are
    // dropped.
    while (!error.empty() && error.back() == '\n')
      error.pop_back();
    return std::unexpected(error.empty() ? "not a glTF scene" : error);
  }
  return model;
}

// Moves the pixels out, leaving the model's image empty; its size has to be checked before this
// call.
engine::Image scene_image(tinygltf::Image& image) {
  engine::Image made;
  made.format = engine::ImageFormat::rgba8_srgb;
  made.width = static_cast<std::uint32_t>(image.width);
  made.height = static_cast<std::uint32_t>(image.height);
  made.pixels = std::move(image.image);
  return made;
}

}  // namespace

std::expected<SceneData, std::string> decode_gltf_scene(std::span<const std::byte> bytes,
                                                        const std::filesystem::path& folder,
                                                        const SceneLimits& limits) {
  std::error_code error;
  // Made canonical because inside_folder compares it with resolved paths. The context only points
  // to the limits.
  LoadContext context{std::filesystem::weakly_canonical(folder, error), &limits};
  if (error) context.folder = folder;
  auto model = parse(bytes, context);
  if (!model) return std::unexpected(model.error());
  SceneData scene;
  for (tinygltf::Image& image : model->images) {
    // An image that tinygltf left unloaded still has sides of -1, whose wrapped product times 4 is
    // 4, and no pixels, so it is caught here too.
    if (image.image.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
      return std::unexpected(fmt::format("image '{}' was not decoded", image.uri));
    }
    scene.images.push_back(scene_image(image));
  }
  for (const tinygltf::Material& material : model->materials) {
    auto made = scene_material(*model, material);
    if (!made) return std::unexpected(made.error());
    scene.materials.push_back(std::move(*made));
  }
  // One count for all meshes and all roots. A mesh used by several nodes counts its vertices once,
  // since nodes only hold its index.
  Totals totals;
  for (const tinygltf::Mesh& mesh : model->meshes) {
    auto made = scene_mesh(*model, mesh, limits, totals);
    if (!made) return std::unexpected(made.error());
    scene.meshes.push_back(std::move(*made));
  }
  // Can be shared by the roots, as it is empty again after each tree that was read successfully.
  std::set<int> path;
  for (int root : root_nodes(*model)) {
    auto node = scene_node(*model, root, limits, path, totals);
    if (!node) return std::unexpected(node.error());
    scene.roots.push_back(std::move(*node));
  }
  return scene;
}

}  // namespace orvale::plugins::immersive_assets
