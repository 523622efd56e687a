/*
 * Fills display records and server messages from a tree that simdjson has already parsed. The two
 * outer decoders, for one message and for an array, pass each record to decode_window, which lets
 * decode_members match the keys and call back with the position of the name. That position selects
 * the field and the small typed decoder for it. Each decoder returns false at the first mismatch
 * without a reason, and the output may then be partly filled, so a caller has to discard it.
 */
#pragma once

// The benchmark's peer: simdjson's DOM parse followed by a hand-written decode of the tree into
// the same records our reader fills, with the same checks (member kinds, integer ranges, finite
// floats, variant names, required members).

#include <simdjson.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "common_kvo/rendering_window.h"
#include "ipc_messages/server_message.h"

namespace simdjson_decode {

using simdjson::dom::element;
using simdjson::dom::object;

// The position of the name in variants is cast to the enumerator, so the enumerators must count up
// from 0 in the order of that table. An unknown name leaves out untouched.
template <class E>
bool decode_unit_enum(element e, E& out) {
  std::string_view name;
  if (e.get_string().get(name)) return false;
  const auto& names = json::Describe<E>::variants;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

inline bool decode_u32(element e, std::uint32_t& out) {
  std::uint64_t v;
  // get_uint64 already refuses negative numbers and fractions, which leaves the upper bound to
  // test: 4294967295 passes and 4294967296 fails.
  if (e.get_uint64().get(v) || v > std::numeric_limits<std::uint32_t>::max()) return false;
  out = static_cast<std::uint32_t>(v);
  return true;
}

inline bool decode_i32(element e, std::int32_t& out) {
  std::int64_t v;
  if (e.get_int64().get(v) || v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

inline bool decode_f32(element e, float& out) {
  double v;
  // The test is made after narrowing: 1e39 is finite as a double but becomes infinity as a float,
  // and is refused. Integers are accepted, as get_double converts them.
  if (e.get_double().get(v) || !std::isfinite(static_cast<float>(v))) return false;
  out = static_cast<float>(v);
  return true;
}

inline bool decode_string(element e, std::string& out) {
  std::string_view v;
  if (e.get_string().get(v)) return false;
  // The view points into memory owned by the parser, so the record takes a copy that outlives the
  // next parse.
  out.assign(v.data(), v.size());
  return true;
}

// Every member named in `names` once; `seen` collects their bits.
template <std::size_t N, class Decode>
bool decode_members(element e, const std::string_view (&names)[N], Decode&& decode) {
  object members;
  if (e.get_object().get(members)) return false;
  // One bit for each name, so N must stay below 32 for the shifts to be defined; the longest list
  // here has 11 names.
  std::uint32_t seen = 0;
  for (auto [key, value] : members) {
    for (std::size_t i = 0; i < N; ++i) {
      // A key that matches no name falls out of the inner loop and is ignored with its value.
      if (names[i] != key) continue;
      // A bit that is already set means a repeated key, which is refused before the field is
      // written again.
      if ((seen & (1u << i)) || !decode(i, value)) return false;
      seen |= 1u << i;
      break;
    }
  }
  // With three names the full mask is 7; if the second is missing, seen is 5 and the object is
  // refused. Optional members must be present as well, if only as null.
  return seen == (1u << N) - 1;
}

inline bool decode_window_type(element e, common_kvo::RenderingWindowType& out) {
  object variant;
  // A variant is an object whose single key is its name, so an empty object or a second key is
  // refused before begin is dereferenced.
  if (e.get_object().get(variant) || variant.size() != 1) return false;
  const auto [key, value] = *variant.begin();
  if (key == "Display") {
    // The alternative is put in place first and d refers into it, so a later failure leaves out
    // changed.
    auto& d = out.emplace<common_kvo::window_type::Display>();
    static constexpr std::string_view names[] = {"rotation", "refresh_rate", "is_primary"};
    return decode_members(value, names, [&](std::size_t i, element v) {
      if (i == 0) return decode_f32(v, d.rotation);
      if (i == 1) return decode_f32(v, d.refresh_rate);
      // get returns an error code, hence the negation: no error means the member was read.
      return !v.get_bool().get(d.is_primary);
    });
  }
  if (key == "PickedTarget") {
    auto& p = out.emplace<common_kvo::window_type::PickedTarget>();
    static constexpr std::string_view names[] = {"is_window"};
    return decode_members(value, names,
                          [&](std::size_t, element v) { return !v.get_bool().get(p.is_window); });
  }
  return false;
}

inline bool decode_properties(element e, common_kvo::RenderingWindowProperties& out) {
  static constexpr std::string_view names[] = {"enabled", "capture_resolution", "capture_fps"};
  return decode_members(e, names, [&](std::size_t i, element v) {
    if (i == 0) return !v.get_bool().get(out.enabled);
    if (i == 1) return decode_unit_enum(v, out.capture_resolution);
    return decode_unit_enum(v, out.capture_fps);
  });
}

inline bool decode_window(element e, common_kvo::RenderingWindow& w) {
  static constexpr std::string_view names[] = {
      "id",          "name",       "friendly_name",   "x", "y", "width", "height", "scale_factor",
      "window_type", "properties", "pipewire_node_id"};
  // The case numbers below are positions in names, so the two lists must be changed together.
  return decode_members(e, names, [&](std::size_t i, element v) {
    switch (i) {
      case 0:
        return decode_u32(v, w.id);
      case 1:
        return decode_string(v, w.name);
      case 2:
        return decode_string(v, w.friendly_name);
      case 3:
        return decode_i32(v, w.x);
      case 4:
        return decode_i32(v, w.y);
      case 5:
        return decode_u32(v, w.width);
      case 6:
        return decode_u32(v, w.height);
      case 7:
        return !v.get_double().get(w.scale_factor);
      case 8:
        return decode_window_type(v, w.window_type);
      case 9:
        return decode_properties(v, w.properties);
      default:
        // Null clears the optional; otherwise emplace makes a value and decode_u32 fills it in
        // place.
        if (v.is_null()) {
          w.pipewire_node_id.reset();
          return true;
        }
        return decode_u32(v, w.pipewire_node_id.emplace());
    }
  });
}

// Only the Activate message is decoded; any other variant name is refused.
inline bool decode_activate(element e, ipc_messages::ServerMessage& out) {
  object message;
  if (e.get_object().get(message) || message.size() != 1) return false;
  const auto [key, value] = *message.begin();
  if (key != "Activate") return false;
  auto& activate = out.emplace<ipc_messages::server_message::Activate>();
  return decode_window(value, activate.window);
}

inline bool decode_windows(element e, std::vector<common_kvo::RenderingWindow>& out) {
  simdjson::dom::array items;
  if (e.get_array().get(items)) return false;
  out.clear();
  for (element item : items) {
    // The new element is filled in place, so when one fails, the records before it and the partly
    // read one stay in out.
    if (!decode_window(item, out.emplace_back())) return false;
  }
  return true;
}

}  // namespace simdjson_decode
