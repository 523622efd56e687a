/*
 * Copies the tensors a layer table asks for out of a weight file, in the table's parameter order.
 * It goes through the whole table before failing, so one message lists every mismatch; wrong
 * shapes are reported ahead of missing tensors.
 */
#include "parameter_fill.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstring>

namespace hand_detection {

std::expected<std::vector<std::vector<float>>, std::string> fill_parameters(
    std::span<const model::Layer> table, const Weightpack& file) {
  std::vector<std::vector<float>> values;
  std::vector<std::string> errors, missing;
  for (const model::Parameter& p : model::parameters(table)) {
    const TensorEntry* t = file.find(p.path);
    // Added before the checks, so values[i] belongs to parameter i.
    values.emplace_back();
    if (t == nullptr) {
      missing.push_back(p.path);
    } else if (t->shape != p.shape) {
      errors.push_back(fmt::format("{}: shape [{}], expected [{}]", p.path,
                                   fmt::join(t->shape, ", "), fmt::join(p.shape, ", ")));
    } else {
      const auto data = file.data(*t);
      values.back().resize(data.size() / sizeof(float));
      // Copying bytes puts no alignment demand on the file data; 24 bytes become 6 floats.
      std::memcpy(values.back().data(), data.data(), data.size());
    }
  }
  if (!errors.empty())
    return std::unexpected(fmt::format("Import errors: {}", fmt::join(errors, "; ")));
  if (!missing.empty())
    return std::unexpected(fmt::format("Missing tensors: {}", fmt::join(missing, ", ")));
  return values;
}

}  // namespace hand_detection
