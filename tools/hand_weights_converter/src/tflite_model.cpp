/*
 * Turns a TFLite file into a flat model of tensors, operators and outputs, and reads constants out
 * of it as f32. read_tflite resolves the file's indirections once, operator code indices to codes
 * and buffer indices to bytes, and checks the tensor indices, so later code can look tensors up
 * directly. Tensor data stays a view into the file, which must outlive the model. constant_values
 * copies from those views and widens half floats on the way.
 */
#include "tflite_model.h"

#include <fmt/format.h>

#include <bit>
#include <cstring>

#include "flatbuffer.h"

namespace hand_weights {
namespace {

// Integers and floats are copied straight out of the file with memcpy and no byte swap, which
// gives right values only on a little-endian host.
static_assert(std::endian::native == std::endian::little, "TFLite files are little-endian");

// Field numbers of the TFLite schema's tables.
namespace model_field {
// These are positions in the schema's field order, counted from zero. A wrong number reads a
// different field without any error of its own.
constexpr int kOperatorCodes = 1, kSubgraphs = 2, kBuffers = 4;
}
namespace code_field {
constexpr int kDeprecatedBuiltin = 0, kBuiltin = 3;
}
namespace subgraph_field {
constexpr int kTensors = 0, kOutputs = 2, kOperators = 3;
}
namespace tensor_field {
constexpr int kShape = 0, kType = 1, kBuffer = 2, kName = 3;
}
namespace operator_field {
constexpr int kOpcodeIndex = 0, kInputs = 1, kOutputs = 2, kOptions = 4;
}
constexpr int kBufferData = 0;
// Conv2DOptions: padding, stride_w, stride_h, fused activation; DepthwiseConv2DOptions puts
// depth_multiplier before the activation.
constexpr int kStrideW = 1, kStrideH = 2, kConvActivation = 3, kDepthMultiplier = 3,
              kDepthwiseActivation = 4;

template <typename T>
using Result = std::expected<T, std::string>;

// Declares `name` in the current scope or returns the error from the enclosing function, which
// must itself return an expected with a string error. It expands to several statements, so it
// needs braces under an `if` or a loop, and a name can be used once per scope.
#define TRY_ASSIGN(name, expression)                                 \
  auto name##_result = (expression);                                 \
  if (!name##_result) return std::unexpected(name##_result.error()); \
  auto name = std::move(*name##_result)

// An absent field has count 0 and gives an empty vector; the copy is then skipped, since the
// pointers of empty ranges may be null.
Result<std::vector<std::int32_t>> int_vector(const FlatTable& table, int field) {
  TRY_ASSIGN(v, table.vector(field, 4));
  std::vector<std::int32_t> values(v.count);
  const auto bytes = table.bytes(v, 4);
  if (!bytes.empty()) std::memcpy(values.data(), bytes.data(), bytes.size());
  return values;
}

// The elements of a table vector are 4-byte offsets, hence the element size; table_at follows each
// one. The first bad offset fails the whole read.
Result<std::vector<FlatTable>> tables(const FlatTable& table, int field) {
  TRY_ASSIGN(v, table.vector(field, 4));
  std::vector<FlatTable> out;
  out.reserve(v.count);
  for (std::size_t i = 0; i < v.count; ++i) {
    TRY_ASSIGN(t, table.table_at(v, i));
    out.push_back(t);
  }
  return out;
}

// Replaces the operator's index into the model's code list by the code itself. Options are read
// for the two convolution kinds only, because the same field number means different things in
// other operators' option tables.
Result<Operator> read_operator(const FlatTable& op, const std::vector<std::int32_t>& codes) {
  Operator out;
  TRY_ASSIGN(index, op.scalar<std::uint32_t>(operator_field::kOpcodeIndex, 0));
  if (index >= codes.size()) return std::unexpected("operator with an unknown operator code");
  out.code = codes[index];
  TRY_ASSIGN(inputs, int_vector(op, operator_field::kInputs));
  TRY_ASSIGN(outputs, int_vector(op, operator_field::kOutputs));
  out.inputs = std::move(inputs);
  out.outputs = std::move(outputs);
  const bool conv = out.code == static_cast<std::int32_t>(Operation::Conv2d);
  const bool depthwise = out.code == static_cast<std::int32_t>(Operation::DepthwiseConv2d);
  if (!conv && !depthwise) return out;
  TRY_ASSIGN(options, op.table(operator_field::kOptions));
  // Without an options table the defaults of Operator stay: stride 1, multiplier 1, no activation.
  if (!options) return out;
  TRY_ASSIGN(stride_w, options->scalar<std::int32_t>(kStrideW, 1));
  TRY_ASSIGN(stride_h, options->scalar<std::int32_t>(kStrideH, 1));
  TRY_ASSIGN(activation,
             options->scalar<std::int8_t>(conv ? kConvActivation : kDepthwiseActivation, 0));
  out.stride_w = stride_w;
  out.stride_h = stride_h;
  out.activation = static_cast<FusedActivation>(activation);
  if (depthwise) {
    TRY_ASSIGN(multiplier, options->scalar<std::int32_t>(kDepthMultiplier, 1));
    out.depth_multiplier = multiplier;
  }
  return out;
}

}  // namespace

Result<TfliteModel> read_tflite(std::span<const std::byte> file) {
  // A FlatBuffers file starts with the 4-byte root offset, followed by the identifier in bytes 4
  // to 7. The size test comes first so that the comparison stays inside the file.
  if (file.size() < 8 || std::memcmp(file.data() + 4, "TFL3", 4) != 0) {
    return std::unexpected("not a TFLite model (no \"TFL3\" identifier)");
  }
  TRY_ASSIGN(root, FlatTable::root(file));
  TRY_ASSIGN(code_tables, tables(root, model_field::kOperatorCodes));
  std::vector<std::int32_t> codes;
  for (const FlatTable& c : code_tables) {
    TRY_ASSIGN(deprecated, c.scalar<std::int8_t>(code_field::kDeprecatedBuiltin, 0));
    TRY_ASSIGN(builtin, c.scalar<std::int32_t>(code_field::kBuiltin, 0));
    // The older int8 field cannot hold codes above 127; newer files put a placeholder there and
    // the real code in the wider field, while older files lack the wider one. The larger value is
    // right in both cases: 3 and absent give 3, 127 and 150 give 150.
    codes.push_back(std::max<std::int32_t>(deprecated, builtin));
  }
  TRY_ASSIGN(buffer_tables, tables(root, model_field::kBuffers));
  TRY_ASSIGN(subgraphs, tables(root, model_field::kSubgraphs));
  if (subgraphs.empty()) return std::unexpected("TFLite model without a subgraph");
  const FlatTable& graph = subgraphs.front();

  TfliteModel model;
  TRY_ASSIGN(tensor_tables, tables(graph, subgraph_field::kTensors));
  for (const FlatTable& t : tensor_tables) {
    Tensor tensor;
    TRY_ASSIGN(name, t.string(tensor_field::kName));
    TRY_ASSIGN(shape, int_vector(t, tensor_field::kShape));
    TRY_ASSIGN(type, t.scalar<std::int8_t>(tensor_field::kType, 0));
    TRY_ASSIGN(buffer, t.scalar<std::uint32_t>(tensor_field::kBuffer, 0));
    tensor.name = name;
    tensor.shape = std::move(shape);
    tensor.type = type;
    // An absent buffer field reads as index 0, so even a tensor without data needs a buffer table
    // at that index.
    if (buffer >= buffer_tables.size()) {
      return std::unexpected(fmt::format("tensor {} names a missing buffer", tensor.name));
    }
    TRY_ASSIGN(data, buffer_tables[buffer].vector(kBufferData, 1));
    tensor.data = buffer_tables[buffer].bytes(data, 1);
    model.tensors.push_back(std::move(tensor));
  }
  TRY_ASSIGN(operator_tables, tables(graph, subgraph_field::kOperators));
  const auto tensor_count = static_cast<std::int32_t>(model.tensors.size());
  for (const FlatTable& op : operator_tables) {
    TRY_ASSIGN(read, read_operator(op, codes));
    // -1 passes as an optional input left out. Code that uses these lists later has to exclude
    // negative entries but needs no upper bound check.
    for (const auto& list : {read.inputs, read.outputs}) {
      for (std::int32_t i : list) {
        if (i < -1 || i >= tensor_count) {
          return std::unexpected("operator names a tensor that does not exist");
        }
      }
    }
    model.operators.push_back(std::move(read));
  }
  TRY_ASSIGN(outputs, int_vector(graph, subgraph_field::kOutputs));
  // Unlike operator inputs, an output may not be -1, so the outputs can be used as indices
  // directly.
  for (std::int32_t i : outputs) {
    if (i < 0 || i >= tensor_count) return std::unexpected("subgraph output does not exist");
  }
  model.outputs = std::move(outputs);
  return model;
}

// Widens without rounding, as each half value has an exact f32 form. The mantissa moves from 10 to
// 23 bits, a shift by 13, and the exponent bias from 15 to 127, an addition of 112. For 0x3c00 the
// exponent 15 becomes 127, which is 1.0.
float float16_to_float(std::uint16_t half) {
  const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000) << 16;
  const std::uint32_t exponent = (half >> 10) & 0x1f;
  std::uint32_t mantissa = half & 0x3ff;
  std::uint32_t bits;
  if (exponent == 0x1f) {
    // Infinity keeps its zero mantissa, and a NaN keeps a nonzero one and stays a NaN.
    bits = sign | 0x7f800000 | (mantissa << 13);
  } else if (exponent != 0) {
    bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
  } else if (mantissa == 0) {
    bits = sign;
  } else {
    // Subnormal: normalise into an f32 exponent.
    std::uint32_t e = 113;
    // Ends because the mantissa is not zero here. For 0x0001 ten shifts reach 0x400 and `e` falls
    // from 113 to 103, giving 2^-24. The leading one is then masked off, since f32 implies it.
    while ((mantissa & 0x400) == 0) {
      mantissa <<= 1;
      --e;
    }
    bits = sign | (e << 23) | ((mantissa & 0x3ff) << 13);
  }
  return std::bit_cast<float>(bits);
}

Result<std::vector<float>> constant_values(const TfliteModel& model, std::int32_t tensor) {
  if (tensor < 0 || static_cast<std::size_t>(tensor) >= model.tensors.size()) {
    return std::unexpected("no such tensor");
  }
  const Tensor* t = &model.tensors[static_cast<std::size_t>(tensor)];
  // A tensor without data of its own may be the output of a DEQUANTIZE, whose input then holds the
  // stored values. One step is followed; if no such operator exists, `t` stays as it is and is
  // judged by the size checks below.
  if (t->data.empty()) {
    for (const Operator& op : model.operators) {
      if (op.code == static_cast<std::int32_t>(Operation::Dequantize) && op.outputs.size() == 1 &&
          op.outputs[0] == tensor && op.inputs.size() == 1 && op.inputs[0] >= 0) {
        t = &model.tensors[static_cast<std::size_t>(op.inputs[0])];
        break;
      }
    }
  }
  // The element count, bounded by the data's size so that no shape overflows it.
  std::size_t elements = 1;
  for (std::int32_t d : t->shape) {
    if (d < 0) return std::unexpected(fmt::format("tensor {} has a dynamic shape", t->name));
    // Dividing avoids a product that could overflow. With 8 bytes and shape [4, 3], 4 is accepted,
    // then 4 > 8 / 3 sets the count to 9, which is more than the data can hold and fails below. A
    // shape without dimensions counts as one element.
    if (d != 0 && elements > t->data.size() / static_cast<std::size_t>(d)) {
      elements = t->data.size() + 1;
      break;
    }
    elements *= static_cast<std::size_t>(d);
  }
  const bool fits = elements <= t->data.size();
  // The byte size must match the shape exactly: [2, 3] needs 24 bytes as f32 and 12 as f16.
  const bool f32 = fits && t->type == static_cast<std::int8_t>(ElementType::Float32) &&
                   t->data.size() == elements * 4;
  const bool f16 = fits && t->type == static_cast<std::int8_t>(ElementType::Float16) &&
                   t->data.size() == elements * 2;
  if (!f32 && !f16) {
    return std::unexpected(
        fmt::format("tensor {} holds no f32 or f16 constant of its shape", t->name));
  }
  std::vector<float> values(elements);
  if (f32) {
    if (elements) std::memcpy(values.data(), t->data.data(), elements * 4);
  } else {
    for (std::size_t i = 0; i < elements; ++i) {
      std::uint16_t half;
      std::memcpy(&half, t->data.data() + 2 * i, 2);
      values[i] = float16_to_float(half);
    }
  }
  return values;
}

}  // namespace hand_weights
