/*
 * Builds the palm network by walking the layer table with the parameters in step: a PReLU row
 * takes one, its slopes, and a convolution row two, weight and bias. A block's input waits in
 * `skip` until its closing PReLU, while results needed further on wait in `kept`.
 */
#include <array>

#include "graph_builder.h"
#include "network_graphs.h"

namespace hand_detection::model::hand_detection {

// Boxes then scores; each written by two heads, the 24 x 24 rows first.
std::expected<std::unique_ptr<CompiledGraph>, std::string> build_palm_network(
    std::vector<std::vector<float>> parameters, pthreadpool_t device) {
  using Order = ResidualKernel::Order;
  auto graph = std::make_unique<CompiledGraph>();
  graph->outputs = {std::vector<float>(kAnchors * kBoxValues), std::vector<float>(kAnchors)};
  GraphBuilder g(*graph, 5, device);
  Value x = g.input({1, kInputSize, kInputSize, 3});
  Residual skip;
  std::array<Value, 2> kept;
  auto next = parameters.begin();
  const std::span<const Layer> table = layers();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Layer& l = table[i];
    if (l.kind == LayerKind::Prelu) {
      // Slots count from 1 and 0 means none, so add_slot 2 reads kept[1].
      const Residual residual =
          l.role == Role::BlockEnd
              ? skip
              : (l.add_slot != 0 ? Residual{Order::PreluThenAdd, kept[l.add_slot - 1]}
                                 : Residual{});
      x = g.prelu(x, std::move(*next++), residual);
      if (l.save_slot != 0) kept[l.save_slot - 1] = x;
      continue;
    }
    const std::span<const float> weight = *next++;
    std::vector<float> bias = std::move(*next++);
    // Must happen before x is replaced; a block that starts with stride 2 halves the size, so its
    // skip is pooled to fit.
    if (l.role == Role::BlockStart) skip = {Order::AddThenPrelu, x, l.stride == 2};
    if (l.role == Role::Head) {
      // Output `l.output`: the 24 x 24 half first, the 12 x 12 half behind it.
      const std::uint32_t external = 1 + 2 * l.output + l.half;
      const Value y = g.convolution(l, weight, std::move(bias), x, external);
      std::vector<float>& out = graph->outputs[l.output];
      // The second half is placed from the end: 864 values in a buffer of 2016 start at 1152. x is
      // left alone, so the next row continues from the same features.
      g.bind_output(external, out.data() + (l.half == 0 ? 0 : out.size() - y.elements()));
      continue;
    }
    const bool feeds_prelu = i + 1 < table.size() && table[i + 1].kind == LayerKind::Prelu;
    x = g.convolution(l, weight, std::move(bias), l.role == Role::Upsampled ? g.upsample_2x(x) : x,
                      feeds_prelu ? g.kernel_input() : kNotExternal);
  }
  if (auto ok = g.finish(); !ok) return std::unexpected(ok.error());
  return graph;
}

}  // namespace hand_detection::model::hand_detection
