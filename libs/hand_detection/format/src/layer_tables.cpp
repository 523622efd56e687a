/*
 * Builds the layer lists of the palm and landmark networks and derives the weight parameters from
 * them. Small factories fill in one Layer each, and palm_table() and landmark_table() append them
 * in the order in which x flows through the graph, except that the landmark constants come first.
 * parameters() walks such a list in the same order, so moving or renaming a row changes the
 * parameter sequence or its names. layers() builds each table on first use and then hands out
 * views of it.
 */
#include "hand_detection/network_layers.h"

#include <fmt/format.h>

#include <array>

namespace hand_detection::model {
namespace {

std::string conv_name(int i) {
  return fmt::format("conv2d{}", i);
}

// Zero padding of a k x k kernel: centred at stride 1; one less before than after at stride 2.
Padding padding(std::uint32_t kernel, std::uint32_t stride) {
  if (stride == 1) {
    // Keeps the size for odd kernels: 5 gives 2 on each side, 3 gives 1.
    const std::uint32_t p = (kernel - 1) / 2;
    return {p, p, p, p};
  }
  // Kernel 5 gives 1 before and 2 after, so 192 becomes (192 + 3 - 5) / 2 + 1 = 96; kernel 3 gives
  // 0 and 1. A kernel below 3 would wrap the unsigned subtraction.
  const std::uint32_t before = (kernel - 3) / 2, after = (kernel - 1) / 2;
  return {before, before, after, after};
}

Layer pointwise(int i, std::uint32_t in, std::uint32_t out, Role role = Role::Plain,
                Activation activation = Activation::None) {
  // Kernel 1, stride 1 and zero padding come from Layer's defaults.
  return {.name = conv_name(i), .role = role, .in = in, .out = out, .activation = activation};
}

Layer depthwise(int i, std::uint32_t channels, std::uint32_t kernel, std::uint32_t stride,
                Role role = Role::Plain, Activation activation = Activation::None) {
  return {.name = conv_name(i),
          .role = role,
          .in = channels,
          .out = channels,
          .kernel = kernel,
          .stride = stride,
          .pad = padding(kernel, stride),
          .depthwise = true,
          .activation = activation};
}

Layer prelu(int i, std::uint32_t channels, Role role = Role::Plain) {
  return {
      .name = fmt::format("prelu{}", i), .kind = LayerKind::Prelu, .role = role, .out = channels};
}

Layer head(int i, std::uint32_t in, std::uint32_t out, std::uint8_t output, std::uint8_t half) {
  Layer l = pointwise(i, in, out, Role::Head);
  l.output = output;
  l.half = half;
  return l;
}

// Slots count from 1 because 0 in add_slot or save_slot means none. The numbers 12 and 24 are the
// side lengths of the kept maps.
constexpr std::uint8_t kKept12 = 1, kKept24 = 2;

std::vector<Layer> palm_table() {
  std::vector<Layer> t;
  t.push_back(
      {.name = "conv2d1", .in = 3, .out = 32, .kernel = 5, .stride = 2, .pad = padding(5, 2)});
  t.push_back(prelu(1, 32));
  // Backbone blocks: input and output channels; a change of channels (and block 20) halves the
  // size.
  struct Block {
    std::uint32_t in, out;
  };
  constexpr std::array<Block, 24> blocks{
      {{32, 32},   {32, 32},   {32, 32},   {32, 32},   {32, 64},   {64, 64},
       {64, 64},   {64, 64},   {64, 64},   {64, 128},  {128, 128}, {128, 128},
       {128, 128}, {128, 128}, {128, 256}, {256, 256}, {256, 256}, {256, 256},
       {256, 256}, {256, 256}, {256, 256}, {256, 256}, {256, 256}, {256, 256}}};
  // Block k owns conv2d 2k and 2k+1 and prelu k+1, so the backbone ends at conv2d49 and prelu25,
  // and the numbers passed to merge_and_blocks below carry on from there.
  for (int k = 1; k <= 24; ++k) {
    const Block b = blocks[k - 1];
    // conv2d1 leaves 96 x 96; blocks 5, 10, 15 and 20 then give 48, 24, 12 and 6. Block 20 keeps
    // 256 channels, so the channel test alone would miss it.
    const std::uint32_t stride = (b.in != b.out || k == 20) ? 2 : 1;
    t.push_back(depthwise(2 * k, b.in, 5, stride, Role::BlockStart));
    t.push_back(pointwise(2 * k + 1, b.in, b.out));
    t.push_back(prelu(k + 1, b.out, Role::BlockEnd));
    // Blocks 14 and 19 are the last ones at 24 x 24 and 12 x 12. Their outputs, of 128 and 256
    // channels, are kept for the up-sampling path.
    if (k == 14) t.back().save_slot = kKept24;
    if (k == 19) t.back().save_slot = kKept12;
  }
  // Doubles the size, brings x to c channels, adds the kept map after the PReLU, then runs two
  // residual blocks. The kept map must have c channels and the doubled size. One call uses five
  // convolution numbers from conv and three PReLU numbers from act.
  auto merge_and_blocks = [&](int conv, int act, std::uint32_t in, std::uint32_t c,
                              std::uint8_t kept) {
    t.push_back(pointwise(conv, in, c, Role::Upsampled));
    t.push_back(prelu(act, c));
    t.back().add_slot = kept;
    for (int j = 0; j < 2; ++j) {
      t.push_back(depthwise(conv + 1 + 2 * j, c, 5, 1, Role::BlockStart));
      t.push_back(pointwise(conv + 2 + 2 * j, c, c));
      t.push_back(prelu(act + 1 + j, c, Role::BlockEnd));
    }
  };
  merge_and_blocks(50, 26, 256, 256, kKept12);
  // Six anchors per cell at 12 x 12: 6 * 18 = 108 box values and 6 scores, for 864 anchors.
  t.push_back(head(55, 256, 108, 0, 1));
  t.push_back(head(56, 256, 6, 1, 1));
  merge_and_blocks(57, 29, 256, 128, kKept24);
  // Two anchors per cell at 24 x 24: 36 box values and 2 scores, for 1152 anchors. With the 864
  // above that makes kAnchors, 2016. These heads are half 0, although they come later in the
  // table.
  t.push_back(head(62, 128, 36, 0, 0));
  t.push_back(head(63, 128, 2, 1, 0));
  return t;
}

Layer constant(int i, std::uint32_t rows, std::uint32_t columns, Role role, std::uint8_t output,
               Activation activation = Activation::None) {
  return {.name = fmt::format("constant{}", i),
          .kind = LayerKind::Constant,
          .role = role,
          .in = rows,
          .out = columns,
          .activation = activation,
          .output = output};
}

std::vector<Layer> landmark_table() {
  using enum Activation;
  // Each of the four outputs has one weight row and one bias row, paired by the output index and
  // not by position. Sigmoid sits on the weight rows of outputs 1 and 2, the single-value ones.
  std::vector<Layer> t{constant(17, 1152, 63, Role::HeadWeight, 3),
                       constant(35, 1152, 63, Role::HeadWeight, 0),
                       constant(60, 1152, 1, Role::HeadWeight, 1, Sigmoid),
                       constant(72, 1152, 1, Role::HeadWeight, 2, Sigmoid),
                       constant(86, 1, 0, Role::HeadBias, 1),
                       constant(91, 1, 0, Role::HeadBias, 2),
                       constant(96, 63, 0, Role::HeadBias, 0),
                       constant(97, 63, 0, Role::HeadBias, 3)};
  t.push_back({.name = "conv2d1",
               .in = 3,
               .out = 24,
               .kernel = 3,
               .stride = 2,
               .pad = padding(3, 2),
               .activation = Relu6});
  t.push_back(depthwise(2, 24, 3, 1, Role::Plain, Relu6));
  t.push_back(pointwise(3, 24, 16));
  // Inverted residual blocks: channels in, expanded, out; depthwise kernel and stride.
  struct Block {
    std::uint32_t in, expanded, out, kernel, stride;
  };
  constexpr std::array<Block, 14> blocks{{{16, 64, 24, 3, 2},
                                          {24, 144, 24, 3, 1},
                                          {24, 144, 40, 5, 2},
                                          {40, 240, 40, 5, 1},
                                          {40, 240, 80, 3, 2},
                                          {80, 480, 80, 3, 1},
                                          {80, 480, 80, 3, 1},
                                          {80, 480, 112, 5, 1},
                                          {112, 672, 112, 5, 1},
                                          {112, 672, 112, 5, 1},
                                          {112, 672, 192, 5, 2},
                                          {192, 1152, 192, 5, 1},
                                          {192, 1152, 192, 5, 1},
                                          {192, 1152, 192, 5, 1}}};
  // Three convolutions per block over 14 blocks take the numbers 4 to 45, which is why the next
  // one is 46.
  int i = 4;
  for (const Block& b : blocks) {
    // The skip can be added only where the block keeps both channels and size. The first block, 16
    // to 24 at stride 2, has none; the second, 24 to 24 at stride 1, has one.
    const bool skip = b.in == b.out && b.stride == 1;
    t.push_back(pointwise(i++, b.in, b.expanded, skip ? Role::BlockStart : Role::Plain, Relu6));
    t.push_back(depthwise(i++, b.expanded, b.kernel, b.stride, Role::Plain, Relu6));
    t.push_back(pointwise(i++, b.expanded, b.out, skip ? Role::BlockEnd : Role::Plain));
  }
  // Widens to 1152 channels, the row count of the head weight matrices.
  t.push_back(pointwise(46, 192, 1152, Role::Plain, Relu6));
  t.push_back(depthwise(47, 1152, 3, 1, Role::Plain, Relu6));
  return t;
}

}  // namespace

std::vector<Parameter> parameters(std::span<const Layer> table) {
  std::vector<Parameter> out;
  for (const Layer& l : table) {
    switch (l.kind) {
      case LayerKind::Convolution: {
        // A depthwise filter sees a single input channel. A 5 x 5 depthwise layer of 32 channels
        // gets the weight shape {32, 1, 5, 5} and fan-in 25; a pointwise one from 32 to 64 gets
        // {64, 32, 1, 1} and fan-in 32.
        const std::uint64_t per_group = l.depthwise ? 1 : l.in;
        const std::uint64_t fan_in = per_group * l.kernel * l.kernel;
        out.push_back({l.name + ".weight", {l.out, per_group, l.kernel, l.kernel}, fan_in});
        out.push_back({l.name + ".bias", {l.out}, fan_in});
        break;
      }
      case LayerKind::Prelu:
        out.push_back({l.name + ".alpha", {l.out}, 1, true});
        break;
      case LayerKind::Constant:
        // A vector has no input dimension of its own, so a bias takes the fan-in of its weight
        // matrix, 1152.
        if (l.out == 0) {
          out.push_back({l.name, {l.in}, hand_landmark_full::kFeatures});
        } else {
          out.push_back({l.name, {l.in, l.out}, l.in});
        }
        break;
    }
  }
  return out;
}

namespace hand_detection {
std::span<const Layer> layers() {
  // Built once, on the first call, and kept until program exit, so the returned span stays valid
  // for callers that store it.
  static const std::vector<Layer> table = palm_table();
  return table;
}
}  // namespace hand_detection

namespace hand_landmark_full {
std::span<const Layer> layers() {
  static const std::vector<Layer> table = landmark_table();
  return table;
}
}  // namespace hand_landmark_full

}  // namespace hand_detection::model
