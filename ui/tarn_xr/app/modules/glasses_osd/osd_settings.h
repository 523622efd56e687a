#pragma once

// What the glasses' own settings page knows: the connected glasses, the settings they support
// with their maxima, and the last value of each, kept up to date from the engine's events. Pure;
// the page state sends the reads and shows the messages these return.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "native_wire/glasses.h"
#include "native_wire/messages.h"

namespace tarn::app {

struct OsdSettings {
  std::optional<std::string> glasses;
  bool received = false;  // a supported list came
  // In the order of the engine's list; a repeated kind keeps its place and takes the later maximum.
  std::vector<std::pair<native::GlassSettingKind, std::optional<std::int32_t>>> supported;
  std::map<native::GlassSettingKind, native::GlassSetting> values;
};

// What an event asks of the page besides the new tables.
struct OsdReaction {
  std::vector<native::GlassSettingKind> reads;  // to send, in this order
  std::optional<std::string> error;             // an error bar
  std::optional<std::string> debug_line;        // a debug log line
};

OsdReaction apply_event(OsdSettings& settings, const native::FusionEvent& event);

// How a kind is changed on the page.
enum class OsdControl { level, displayModes, dofModes, displaySizes };
OsdControl control_of(native::GlassSettingKind kind);

// The supported kinds in the page's fixed order (brightness first).
std::vector<native::GlassSettingKind> shown_kinds(const OsdSettings& settings);

// A level's maximum: the reported one within 1..255, 255 without one.
int level_maximum(const OsdSettings& settings, native::GlassSettingKind kind);

// The shown value: the level, or the position of the mode or size in its list; the kind's
// default when nothing was read.
int shown_value(const OsdSettings& settings, native::GlassSettingKind kind);

// The setting a control's new value stands for; none for a position outside its list.
std::optional<native::GlassSetting> setting_for(native::GlassSettingKind kind, int value);

}  // namespace tarn::app
