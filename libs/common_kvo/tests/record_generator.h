/*
 * Builds pseudo-random instances of the library's records from one seeded engine. Small helpers
 * draw flags, bounded indexes, numbers and texts, and the record methods combine them, with larger
 * records calling the methods for the smaller ones they contain. Because the draws share one
 * engine, adding, removing or reordering a draw changes the values that follow for the same seed.
 * Types with several alternatives are handled by filling an array with one candidate of each
 * listed kind and returning a random element.
 */
#pragma once

// Random records with finite numbers and awkward texts, for write-then-read round trips.

#include <cstdint>
#include <random>
#include <string>

#include "common_kvo/cli_args.h"
#include "common_kvo/fusion.h"
#include "common_kvo/glass_state.h"
#include "common_kvo/orvale_display_setup.h"
#include "json_testing/random_values.h"

namespace record_generator {

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  bool flag() { return rng_() % 2 == 0; }
  // Returns 0 to n - 1, so n must not be zero, as the remainder would be undefined. With n = 4, a
  // draw of 10 gives 2.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }

  template <class T>
  T integer() {
    // The cast keeps the low bits, so the whole range of T is reachable, including negative values
    // for signed types. A draw of 300 becomes 44 as an 8-bit unsigned value.
    return static_cast<T>(rng_());
  }

  // Any finite float, from every exponent range.
  float f32() { return json::testing::finite<float>(rng_); }

  double f64() { return json::testing::finite<double>(rng_); }

  std::string text() { return json::testing::awkward_text(rng_); }

  // The value is an ordinary argument, so its draws are consumed before the flag is tossed, even
  // when the result is empty.
  template <class T>
  std::optional<T> maybe(T value) {
    return flag() ? std::optional<T>(std::move(value)) : std::nullopt;
  }

  // N must be the number of enumerators in E, and they must be numbered from zero without gaps. A
  // larger N would produce values that have no name, and a smaller one would leave the last
  // enumerators untested.
  template <class E, std::size_t N>
  E one_of() {
    return static_cast<E>(below(N));
  }

  glm::vec3 vec3() { return {f32(), f32(), f32()}; }
  glm::quat quat() { return glm::quat(f32(), f32(), f32(), f32()); }

  common_kvo::RenderingWindow window() {
    using namespace common_kvo;
    RenderingWindow w;
    w.id = integer<std::uint32_t>();
    w.name = text();
    w.friendly_name = text();
    w.x = integer<std::int32_t>();
    w.y = integer<std::int32_t>();
    w.width = integer<std::uint32_t>();
    w.height = integer<std::uint32_t>();
    w.scale_factor = f64();
    if (flag()) {
      w.window_type = window_type::Display{f32(), f32(), flag()};
    } else {
      w.window_type = window_type::PickedTarget{flag()};
    }
    w.properties = {flag(), one_of<Resolution, 7>(), one_of<Fps, 5>()};
    w.pipewire_node_id = maybe(integer<std::uint32_t>());
    return w;
  }

  ar_driver_utils::ArDeviceType device_kind() {
    using namespace ar_driver_utils::device_kind;
    // Each candidate is constructed on every call, so a text is drawn for Remote even when another
    // kind is picked.
    const ar_driver_utils::ArDeviceType kinds[] = {
        Virtual{}, Xreal{},  XrealOne{},  Rokid{},  Nreal{},
        RayNeo{},  Viture{}, VitureBle{}, OpenXR{}, Remote{text()}};
    return kinds[below(std::size(kinds))];
  }

  common_kvo::CliArgs cli_args() {
    common_kvo::CliArgs args;
    if (flag()) args.monitor = window();
    if (flag()) args.ar_device = device_kind();
    if (flag())
      args.fixed_row_column = std::make_pair(integer<std::int32_t>(), integer<std::int32_t>());
    // The bound n is drawn once in the initialiser. Calling below(3) in the condition would draw a
    // new limit on each pass.
    for (std::size_t i = 0, n = below(3); i < n; ++i)
      args.initial_rendering_monitors.push_back(window());
    args.orvale_display_setup = maybe(text());
    for (std::size_t i = 0, n = below(3); i < n; ++i)
      args.immersive_assets.push_back({text(), text()});
    args.use_native_3dof = flag();
    return args;
  }

  common_kvo::OrvaleDisplaySetup display_setup() {
    common_kvo::OrvaleDisplaySetup setup;
    for (std::size_t i = 0, n = below(4); i < n; ++i) {
      // If the same text comes up twice, operator[] returns the existing list and the new states
      // are appended to it. The map can therefore hold fewer than n names.
      auto& states = setup.setups[text()];
      for (std::size_t k = 0, m = below(3); k < m; ++k) {
        // The braces fill members by position: translation, rotation and scale for the transform,
        // then the monitor, curvature and corner_radius. Swapping two float members in the struct
        // would still compile.
        states.push_back({{vec3(), quat(), vec3()}, window(), f32(), f32()});
      }
    }
    return setup;
  }

  common_kvo::GlassStatePersistent glass_state() {
    // These twelve values are also assigned by position, so the sequence of text, flags and floats
    // has to follow the struct's member order. axis_pairs is sized separately to between zero and
    // three entries.
    common_kvo::GlassStatePersistent state{text(), flag(), f32(), flag(), f32(),  flag(),
                                           f32(),  flag(), f32(), f32(),  flag(), flag()};
    state.axis_pairs.resize(below(4));
    for (auto& [output, source] : state.axis_pairs)
      output = text(), source = text();
    return state;
  }

  common_kvo::GlassesSettingsUpdate glasses_settings_update() {
    // Here glass_state() runs only when the flag is true, so an empty result costs no draws for
    // it, in contrast to passing it through maybe().
    return {maybe(f32()), flag() ? std::optional(glass_state()) : std::nullopt};
  }

  common_kvo::GlassSetting glass_setting() {
    using namespace common_kvo;
    namespace gs = glass_setting;
    // A new alternative is generated only once it is added to this array; the index range then
    // follows from std::size. The counts given to one_of need updating by hand when an enum grows.
    const GlassSetting settings[] = {gs::Brightness{integer<std::uint8_t>()},
                                     gs::Volume{integer<std::uint8_t>()},
                                     gs::DisplayMode{one_of<DisplayMode, 7>()},
                                     gs::ElectrochromicFilm{integer<std::uint8_t>()},
                                     gs::NativeDofMode{one_of<NativeDofMode, 3>()},
                                     gs::NativeDisplaySize{one_of<NativeDisplaySize, 5>()},
                                     gs::NativeDisplayMode{one_of<DisplayMode, 7>()},
                                     gs::NativeDisplayDistance{integer<std::uint8_t>()}};
    return settings[below(std::size(settings))];
  }

  common_kvo::ImuFilterType imu_filter() {
    using namespace common_kvo::imu_filter;
    const common_kvo::ImuFilterType filters[] = {Plain{}, Madgwick{f64()}, Mahony{f64(), f64()},
                                                 FusionAhrs{f32(), f32(), f32(), f32()}};
    return filters[below(std::size(filters))];
  }

  common_kvo::FusionCommand fusion_command() {
    using namespace common_kvo;
    namespace cmd = fusion_command;
    std::optional<std::array<float, 7>> pose;
    // Either no pose is sent or all seven numbers are. They are arbitrary finite floats with no
    // relation between them.
    if (flag()) pose = std::array<float, 7>{f32(), f32(), f32(), f32(), f32(), f32(), f32()};
    const FusionCommand commands[] = {cmd::StartCalibration{},
                                      cmd::StopCalibration{},
                                      cmd::ResetCalibration{},
                                      cmd::Shutdown{},
                                      cmd::Recenter{},
                                      cmd::ResetPose{pose},
                                      cmd::SetImuFilter{imu_filter()},
                                      cmd::QuerySupportedGlassSettings{},
                                      cmd::ReadGlassSetting{one_of<GlassSettingKind, 8>()},
                                      cmd::ApplyGlassSetting{glass_setting()}};
    return commands[below(std::size(commands))];
  }

  common_kvo::FusionEvent fusion_event() {
    using namespace common_kvo;
    namespace ev = fusion_event;
    // Zero to three entries, so the empty list is covered too. The list is built before the
    // candidates because one of them takes it whole.
    std::vector<SupportedGlassSetting> supported(below(4));
    for (auto& entry : supported)
      entry = {one_of<GlassSettingKind, 8>(), maybe(integer<std::int32_t>())};
    const FusionEvent events[] = {ev::CalibrationProgress{f32()},
                                  ev::CalibrationStarted{flag()},
                                  ev::Calibrated{flag()},
                                  ev::GlassConnected{text()},
                                  ev::GlassDisconnected{text()},
                                  ev::UpdateImu{quat(), maybe(vec3())},
                                  ev::VitureStatReport{flag(), maybe(text())},
                                  ev::Error{text()},
                                  ev::SupportedGlassSettings{supported},
                                  ev::GlassSetting{glass_setting()},
                                  ev::GlassSettingReadFailed{one_of<GlassSettingKind, 8>()}};
    return events[below(std::size(events))];
  }

 private:
  // Copying a Generator copies this state as well, so the copy would repeat the original's coming
  // draws instead of continuing them.
  std::mt19937_64 rng_;
};

}  // namespace record_generator
