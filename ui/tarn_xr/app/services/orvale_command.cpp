/*
 * Turns a start request and already read settings into the engine's argument list, and holds the
 * small conversions that prepare those settings. The GPU preference is resolved to a yes or no
 * before the list is built, and the glasses configuration reaches it as JSON text.
 */
#include "app/services/orvale_command.h"

#include <type_traits>
#include <variant>

namespace tarn::app {

namespace {

QString text(const std::string& value) {
  return QString::fromStdString(value);
}

}  // namespace

QStringList get_orvale_command(const OrvaleStartRequest& request,
                               const OrvaleCommandSettings& settings) {
  QStringList args;
  if (request.startup_record) args << "--json" << text(*request.startup_record);
  args << "--connect-ui";
  args << "--orvale-assets" << settings.assets_folder;
  if (request.device_type_json) args << "--ar-device-type" << text(*request.device_type_json);
  // With native 3DoF the stored filter is left out even when one was read.
  if (settings.imu_filter_json && !request.use_native_3dof)
    args << "--imu-filter" << text(*settings.imu_filter_json);
  args << "--glasses-config" << text(settings.glasses_config_json);
  args << "--use-vulkan" << (settings.use_vulkan ? "true" : "false");
  args << "--dxcompiler" << text(std::string(name_of(settings.dx12_compiler, kDx12CompilerNames)));
  args << "--gpu-preference" << (settings.use_low_power_gpu ? "low" : "high");
  if (settings.use_passthrough_mode) args << "--passthrough-mode";
  if (settings.use_hand_tracking) args << "--hand-tracking";
  if (request.basic_mode) args << "--basic-mode";
  // The server's command word follows all the options, and its own arguments follow the word. Add
  // new general options above this block so they do not land among the server's arguments.
  if (request.server) {
    args << text(std::string(command_word(*request.server)));
    for (const std::string& arg : request.server_args)
      args << text(arg);
  }
  return args;
}

native::GlassesConfig orvale_glasses_config(bool use_native_3dof, bool use6dof,
                                            bool viture_stat_enabled) {
  native::VitureConfig viture;
  // Native 3DoF wins over 6DoF: with both flags true, enable_6dof is false.
  viture.enable_6dof = !use_native_3dof && use6dof;
  viture.use_raw_imu_mode = false;
  viture.enable_stat = viture_stat_enabled;
  return native::GlassesConfig{viture, std::nullopt, false};
}

native::ImuFilterType to_native(const ImuFilterType& filter) {
  return std::visit(
      [](const auto& f) -> native::ImuFilterType {
        using F = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<F, imu_filter::Plain>) {
          return native::imu_filter_type::Plain{};
        } else if constexpr (std::is_same_v<F, imu_filter::Madgwick>) {
          return native::imu_filter_type::Madgwick{f.beta};
        } else if constexpr (std::is_same_v<F, imu_filter::Mahony>) {
          return native::imu_filter_type::Mahony{f.kp, f.ki};
        } else {
          // This last branch takes whatever is not matched above. A new filter kind needs its own
          // branch, or it lands here and compiles only if it has these four fields.
          return native::imu_filter_type::FusionAhrs{
              f.gain, f.gyroscope_range, f.acceleration_rejection, f.magnetic_rejection};
        }
      },
      static_cast<const ImuFilterType::variant&>(filter));
}

bool needs_gpu_backends(GpuBackendPreference preference) {
  return preference == GpuBackendPreference::Auto;
}

bool resolved_use_vulkan(GpuBackendPreference preference,
                         const std::optional<SupportedGpuBackends>& backends) {
  switch (preference) {
    case GpuBackendPreference::Vulkan:
      return true;
    case GpuBackendPreference::Dx12:
      return false;
    case GpuBackendPreference::Auto:
      break;
  }
  // Reached only for Auto. Vulkan found without DirectX 12 gives true; both found, neither found,
  // or no answer from the check gives false.
  return backends && backends->vulkan && !backends->dx12;
}

}  // namespace tarn::app
