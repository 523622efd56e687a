#pragma once

// The native library's numbered functions as the UI's services call them: one operation per
// function, the handle it works on first. The bridge implements it over the loaded library
// (NativeLib); tests put an in-process fake in its place (FakeNativeLib).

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

class NativeLibApi {
 public:
  virtual ~NativeLibApi() = default;

  // Saved set-ups (1 to 4).
  virtual Async<SetupMap> getAllSetups(const OrvaleDisplaySetupManagerImpl& manager) = 0;
  virtual Async<std::vector<RenderingWindow>> getRenderingWindows(
      const OrvaleDisplaySetupManagerImpl& manager, const std::string& setup) = 0;
  virtual Async<OrvaleDisplaySetupManagerImpl> loadOrvaleDisplaySetupManager() = 0;
  virtual Async<Unit> removeSetup(const OrvaleDisplaySetupManagerImpl& manager,
                                  const std::string& setup) = 0;

  // Glasses (5 to 10).
  virtual Async<std::vector<ArDevice>> getConnectedDevices(const GlassesServiceImpl& glasses) = 0;
  virtual Async<bool> hasNativeUltrawideAnd3Dof(std::uint16_t product_id,
                                                std::uint16_t vendor_id) = 0;
  virtual Async<std::vector<UsbDevice>> listUsbDevices(const GlassesServiceImpl& glasses) = 0;
  virtual Async<GlassesServiceImpl> newGlassesService() = 0;
  // Each item is the complete list of connected glasses.
  virtual Stream<std::vector<ArDevice>> setListener(const GlassesServiceImpl& glasses) = 0;
  virtual Async<std::string> usbDevicesToJson(const std::vector<UsbDevice>& devices) = 0;

  // Capture targets (11, 14).
  virtual Async<Unit> disposeTarget(const CaptureTargetServiceImpl& targets,
                                    std::uint32_t target_id) = 0;
  virtual Async<CaptureTargetServiceImpl> newCaptureTargetService() = 0;

  // The engine link (17, 19 to 21).
  virtual Stream<ClientMessage> clientMessages(const SocketServiceImpl& socket) = 0;
  virtual Async<SocketServiceImpl> newSocketService() = 0;
  virtual Async<Unit> sendEvent(const SocketServiceImpl& socket, const ServerMessage& message) = 0;
  virtual Async<Unit> startServer(const SocketServiceImpl& socket) = 0;

  // The virtual game pad (24 to 28).
  virtual Async<Unit> connectXbox360(const VigemServiceImpl& pad) = 0;
  virtual Async<Unit> disconnect(const VigemServiceImpl& pad) = 0;
  virtual Async<bool> isConnected(const VigemServiceImpl& pad) = 0;
  virtual Async<VigemServiceImpl> newVigemService() = 0;
  virtual Async<Unit> updateGamepad(const VigemServiceImpl& pad,
                                    const VigemXboxGamepadState& state) = 0;

  // Virtual displays (29 to 34).
  virtual Async<std::optional<std::uint32_t>> addVirtualDisplay(
      const VirtualDisplayImpl& driver, const VirtualDisplayConfig& config) = 0;
  virtual Async<bool> checkDriverInstalled(const VirtualDisplayImpl& driver) = 0;
  virtual Async<std::vector<std::uint32_t>> getVirtualDisplayIds(
      const VirtualDisplayImpl& driver) = 0;
  virtual Async<VirtualDisplayImpl> newVirtualDisplay() = 0;
  virtual Async<Unit> removeAllVirtualDisplays(const VirtualDisplayImpl& driver) = 0;
  virtual Async<Unit> removeVirtualDisplay(const VirtualDisplayImpl& driver,
                                           std::uint32_t display_id) = 0;

  // Devices that are no glasses, the records' JSON texts, monitors and the system (36 to 75).
  virtual Async<ArDevice> openxrDevice() = 0;
  virtual Async<ArDevice> remoteDevice(const std::string& address, const std::string& name) = 0;
  virtual Async<std::string> arDeviceTypeToJsonString(const ArDeviceType& type) = 0;
  virtual Async<ArDevice> virtualDevice() = 0;
  virtual Async<std::string> baseStorageDirectory() = 0;
  // CliArgs.stringify: none when the record has no JSON text.
  virtual Async<std::optional<std::string>> stringifyCliArgs(const CliArgs& args) = 0;
  // CommonMonitorHandler.getRenderingWindows: the monitors now.
  virtual Async<std::vector<RenderingWindow>> getRenderingWindows() = 0;
  virtual Async<std::optional<std::string>> getDriverVersion(const std::string& path) = 0;
  virtual Async<std::vector<std::string>> getKnownMonitorNames() = 0;
  virtual Async<std::optional<std::string>> getLogPath() = 0;
  virtual Async<std::string> glassesConfigToJsonString(const GlassesConfig& config) = 0;
  virtual Async<bool> hasAccessibilityPermission() = 0;
  // The two synchronous conversions: they answer before they return.
  virtual BridgeResult<ImmersiveAsset> immersiveAssetFromJson(const std::string& json) = 0;
  virtual BridgeResult<std::string> immersiveAssetToJson(const ImmersiveAsset& asset) = 0;
  virtual Async<ImuFilterType> imuFilterTypeFromJsonString(const std::string& json) = 0;
  virtual Async<std::string> imuFilterTypeToJsonString(const ImuFilterType& filter) = 0;
  virtual Async<Unit> initApp() = 0;
  virtual Async<bool> isTestSigningEnabled() = 0;
  virtual Async<bool> requestAccessibilityPermission() = 0;
  virtual Async<Unit> runAsAdmin(const std::string& file, std::uint8_t flag,
                                 const std::string& folder) = 0;
};

}  // namespace tarn::native
