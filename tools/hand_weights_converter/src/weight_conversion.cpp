/*
 * Turns a TFLite model into a weightpack by pairing each row of a layer table with an operator of
 * the model. convert_network reads the model, lets a Matcher collect the tensors in table order
 * with their axes rearranged, writes the pack, then opens the result again to compare it with the
 * expected layout. The Matcher marks the operators it has taken, so rows of equal shape take
 * successive operators, and weighted operators left over at the end are an error. The first
 * failure at any stage ends the conversion with a message.
 */
#include "weight_conversion.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <optional>

namespace hand_weights {
namespace {

using hand_detection::TensorData;
using hand_detection::model::Activation;
using hand_detection::model::Layer;
using hand_detection::model::LayerKind;
using hand_detection::model::Role;
using Shape = std::vector<std::uint64_t>;

// Operator::code is a plain integer because a model may use operators the enum does not list; this
// makes the two comparable.
constexpr std::int32_t code(Operation op) {
  return static_cast<std::int32_t>(op);
}

// A stable 64-bit identifier of a parameter: FNV-1a of its path, top bit set (9 CBOR bytes).
std::uint64_t param_id(std::string_view path) {
  // The xor comes before the multiplication, which wraps modulo 2^64. The cast to unsigned keeps
  // characters above 0x7f from being sign-extended into the upper bits.
  std::uint64_t hash = 0xcbf29ce484222325;
  for (char c : path) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001b3;
  }
  // With the top bit set, CBOR needs its 8-byte integer form plus one head byte, so an id's
  // encoded length does not depend on the hash.
  return hash | (std::uint64_t{1} << 63);
}

Shape shape_of(const Tensor& t) {
  return Shape(t.shape.begin(), t.shape.end());
}

// [a, b, c, d] values reordered so that axis order becomes `order`.
std::vector<float> permute4(const std::vector<float>& in, const Shape& shape,
                            std::array<int, 4> order) {
  // Output axis k walks input axis order[k] with that axis's row-major stride. For shape {2, 3, 4,
  // 5} the strides are {60, 20, 5, 1}; order {0, 3, 1, 2} gives shape {2, 5, 3, 4}, and output
  // element [0, 1, 0, 0] is in[1]. `in` must hold as many values as the shape's product, since
  // nothing is checked here.
  Shape out_shape(4), stride(4);
  stride[3] = 1;
  for (int i = 2; i >= 0; --i)
    stride[i] = stride[i + 1] * shape[i + 1];
  for (int i = 0; i < 4; ++i)
    out_shape[i] = shape[order[i]];
  std::vector<float> out;
  out.reserve(in.size());
  for (std::uint64_t a = 0; a < out_shape[0]; ++a)
    for (std::uint64_t b = 0; b < out_shape[1]; ++b)
      for (std::uint64_t c = 0; c < out_shape[2]; ++c)
        for (std::uint64_t d = 0; d < out_shape[3]; ++d)
          out.push_back(in[a * stride[order[0]] + b * stride[order[1]] + c * stride[order[2]] +
                           d * stride[order[3]]]);
  return out;
}

// Pairs table rows with operators, scanning from the first operator each time and skipping those
// already taken. Rows that look alike are told apart by order alone, so the table must list them
// in the model's execution order. The model and the table are held by reference and must outlive
// the matcher.
class Matcher {
 public:
  Matcher(const TfliteModel& model, std::span<const Layer> table)
      : model_(model), table_(table), used_(model.operators.size()) {}

  std::expected<void, std::string> add(const Layer& layer, std::vector<TensorData>& out) {
    switch (layer.kind) {
      case LayerKind::Convolution:
        return convolution(layer, out);
      case LayerKind::Prelu:
        return prelu(layer, out);
      case LayerKind::Constant:
        return head_constant(layer, out);
    }
    return {};
  }

  // Layers of the model that no table layer took.
  std::size_t unused_layers() const {
    // Counts only the operator kinds that carry trained weights; others, such as a logistic or a
    // dequantize, may stay untaken.
    std::size_t n = 0;
    for (std::size_t i = 0; i < used_.size(); ++i) {
      const std::int32_t c = model_.operators[i].code;
      const bool layer = c == code(Operation::Conv2d) || c == code(Operation::DepthwiseConv2d) ||
                         c == code(Operation::Prelu) || c == code(Operation::FullyConnected);
      if (layer && !used_[i]) ++n;
    }
    return n;
  }

 private:
  // Has no bounds check: read_tflite has ruled out indices past the end, and callers must exclude
  // -1 first.
  const Tensor& tensor(std::int32_t i) const { return model_.tensors[static_cast<std::size_t>(i)]; }

  // The weight in our layout, or nullopt when the operator is no match for `layer`.
  std::optional<Shape> our_weight_shape(const Operator& op, const Layer& layer) const {
    // The input count and signs are tested before the weight is looked up. A match guarantees that
    // inputs 1 and 2, the weight and the bias, exist, which convolution() relies on.
    if (op.code != code(layer.depthwise ? Operation::DepthwiseConv2d : Operation::Conv2d) ||
        op.inputs.size() < 3 || op.inputs[1] < 0 || op.inputs[2] < 0) {
      return std::nullopt;
    }
    const Shape s = shape_of(tensor(op.inputs[1]));
    if (s.size() != 4) return std::nullopt;
    // A full weight [24, 5, 5, 3] becomes [24, 3, 5, 5]. A depthwise weight keeps its channels
    // last, so [1, 3, 3, 32] becomes [32, 1, 3, 3].
    const Shape ours = layer.depthwise ? Shape{s[3], 1, s[1], s[2]} : Shape{s[0], s[3], s[1], s[2]};
    const FusedActivation wanted =
        layer.activation == Activation::Relu6 ? FusedActivation::Relu6 : FusedActivation::None;
    // A row whose activation is not Relu6 matches only an operator without a fused activation. The
    // table has one stride per layer, so both directions must agree with it.
    if (op.stride_h != static_cast<std::int32_t>(layer.stride) || op.stride_w != op.stride_h ||
        op.activation != wanted || (layer.depthwise && op.depth_multiplier != 1)) {
      return std::nullopt;
    }
    return ours;
  }

  // Takes the first free operator that agrees in kind, shape, stride, activation and bias length.
  // Once these agree, an unreadable constant is an error and not a reason to search on, since a
  // later operator would belong to another layer.
  std::expected<void, std::string> convolution(const Layer& layer, std::vector<TensorData>& out) {
    const Shape weight{layer.out, layer.depthwise ? 1 : layer.in, layer.kernel, layer.kernel};
    for (std::size_t i = 0; i < model_.operators.size(); ++i) {
      const Operator& op = model_.operators[i];
      // An empty optional compares unequal to any shape, so this also skips operators that do not
      // fit at all. It must come before the bias test, which uses inputs[2].
      if (used_[i] || our_weight_shape(op, layer) != weight) continue;
      if (shape_of(tensor(op.inputs[2])) != Shape{layer.out}) continue;
      auto w = constant_values(model_, op.inputs[1]);
      if (!w) return std::unexpected(layer.name + ".weight: " + w.error());
      auto b = constant_values(model_, op.inputs[2]);
      if (!b) return std::unexpected(layer.name + ".bias: " + b.error());
      const Shape tflite = shape_of(tensor(op.inputs[1]));
      // OHWI -> OIHW; 1HWC -> C1HW.
      std::vector<float> moved =
          layer.depthwise ? permute4(*w, tflite, {3, 0, 1, 2}) : permute4(*w, tflite, {0, 3, 1, 2});
      used_[i] = true;
      emit(out, layer.name + ".weight", weight, std::move(moved));
      emit(out, layer.name + ".bias", {layer.out}, std::move(*b));
      return {};
    }
    return std::unexpected(fmt::format(
        "{}.weight: the model has no unused {} convolution of shape [{}] with stride {}",
        layer.name, layer.depthwise ? "depthwise" : "full", fmt::join(weight, ", "), layer.stride));
  }

  // Matches by the number of slopes alone, so an alpha of shape [1, 1, 32] serves a row with 32
  // outputs. Here an unreadable alpha only moves the search on to the next operator.
  std::expected<void, std::string> prelu(const Layer& layer, std::vector<TensorData>& out) {
    for (std::size_t i = 0; i < model_.operators.size(); ++i) {
      const Operator& op = model_.operators[i];
      if (used_[i] || op.code != code(Operation::Prelu) || op.inputs.size() < 2) continue;
      auto alpha = constant_values(model_, op.inputs[1]);
      if (!alpha || alpha->size() != layer.out) continue;
      used_[i] = true;
      emit(out, layer.name + ".alpha", {layer.out}, std::move(*alpha));
      return {};
    }
    return std::unexpected(
        fmt::format("{}.alpha: the model has no unused PReLU of {} slopes", layer.name, layer.out));
  }

  // The fully connected operator behind model output `output`, through a logistic if any.
  std::expected<std::size_t, std::string> head_of(std::uint8_t output, bool sigmoid) const {
    // Walks backwards from the output in at most two steps. With a logistic on top, the first step
    // moves `t` to the logistic's input and the second finds the fully connected operator.
    if (output >= model_.outputs.size()) return std::unexpected("no such model output");
    std::int32_t t = model_.outputs[output];
    bool through_logistic = false;
    for (int step = 0; step < 2; ++step) {
      for (std::size_t i = 0; i < model_.operators.size(); ++i) {
        const Operator& op = model_.operators[i];
        if (op.outputs.empty() || op.outputs[0] != t) continue;
        // The operator counts only if a logistic was passed exactly when the table expects one, so
        // a disagreement about the sigmoid ends in the error below.
        if (op.code == code(Operation::FullyConnected) && op.inputs.size() >= 3 &&
            through_logistic == sigmoid) {
          return i;
        }
        if (op.code == code(Operation::Logistic) && !through_logistic && !op.inputs.empty()) {
          t = op.inputs[0];
          through_logistic = true;
        }
        // The producer of `t` has been found, so the inner scan stops; the next step starts over
        // with the possibly changed `t`.
        break;
      }
    }
    return std::unexpected(fmt::format("model output {} is not a fully connected layer{}", output,
                                       sigmoid ? " under a logistic" : ""));
  }

  // Handles a head's weight and bias as separate rows that lead to the same operator. The bias row
  // finds it by using the activation of the weight row with the same output number, falling back
  // to its own if there is none.
  std::expected<void, std::string> head_constant(const Layer& layer, std::vector<TensorData>& out) {
    const bool weight = layer.role == Role::HeadWeight;
    bool sigmoid = layer.activation == Activation::Sigmoid;
    if (!weight) {
      // A bias's output is under a logistic when its weight says so.
      for (const Layer& l : table_)
        if (l.role == Role::HeadWeight && l.output == layer.output)
          sigmoid = l.activation == Activation::Sigmoid;
    }
    auto head = head_of(layer.output, sigmoid);
    if (!head) return std::unexpected(layer.name + ": " + head.error());
    const Operator& op = model_.operators[*head];
    // A fully connected operator's inputs are data, weight, bias; head_of has made sure that there
    // are three, but the bias may still be -1.
    const std::int32_t source = op.inputs[weight ? 1 : 2];
    if (source < 0) return std::unexpected(layer.name + ": the layer has no bias");
    auto values = constant_values(model_, source);
    if (!values) return std::unexpected(layer.name + ": " + values.error());
    const Shape tflite = shape_of(tensor(source));
    if (weight) {
      // The permutation below indexes by these two sizes, so they must hold first. With out 2 and
      // in 3, the values 1 2 3 4 5 6 become 1 4 2 5 3 6.
      if (tflite != Shape{layer.out, layer.in}) {
        return std::unexpected(fmt::format("{}: the model's weight has shape [{}], not [{}, {}]",
                                           layer.name, fmt::join(tflite, ", "), layer.out,
                                           layer.in));
      }
      // [out, in] -> [in, out].
      *values = permute4(*values, {1, 1, layer.out, layer.in}, {0, 1, 3, 2});
      // Only the weight row marks the operator. A head whose weight is absent from the table is
      // therefore reported as left over, even if its bias was read.
      used_[*head] = true;
      emit(out, layer.name, {layer.in, layer.out}, std::move(*values));
      return {};
    }
    // A bias row keeps its length in `in`, not in `out`.
    if (tflite != Shape{layer.in}) {
      return std::unexpected(fmt::format("{}: the model's bias has shape [{}], not [{}]",
                                         layer.name, fmt::join(tflite, ", "), layer.in));
    }
    emit(out, layer.name, {layer.in}, std::move(*values));
    return {};
  }

  static void emit(std::vector<TensorData>& out, std::string name, Shape shape,
                   std::vector<float> values) {
    // The id must be computed before the name is moved into the entry.
    const std::uint64_t id = param_id(name);
    out.push_back({std::move(name), std::move(shape), std::move(values), id});
  }

  const TfliteModel& model_;
  std::span<const Layer> table_;
  // One flag per operator, at the same index as in model_.operators.
  std::vector<bool> used_;
};

}  // namespace

std::expected<std::vector<TensorData>, std::string> convert_tensors(const TfliteModel& model,
                                                                    std::span<const Layer> table) {
  Matcher matcher(model, table);
  std::vector<TensorData> out;
  for (const Layer& layer : table) {
    if (auto added = matcher.add(layer, out); !added) return std::unexpected(added.error());
  }
  // Catches the opposite mismatch to the loop above: every row found its operator, but the model
  // has weights that no row describes.
  if (const std::size_t left = matcher.unused_layers(); left != 0) {
    return std::unexpected(fmt::format("{} layers of the model match no layer of the table", left));
  }
  return out;
}

// Returns an empty string when the file agrees, otherwise the first difference found. An
// unreadable pack counts as a difference and gives the reader's error.
std::string layout_difference(std::span<const std::byte> file, std::span<const Layer> table,
                              const ExpectedFile& expected) {
  auto pack = hand_detection::open_weightpack(file);
  if (!pack) return pack.error();
  std::vector<const hand_detection::TensorEntry*> by_offset;
  for (const auto& t : pack->tensors())
    by_offset.push_back(&t);
  // Compares in the order of the data section, whatever order the pack lists its entries in. The
  // pointers refer to entries of `pack`, which stays alive throughout.
  std::ranges::sort(by_offset, {}, &hand_detection::TensorEntry::start);
  const auto parameters = hand_detection::model::parameters(table);
  // Stops at the shorter list; a missing or extra tensor is then reported by the count checks
  // below.
  for (std::size_t i = 0; i < std::min(parameters.size(), by_offset.size()); ++i) {
    const auto& p = parameters[i];
    const auto& t = *by_offset[i];
    if (t.name != p.path || t.shape != p.shape || t.dtype != "F32") {
      return fmt::format("tensor {} in data order is {} {} [{}], expected {} F32 [{}]", i + 1,
                         t.name, t.dtype, fmt::join(t.shape, ", "), p.path,
                         fmt::join(p.shape, ", "));
    }
  }
  const auto fact = [](std::string_view what, std::size_t got, std::size_t want) {
    return got == want ? std::string{} : fmt::format("{} is {}, expected {}", what, got, want);
  };
  // Both counts are held against the same expected number, so a table that has changed is told
  // apart from a file that has. The counts come before the lengths and offsets that follow from
  // them.
  for (std::string d :
       {fact("the tensor count", by_offset.size(), expected.tensors),
        fact("the tensor count of the table", parameters.size(), expected.tensors),
        fact("the metadata length", pack->metadata_length(), expected.metadata_length),
        fact("the data section's start", pack->data_start(), expected.data_start),
        fact("the file size", file.size(), expected.size)}) {
    if (!d.empty()) return d;
  }
  return {};
}

// The tensors hold copies of the values, while the model still views into `tflite`, which must
// stay valid during the call. The bytes are returned only after they have been parsed again and
// found to agree with the table and `expected`.
std::expected<std::vector<std::byte>, std::string> convert_network(
    std::span<const std::byte> tflite, std::span<const Layer> table, const ExpectedFile& expected) {
  auto model = read_tflite(tflite);
  if (!model) return std::unexpected(model.error());
  auto tensors = convert_tensors(*model, table);
  if (!tensors) return std::unexpected(tensors.error());
  std::vector<std::byte> file = hand_detection::write_weightpack(*tensors, kProducer);
  if (std::string d = layout_difference(file, table, expected); !d.empty()) {
    return std::unexpected(d);
  }
  return file;
}

}  // namespace hand_weights
