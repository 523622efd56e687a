/*
 * Builds small asset files whose contents the tests know exactly. write_exr writes its picture
 * straight to a path, while mesh_glb assembles a glTF model in memory and returns the GLB bytes,
 * which a test can decode directly, cut short or save with write_bytes. The parts of the model
 * refer to each other by index, so the helpers return the index of what they have just appended.
 * The buffer has to be laid out first, because the views are cut from its offsets.
 */
#include "asset_files.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <ImfRgbaFile.h>
#include <tiny_gltf.h>

namespace orvale::plugins::immersive_assets::testing {
namespace {

// Copies the values as they lie in memory. The views set no stride, so T must be plain data
// without padding, such as three floats for a position.
template <class T>
void append(std::vector<unsigned char>& buffer, const std::vector<T>& values) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
  buffer.insert(buffer.end(), bytes, bytes + values.size() * sizeof(T));
}

// Describes a byte range of buffer 0, the single buffer of the model, and returns its index for an
// accessor.
int add_view(tinygltf::Model& model, std::size_t offset, std::size_t length, int target) {
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = offset;
  view.byteLength = length;
  view.target = target;
  model.bufferViews.push_back(view);
  return static_cast<int>(model.bufferViews.size() - 1);
}

// No byte offset is set, so the accessor starts at the beginning of its view. `count` is in
// elements, not in bytes or components.
int add_accessor(tinygltf::Model& model, int view, int component, int type, std::size_t count) {
  tinygltf::Accessor accessor;
  accessor.bufferView = view;
  accessor.componentType = component;
  accessor.type = type;
  accessor.count = count;
  model.accessors.push_back(accessor);
  return static_cast<int>(model.accessors.size() - 1);
}

}  // namespace

void write_exr(const std::filesystem::path& file, int width, int height, std::array<float, 4> upper,
               std::array<float, 4> lower) {
  std::vector<Imf::Rgba> pixels;
  for (int y = 0; y < height; ++y) {
    // The division rounds down, so with an odd height the middle row gets the lower colour: of 3
    // rows, row 0 is upper and rows 1 and 2 are lower.
    const auto& colour = y < height / 2 ? upper : lower;
    pixels.insert(pixels.end(), static_cast<std::size_t>(width),
                  Imf::Rgba(colour[0], colour[1], colour[2], colour[3]));
  }
  Imf::RgbaOutputFile out(file.c_str(), width, height, Imf::WRITE_RGBA);
  // The strides are in pixels, not bytes: 1 to the next pixel, `width` to the next row.
  out.setFrameBuffer(pixels.data(), 1, static_cast<std::size_t>(width));
  out.writePixels(height);
}

std::string cube_glb(const std::array<Rgba8, 4>& texels, std::array<double, 3> translation) {
  return mesh_glb(engine::Mesh::cuboid({1.0f, 1.0f, 1.0f}), texels, translation);
}

std::string mesh_glb(const engine::Mesh& mesh, const std::array<Rgba8, 4>& texels,
                     std::array<double, 3> translation) {
  tinygltf::Model model;
  model.asset.version = "2.0";
  tinygltf::Buffer buffer;
  // Positions, texture coordinates and indices follow each other without gaps, and each offset is
  // the size so far. With 24 vertices, the positions take 288 bytes and the coordinates 192, so
  // the indices start at 480.
  append(buffer.data, mesh.positions);
  const std::size_t uv_offset = buffer.data.size();
  append(buffer.data, mesh.uvs);
  const std::size_t index_offset = buffer.data.size();
  append(buffer.data, mesh.indices);
  const std::size_t end = buffer.data.size();
  model.buffers.push_back(buffer);

  const int positions =
      add_accessor(model, add_view(model, 0, uv_offset, 34962), TINYGLTF_COMPONENT_TYPE_FLOAT,
                   TINYGLTF_TYPE_VEC3, mesh.positions.size());
  const int uvs = add_accessor(model, add_view(model, uv_offset, index_offset - uv_offset, 34962),
                               TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, mesh.uvs.size());
  const int indices =
      add_accessor(model, add_view(model, index_offset, end - index_offset, 34963),
                   TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, mesh.indices.size());

  tinygltf::Image image;
  image.width = 2;
  image.height = 2;
  image.component = 4;
  image.bits = 8;
  image.pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image.mimeType = "image/png";
  // The texels are laid row by row, giving 2 x 2 x 4 = 16 bytes as the size and component count
  // above promise.
  for (const Rgba8& texel : texels)
    image.image.insert(image.image.end(), texel.begin(), texel.end());
  model.images.push_back(image);
  tinygltf::Sampler sampler;
  sampler.magFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
  sampler.minFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
  model.samplers.push_back(sampler);
  tinygltf::Texture texture;
  // Each list has a single entry, so the links from texture to image and sampler, and from
  // material to texture, are all 0.
  texture.source = 0;
  texture.sampler = 0;
  model.textures.push_back(texture);
  tinygltf::Material material;
  material.pbrMetallicRoughness.baseColorTexture.index = 0;
  model.materials.push_back(material);

  tinygltf::Primitive primitive;
  primitive.attributes["POSITION"] = positions;
  primitive.attributes["TEXCOORD_0"] = uvs;
  primitive.indices = indices;
  primitive.material = 0;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  tinygltf::Mesh scene_mesh;
  scene_mesh.primitives.push_back(primitive);
  model.meshes.push_back(scene_mesh);
  tinygltf::Node node;
  node.mesh = 0;
  node.translation = {translation[0], translation[1], translation[2]};
  model.nodes.push_back(node);
  tinygltf::Scene scene;
  scene.nodes = {0};
  model.scenes.push_back(scene);
  model.defaultScene = 0;

  std::ostringstream out;
  tinygltf::TinyGLTF writer;
  // The two flags turn off pretty printing and select the binary GLB form.
  if (!writer.WriteGltfSceneToStream(&model, out, false, true)) {
    throw std::runtime_error("the GLB cannot be written");
  }
  return out.str();
}

void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the file is complete on return.
  // Binary mode keeps the bytes unchanged.
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace orvale::plugins::immersive_assets::testing
