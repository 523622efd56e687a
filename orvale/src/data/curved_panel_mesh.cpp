#include "data/curved_panel_mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvale::data {

std::vector<ArcSample> curved_panel_arc(float width, float curvature) {
  const float bend = std::isnan(curvature) ? 0.0f : std::clamp(curvature, 0.0f, 1.0f);
  const float arc = bend * std::numbers::pi_v<float>;
  const bool flat = arc < 1.1920929e-7f;
  const float radius = flat ? 0.0f : width / arc;
  const auto columns = static_cast<std::uint32_t>(
      std::clamp(static_cast<int>(10.0f * width * std::max(bend, 0.1f)), 4, 64));
  std::vector<ArcSample> samples;
  samples.reserve(columns + 1);
  for (std::uint32_t k = 0; k <= columns; ++k) {
    const float s = static_cast<float>(k) / static_cast<float>(columns);
    if (flat) {
      samples.push_back({width * (s - 0.5f), 0.0f, 0.0f});
    } else {
      const float a = arc * (s - 0.5f);
      samples.push_back({radius * std::sin(a), -radius * (1.0f - std::cos(a)), a});
    }
  }
  return samples;
}

engine::Mesh build_curved_panel_mesh(float width, float height, float curvature) {
  const auto rows = static_cast<std::uint32_t>(std::max(1, static_cast<int>(10.0f * height)));
  const std::vector<ArcSample> arc = curved_panel_arc(width, curvature);
  const auto columns = static_cast<std::uint32_t>(arc.size() - 1);

  engine::Mesh mesh;
  const std::size_t vertex_count = std::size_t{rows + 1} * (columns + 1);
  mesh.positions.reserve(vertex_count);
  mesh.normals.reserve(vertex_count);
  mesh.uvs.reserve(vertex_count);
  for (std::uint32_t r = 0; r <= rows; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rows);
    const float y = height * (v - 0.5f);
    for (std::uint32_t k = 0; k <= columns; ++k) {
      const ArcSample& sample = arc[k];
      mesh.positions.emplace_back(sample.x, y, sample.z);
      // Toward the arc's centre, square to the surface; straight back when flat.
      mesh.normals.emplace_back(-std::sin(sample.angle), 0.0f, -std::cos(sample.angle));
      mesh.uvs.emplace_back(static_cast<float>(k) / static_cast<float>(columns), v);
    }
  }
  mesh.indices.reserve(std::size_t{rows} * columns * 6);
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::uint32_t k = 0; k < columns; ++k) {
      const std::uint32_t i = r * (columns + 1) + k;
      const std::uint32_t below = i + columns + 1;
      mesh.indices.insert(mesh.indices.end(), {i, below, i + 1, i + 1, below, below + 1});
    }
  }
  return mesh;
}

}  // namespace orvale::data
