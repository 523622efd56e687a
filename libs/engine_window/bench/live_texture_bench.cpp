// Live textures on the offscreen host (1920x1080, lavapipe): a producer thread delivers three
// 1920x1080 BGRA frames per engine frame to three panels, through the streamed path (pooled
// buffers uploaded straight by the render world) and through Assets<Image> (copied into the
// assets on the main thread, then into staging). Counters: frames per second and the main
// thread's time per frame on the textures. Then 1, 2 and 4 passes per frame with 6 ms of
// main-thread work, against the GPU time of the passes alone.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine_window/offscreen_runner.h"
#include "engine_window/render_plugin.h"

namespace {

using namespace engine_window;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;
constexpr int kPanels = 3;
// Four bytes per pixel, 8,294,400 in all.
constexpr std::size_t kFrameBytes = std::size_t{kWidth} * kHeight * 4;

// Main-thread time spent on the textures in the current run.
struct TextureShare {
  Clock::duration total{};
  // Set by start_share_main and read by stop_share_main, so the two must run in that order within
  // a frame.
  Clock::time_point started;
};

// Runs in the render app's schedules while TextureShare lives in the main world, hence the
// Extract.
void start_share_main(engine::Extract<engine::ResMut<TextureShare>> share) {
  share->started = Clock::now();
}
void stop_share_main(engine::Extract<engine::ResMut<TextureShare>> share) {
  share->total += Clock::now() - share->started;
}

// The producer: three frames each time the engine starts a frame.
class Producer {
 public:
  using Deliver = std::function<void(int panel, std::uint64_t frame)>;
  explicit Producer(Deliver deliver)
      : deliver_(std::move(deliver)), thread_([this](std::stop_token stop) { run(stop); }) {}
  ~Producer() {
    thread_.request_stop();
    cv_.notify_all();
  }
  void tick() {
    {
      std::lock_guard lock(mutex_);
      ++ticks_;
    }
    cv_.notify_all();
  }

 private:
  void run(std::stop_token stop) {
    std::uint64_t done = 0;
    while (!stop.stop_requested()) {
      {
        std::unique_lock lock(mutex_);
        // Comparing counts rather than waiting for a bare signal covers spurious wake-ups and
        // ticks that came during a delivery, when nobody was waiting.
        cv_.wait(lock, [&] { return ticks_ > done || stop.stop_requested(); });
        if (stop.stop_requested()) return;
        // Jumps to the newest count, so a slow producer skips frames instead of queueing them:
        // with frame 3 just delivered and ticks_ at 5, the next delivery is frame 5.
        done = ticks_;
      }
      // Delivers without the lock, so tick() does not have to wait while megabytes are being
      // written.
      for (int panel = 0; panel < kPanels; ++panel)
        deliver_(panel, done);
    }
  }
  Deliver deliver_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::uint64_t ticks_ = 0;
  // Declared last on purpose: the thread starts once the members it uses exist, and it is joined
  // before they are destroyed.
  std::jthread thread_;
};

void fill(std::span<std::byte> pixels, std::uint64_t frame, int panel) {
  // Wraps at 256, so frame 40 of panel 1 gives 280 + 50 = 330, stored as 74. Consecutive frames of
  // a panel always differ.
  const auto value = static_cast<unsigned char>(frame * 7 + panel * 50);
  std::memset(pixels.data(), value, pixels.size());
}

// A camera at (x, 0, 2.2) looking at the origin.
void spawn_camera(engine::World& world, engine::RenderTarget target, float x,
                  const engine::PerspectiveProjection& perspective) {
  const engine::Entity camera =
      world.spawn(engine::Projection{perspective},
                  engine::Transform::from_xyz(x, 0, 2.2f).looking_at({0, 0, 0}, {0, 1, 0}));
  engine::Camera component;
  component.target = std::move(target);
  world.insert(camera, std::move(component));
}

struct Scene {
  engine::App app;
  // Created from app and declared after it, so it is destroyed first.
  std::unique_ptr<OffscreenHost> host;
  std::vector<engine::Handle<engine::Image>> images;

  // On failure the benchmark is marked as skipped and host stays null, so the caller must return
  // without running a frame.
  bool build(benchmark::State& state) {
    engine::Window window;
    window.resolution = {kWidth, kHeight, 1.0f};
    app.add_plugins(engine::ScenePlugins{window},
                    OffscreenRunnerPlugin{{.width = kWidth, .height = kHeight, .ui = false}});
    app.init_resource<TextureShare>();
    engine::World& world = app.world();
    engine::PerspectiveProjection perspective;
    perspective.fov = glm::radians(50.0f);
    spawn_camera(world, engine::PrimaryWindowTarget{}, 0.0f, perspective);
    // One mesh serves all the panels, while each gets an image and a material of its own.
    const auto quad =
        world.resource_mut<engine::Assets<engine::Mesh>>().add(engine::Mesh::rectangle(1.6f, 0.9f));
    for (int i = 0; i < kPanels; ++i) {
      auto image = world.resource_mut<engine::Assets<engine::Image>>().add(
          *engine::Image::filled(kWidth, kHeight, engine::ImageFormat::bgra8_srgb, {0, 0, 0, 255}));
      images.push_back(image);
      const auto material =
          world.resource_mut<engine::Assets<engine::UnlitMaterial>>().add({engine::kWhite, image});
      // Panels 1.6 wide stand at x = -1.65, 0 and 1.65, which leaves gaps of 0.05.
      world.spawn(engine::Mesh3d{quad}, engine::MeshMaterial3d<engine::UnlitMaterial>{material},
                  engine::Transform::from_xyz((i - 1) * 1.65f, 0, 0));
    }
    auto made = OffscreenHost::create(
        app, {.width = kWidth, .height = kHeight, .gpu = {.validation = false}, .ui = false});
    if (!made) {
      state.SkipWithError(made.error().message.c_str());
      return false;
    }
    host = std::move(*made);
    return true;
  }
  void run(benchmark::State& state, Producer& producer) {
    for (int i = 0; i < 10; ++i) {  // warm-up: pipelines, pools, first uploads
      producer.tick();
      host->frame();
    }
    // Drops the time gathered during warm-up, so that main_ms covers just the iterations it is
    // divided by.
    app.world().resource_mut<TextureShare>().total = {};
    for (auto _ : state) {
      // The frame does not wait for the producer, which works alongside it. What is drawn is
      // whatever has arrived by then.
      producer.tick();
      host->frame();
    }
    const double seconds =
        std::chrono::duration<double>(app.world().resource<TextureShare>().total).count();
    // Milliseconds per frame: 0.5 s over 250 iterations gives 2.
    state.counters["main_ms"] = benchmark::Counter(seconds * 1e3 / double(state.iterations()));
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  }
};

void BM_LiveTexturesStreamed(benchmark::State& state) {
  Scene scene;
  if (!scene.build(state)) return;
  engine::World& world = scene.app.world();
  const auto context = world.resource<RenderGpuContext>().context;
  StreamedTextures streamed;
  for (const auto& image : scene.images) {
    streamed.entries.push_back(
        {image, std::make_shared<renderer::FrameStream>(context), VK_FORMAT_B8G8R8A8_SRGB});
  }
  // The world gets a copy, but the entries hold shared pointers, so the producer below publishes
  // into the very streams the render world reads.
  world.insert_resource(streamed);
  // The two systems bracket PrepareAssets, so main_ms measures the work of that set.
  scene.app.sub_app(engine::RenderApp)
      .add_systems(engine::Render, engine::fn<start_share_main>.before(engine::PrepareAssets))
      .add_systems(
          engine::Render,
          engine::fn<stop_share_main>.after(engine::PrepareAssets).before(engine::PreRender));
  // Written on the producer's thread and read on this one, hence atomic.
  std::atomic<bool> failed{false};
  // Created after everything its callback refers to, so its thread is joined before streamed and
  // failed go away.
  Producer producer([&](int panel, std::uint64_t frame) {
    auto buffer = streamed.entries[panel].stream->acquire(kWidth, kHeight);
    // Without a buffer this panel's frame is dropped and the run goes on. The flag turns the whole
    // result into an error at the end.
    if (!buffer) {
      failed = true;
      return;
    }
    fill(buffer->pixels(), frame, panel);
    streamed.entries[panel].stream->publish(std::move(*buffer));
  });
  scene.run(state, producer);
  if (failed) state.SkipWithError("the producer found no buffer");
}
BENCHMARK(BM_LiveTexturesStreamed)->Unit(benchmark::kMillisecond)->UseRealTime();

// Today's path: the producer's frames are copied into Assets<Image> on the main thread (Update),
// and from there into staging when the render world extracts the modified assets.
struct LatestFrames {
  // Guards both newest and fresh, which the producer's thread and the Update system share.
  std::mutex mutex;
  // Here the braces give a count, making one empty buffer per panel. For the flags below they
  // would be read as a list of values, hence the parentheses.
  std::vector<std::vector<std::byte>> newest{kPanels};
  std::vector<bool> fresh = std::vector<bool>(kPanels, false);
};

void BM_LiveTexturesThroughAssets(benchmark::State& state) {
  Scene scene;
  if (!scene.build(state)) return;
  auto latest = std::make_shared<LatestFrames>();
  for (auto& frame : latest->newest)
    frame.resize(kFrameBytes);
  // The producer's own buffers, filled without the lock. With those in newest they make two per
  // panel.
  std::vector<std::vector<std::byte>> producing(kPanels, std::vector<std::byte>(kFrameBytes));
  const auto images = scene.images;
  scene.app.add_systems(
      engine::Update,
      engine::named("copy_into_assets", [latest, images](
                                            engine::ResMut<engine::Assets<engine::Image>> assets,
                                            engine::ResMut<TextureShare> share) {
        // Started before the lock is taken, so time spent waiting for the producer counts towards
        // the share.
        const auto start = Clock::now();
        std::lock_guard lock(latest->mutex);
        for (int panel = 0; panel < kPanels; ++panel) {
          // A panel without a new frame costs no copy, and its image is left untouched.
          if (!latest->fresh[panel]) continue;
          latest->fresh[panel] = false;
          const auto& bytes = latest->newest[panel];
          (void)assets->get_mut(images[panel])
              ->replace_pixels({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        }
        share->total += Clock::now() - start;
      }));
  // Adds the second part of this path's cost to the same total: the copy in Update first, then
  // PrepareGpuAssets during extraction.
  scene.app.sub_app(engine::RenderApp)
      .add_systems(engine::ExtractSchedule, engine::fn<start_share_main>.before(PrepareGpuAssets))
      .add_systems(engine::ExtractSchedule,
                   engine::fn<stop_share_main>.after(PrepareGpuAssets).before(ExtractViews));
  Producer producer([&](int panel, std::uint64_t frame) {
    fill(producing[panel], frame, panel);
    std::lock_guard lock(latest->mutex);
    // Swapping vectors exchanges their storage without copying pixels, so the lock is held
    // briefly. A frame that was never picked up comes back here and is overwritten by a later one.
    std::swap(producing[panel], latest->newest[panel]);
    latest->fresh[panel] = true;
  });
  scene.run(state, producer);
}
BENCHMARK(BM_LiveTexturesThroughAssets)->Unit(benchmark::kMillisecond)->UseRealTime();

// Passes per frame: the three panels drawn by `passes` cameras into offscreen images, each frame
// after 6 ms of main-thread work (arg 1: the work; 0: the passes alone, their own time).
void BM_PassesPerFrame(benchmark::State& state) {
  const int passes = static_cast<int>(state.range(0));
  const bool work = state.range(1) != 0;
  Scene scene;
  if (!scene.build(state)) return;
  engine::World& world = scene.app.world();
  // Starts at 1 because the scene already has the window's camera: passes = 4 adds three, at x =
  // 0.1, 0.2 and 0.3, each with an image of its own to draw into.
  for (int i = 1; i < passes; ++i) {
    auto image = world.resource_mut<engine::Assets<engine::Image>>().add(
        *engine::Image::filled(kWidth, kHeight, engine::ImageFormat::bgra8_srgb, {0, 0, 0, 255}));
    engine::PerspectiveProjection perspective;
    perspective.fov = glm::radians(50.0f);
    spawn_camera(world, image, 0.1f * float(i), perspective);
  }
  if (work) {
    scene.app.add_systems(engine::Update, engine::named("main_thread_work", [] {
                            const auto until = Clock::now() + std::chrono::milliseconds(6);
                            // Spins instead of sleeping, so the thread is really busy for the 6
                            // ms.
                            while (Clock::now() < until) {
                            }
                          }));
  }
  // The same ten warm-up frames as in Scene::run, but with no producer, since the panels keep
  // their first images.
  for (int i = 0; i < 10; ++i)
    scene.host->frame();
  for (auto _ : state)
    scene.host->frame();
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Three pass counts with and without work make six runs, measured in wall-clock time because the
// main thread's CPU time would leave out work done on other threads.
BENCHMARK(BM_PassesPerFrame)
    ->ArgsProduct({{1, 2, 4}, {0, 1}})
    ->ArgNames({"passes", "work"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
