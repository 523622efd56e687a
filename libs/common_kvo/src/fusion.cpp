/*
 * Maps a glasses setting to its kind by name through a table built at compile time, because the
 * two lists order their entries differently.
 */
#include "common_kvo/fusion.h"

#include <cstddef>

namespace common_kvo {
namespace {

constexpr auto kSettingNames = json::Describe<GlassSetting>::variants;
constexpr auto kKindNames = json::Describe<GlassSettingKind>::variants;

// An unknown name gives the list's size, one past the last index, which the assertion below looks
// for.
constexpr std::size_t kind_index_named(std::string_view name) {
  for (std::size_t k = 0; k < kKindNames.size(); ++k) {
    if (kKindNames[k] == name) return k;
  }
  return kKindNames.size();
}

// For every setting, the kind of the same name.
constexpr auto kKindOfSetting = [] {
  std::array<std::size_t, kSettingNames.size()> kinds{};
  for (std::size_t i = 0; i < kSettingNames.size(); ++i)
    kinds[i] = kind_index_named(kSettingNames[i]);
  return kinds;
}();

static_assert(
    [] {
      for (std::size_t kind : kKindOfSetting) {
        if (kind == kKindNames.size()) return false;
      }
      return true;
    }(),
    "every glasses setting has a kind of the same name");

}  // namespace

GlassSettingKind glass_setting_kind(const GlassSetting& setting) {
  // The cast needs the kind names listed in enumerator order.
  return static_cast<GlassSettingKind>(kKindOfSetting[setting.index()]);
}

}  // namespace common_kvo
