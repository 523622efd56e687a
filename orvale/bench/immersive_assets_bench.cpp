// Immersive assets: the load time and memory of a 4096 x 2048 OpenEXR environment and of a GLB of
// about 20 MB through the asset server's loader, and the frame time of three panels with the
// environment sphere drawn behind them against the same frame without it (one run, one device).

#include <chrono>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include "immersive_assets/asset_files.h"
#include "plugins/gpu_panel_material/gpu_panel_material.h"
#include "plugins/immersive_assets/asset_server.h"
#include "plugins/immersive_assets/immersive_assets_plugin.h"
#include "renderer/renderer.h"

namespace {

using namespace orvale::plugins::immersive_assets;
namespace files = orvale::plugins::immersive_assets::testing;

// The process's peak resident memory (VmHWM), in MiB.
double peak_resident_mib() {
  // The kernel keeps this mark for the whole life of the process and a later, smaller load does
  // not lower it, so a case's figure also covers the cases that ran before it in the same process.
  std::ifstream status("/proc/self/status");
  std::string key;
  // Reads the file word by word, values as well as names; the match needs the colon. The word
  // after it is the figure in KiB, so 524288 gives 512. Without such a line, or without the file,
  // the result is 0.
  while (status >> key) {
    if (key == "VmHWM:") {
      double kib = 0;
      status >> kib;
      return kib / 1024.0;
    }
  }
  return 0;
}

// Builds the path and creates nothing: each load case writes its file there before the timed loop
// and removes it after reading its size.
std::filesystem::path bench_file(const char* name) {
  return std::filesystem::temp_directory_path() / name;
}

// The file is written once, ahead of the loop, so the time is that of load_asset and of freeing
// its result, which goes out of scope within each iteration.
void BM_LoadExr4096x2048(benchmark::State& state) {
  const auto file = bench_file("immersive_assets_bench.exr");
  files::write_exr(file, 4096, 2048, {2.0f, 1.0f, 0.5f, 1.0f}, {0.1f, 0.2f, 0.3f, 1.0f});
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto content = load_asset({engine::Entity{}, file.string(), true});
    if (!content) return state.SkipWithError(content.error().c_str());
    // The size in memory, not on disk: at 8 bytes a pixel, as in BM_PanelFrame's environment, 4096
    // x 2048 would come to 64 MiB.
    bytes = std::get<engine::Image>(*content).pixels.size();
    benchmark::DoNotOptimize(bytes);
  }
  // Has to come before the remove below, since file_size throws for a file that is gone.
  state.counters["file_mib"] = double(std::filesystem::file_size(file)) / (1 << 20);
  state.counters["image_mib"] = double(bytes) / (1 << 20);
  state.counters["peak_rss_mib"] = peak_resident_mib();
  std::filesystem::remove(file);
}
BENCHMARK(BM_LoadExr4096x2048)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A grid of n x n vertices: 20 bytes a vertex and 24 of indices a cell, about 20 MB at n = 675.
engine::Mesh grid(std::uint32_t n) {
  engine::Mesh mesh;
  for (std::uint32_t y = 0; y < n; ++y) {
    for (std::uint32_t x = 0; x < n; ++x) {
      // n must be at least 2, as n - 1 is the divisor. The corner uv (0, 0) lands at (-0.5, 0.5),
      // the top left of a unit square centred on the origin.
      const glm::vec2 uv(float(x) / float(n - 1), float(y) / float(n - 1));
      mesh.positions.emplace_back(uv.x - 0.5f, 0.5f - uv.y, 0.0f);
      mesh.uvs.push_back(uv);
    }
  }
  // Written as y + 1 < n because n is unsigned: n - 1 would wrap round at n = 0. It gives (n - 1)
  // squared cells, 454276 at n = 675.
  for (std::uint32_t y = 0; y + 1 < n; ++y) {
    for (std::uint32_t x = 0; x + 1 < n; ++x) {
      const std::uint32_t at = y * n + x;
      // Two triangles that share the cell's diagonal, both counterclockwise seen from +z. The
      // first cell at n = 675 gives 0, 675, 676 and 0, 676, 1.
      mesh.indices.insert(mesh.indices.end(), {at, at + n, at + n + 1, at, at + n + 1, at + 1});
    }
  }
  return mesh;
}

void BM_LoadGlb20MB(benchmark::State& state) {
  const auto file = bench_file("immersive_assets_bench.glb");
  files::write_bytes(file, files::mesh_glb(grid(675), {}, {0, 0, 0}));
  for (auto _ : state) {
    auto content = load_asset({engine::Entity{}, file.string(), false});
    if (!content) return state.SkipWithError(content.error().c_str());
    benchmark::DoNotOptimize(content);
  }
  state.counters["file_mib"] = double(std::filesystem::file_size(file)) / (1 << 20);
  state.counters["peak_rss_mib"] = peak_resident_mib();
  std::filesystem::remove(file);
}
BENCHMARK(BM_LoadGlb20MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Three 1920 x 1080 panels in a 1920 x 1080 target; with range 1 the 4096 x 2048 half-float
// environment on its sphere behind them.
void BM_PanelFrame(benchmark::State& state) {
  using namespace renderer;
  const bool with_environment = state.range(0) == 1;
  // Validation is off so that its checks do not count in the frame time.
  auto context = GpuContext::create({.validation = false});
  if (!context) return state.SkipWithError(context.error().message.c_str());
  auto made = Renderer::create(*context);
  if (!made) return state.SkipWithError(made.error().message.c_str());
  Renderer& renderer = **made;
  auto target = renderer.create_offscreen_target(1920, 1080);
  auto panel = renderer.create_mesh(quad_mesh(1.6f, 0.9f));
  if (!target || !panel) return state.SkipWithError("no target or panel");
  std::vector<MeshDraw> draws;
  for (int i = 0; i < 3; ++i) {
    auto texture = renderer.create_texture(1920, 1080, VK_FORMAT_B8G8R8A8_UNORM);
    if (!texture) return state.SkipWithError(texture.error().message.c_str());
    // i - 1 runs over -1, 0 and 1, so the centres are at x = -1.65, 0 and 1.65; panels 1.6 wide
    // leave gaps of 0.05. Nothing is uploaded to the textures here, which keeps capture traffic
    // out of this case.
    draws.push_back(
        {*panel,
         orvale::plugins::gpu_panel_material::renderer_panel({0.015f, 16.0f / 9.0f}, *texture),
         glm::translate(glm::mat4(1.0f), {(i - 1) * 1.65f, 0.0f, 0.0f})});
  }
  if (with_environment) {
    const engine::Mesh sphere = environment_sphere();
    MeshData data;
    // The sphere's normals and uvs are indexed by position, so both must be at least as long as
    // positions.
    for (std::size_t i = 0; i < sphere.positions.size(); ++i)
      data.vertices.push_back({sphere.positions[i], sphere.normals[i], sphere.uvs[i]});
    data.indices = sphere.indices;
    auto mesh = renderer.create_mesh(data);
    // Four channels of two bytes make 8 bytes a texel, 64 MiB in all.
    std::vector<std::byte> halves(std::size_t{4096} * 2048 * 8, std::byte{0x3c});
    auto texture = renderer.create_texture({4096, 2048, halves}, VK_FORMAT_R16G16B16A16_SFLOAT);
    if (!mesh || !texture) return state.SkipWithError("no environment");
    engine::StandardMaterial material;
    material.unlit = true;
    // Put at the front of the list, ahead of the panels; the line that corrects the matrix below
    // relies on it being there.
    draws.insert(draws.begin(), {*mesh,
                                 {standard_pipeline(false, false),
                                  *UniformBlock::copy_of(material.uniform_block()), *texture},
                                 glm::mat4(10.0f)});
    // glm::mat4(10.0f) puts 10 in all four places of the diagonal, w included. Left so, x = 1
    // would become 10 / 10 = 1 and the sphere would not grow; with w back at 1 it becomes 10.
    draws.front().world_from_local[3][3] = 1.0f;
  }
  const Camera camera{glm::lookAt(glm::vec3(0, 0, 2.2f), glm::vec3(0), glm::vec3(0, 1, 0)),
                      reversed_perspective(glm::radians(50.0f), 1920.0f / 1080.0f, 0.1f)};
  for (auto _ : state) {
    // Waiting in finish makes each iteration one whole frame, the GPU's work included; after a
    // failed render it is not called.
    if (!renderer.render(**target, {.camera = camera, .meshes = draws}) || !renderer.finish()) {
      return state.SkipWithError("render failed");
    }
  }
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PanelFrame)
    ->ArgName("environment")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
