/*
 * Helpers that let a test compare a network's outputs with a reference file in a few lines; the
 * caller supplies the sizes and the element type, which must match what was written.
 */
#pragma once

// What the networks' tests share: one run into fresh output buffers, values read back from a
// file a Python reference wrote.

#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "hand_detection/inference_runtime.h"

namespace hand_detection::testing {

// The sizes go in the network's output order, one buffer each; the input is square with three
// channels.
inline std::vector<std::vector<float>> run_outputs(LoadedNetwork& network, std::size_t side,
                                                   const std::vector<std::size_t>& output_sizes,
                                                   std::span<const float> input) {
  std::vector<std::vector<float>> outputs;
  std::vector<std::span<float>> spans;
  for (std::size_t n : output_sizes)
    outputs.emplace_back(n);
  for (auto& o : outputs)
    spans.emplace_back(o);
  auto ran = run_network(network, {1, side, side, 3}, input, spans);
  // ASSERT needs a function returning void, so after a failed run the test goes on with the
  // buffers as they are.
  EXPECT_TRUE(ran) << ran.error();
  return outputs;
}

template <typename T>
std::vector<T> read_values(const std::string& path) {
  // Opened at the end, so that tellg gives the size in bytes; the seek below goes back before
  // reading.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<T> values(static_cast<std::size_t>(in.tellg()) / sizeof(T));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(values.data()),
          static_cast<std::streamsize>(values.size() * sizeof(T)));
  return values;
}

}  // namespace hand_detection::testing
