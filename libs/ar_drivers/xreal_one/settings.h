#pragma once

// The XREAL One settings: which values the glasses accept and their commands, and the values
// applied last, from which setting reads are answered (the glasses are never asked).

#include <cstdint>
#include <optional>

#include "ar_drivers/device_error.h"
#include "common_kvo/fusion.h"
#include "xreal_one/protocol.h"

namespace ar_drivers::xreal_one {

using common_kvo::DisplayMode;
using common_kvo::GlassSetting;
using common_kvo::GlassSettingKind;

// A checked setting and the command that applies it.
struct SettingChange {
  GlassSetting setting;
  Command command;
};

// Brightness above 10 and film levels above 2 are refused with their texts, display modes other
// than the plain and stereo ones are NotSupported, every other setting NotImplemented.
DeviceResult<SettingChange> setting_change(const GlassSetting& setting);

class AppliedSettings {
 public:
  void remember(const GlassSetting& applied);
  // The value applied last; "... not read from device; apply first" before any was, and
  // NotSupported for the kinds these glasses lack.
  DeviceResult<GlassSetting> read(GlassSettingKind kind) const;

 private:
  std::optional<std::uint8_t> brightness_;
  std::optional<std::uint8_t> film_level_;
  std::optional<DisplayMode> display_mode_;
};

}  // namespace ar_drivers::xreal_one
