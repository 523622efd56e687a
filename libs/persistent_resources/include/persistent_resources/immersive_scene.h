#pragma once

// Where the immersive assets stand in the scene, kept in "immersive_scene": one object mapping
// each asset's name to its transform.

#include <map>
#include <string>

#include "common_kvo/transform.h"
#include "json/json.h"

namespace persistent_resources {

struct ImmersiveScenePersistent {
  std::map<std::string, common_kvo::Transform> assets;  // written in name order
  friend bool operator==(const ImmersiveScenePersistent&,
                         const ImmersiveScenePersistent&) = default;
};

}  // namespace persistent_resources

// The document is the map itself.
template <>
struct json::Codec<persistent_resources::ImmersiveScenePersistent> {
  using T = persistent_resources::ImmersiveScenePersistent;
  using Map = decltype(T::assets);
  static Result<void> read(Reader& reader, T& out) { return Codec<Map>::read(reader, out.assets); }
  static void write(Writer& writer, const T& scene) { Codec<Map>::write(writer, scene.assets); }
  static void debug(std::string& out, const T& scene) {
    out += "ImmersiveScenePersistent(";
    Codec<Map>::debug(out, scene.assets);
    out += ')';
  }
};
