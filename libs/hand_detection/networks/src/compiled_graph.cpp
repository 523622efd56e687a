/*
 * Fills a graph's input on its thread pool, then runs its steps in order, each an XNNPACK runtime
 * or a ResidualKernel, up to the first runtime that fails.
 */
#include "compiled_graph.h"

#include <algorithm>

namespace hand_detection {
namespace {

struct Copy {
  const float* from;
  float* to;
};

constexpr std::size_t kCopyTile = 8'192;  // floats

}  // namespace

void CompiledGraph::copy_input(std::span<const float> data) {
  // May live on the stack, since the parallel call returns only after the last tile. The input
  // buffer must hold at least data.size() floats.
  Copy copy{data.data(), input.data()};
  pthreadpool_parallelize_1d_tile_1d(
      device,
      [](void* context, std::size_t first, std::size_t count) {
        const Copy& c = *static_cast<const Copy*>(context);
        std::copy_n(c.from + first, count, c.to + first);
      },
      &copy, data.size(), kCopyTile, 0);
}

xnn_status CompiledGraph::run() {
  for (auto& step : steps) {
    if (const Runtime* runtime = std::get_if<Runtime>(&step)) {
      if (const xnn_status s = xnn_invoke_runtime(runtime->get()); s != xnn_status_success)
        return s;
    } else {
      std::get<ResidualKernel>(step).run(device);
    }
  }
  return xnn_status_success;
}

}  // namespace hand_detection
