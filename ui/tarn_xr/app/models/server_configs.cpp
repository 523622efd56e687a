/*
 * Turns the stored server settings into command-line arguments and reads and writes the mouse
 * settings as JSON. The reader is written by hand because its rules are uneven: `sensitivity` is
 * required and must be a real number, while `invert` may be missing or null. It works on a local
 * value and assigns `out` last, so a failed read leaves the caller's settings as they were.
 */
#include "app/models/server_configs.h"

#include <cmath>

#include "json/number_format.h"

namespace tarn::app {

// Flag and value are separate elements, so a value needs no quoting.
std::vector<std::string> NetworkProtocolConfig::get_args() const {
  return {"--host", host, "--port", std::to_string(port)};
}

std::string decimal_text(double value) {
  std::string text;
  json::append_double(text, value, json::ExponentStyle::Json);
  return text;
}

std::vector<std::string> MouseEventHandlerConfig::get_args() const {
  return {"--sensitivity", decimal_text(sensitivity), "--invert", invert ? "true" : "false"};
}

}  // namespace tarn::app

namespace json {

namespace {

Result<void> read_sensitivity(Reader& r, double& out) {
  auto c = r.peek();
  if (!c) return fail(r.error_at_peek("EOF while parsing a value"));
  // Checked before parsing, so that a string or `true` is reported as a wrong type and not as a
  // malformed number.
  if (*c != '-' && (*c < '0' || *c > '9')) return fail(r.invalid_type("a real number"));
  auto number = r.read_number();
  if (!number) return fail(std::move(number.error()));
  // 1500.0 passes, while 1500 fails with "invalid type: integer `1500`, expected a real number".
  // `kind` also tells which member, `u` or `i`, holds the integer.
  if (number->kind != Number::Kind::Float) {
    const std::string found = number->kind == Number::Kind::Unsigned ? std::to_string(number->u)
                                                                     : std::to_string(number->i);
    return fail(r.error_here("invalid type: integer `" + found + "`, expected a real number"));
  }
  if (!std::isfinite(number->f)) return fail(r.error_here("the sensitivity is not finite"));
  out = number->f;
  return {};
}

Result<void> read_invert(Reader& r, bool& out) {
  auto c = r.peek();
  // Only null starts with "n" in JSON; `read_null` then checks the whole word.
  if (c && *c == 'n') {
    out = false;
    return r.read_null();
  }
  return Codec<bool>::read(r, out);
}

}  // namespace

Result<void> Codec<tarn::app::MouseEventHandlerConfig>::read(Reader& r, T& out) {
  auto c = r.peek();
  if (!c || *c != '{') return fail(r.invalid_type("struct MouseEventHandlerConfig"));
  if (auto entered = r.enter(); !entered) return entered;
  T value;
  bool sensitivity_seen = false;
  bool invert_seen = false;
  std::string scratch;
  bool first = true;
  for (;;) {
    auto key = r.next_key(first, scratch);
    if (!key) return fail(std::move(key.error()));
    if (!*key) break;
    const std::string name(**key);
    if (auto colon = r.colon(); !colon) return colon;
    // The pointer serves both as the duplicate flag and, further down, as the mark of which field
    // was matched. A third field needs its own branch there, or it would be read as `invert`.
    bool* seen = name == "sensitivity" ? &sensitivity_seen
                 : name == "invert"    ? &invert_seen
                                       : nullptr;
    // Unknown keys are skipped with their values, so even repeated ones are accepted.
    if (!seen) {
      if (auto skipped = r.skip_value(); !skipped) return skipped;
      continue;
    }
    if (*seen) return fail(r.error_here("duplicate field `" + name + "`"));
    *seen = true;
    auto field = seen == &sensitivity_seen ? read_sensitivity(r, value.sensitivity)
                                           : read_invert(r, value.invert);
    if (!field) return field;
  }
  if (auto end = r.end_object(); !end) return end;
  r.leave();
  // The default of 2000.0 does not stand in for a missing sensitivity; a missing `invert` keeps
  // its default false.
  if (!sensitivity_seen) return fail(r.error_here("missing field `sensitivity`"));
  out = value;
  return {};
}

void Codec<tarn::app::MouseEventHandlerConfig>::write(Writer& w, const T& value) {
  w.begin_object();
  w.key("sensitivity");
  // Has to be written as a real number, since `read` refuses an integer.
  w.f64(value.sensitivity);
  w.key("invert");
  w.boolean(value.invert);
  w.end_object();
}

void Codec<tarn::app::MouseEventHandlerConfig>::debug(std::string& out, const T& value) {
  out += "MouseEventHandlerConfig { sensitivity: ";
  append_debug_float(out, value.sensitivity);
  out += value.invert ? ", invert: true }" : ", invert: false }";
}

}  // namespace json
