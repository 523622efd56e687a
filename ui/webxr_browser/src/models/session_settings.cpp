/*
 * Holds the WebXR session settings as a JSON record and gives the limited angles. Reading goes
 * from fromJsonString or fromJson through the shared record helpers, with read_member handling a
 * single member, and toJsonString writes the same four keys back. The stored numbers stay as they
 * were given: limits apply only in the two clamped getters, so a record written back keeps an
 * angle that is out of range.
 */
#include "webxr_browser/session_settings.h"

#include <algorithm>

#include "json/codec.h"
#include "json/writer.h"
#include "models/json_members.h"

namespace webxr {
namespace {

// A known key with a value of the wrong kind is skipped like an unknown one, so the field keeps
// its earlier value: {"fov":150,"stereoEnabled":"x"} sets fov to 150 and leaves stereoEnabled
// alone. Errors come only from the reader.
json::Result<void> read_member(json::Reader& reader, std::string_view key,
                               WebxrSessionSettings& settings) {
  const ValueKind kind = next_kind(reader);
  double* real = key == "fov"              ? &settings.fov
                 : key == "passthroughFov" ? &settings.passthroughFov
                                           : nullptr;
  bool* flag = key == "stereoEnabled"        ? &settings.stereoEnabled
               : key == "passthroughEnabled" ? &settings.passthroughEnabled
                                             : nullptr;
  if (real && kind == ValueKind::Number) {
    auto number = reader.read_number();
    if (!number) return json::fail(number.error());
    *real = json::detail::number_as_double(*number);
    return {};
  }
  if (flag && kind == ValueKind::Boolean) {
    auto value = reader.read_bool();
    if (!value) return json::fail(value.error());
    *flag = *value;
    return {};
  }
  // The value must still be consumed here, or the reader would stand in the wrong place for the
  // next member.
  return reader.skip_value();
}

}  // namespace

// Limits a copy and leaves the field unchanged: 150 gives 120, 20 gives 30.
double WebxrSessionSettings::clampedFov() const {
  return std::clamp(fov, 30.0, 120.0);
}

double WebxrSessionSettings::clampedPassthroughFov() const {
  return std::clamp(passthroughFov, 45.0, 170.0);
}

std::string WebxrSessionSettings::toJsonString() const {
  json::Writer writer;
  writer.begin_object();
  writer.key("fov");
  writer.f64(fov);
  writer.key("stereoEnabled");
  writer.boolean(stereoEnabled);
  writer.key("passthroughEnabled");
  writer.boolean(passthroughEnabled);
  writer.key("passthroughFov");
  writer.f64(passthroughFov);
  writer.end_object();
  return writer.take();
}

json::Result<WebxrSessionSettings> WebxrSessionSettings::fromJson(json::Reader& reader) {
  return read_record<WebxrSessionSettings>(reader, read_member);
}

std::expected<WebxrSessionSettings, std::string> WebxrSessionSettings::fromJsonString(
    std::string_view text) {
  return record_from_text<WebxrSessionSettings>(text);
}

}  // namespace webxr
