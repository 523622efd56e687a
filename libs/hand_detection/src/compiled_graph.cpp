#include "compiled_graph.h"

namespace hand_detection {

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
