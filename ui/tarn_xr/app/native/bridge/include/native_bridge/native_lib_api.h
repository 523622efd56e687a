#pragma once

// The native library's numbered functions as the UI's services call them: one operation per
// function, the handle it works on first. The bridge implements it over the loaded library
// (NativeLib).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "native_bridge/async.h"
#include "native_bridge/handles.h"
#include "native_wire/functions.h"

namespace tarn::native {

using Unit = wire::Unit;
// A saved set-up's name with its panels, in the library's order.
using SetupMap = std::vector<std::pair<std::string, std::vector<ArDisplaySetupStateImpl>>>;

// Every operation as OPERATION(result, name, (parameters)), in the order of the function ids:
// the saved set-ups (1 to 4), glasses (5 to 10), capture targets (11, 14), the engine link (17,
// 19 to 21; the client messages and the device lists are streams), the game pad (24 to 28),
// virtual displays (29 to 34), then the devices that are no glasses, the records' JSON texts, the
// monitors and the system (36 to 75). stringifyCliArgs is CliArgs.stringify (none when the
// record has no JSON text); getRenderingWindows() is CommonMonitorHandler's; the two
// ImmersiveAsset conversions are the synchronous ones and answer before they return.
#define TARN_NATIVE_LIB_OPERATIONS(OPERATION)                                                     \
  OPERATION(Async<SetupMap>, getAllSetups, (const OrvaleDisplaySetupManagerImpl& manager))        \
  OPERATION(Async<std::vector<RenderingWindow>>, getRenderingWindows,                             \
            (const OrvaleDisplaySetupManagerImpl& manager, const std::string& setup))             \
  OPERATION(Async<OrvaleDisplaySetupManagerImpl>, loadOrvaleDisplaySetupManager, ())              \
  OPERATION(Async<Unit>, removeSetup,                                                             \
            (const OrvaleDisplaySetupManagerImpl& manager, const std::string& setup))             \
  OPERATION(Async<std::vector<ArDevice>>, getConnectedDevices,                                    \
            (const GlassesServiceImpl& glasses))                                                  \
  OPERATION(Async<bool>, hasNativeUltrawideAnd3Dof,                                               \
            (std::uint16_t product_id, std::uint16_t vendor_id))                                  \
  OPERATION(Async<std::vector<UsbDevice>>, listUsbDevices, (const GlassesServiceImpl& glasses))   \
  OPERATION(Async<GlassesServiceImpl>, newGlassesService, ())                                     \
  OPERATION(Stream<std::vector<ArDevice>>, setListener, (const GlassesServiceImpl& glasses))      \
  OPERATION(Async<std::string>, usbDevicesToJson, (const std::vector<UsbDevice>& devices))        \
  OPERATION(Async<Unit>, disposeTarget,                                                           \
            (const CaptureTargetServiceImpl& targets, std::uint32_t target_id))                   \
  OPERATION(Async<CaptureTargetServiceImpl>, newCaptureTargetService, ())                         \
  OPERATION(Stream<ClientMessage>, clientMessages, (const SocketServiceImpl& socket))             \
  OPERATION(Async<SocketServiceImpl>, newSocketService, ())                                       \
  OPERATION(Async<Unit>, sendEvent,                                                               \
            (const SocketServiceImpl& socket, const ServerMessage& message))                      \
  OPERATION(Async<Unit>, startServer, (const SocketServiceImpl& socket))                          \
  OPERATION(Async<Unit>, connectXbox360, (const VigemServiceImpl& pad))                           \
  OPERATION(Async<Unit>, disconnect, (const VigemServiceImpl& pad))                               \
  OPERATION(Async<bool>, isConnected, (const VigemServiceImpl& pad))                              \
  OPERATION(Async<VigemServiceImpl>, newVigemService, ())                                         \
  OPERATION(Async<Unit>, updateGamepad,                                                           \
            (const VigemServiceImpl& pad, const VigemXboxGamepadState& state))                    \
  OPERATION(Async<std::optional<std::uint32_t>>, addVirtualDisplay,                               \
            (const VirtualDisplayImpl& driver, const VirtualDisplayConfig& config))               \
  OPERATION(Async<bool>, checkDriverInstalled, (const VirtualDisplayImpl& driver))                \
  OPERATION(Async<std::vector<std::uint32_t>>, getVirtualDisplayIds,                              \
            (const VirtualDisplayImpl& driver))                                                   \
  OPERATION(Async<VirtualDisplayImpl>, newVirtualDisplay, ())                                     \
  OPERATION(Async<Unit>, removeAllVirtualDisplays, (const VirtualDisplayImpl& driver))            \
  OPERATION(Async<Unit>, removeVirtualDisplay,                                                    \
            (const VirtualDisplayImpl& driver, std::uint32_t display_id))                         \
  OPERATION(Async<ArDevice>, openxrDevice, ())                                                    \
  OPERATION(Async<ArDevice>, remoteDevice, (const std::string& address, const std::string& name)) \
  OPERATION(Async<std::string>, arDeviceTypeToJsonString, (const ArDeviceType& type))             \
  OPERATION(Async<ArDevice>, virtualDevice, ())                                                   \
  OPERATION(Async<std::string>, baseStorageDirectory, ())                                         \
  OPERATION(Async<std::optional<std::string>>, stringifyCliArgs, (const CliArgs& args))           \
  OPERATION(Async<std::vector<RenderingWindow>>, getRenderingWindows, ())                         \
  OPERATION(Async<std::optional<std::string>>, getDriverVersion, (const std::string& path))       \
  OPERATION(Async<std::vector<std::string>>, getKnownMonitorNames, ())                            \
  OPERATION(Async<std::optional<std::string>>, getLogPath, ())                                    \
  OPERATION(Async<std::string>, glassesConfigToJsonString, (const GlassesConfig& config))         \
  OPERATION(Async<bool>, hasAccessibilityPermission, ())                                          \
  OPERATION(BridgeResult<ImmersiveAsset>, immersiveAssetFromJson, (const std::string& json))      \
  OPERATION(BridgeResult<std::string>, immersiveAssetToJson, (const ImmersiveAsset& asset))       \
  OPERATION(Async<ImuFilterType>, imuFilterTypeFromJsonString, (const std::string& json))         \
  OPERATION(Async<std::string>, imuFilterTypeToJsonString, (const ImuFilterType& filter))         \
  OPERATION(Async<Unit>, initApp, ())                                                             \
  OPERATION(Async<bool>, isTestSigningEnabled, ())                                                \
  OPERATION(Async<bool>, requestAccessibilityPermission, ())                                      \
  OPERATION(Async<Unit>, runAsAdmin,                                                              \
            (const std::string& file, std::uint8_t flag, const std::string& folder))

class NativeLibApi {
 public:
  virtual ~NativeLibApi() = default;

#define TARN_NATIVE_LIB_DECLARE(Result, name, parameters) virtual Result name parameters = 0;
  TARN_NATIVE_LIB_OPERATIONS(TARN_NATIVE_LIB_DECLARE)
#undef TARN_NATIVE_LIB_DECLARE
};

// Declares every operation as an override, in a class that implements them all.
#define TARN_NATIVE_LIB_OVERRIDE(Result, name, parameters) Result name parameters override;
#define TARN_NATIVE_LIB_OVERRIDES TARN_NATIVE_LIB_OPERATIONS(TARN_NATIVE_LIB_OVERRIDE)

}  // namespace tarn::native
