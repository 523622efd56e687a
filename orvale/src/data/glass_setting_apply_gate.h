#pragma once

// Between the requests for glasses settings and the bridge: per kind only the newest value,
// released once it has rested for 0.12 s, at most one release per 0.1 s, and no write of a value
// the glasses are known to hold. Times are the frame clock's elapsed seconds.

#include <map>
#include <optional>

#include "ar_bridge/ar_bridge.h"
#include "common_kvo/fusion.h"
#include "engine/engine.h"

namespace orvale::data {

inline constexpr double kGlassSettingHold = 0.12;
inline constexpr double kGlassSettingSpacing = 0.1;

class GlassSettingApplyGate {
 public:
  using Kind = common_kvo::GlassSettingKind;
  using Setting = common_kvo::GlassSetting;

  // A request to write the setting; restarts its kind's hold.
  void queue_apply(const Setting& setting, double now);
  // The glasses hold this value; an equal pending request is withdrawn.
  void note_read(const Setting& setting);
  // The one setting to send now, if any; it counts as known from now on.
  std::optional<Setting> take_due_apply(double now);

  // The hand-off of a released value failed: it is not known to be held.
  void forget_known(Kind kind) { known_values_.erase(kind); }
  // Other glasses (or none) now: nothing is known of their values; requests for the glasses that
  // went are dropped.
  void glasses_connected() { known_values_.clear(); }
  void glasses_disconnected();

  bool has_pending(Kind kind) const { return pending_.contains(kind); }
  bool any_pending() const { return !pending_.empty(); }

 private:
  std::map<Kind, Setting> pending_;
  std::map<Kind, Setting> known_values_;
  std::map<Kind, double> deadlines_;
  double next_apply_time_ = 0.0;
};

// Prints "Sending fusion command: " with the ApplyGlassSetting's text form and sends it; a
// command the bridge did not take makes the gate forget that kind's value.
void send_released_setting(GlassSettingApplyGate& gate, const ar_bridge::ArBridge& bridge,
                           const common_kvo::GlassSetting& setting);

// Every frame: sends what the gate releases at the frame clock's time.
void flush_glass_setting_applies(engine::Res<engine::Time> time,
                                 engine::ResMut<GlassSettingApplyGate> gate,
                                 engine::Res<ar_bridge::ArBridge> bridge);

}  // namespace orvale::data
