#include "app/modules/glasses_osd/osd_settings.h"

#include <algorithm>
#include <array>

#include "native_wire/text.h"

namespace tarn::app {

namespace {

using native::GlassSettingKind;
namespace gs = native::glass_setting;
namespace ev = native::fusion_event;

constexpr std::array kShownOrder{
    GlassSettingKind::brightness,        GlassSettingKind::volume,
    GlassSettingKind::displayMode,       GlassSettingKind::electrochromicFilm,
    GlassSettingKind::nativeDofMode,     GlassSettingKind::nativeDisplayMode,
    GlassSettingKind::nativeDisplaySize, GlassSettingKind::nativeDisplayDistance,
};

// How many entries each list control has.
constexpr int kDisplayModes = 7;
constexpr int kDofModes = 3;
constexpr int kDisplaySizes = 5;

GlassSettingKind kind_of(const native::GlassSetting& setting) {
  if (std::holds_alternative<gs::Brightness>(setting)) return GlassSettingKind::brightness;
  if (std::holds_alternative<gs::Volume>(setting)) return GlassSettingKind::volume;
  if (std::holds_alternative<gs::DisplayMode>(setting)) return GlassSettingKind::displayMode;
  if (std::holds_alternative<gs::ElectrochromicFilm>(setting))
    return GlassSettingKind::electrochromicFilm;
  if (std::holds_alternative<gs::NativeDofMode>(setting)) return GlassSettingKind::nativeDofMode;
  if (std::holds_alternative<gs::NativeDisplaySize>(setting))
    return GlassSettingKind::nativeDisplaySize;
  if (std::holds_alternative<gs::NativeDisplayMode>(setting))
    return GlassSettingKind::nativeDisplayMode;
  return GlassSettingKind::nativeDisplayDistance;
}

void take_supported(OsdSettings& settings, const ev::SupportedGlassSettings& list,
                    OsdReaction& reaction) {
  settings.received = true;
  settings.supported.clear();
  for (const auto& [kind, maximum] : list.settings) {
    auto known = std::find_if(settings.supported.begin(), settings.supported.end(),
                              [&](const auto& entry) { return entry.first == kind; });
    if (known != settings.supported.end()) {
      known->second = maximum;
    } else {
      settings.supported.emplace_back(kind, maximum);
    }
  }
  for (const auto& entry : settings.supported)
    reaction.reads.push_back(entry.first);
}

}  // namespace

OsdReaction apply_event(OsdSettings& settings, const native::FusionEvent& event) {
  OsdReaction reaction;
  if (const auto* connected = std::get_if<ev::GlassConnected>(&event)) {
    settings.glasses = connected->name;
  } else if (std::holds_alternative<ev::GlassDisconnected>(event)) {
    settings = OsdSettings{};
  } else if (const auto* list = std::get_if<ev::SupportedGlassSettings>(&event)) {
    take_supported(settings, *list, reaction);
  } else if (const auto* value = std::get_if<ev::GlassSetting>(&event)) {
    settings.values.insert_or_assign(kind_of(value->setting), value->setting);
  } else if (const auto* failed = std::get_if<ev::GlassSettingReadFailed>(&event)) {
    reaction.debug_line = "Glass setting read failed: " + native::text_of(failed->kind);
  } else if (const auto* error = std::get_if<ev::Error>(&event)) {
    reaction.error = error->message;
  }
  return reaction;
}

OsdControl control_of(GlassSettingKind kind) {
  switch (kind) {
    case GlassSettingKind::displayMode:
    case GlassSettingKind::nativeDisplayMode:
      return OsdControl::displayModes;
    case GlassSettingKind::nativeDofMode:
      return OsdControl::dofModes;
    case GlassSettingKind::nativeDisplaySize:
      return OsdControl::displaySizes;
    default:
      return OsdControl::level;
  }
}

std::vector<GlassSettingKind> shown_kinds(const OsdSettings& settings) {
  std::vector<GlassSettingKind> kinds;
  for (GlassSettingKind kind : kShownOrder) {
    if (std::any_of(settings.supported.begin(), settings.supported.end(),
                    [&](const auto& entry) { return entry.first == kind; }))
      kinds.push_back(kind);
  }
  return kinds;
}

int level_maximum(const OsdSettings& settings, GlassSettingKind kind) {
  for (const auto& [supported, maximum] : settings.supported) {
    if (supported == kind) return maximum ? std::clamp(*maximum, 1, 255) : 255;
  }
  return 255;
}

int shown_value(const OsdSettings& settings, GlassSettingKind kind) {
  const auto found = settings.values.find(kind);
  if (found == settings.values.end())
    return kind == GlassSettingKind::nativeDisplaySize
               ? static_cast<int>(native::NativeDisplaySize::medium)
               : 0;
  return std::visit(
      [](const auto& setting) -> int {
        using T = std::decay_t<decltype(setting)>;
        if constexpr (requires { setting.value; }) {
          return setting.value;
        } else if constexpr (requires { setting.mode; }) {
          return static_cast<int>(setting.mode);
        } else {
          static_assert(std::is_same_v<T, gs::NativeDisplaySize>);
          return static_cast<int>(setting.size);
        }
      },
      static_cast<const native::GlassSetting::variant&>(found->second));
}

std::optional<native::GlassSetting> setting_for(GlassSettingKind kind, int value) {
  const auto level = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
  const auto in_list = [&](int entries) { return value >= 0 && value < entries; };
  switch (kind) {
    case GlassSettingKind::brightness:
      return gs::Brightness{level};
    case GlassSettingKind::volume:
      return gs::Volume{level};
    case GlassSettingKind::electrochromicFilm:
      return gs::ElectrochromicFilm{level};
    case GlassSettingKind::nativeDisplayDistance:
      return gs::NativeDisplayDistance{level};
    case GlassSettingKind::displayMode:
      if (!in_list(kDisplayModes)) return std::nullopt;
      return gs::DisplayMode{static_cast<native::DisplayMode>(value)};
    case GlassSettingKind::nativeDisplayMode:
      if (!in_list(kDisplayModes)) return std::nullopt;
      return gs::NativeDisplayMode{static_cast<native::DisplayMode>(value)};
    case GlassSettingKind::nativeDofMode:
      if (!in_list(kDofModes)) return std::nullopt;
      return gs::NativeDofMode{static_cast<native::NativeDofMode>(value)};
    case GlassSettingKind::nativeDisplaySize:
      if (!in_list(kDisplaySizes)) return std::nullopt;
      return gs::NativeDisplaySize{static_cast<native::NativeDisplaySize>(value)};
  }
  return std::nullopt;
}

}  // namespace tarn::app
