/*
 * Walks the configuration text once with a streaming reader, descending through nested member
 * callbacks and skipping every other value. The callbacks share one result, whose section records
 * how deep the walk got and whose biases are filled at the innermost level. biases_to_use then
 * turns that result into the values to apply and logs what was found or lacking.
 */
#include "xreal_air/imu_config.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "json/json.h"

namespace ar_drivers::xreal_air {
namespace {

using json::Reader;
using json::Result;

double as_double(const json::Number& number) {
  switch (number.kind) {
    case json::Number::Kind::Unsigned:
      return static_cast<double>(number.u);
    case json::Number::Kind::Signed:
      return static_cast<double>(number.i);
    case json::Number::Kind::Float:
      return number.f;
  }
  return 0;
}

// Saturates like a narrowing cast of the glasses' own tools: beyond the float range is infinite.
float as_float(double value) {
  // The range is tested before the cast because converting a double beyond the float range is
  // undefined behaviour: 1e39 becomes infinity here.
  constexpr double kMax = std::numeric_limits<float>::max();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

bool next_is(Reader& r, char c) {
  const auto next = r.peek();
  return next && *next == c;
}

// The members of an object, each handed to `member` with the reader before its value; false
// when the value is no object (it is skipped).
Result<bool> read_object(Reader& r, const std::function<Result<void>(std::string_view)>& member) {
  if (!next_is(r, '{')) {
    if (auto skipped = r.skip_value(); !skipped) return std::unexpected(skipped.error());
    return false;
  }
  if (auto e = r.enter(); !e) return std::unexpected(e.error());
  bool first = true;
  std::string scratch;
  for (;;) {
    auto key = r.next_key(first, scratch);
    if (!key) return std::unexpected(key.error());
    if (!*key) break;
    // The copy gives the callback a name that does not depend on the reader or on scratch while
    // the value is read.
    const std::string name(**key);
    if (auto colon = r.colon(); !colon) return std::unexpected(colon.error());
    if (auto value = member(name); !value) return std::unexpected(value.error());
  }
  auto end = r.end_object();
  // Leaving comes before the check of the end, so enter and leave stay paired here; the earlier
  // error returns skip it, as an error ends the whole read.
  r.leave();
  if (!end) return std::unexpected(end.error());
  return true;
}

// Elements 0 to 2 of an array as numbers; anything else of the value counts as 0.0.
Result<void> read_bias(Reader& r, std::array<float, 3>& out) {
  // Clearing first makes a repeated member replace the earlier one completely: [1, 2, 3] followed
  // by [4] leaves 4, 0, 0.
  out = {};
  if (!next_is(r, '[')) return r.skip_value();
  if (auto e = r.enter(); !e) return e;
  bool first = true;
  for (std::size_t index = 0;; ++index) {
    auto more = r.next_element(first);
    if (!more) return std::unexpected(more.error());
    if (!*more) break;
    const auto c = r.peek();
    // The index also advances over skipped elements, so positions hold: ["x", 2, 3, 4] gives 0, 2,
    // 3, with the fourth element skipped.
    const bool number = c && (*c == '-' || (*c >= '0' && *c <= '9'));
    if (number && index < out.size()) {
      auto value = r.read_number();
      if (!value) return std::unexpected(value.error());
      out[index] = as_float(as_double(*value));
    } else if (auto skipped = r.skip_value(); !skipped) {
      return skipped;
    }
  }
  auto end = r.end_array();
  r.leave();
  return end;
}

}  // namespace

std::optional<ConfigBiases> read_config_biases(std::string_view document) {
  Reader r(document);
  ConfigBiases result{BiasSection::NoImu, {}};
  const auto device = [&](std::string_view key) -> Result<void> {
    if (key == "accel_bias") return read_bias(r, result.biases.accel);
    if (key == "gyro_bias") return read_bias(r, result.biases.gyro);
    return r.skip_value();
  };
  // The object under `name`, read by `member`, which means the document reached `section`.
  const auto descend = [&](std::string_view key, std::string_view name, BiasSection section,
                           const auto& member) -> Result<void> {
    if (key != name) return r.skip_value();
    // The section is set before the value is read, so an `IMU` that is a plain number still gives
    // NoDevice. Resetting the biases lets a second `IMU` without `device_1` undo an earlier Found,
    // which keeps biases zero in every section but Found.
    result.section = section;
    result.biases = {};
    auto read = read_object(r, member);
    if (!read) return std::unexpected(read.error());
    return {};
  };
  const auto imu = [&](std::string_view key) {
    return descend(key, "device_1", BiasSection::Found, device);
  };
  const auto top = [&](std::string_view key) {
    return descend(key, "IMU", BiasSection::NoDevice, imu);
  };
  // Only a reader error or a failed finish gives none. A top-level value that is no object is a
  // successful false, so the text [] yields NoImu.
  if (!read_object(r, top) || !r.finish()) return std::nullopt;
  return result;
}

ImuBiases biases_to_use(const ConfigBiases& config, spdlog::logger& log, std::string_view who) {
  switch (config.section) {
    case BiasSection::NoImu:
      log.warn("{}: configuration not found, using default biases", who);
      return {};
    case BiasSection::NoDevice:
      log.warn("{}: device configuration not found, using default biases", who);
      return {};
    case BiasSection::Found:
      // Found needs only the `device_1` member, so zero biases from absent arrays pass through
      // without a warning.
      break;
  }
  log.debug("{}: accelerometer bias: {}", who, json::debug_text(config.biases.accel));
  log.debug("{}: gyro bias: {}", who, json::debug_text(config.biases.gyro));
  return config.biases;
}

}  // namespace ar_drivers::xreal_air
