#pragma once

// The monitor record of the written examples, as a value and as compact JSON text, and a way to
// vary one member of that text.

#include <map>
#include <string>

#include "common_kvo/rendering_window.h"

namespace record_texts {

inline common_kvo::RenderingWindow example_monitor() {
  common_kvo::RenderingWindow w;
  w.id = 1;
  w.name = "N";
  w.friendly_name = "F";
  w.x = -1920;
  w.y = 0;
  w.width = 1920;
  w.height = 1080;
  w.scale_factor = 1.25;
  w.window_type = common_kvo::window_type::Display{0.0f, 60.0f, false};
  w.properties = {true, common_kvo::Resolution::R1080p, common_kvo::Fps::F60};
  return w;
}

inline const std::string kExampleMonitor =
    R"({"id":1,"name":"N","friendly_name":"F","x":-1920,"y":0,"width":1920,"height":1080,"scale_factor":1.25,)"
    R"("window_type":{"Display":{"rotation":0.0,"refresh_rate":60.0,"is_primary":false}},)"
    R"("properties":{"enabled":true,"capture_resolution":"R1080p","capture_fps":"F60"},"pipewire_node_id":null})";

// Marks a member to leave out of the text.
inline const std::string kAbsent = "<absent>";

// The example monitor's text with some members' values replaced (or left out), in member order.
inline std::string monitor_with(const std::map<std::string, std::string>& changes) {
  const std::pair<std::string, std::string> members[] = {
      {"id", "1"},
      {"name", R"("N")"},
      {"friendly_name", R"("F")"},
      {"x", "-1920"},
      {"y", "0"},
      {"width", "1920"},
      {"height", "1080"},
      {"scale_factor", "1.25"},
      {"window_type", R"({"Display":{"rotation":0.0,"refresh_rate":60.0,"is_primary":false}})"},
      {"properties", R"({"enabled":true,"capture_resolution":"R1080p","capture_fps":"F60"})"},
      {"pipewire_node_id", "null"},
  };
  std::string text = "{";
  for (const auto& [name, value] : members) {
    const auto change = changes.find(name);
    const std::string& written = change == changes.end() ? value : change->second;
    if (written == kAbsent) continue;
    if (text.size() > 1) text += ',';
    text += '"' + name + "\":" + written;
  }
  for (const auto& [name, value] : changes) {
    bool known = false;
    for (const auto& member : members)
      known = known || member.first == name;
    if (!known) text += ",\"" + name + "\":" + value;
  }
  return text + "}";
}

}  // namespace record_texts
