/*
 * Builds the landmark network by walking the layer table once while `next` walks the parameters in
 * step. Convolution rows extend the graph at once and take a weight and a bias; constant rows take
 * one parameter each and are stored per head. The heads are defined after the loop, because they
 * all read the pooled features of the last convolution.
 */
#include <array>
#include <optional>

#include "graph_builder.h"
#include "network_graphs.h"

namespace hand_detection::model::hand_landmark_full {

// Coordinates, presence, handedness, world coordinates.
std::expected<std::unique_ptr<CompiledGraph>, std::string> build_landmark_network(
    std::vector<std::vector<float>> parameters, pthreadpool_t device) {
  auto graph = std::make_unique<CompiledGraph>();
  graph->outputs = {std::vector<float>(63), std::vector<float>(1), std::vector<float>(1),
                    std::vector<float>(63)};
  // Ids 0 to 4 are the input and four outputs, which makes the kernel input 5.
  GraphBuilder g(*graph, 5, device);
  Value x = g.input({1, kInputSize, kInputSize, 3});
  std::optional<Value> skip;
  struct Head {
    std::vector<float> weight, bias;
    bool sigmoid = false;
  };
  std::array<Head, 4> heads;
  auto next = parameters.begin();
  const std::span<const Layer> table = layers();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Layer& l = table[i];
    if (l.kind == LayerKind::Constant) {
      Head& h = heads[l.output];
      if (l.role == Role::HeadWeight) {
        h.weight = std::move(*next++);
        h.sigmoid = l.activation == Activation::Sigmoid;
      } else {
        h.bias = std::move(*next++);
      }
      continue;
    }
    const std::span<const float> weight = *next++;
    std::vector<float> bias = std::move(*next++);
    // Taken before the convolution replaces x. Here x has a buffer that outlives its subgraph: the
    // network input, an add() result or a split() result.
    if (l.role == Role::BlockStart) skip = x;
    // A block's skip and its sum are read by our kernel.
    const bool next_starts = i + 1 < table.size() && table[i + 1].role == Role::BlockStart;
    x = g.convolution(l, weight, std::move(bias), x,
                      l.role == Role::BlockEnd || next_starts ? g.kernel_input() : kNotExternal);
    if (l.role == Role::BlockEnd) {
      x = g.add(x, *skip);
    } else if (next_starts) {
      x = g.split(x);
    }
  }
  // Pooling gives [1, 1, 1, C] and flattening [1, C], the shape fully_connected() expects.
  const Value features = g.flatten(g.global_average_pool(x));
  for (std::uint32_t o = 0; o < heads.size(); ++o) {
    Head& h = heads[o];
    const std::uint32_t external = 1 + o;
    // With a sigmoid the fully connected result stays internal and the sigmoid takes the external
    // id; otherwise the fully connected layer writes the output itself.
    if (h.sigmoid) {
      g.sigmoid(g.fully_connected(features, std::move(h.weight), std::move(h.bias)), external);
    } else {
      g.fully_connected(features, std::move(h.weight), std::move(h.bias), external);
    }
    g.bind_output(external, graph->outputs[o].data());
  }
  if (auto ok = g.finish(); !ok) return std::unexpected(ok.error());
  return graph;
}

}  // namespace hand_detection::model::hand_landmark_full
