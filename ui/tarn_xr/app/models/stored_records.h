/*
 * Pairs plain value structs with json::Describe specialisations that give the keys and names they
 * have in the stored text. The specialisations stand outside tarn::app because a template must be
 * specialised in a scope that encloses it. The quoted names belong to the stored format, apart
 * from the C++ names: a member can be renamed freely, but a changed key no longer matches texts
 * already stored.
 */
#pragma once

// Records the preferences store keeps as JSON texts: environment assets, the IMU filter in the
// engine's own form, and the global hotkeys.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json/json.h"

namespace tarn::app {

struct ImmersiveAsset {
  std::string name;
  std::string path;
  bool operator==(const ImmersiveAsset&) const = default;
};

namespace imu_filter {
// Carries no settings, so any two are equal.
struct Plain {
  bool operator==(const Plain&) const = default;
};
struct Madgwick {
  double beta = 0;
  bool operator==(const Madgwick&) const = default;
};
struct Mahony {
  double kp = 0;
  double ki = 0;
  bool operator==(const Mahony&) const = default;
};
struct FusionAhrs {
  float gain = 0;
  float gyroscope_range = 0;
  float acceleration_rejection = 0;
  float magnetic_rejection = 0;
  bool operator==(const FusionAhrs&) const = default;
};
}  // namespace imu_filter

// Plain is the first alternative, so a default-built ImuFilterType holds it. Being a struct and
// not an alias, this can have a json::Describe of its own. Two values are equal only if they hold
// the same alternative with equal settings.
struct ImuFilterType : std::variant<imu_filter::Plain, imu_filter::Madgwick, imu_filter::Mahony,
                                    imu_filter::FusionAhrs> {
  using variant::variant;
};

enum class HotkeyModifier { Alt, CapsLock, Control, Fn, Meta, Shift };
enum class HotkeyScope { System, Inapp };

// The pressed key: a logical key id or a physical key's usage code.
struct HotkeyKey {
  // Both members are optional and a default key has neither, so the type itself does not enforce
  // the choice of one; decode_hotkey checks it after parsing.
  std::optional<std::int64_t> key_id;
  std::optional<std::int64_t> usage_code;
  bool operator==(const HotkeyKey&) const = default;
};

struct HotkeyRecord {
  std::string identifier;
  HotkeyKey key;
  // A missing list and an empty one compare unequal, and order counts too: {Alt, Shift} differs
  // from {Shift, Alt}.
  std::optional<std::vector<HotkeyModifier>> modifiers;
  HotkeyScope scope = HotkeyScope::System;
  bool operator==(const HotkeyRecord&) const = default;
};

// Reads a stored hotkey; its key must hold exactly one of "keyId" and "usageCode".
std::expected<HotkeyRecord, std::string> decode_hotkey(std::string_view text);

}  // namespace tarn::app

template <>
struct json::Describe<tarn::app::ImmersiveAsset> {
  using T = tarn::app::ImmersiveAsset;
  static constexpr std::string_view name = "ImmersiveAsset";
  static constexpr auto fields =
      std::tuple{json::field("name", &T::name), json::field("path", &T::path)};
};

template <>
struct json::Describe<tarn::app::imu_filter::Madgwick> {
  static constexpr auto fields =
      std::tuple{json::field("beta", &tarn::app::imu_filter::Madgwick::beta)};
};
template <>
struct json::Describe<tarn::app::imu_filter::Mahony> {
  using T = tarn::app::imu_filter::Mahony;
  static constexpr auto fields = std::tuple{json::field("kp", &T::kp), json::field("ki", &T::ki)};
};
template <>
struct json::Describe<tarn::app::imu_filter::FusionAhrs> {
  using T = tarn::app::imu_filter::FusionAhrs;
  static constexpr auto fields =
      std::tuple{json::field("gain", &T::gain), json::field("gyroscope_range", &T::gyroscope_range),
                 json::field("acceleration_rejection", &T::acceleration_rejection),
                 json::field("magnetic_rejection", &T::magnetic_rejection)};
};
template <>
struct json::Describe<tarn::app::ImuFilterType> {
  static constexpr std::string_view name = "ImuFilterType";
  // Listed in the order of the variant's alternatives: Madgwick is index 1 in both. Add or move an
  // alternative in both places.
  static constexpr std::array<std::string_view, 4> variants = {"Plain", "Madgwick", "Mahony",
                                                               "FusionAhrs"};
};

template <>
struct json::Describe<tarn::app::HotkeyModifier> {
  static constexpr std::string_view name = "HotkeyModifier";
  // Follows the order of the enumerators: CapsLock is 1 and "capsLock" stands at position 1.
  // Swapped names would still compile.
  static constexpr std::array<std::string_view, 6> variants = {"alt", "capsLock", "control",
                                                               "fn",  "meta",     "shift"};
};
template <>
struct json::Describe<tarn::app::HotkeyScope> {
  static constexpr std::string_view name = "HotkeyScope";
  static constexpr std::array<std::string_view, 2> variants = {"system", "inapp"};
};
template <>
struct json::Describe<tarn::app::HotkeyKey> {
  using T = tarn::app::HotkeyKey;
  static constexpr std::string_view name = "HotkeyKey";
  static constexpr auto fields =
      std::tuple{json::field("keyId", &T::key_id), json::field("usageCode", &T::usage_code)};
};
template <>
struct json::Describe<tarn::app::HotkeyRecord> {
  using T = tarn::app::HotkeyRecord;
  static constexpr std::string_view name = "HotkeyRecord";
  // System is given here and again as the member's initialiser; change the two together.
  static constexpr auto fields =
      std::tuple{json::field("identifier", &T::identifier), json::field("key", &T::key),
                 json::field("modifiers", &T::modifiers),
                 json::field("scope", &T::scope, tarn::app::HotkeyScope::System)};
};
