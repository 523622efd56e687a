#pragma once

// A network as XNNPACK runtimes chained by our fused residual kernels, with the buffers they read
// and write: the weights XNNPACK keeps pointers to, an input with the slack XNNPACK may read past
// its end, the activations between the steps and one buffer per output.

#include <pthreadpool.h>
#include <xnnpack.h>

#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "residual_kernel.h"

namespace hand_detection {

std::string status_name(xnn_status status);

struct RuntimeDeleter {
  void operator()(xnn_runtime* runtime) const { xnn_delete_runtime(runtime); }
};
using Runtime = std::unique_ptr<xnn_runtime, RuntimeDeleter>;

class CompiledGraph {
 public:
  // Buffers never resized once handed out.
  std::vector<std::vector<float>> weights;      // repacked constants
  std::vector<std::vector<float>> activations;  // written and read between steps
  std::vector<float> input;                     // input elements + XNN_EXTRA_BYTES
  std::size_t input_elements = 0;
  std::vector<std::vector<float>> outputs;
  std::vector<std::variant<Runtime, ResidualKernel>> steps;
  pthreadpool_t device = nullptr;

  // Copies `data` (input_elements floats) into the input buffer on the device's threads.
  void copy_input(std::span<const float> data);
  // Runs every step in order on the input buffer.
  xnn_status run();
};

}  // namespace hand_detection
