/*
 * Turns calls such as convolution(), prelu() and flatten() into the ordered steps of a
 * CompiledGraph. The open subgraph collects definitions until a kernel, split() or finish() closes
 * it; closing adds a runtime step and parks its external bindings in setups_. Addresses are bound
 * last, in finish(), because the buffer shared by the kernels can only be sized once all of them
 * are known. The first error stays in error_ and no new subgraph opens after it, so a caller may
 * go on calling and look only at the result of finish().
 */
#include "graph_builder.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>

namespace hand_detection {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// XNNPACK clamps results to this range; infinite bounds leave them unchanged, as a convolution
// followed by a PReLU or a residual add needs.
std::pair<float, float> output_range(model::Activation activation) {
  if (activation == model::Activation::Relu6) return {0.0f, 6.0f};
  return {-kInf, kInf};
}

// [O, I, kh, kw] -> [O, kh, kw, I]; a depthwise [C, 1, k, k] -> [1, k, k, C].
std::vector<float> repack(const model::Layer& l, std::span<const float> weight) {
  const std::size_t k = l.kernel, area = k * k;
  std::vector<float> out(weight.size());
  if (l.depthwise) {
    // The channel moves from the outermost to the innermost index: with 2 channels and k = 3,
    // element 4 of channel 1 goes from weight[13] to out[9].
    for (std::size_t c = 0; c < l.out; ++c)
      for (std::size_t i = 0; i < area; ++i)
        out[i * l.out + c] = weight[c * area + i];
    return out;
  }
  // Input channels become the innermost index: with in = 3 and k = 3, o = 1, i = 2, s = 4 goes
  // from weight[49] to out[41].
  for (std::size_t o = 0; o < l.out; ++o)
    for (std::size_t i = 0; i < l.in; ++i)
      for (std::size_t s = 0; s < area; ++s)
        out[(o * area + s) * l.in + i] = weight[(o * l.in + i) * area + s];
  return out;
}

}  // namespace

std::string status_name(xnn_status status) {
  switch (status) {
    case xnn_status_success:
      return "success";
    case xnn_status_uninitialized:
      return "uninitialized";
    case xnn_status_invalid_parameter:
      return "invalid parameter";
    case xnn_status_invalid_state:
      return "invalid state";
    case xnn_status_unsupported_parameter:
      return "unsupported parameter";
    case xnn_status_unsupported_hardware:
      return "unsupported hardware";
    case xnn_status_out_of_memory:
      return "out of memory";
  }
  // A status without a case above still gives readable text that carries its number.
  return fmt::format("status {}", static_cast<int>(status));
}

// The size_t seed keeps the product out of int: {1, 24, 24, 32} gives 18432, and empty dims give
// 1.
std::size_t Value::elements() const {
  return std::accumulate(dims.begin(), dims.end(), std::size_t{1}, std::multiplies<>());
}

// The first id after the input and the outputs becomes the kernel input: with external_ids = 5 the
// outputs take 1 to 4 and the kernel input is 5.
GraphBuilder::GraphBuilder(CompiledGraph& graph, std::uint32_t external_ids, pthreadpool_t device)
    : graph_(graph), kernel_input_(external_ids) {
  graph_.device = device;
}

// Frees a subgraph left open when the builder goes away before finish(); end_subgraph() resets the
// pointer after deleting, so nothing is freed twice.
GraphBuilder::~GraphBuilder() {
  if (subgraph_ != nullptr) xnn_delete_subgraph(subgraph_);
}

void GraphBuilder::check(xnn_status status, const char* what) {
  if (status != xnn_status_success) fail(fmt::format("{} failed: {}", what, status_name(status)));
}

// Later errors are often consequences of the first, so only the first is kept.
void GraphBuilder::fail(std::string text) {
  if (error_.empty()) error_ = std::move(text);
}

void GraphBuilder::begin_subgraph(const std::vector<std::size_t>& dims, float* input) {
  // Ids run from 0 to kernel_input_, hence the + 1. Each subgraph reserves the same range, so an
  // external id means the same in all of them even where it is not defined.
  check(xnn_create_subgraph(kernel_input_ + 1, 0, &subgraph_), "xnn_create_subgraph");
  tensor(dims, 0, XNN_VALUE_FLAG_EXTERNAL_INPUT);
  externals_ = {{0, input}};
}

void GraphBuilder::end_subgraph(std::uint32_t flags) {
  if (subgraph_ == nullptr) return;
  xnn_runtime_t runtime = nullptr;
  // After an error no runtime is created, but the subgraph is still deleted below.
  if (error_.empty())
    check(xnn_create_runtime_v2(subgraph_, graph_.device, flags, &runtime),
          "xnn_create_runtime_v2");
  xnn_delete_subgraph(subgraph_);
  subgraph_ = nullptr;
  if (!error_.empty()) return;
  // The step owns the runtime; setups_ keeps the raw pointer beside it for finish(), so steps must
  // not be dropped before then.
  graph_.steps.emplace_back(Runtime(runtime));
  setups_.push_back({runtime, std::move(externals_)});
}

Value GraphBuilder::tensor(std::vector<std::size_t> dims, std::uint32_t external,
                           std::uint32_t flags) {
  Value v{.dims = std::move(dims)};
  // Without a subgraph, as after an error, the value still carries its dims, so that later shape
  // arithmetic in the callers keeps working.
  if (subgraph_ == nullptr) return v;
  check(xnn_define_tensor_value(subgraph_, xnn_datatype_fp32, v.dims.size(), v.dims.data(), nullptr,
                                external, flags, &v.id),
        "xnn_define_tensor_value");
  return v;
}

std::uint32_t GraphBuilder::constant(std::vector<float> data, std::vector<std::size_t> dims) {
  // XNNPACK keeps the address of the floats. Growing the outer vector moves the inner vectors but
  // not their heap storage, so earlier addresses stay valid.
  graph_.weights.push_back(std::move(data));
  std::uint32_t id = XNN_INVALID_VALUE_ID;
  if (subgraph_ == nullptr) return id;
  check(xnn_define_tensor_value(subgraph_, xnn_datatype_fp32, dims.size(), dims.data(),
                                graph_.weights.back().data(), XNN_INVALID_VALUE_ID, 0, &id),
        "xnn_define_tensor_value");
  return id;
}

Value GraphBuilder::input(std::vector<std::size_t> dims) {
  Value v{.id = 0, .dims = std::move(dims)};
  graph_.input_elements = v.elements();
  graph_.input.assign(v.elements() + XNN_EXTRA_BYTES / sizeof(float), 0.0f);
  v.buffer = graph_.input.data();
  begin_subgraph(v.dims, graph_.input.data());
  return v;
}

Value GraphBuilder::convolution(const model::Layer& l, std::span<const float> weight,
                                std::vector<float> bias, const Value& x, std::uint32_t external) {
  // Unsigned arithmetic: the padded size must be at least the kernel. Height 24 with pads 0 and 1,
  // kernel 3 and stride 2 gives (25 - 3) / 2 + 1 = 12.
  const std::size_t h = (x.dims[1] + l.pad.top + l.pad.bottom - l.kernel) / l.stride + 1;
  const std::size_t w = (x.dims[2] + l.pad.left + l.pad.right - l.kernel) / l.stride + 1;
  const std::vector<std::size_t> filter_dims =
      l.depthwise ? std::vector<std::size_t>{1, l.kernel, l.kernel, l.out}
                  : std::vector<std::size_t>{l.out, l.kernel, l.kernel, l.in};
  const std::uint32_t filter = constant(repack(l, weight), filter_dims);
  const std::uint32_t bias_id = constant(std::move(bias), {l.out});
  Value y = tensor({1, h, w, l.out}, external,
                   external == kNotExternal ? 0 : XNN_VALUE_FLAG_EXTERNAL_OUTPUT);
  if (subgraph_ == nullptr) return y;
  const auto [low, high] = output_range(l.activation);
  if (l.depthwise) {
    // Dilations and depth multiplier are 1, so a depthwise row needs l.in equal to l.out, the
    // channel count of its filter and of y.
    check(xnn_define_depthwise_convolution_2d(
              subgraph_, l.pad.top, l.pad.right, l.pad.bottom, l.pad.left, l.kernel, l.kernel,
              l.stride, l.stride, 1, 1, 1, l.in, low, high, x.id, filter, bias_id, y.id, 0),
          "xnn_define_depthwise_convolution_2d");
  } else {
    check(xnn_define_convolution_2d(subgraph_, l.pad.top, l.pad.right, l.pad.bottom, l.pad.left,
                                    l.kernel, l.kernel, l.stride, l.stride, 1, 1, 1, l.in, l.out,
                                    low, high, x.id, filter, bias_id, y.id, 0),
          "xnn_define_convolution_2d");
  }
  return y;
}

Value GraphBuilder::prelu(const Value& x, std::vector<float> slopes, const Residual& residual) {
  graph_.weights.push_back(std::move(slopes));
  return kernel(x, graph_.weights.back().data(), residual);
}

Value GraphBuilder::add(const Value& x, const Value& skip) {
  return kernel(x, nullptr, {ResidualKernel::Order::Add, skip});
}

Value GraphBuilder::split(const Value& x) {
  // x gets a buffer of its own instead of the shared kernel input, which the next runtime ending
  // in a kernel would overwrite before the skip is read.
  float* a = graph_.activations.emplace_back(x.elements() + XNN_EXTRA_BYTES / sizeof(float)).data();
  end_subgraph_at(x, a);
  Value y{.id = 0, .dims = x.dims, .buffer = a};
  if (error_.empty()) begin_subgraph(y.dims, a);
  return y;
}

void GraphBuilder::end_subgraph_at(const Value& x, float* buffer) {
  if (x.id != kernel_input_ && subgraph_ != nullptr) fail("kernel input not external");
  // Must come before end_subgraph(), which moves externals_ into the runtime's setup.
  externals_.push_back({kernel_input_, buffer});
  end_subgraph();
}

Value GraphBuilder::kernel(const Value& x, const float* slopes, const Residual& residual) {
  using Order = ResidualKernel::Order;
  const std::size_t h = x.dims[1], w = x.dims[2], c = x.dims[3];
  const std::vector<std::size_t>& s = residual.value.dims;
  const std::size_t scale = residual.pooled ? 2 : 1;
  // The size test precedes the indexing of s. The skip may have fewer channels than x but not
  // more, and a pooled one must be twice as large: for a 12 x 12 x, 24 x 24.
  if (residual.order != Order::Prelu &&
      (residual.value.buffer == nullptr || s.size() != 4 || s[1] != scale * h ||
       s[2] != scale * w || s[3] > c || (residual.pooled && residual.order != Order::AddThenPrelu)))
    fail("residual does not fit");
  // Read by this kernel only, before the next runtime writes: one buffer serves every kernel.
  shared_kernel_input_elements_ = std::max(shared_kernel_input_elements_, x.elements());
  end_subgraph_at(x, nullptr);
  // Each result keeps its own buffer, since a later kernel may take it as a skip; the slack is
  // there because the next runtime reads it as input.
  float* out =
      graph_.activations.emplace_back(x.elements() + XNN_EXTRA_BYTES / sizeof(float)).data();
  // .a stays null until finish() fills in the shared buffer.
  graph_.steps.emplace_back(
      ResidualKernel{.a = nullptr,
                     .slopes = slopes,
                     .out = out,
                     .height = h,
                     .width = w,
                     .channels = c,
                     .order = residual.order,
                     .skip = residual.value.buffer,
                     .skip_channels = residual.order == Order::Prelu ? 0 : s[3],
                     .pooled = residual.pooled});
  Value y{.id = 0, .dims = x.dims, .buffer = out};
  if (error_.empty()) begin_subgraph(y.dims, out);
  return y;
}

Value GraphBuilder::upsample_2x(const Value& x) {
  Value y = tensor({1, x.dims[1] * 2, x.dims[2] * 2, x.dims[3]});
  if (subgraph_ != nullptr)
    check(xnn_define_static_resize_bilinear_2d(subgraph_, y.dims[1], y.dims[2], x.id, y.id, 0),
          "xnn_define_static_resize_bilinear_2d");
  return y;
}

Value GraphBuilder::global_average_pool(const Value& x) {
  Value y = tensor({1, 1, 1, x.dims[3]});
  if (subgraph_ != nullptr)
    check(xnn_define_global_average_pooling_2d(subgraph_, -kInf, kInf, x.id, y.id, 0),
          "xnn_define_global_average_pooling_2d");
  return y;
}

Value GraphBuilder::flatten(const Value& x) {
  Value y = tensor({1, x.elements()});
  if (subgraph_ != nullptr)
    check(xnn_define_static_reshape(subgraph_, y.dims.size(), y.dims.data(), x.id, y.id, 0),
          "xnn_define_static_reshape");
  return y;
}

Value GraphBuilder::fully_connected(const Value& x, std::vector<float> weight,
                                    std::vector<float> bias, std::uint32_t external) {
  const std::size_t k = bias.size();
  // The stored layout puts inputs first, [n, k], which is what XNN_FLAG_TRANSPOSE_WEIGHTS tells
  // XNNPACK. x must already be flattened, as n is read from x.dims[1].
  const std::uint32_t filter = constant(std::move(weight), {x.dims[1], k});
  const std::uint32_t bias_id = constant(std::move(bias), {k});
  Value y = tensor({1, k}, external, external == kNotExternal ? 0 : XNN_VALUE_FLAG_EXTERNAL_OUTPUT);
  if (subgraph_ != nullptr)
    check(xnn_define_fully_connected(subgraph_, -kInf, kInf, x.id, filter, bias_id, y.id,
                                     XNN_FLAG_TRANSPOSE_WEIGHTS),
          "xnn_define_fully_connected");
  return y;
}

Value GraphBuilder::sigmoid(const Value& x, std::uint32_t external) {
  Value y = tensor(x.dims, external, external == kNotExternal ? 0 : XNN_VALUE_FLAG_EXTERNAL_OUTPUT);
  if (subgraph_ != nullptr)
    check(xnn_define_sigmoid(subgraph_, x.id, y.id, 0), "xnn_define_sigmoid");
  return y;
}

// Call it before anything closes the subgraph that defines the output: the binding goes to
// whichever subgraph is open.
void GraphBuilder::bind_output(std::uint32_t external, float* data) {
  externals_.push_back({external, data});
}

std::expected<void, std::string> GraphBuilder::finish() {
  end_subgraph(XNN_FLAG_YIELD_WORKERS);
  if (!error_.empty()) return std::unexpected(error_);
  // Large enough for the biggest kernel input. Smaller ones use its front, and each kernel reads
  // it right after the runtime that wrote it.
  float* shared = graph_.activations.emplace_back(shared_kernel_input_elements_).data();
  for (auto& step : graph_.steps)
    if (ResidualKernel* k = std::get_if<ResidualKernel>(&step)) k->a = shared;
  for (auto& [runtime, externals] : setups_) {
    // A null address marks the kernel input left open by kernel(); bindings from split(),
    // bind_output() and the subgraph inputs already have theirs.
    for (xnn_external_value& e : externals)
      if (e.data == nullptr) e.data = shared;
    check(xnn_setup_runtime(runtime, externals.size(), externals.data()), "xnn_setup_runtime");
  }
  if (!error_.empty()) return std::unexpected(error_);
  return {};
}

}  // namespace hand_detection
