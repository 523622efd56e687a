#pragma once

// The feature switches of the platform the UI host is built for: Linux, so no Windows test
// signing and a WebXR browser; no single-window capture, virtual displays removed by the UI host
// itself.

#include <QObject>

namespace tarn::app {

class Capabilities : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isWindowsArm READ isWindowsArm CONSTANT)
  Q_PROPERTY(bool supportsWebXR READ supportsWebXR CONSTANT)
  Q_PROPERTY(bool needsMoreDashboard READ needsMoreDashboard CONSTANT)
  Q_PROPERTY(bool canUseGamepadServer READ canUseGamepadServer CONSTANT)
  Q_PROPERTY(bool canAddVirtualDisplays READ canAddVirtualDisplays CONSTANT)
  Q_PROPERTY(bool supportsDisplaySetup READ supportsDisplaySetup CONSTANT)
  Q_PROPERTY(bool supportsOpenXRDevice READ supportsOpenXRDevice CONSTANT)
  Q_PROPERTY(bool supportsSteamVR READ supportsSteamVR CONSTANT)
  Q_PROPERTY(bool supportsPickedTargets READ supportsPickedTargets CONSTANT)
  Q_PROPERTY(bool requiresDisplayPickerForSetup READ requiresDisplayPickerForSetup CONSTANT)
  Q_PROPERTY(bool canAddVirtualDisplayName READ canAddVirtualDisplayName CONSTANT)
  Q_PROPERTY(bool canAutoDeleteVirtualDisplays READ canAutoDeleteVirtualDisplays CONSTANT)

 public:
  using QObject::QObject;

  static constexpr bool isWindowsArm() { return false; }
  static constexpr bool supportsWebXR() { return !isWindowsArm(); }
  static constexpr bool needsMoreDashboard() { return true; }
  static constexpr bool canUseGamepadServer() { return true; }
  static constexpr bool canAddVirtualDisplays() { return true; }
  static constexpr bool supportsDisplaySetup() { return true; }
  static constexpr bool supportsOpenXRDevice() { return true; }
  static constexpr bool supportsSteamVR() { return true; }
  static constexpr bool supportsPickedTargets() { return false; }
  static constexpr bool requiresDisplayPickerForSetup() { return false; }
  static constexpr bool canAddVirtualDisplayName() { return false; }
  static constexpr bool canAutoDeleteVirtualDisplays() { return false; }

  // True only when the build offers WebXR and the device is not an OpenXR device.
  static bool supports_webxr_for_device(bool is_openxr_device) {
    return supportsWebXR() && !is_openxr_device;
  }
};

}  // namespace tarn::app
