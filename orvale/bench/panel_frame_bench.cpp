// Frame time on the renderer's device: a 1920x1080 target with three 1920x1080 textured display
// panels side by side, each texture refilled every frame as a display capture would.

#include <chrono>
#include <cstddef>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include "plugins/gpu_panel_material/gpu_panel_material.h"
#include "renderer/renderer.h"

namespace {

using namespace renderer;
using orvale::plugins::gpu_panel_material::renderer_panel;

// Shared by the target, the textures and the pixel buffers: upload_all passes these sizes with
// each buffer, so a buffer must hold width * height * 4 = 8294400 bytes.
constexpr std::uint32_t width = 1920, height = 1080;

// Members are destroyed in reverse order, so the draws, textures, mesh and target let go of their
// resources before the renderer, and the renderer before the context. Keep that order when adding
// a member.
struct Scene {
  std::shared_ptr<GpuContext> context;
  std::unique_ptr<Renderer> renderer;
  std::shared_ptr<RenderTarget> target;
  std::shared_ptr<Mesh> panel;
  std::vector<std::shared_ptr<Texture>> textures;
  std::vector<std::vector<std::byte>> frames;  // two alternating capture frames
  std::vector<MeshDraw> draws;
  Camera camera;

  // Must return true before the other methods are used. On failure the state is already marked as
  // skipped, so the caller just returns.
  bool build(benchmark::State& state) {
    auto made_context = GpuContext::create({.validation = false});
    if (!made_context) return fail(state, made_context.error());
    context = *made_context;
    auto made = Renderer::create(context);
    if (!made) return fail(state, made.error());
    renderer = std::move(*made);
    auto made_target = renderer->create_offscreen_target(width, height);
    if (!made_target) return fail(state, made_target.error());
    target = *made_target;
    auto mesh = renderer->create_mesh(quad_mesh(1.6f, 0.9f));
    if (!mesh) return fail(state, mesh.error());
    panel = *mesh;
    for (int f = 0; f < 2; ++f) {
      std::vector<std::byte> pixels(std::size_t{width} * height * 4);
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The byte wraps at 256: in frame 0 byte 5 is 1 * 31 + 1 * 64 = 95. Frame 1 adds 97 * 31,
        // which is 191 after wrapping, so the two frames differ in every byte.
        pixels[i] = std::byte(static_cast<unsigned char>((i / 4 + f * 97) * 31 + i % 4 * 64));
      }
      frames.push_back(std::move(pixels));
    }
    camera = {glm::lookAt(glm::vec3(0.0f, 0.0f, 2.2f), glm::vec3(0.0f), glm::vec3(0, 1, 0)),
              reversed_perspective(glm::radians(50.0f), float(width) / height, 0.1f)};
    for (int i = 0; i < 3; ++i) {
      auto texture = renderer->create_texture(width, height, VK_FORMAT_B8G8R8A8_UNORM);
      if (!texture) return fail(state, texture.error());
      textures.push_back(*texture);
      glm::mat4 placed = glm::translate(glm::mat4(1.0f), {(i - 1) * 1.65f, 0.0f, 0.0f});
      // The draw holds the same texture that upload_all refills, so the list is built once and
      // serves all frames.
      draws.push_back({panel, renderer_panel({0.015f, 16.0f / 9.0f}, *texture), placed});
    }
    return true;
  }
  bool fail(benchmark::State& state, const Error& error) {
    state.SkipWithError(error.message.c_str());
    return false;
  }
  // Even frame numbers take the first buffer and odd ones the second; the three textures get the
  // same pixels. Stops at the first upload that fails.
  bool upload_all(std::size_t frame) {
    for (auto& texture : textures) {
      if (!renderer->upload(*texture, {width, height, frames[frame % 2]})) return false;
    }
    return true;
  }
  // Does not call finish: whether to wait for the GPU is left to the benchmark, and that is what
  // sets the waiting and pipelined cases apart.
  bool render() { return bool(renderer->render(*target, {.camera = camera, .meshes = draws})); }
};

// Upload of the three panels and the frame that draws them, waited for each time.
void BM_ThreePanelFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.build(state)) return;
  std::size_t frame = 0;
  double upload_seconds = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!scene.upload_all(frame++)) return state.SkipWithError("upload failed");
    // Wall time of the upload calls alone, summed over the iterations; render and finish fall
    // outside it.
    upload_seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!scene.render()) return state.SkipWithError("render failed");
    if (!scene.renderer->finish()) return state.SkipWithError("finish failed");
  }
  // An average per frame: 0.5 s over 100 iterations gives 5 ms.
  state.counters["cpu_upload_ms"] =
      benchmark::Counter(upload_seconds * 1e3 / double(state.iterations()));
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Each repetition calls the function anew and so builds its own Scene, outside the timed loop.
BENCHMARK(BM_ThreePanelFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// The same frames pipelined: the next frame is recorded while the GPU draws the last one.
void BM_ThreePanelFramePipelined(benchmark::State& state) {
  Scene scene;
  if (!scene.build(state)) return;
  std::size_t frame = 0;
  for (auto _ : state) {
    if (!scene.upload_all(frame++)) return state.SkipWithError("upload failed");
    if (!scene.render()) return state.SkipWithError("render failed");
  }
  // The loop has no finish, so work may still be under way here; this waits for it before the
  // Scene is destroyed. The wait comes after the timing has ended and does not count in fps.
  if (!scene.renderer->finish()) state.SkipWithError("finish failed");
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ThreePanelFramePipelined)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

// The three uploads alone (staging copy and the GPU's copy into the textures), no drawing.
void BM_ThreePanelUpload(benchmark::State& state) {
  Scene scene;
  if (!scene.build(state)) return;
  std::size_t frame = 0;
  for (auto _ : state) {
    if (!scene.upload_all(frame++)) return state.SkipWithError("upload failed");
    // Without this wait the time could leave out copies the GPU has yet to do.
    if (!scene.renderer->finish()) return state.SkipWithError("finish failed");
  }
}
BENCHMARK(BM_ThreePanelUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
