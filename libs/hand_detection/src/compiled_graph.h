#pragma once

// An XNNPACK runtime with the buffers it reads and writes: the weights it keeps pointers to,
// an input with the slack XNNPACK may read past its end, and one buffer per output.

#include <xnnpack.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hand_detection {

std::string status_name(xnn_status status);

struct RuntimeDeleter {
  void operator()(xnn_runtime* runtime) const { xnn_delete_runtime(runtime); }
};
using Runtime = std::unique_ptr<xnn_runtime, RuntimeDeleter>;

class CompiledGraph {
 public:
  std::vector<std::vector<float>> weights;  // repacked constants, never resized once defined
  std::vector<float> input;                 // input elements + XNN_EXTRA_BYTES
  std::size_t input_elements = 0;
  std::vector<std::vector<float>> outputs;
  Runtime runtime;

  std::span<float> input_span() { return {input.data(), input_elements}; }
};

}  // namespace hand_detection
