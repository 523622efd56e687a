#pragma once

// The maker's kit as this program calls it: the entry points of its library `glasses` that the
// kit backend uses, each resolved by name when the library is loaded. An entry point the library
// lacks keeps the loader's error, which its callers get instead of a result.

#include <cstdint>
#include <expected>
#include <string>
#include <tuple>
#include <utility>

#include "ar_drivers/device_error.h"
#include "platform/dynamic_library.h"

namespace ar_drivers::viture {

// The kit's device provider; every entry point takes it first. Null: none.
using ProviderHandle = void*;

namespace kit_signature {
// A status (0 success, negative a kit result code) or, for the getters, the value.
using Query = std::int32_t (*)(ProviderHandle provider);
// Fills the 7 values (x, y, z, w, qx, qy, qz) and a status.
using GetPose = std::int32_t (*)(ProviderHandle provider, float* pose, std::int32_t* status,
                                 double time);
using SetPose = std::int32_t (*)(ProviderHandle provider, float* pose);
using GetLevel = std::int32_t (*)(ProviderHandle provider, float* level);
using SetValue = std::int32_t (*)(ProviderHandle provider, std::int32_t value);
using SetLevel = std::int32_t (*)(ProviderHandle provider, float level);
using CloseImu = std::int32_t (*)(ProviderHandle provider, std::uint8_t imu_mode);
}  // namespace kit_signature

template <class Function>
class EntryPoint {
 public:
  explicit EntryPoint(const char* name) : name_(name) {}

  const char* name() const { return name_; }
  void resolve(const platform::DynamicLibrary& library) {
    function_ = library.function<Function>(name_);
  }
  bool resolved() const { return function_.has_value(); }

  // The function's result, or an error naming the missing entry point.
  template <class... Args>
  DeviceResult<std::int32_t> operator()(Args... args) const {
    if (!function_) {
      return std::unexpected(DeviceError::other_string(std::string("Viture SDK entry point ") +
                                                       name_ +
                                                       " is not available: " + function_.error()));
    }
    return (*function_)(args...);
  }

 private:
  const char* name_;
  std::expected<Function, std::string> function_ = std::unexpected(std::string("not loaded"));
};

struct KitEntryPoints {
  EntryPoint<kit_signature::GetPose> get_gl_pose_carina{"xr_device_provider_get_gl_pose_carina"};
  EntryPoint<kit_signature::Query> reset_pose_carina{"xr_device_provider_reset_pose_carina"};
  EntryPoint<kit_signature::SetPose> reset_origin_carina{"xr_device_provider_reset_origin_carina"};
  EntryPoint<kit_signature::Query> native_get_mode{"xr_device_provider_native_get_mode"};
  EntryPoint<kit_signature::Query> get_brightness_level{"xr_device_provider_get_brightness_level"};
  EntryPoint<kit_signature::Query> get_volume_level{"xr_device_provider_get_volume_level"};
  EntryPoint<kit_signature::Query> native_get_dof{"xr_device_provider_native_get_dof"};
  EntryPoint<kit_signature::Query> native_get_display_size{
      "xr_device_provider_native_get_display_size"};
  EntryPoint<kit_signature::Query> native_get_display_distance{
      "xr_device_provider_native_get_display_distance"};
  EntryPoint<kit_signature::Query> get_display_mode{"xr_device_provider_get_display_mode"};
  EntryPoint<kit_signature::Query> native_get_display_mode{
      "xr_device_provider_native_get_display_mode"};
  EntryPoint<kit_signature::GetLevel> get_film_mode{"xr_device_provider_get_film_mode"};
  EntryPoint<kit_signature::SetValue> set_brightness_level{
      "xr_device_provider_set_brightness_level"};
  EntryPoint<kit_signature::SetValue> set_volume_level{"xr_device_provider_set_volume_level"};
  EntryPoint<kit_signature::SetValue> native_set_dof{"xr_device_provider_native_set_dof"};
  EntryPoint<kit_signature::SetValue> native_set_display_size{
      "xr_device_provider_native_set_display_size"};
  EntryPoint<kit_signature::SetValue> native_set_display_distance{
      "xr_device_provider_native_set_display_distance"};
  EntryPoint<kit_signature::SetValue> set_display_mode{"xr_device_provider_set_display_mode"};
  EntryPoint<kit_signature::SetValue> native_set_display_mode{
      "xr_device_provider_native_set_display_mode"};
  EntryPoint<kit_signature::SetLevel> set_film_mode{"xr_device_provider_set_film_mode"};
  EntryPoint<kit_signature::CloseImu> close_imu{"xr_device_provider_close_imu"};
  EntryPoint<kit_signature::Query> stop{"xr_device_provider_stop"};
  EntryPoint<kit_signature::Query> shutdown{"xr_device_provider_shutdown"};
  EntryPoint<kit_signature::Query> destroy{"xr_device_provider_destroy"};

 private:
  // Every entry point, in the order above.
  auto as_tuple() {
    return std::tie(get_gl_pose_carina, reset_pose_carina, reset_origin_carina, native_get_mode,
                    get_brightness_level, get_volume_level, native_get_dof, native_get_display_size,
                    native_get_display_distance, get_display_mode, native_get_display_mode,
                    get_film_mode, set_brightness_level, set_volume_level, native_set_dof,
                    native_set_display_size, native_set_display_distance, set_display_mode,
                    native_set_display_mode, set_film_mode, close_imu, stop, shutdown, destroy);
  }

 public:
  template <class Visit>
  void for_each(Visit&& visit) {
    std::apply([&](auto&... entry) { (visit(entry), ...); }, as_tuple());
  }
};

// The loaded library with its entry points; unloading it invalidates them.
class VitureKit {
 public:
  // The library file the kit keeps in its folder.
  static constexpr const char* kLibraryName = "libglasses.so";

  // Loads the library at `library_path`; fails only when the library itself cannot be loaded.
  static std::expected<VitureKit, std::string> load(const std::string& library_path);

  const KitEntryPoints& entry_points() const { return entry_points_; }
  const platform::DynamicLibrary& library() const { return library_; }

 private:
  VitureKit(platform::DynamicLibrary library, KitEntryPoints entry_points)
      : library_(std::move(library)), entry_points_(std::move(entry_points)) {}

  platform::DynamicLibrary library_;
  KitEntryPoints entry_points_;
};

}  // namespace ar_drivers::viture
