#include "data/glass_setting_apply_gate.h"

#include "json/debug_text.h"
#include "logging/print_line.h"

namespace orvale::data {

void GlassSettingApplyGate::queue_apply(const Setting& setting, double now) {
  const Kind kind = common_kvo::glass_setting_kind(setting);
  const auto known = known_values_.find(kind);
  // A value the glasses hold needs no write, unless it replaces a different pending one.
  if (known != known_values_.end() && known->second == setting && !pending_.contains(kind)) return;
  pending_.insert_or_assign(kind, setting);
  deadlines_.insert_or_assign(kind, now + kGlassSettingHold);
}

void GlassSettingApplyGate::note_read(const Setting& setting) {
  const Kind kind = common_kvo::glass_setting_kind(setting);
  known_values_.insert_or_assign(kind, setting);
  const auto pending = pending_.find(kind);
  if (pending != pending_.end() && pending->second == setting) {
    pending_.erase(pending);
    deadlines_.erase(kind);
  }
}

std::optional<GlassSettingApplyGate::Setting> GlassSettingApplyGate::take_due_apply(double now) {
  if (now < next_apply_time_ || pending_.empty()) return std::nullopt;
  auto chosen = pending_.begin();
  for (; chosen != pending_.end(); ++chosen) {
    const auto deadline = deadlines_.find(chosen->first);
    if (deadline == deadlines_.end() || deadline->second <= now) break;
  }
  if (chosen == pending_.end()) return std::nullopt;
  const Kind kind = chosen->first;
  Setting setting = std::move(chosen->second);
  pending_.erase(chosen);
  deadlines_.erase(kind);
  const auto known = known_values_.find(kind);
  if (known != known_values_.end() && known->second == setting) return std::nullopt;
  known_values_.insert_or_assign(kind, setting);
  next_apply_time_ = now + kGlassSettingSpacing;
  return setting;
}

void GlassSettingApplyGate::glasses_disconnected() {
  known_values_.clear();
  pending_.clear();
  deadlines_.clear();
}

void send_released_setting(GlassSettingApplyGate& gate, const ar_bridge::ArBridge& bridge,
                           const common_kvo::GlassSetting& setting) {
  const common_kvo::FusionCommand command = common_kvo::fusion_command::ApplyGlassSetting{setting};
  logging::print_line("Sending fusion command: " + json::debug_text(command));
  if (!ar_bridge::send_fusion_command(bridge, command))
    gate.forget_known(common_kvo::glass_setting_kind(setting));
}

void flush_glass_setting_applies(engine::Res<engine::Time> time,
                                 engine::ResMut<GlassSettingApplyGate> gate,
                                 engine::Res<ar_bridge::ArBridge> bridge) {
  if (auto setting = gate->take_due_apply(time->elapsed_secs_f64()))
    send_released_setting(*gate, *bridge, *setting);
}

}  // namespace orvale::data
