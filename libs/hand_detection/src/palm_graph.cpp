#include <array>
#include <optional>

#include "graph_builder.h"
#include "network_graphs.h"

namespace hand_detection::model::hand_detection {

// Boxes then scores; each written by two heads, the 24 x 24 rows first.
std::expected<std::unique_ptr<CompiledGraph>, std::string> build_palm_network(
    std::vector<std::vector<float>> parameters, pthreadpool_t device) {
  auto graph = std::make_unique<CompiledGraph>();
  graph->outputs = {std::vector<float>(kAnchors * kBoxValues), std::vector<float>(kAnchors)};
  GraphBuilder g(*graph, 5);
  Value x = g.input({1, kInputSize, kInputSize, 3});
  std::optional<Value> skip;
  std::array<Value, 2> kept;
  struct Head {
    std::uint32_t external = 0;
    std::size_t elements = 0;
  };
  std::array<std::array<Head, 2>, 2> heads{};  // by output and half
  auto next = parameters.begin();
  for (const Layer& l : layers()) {
    if (l.kind == LayerKind::Prelu) {
      if (l.role == Role::BlockEnd) {
        if (skip->dims[3] < x.dims[3]) skip = g.pad_channels(*skip, x.dims[3]);
        x = g.add(*skip, x);
      }
      x = g.prelu(x, std::move(*next++));
    } else {
      const std::span<const float> weight = *next++;
      std::vector<float> bias = std::move(*next++);
      if (l.role == Role::BlockStart) skip = l.stride == 2 ? g.max_pool_2x2(x) : x;
      if (l.role == Role::Head) {
        const std::uint32_t external = 1 + 2 * l.output + l.half;
        const Value y = g.convolution(l, weight, std::move(bias), x, external);
        heads[l.output][l.half] = {external, y.elements()};
        continue;
      }
      x = g.convolution(l, weight, std::move(bias),
                        l.role == Role::Upsampled ? g.upsample_2x(x) : x);
    }
    if (l.add_slot != 0) x = g.add(x, kept[l.add_slot - 1]);
    if (l.save_slot != 0) kept[l.save_slot - 1] = x;
  }
  for (std::size_t o = 0; o < 2; ++o) {
    g.bind_output(heads[o][0].external, graph->outputs[o].data());
    g.bind_output(heads[o][1].external, graph->outputs[o].data() + heads[o][0].elements);
  }
  if (auto ok = g.finish(device); !ok) return std::unexpected(ok.error());
  return graph;
}

}  // namespace hand_detection::model::hand_detection
