#pragma once

// NativeLibApi over the loaded library: every operation is one call of the function table.

#include "native_bridge/native_lib.h"
#include "native_bridge/native_lib_api.h"

namespace tarn::native {

class BridgeApi final : public NativeLibApi {
 public:
  explicit BridgeApi(NativeLib& lib) : lib_(lib) {}

  Async<SetupMap> getAllSetups(const OrvaleDisplaySetupManagerImpl& manager) override;
  Async<std::vector<RenderingWindow>> getRenderingWindows(
      const OrvaleDisplaySetupManagerImpl& manager, const std::string& setup) override;
  Async<OrvaleDisplaySetupManagerImpl> loadOrvaleDisplaySetupManager() override;
  Async<Unit> removeSetup(const OrvaleDisplaySetupManagerImpl& manager,
                          const std::string& setup) override;
  Async<std::vector<ArDevice>> getConnectedDevices(const GlassesServiceImpl& glasses) override;
  Async<bool> hasNativeUltrawideAnd3Dof(std::uint16_t product_id, std::uint16_t vendor_id) override;
  Async<std::vector<UsbDevice>> listUsbDevices(const GlassesServiceImpl& glasses) override;
  Async<GlassesServiceImpl> newGlassesService() override;
  Stream<std::vector<ArDevice>> setListener(const GlassesServiceImpl& glasses) override;
  Async<std::string> usbDevicesToJson(const std::vector<UsbDevice>& devices) override;
  Async<Unit> disposeTarget(const CaptureTargetServiceImpl& targets,
                            std::uint32_t target_id) override;
  Async<CaptureTargetServiceImpl> newCaptureTargetService() override;
  Stream<ClientMessage> clientMessages(const SocketServiceImpl& socket) override;
  Async<SocketServiceImpl> newSocketService() override;
  Async<Unit> sendEvent(const SocketServiceImpl& socket, const ServerMessage& message) override;
  Async<Unit> startServer(const SocketServiceImpl& socket) override;
  Async<Unit> connectXbox360(const VigemServiceImpl& pad) override;
  Async<Unit> disconnect(const VigemServiceImpl& pad) override;
  Async<bool> isConnected(const VigemServiceImpl& pad) override;
  Async<VigemServiceImpl> newVigemService() override;
  Async<Unit> updateGamepad(const VigemServiceImpl& pad,
                            const VigemXboxGamepadState& state) override;
  Async<std::optional<std::uint32_t>> addVirtualDisplay(
      const VirtualDisplayImpl& driver, const VirtualDisplayConfig& config) override;
  Async<bool> checkDriverInstalled(const VirtualDisplayImpl& driver) override;
  Async<std::vector<std::uint32_t>> getVirtualDisplayIds(const VirtualDisplayImpl& driver) override;
  Async<VirtualDisplayImpl> newVirtualDisplay() override;
  Async<Unit> removeAllVirtualDisplays(const VirtualDisplayImpl& driver) override;
  Async<Unit> removeVirtualDisplay(const VirtualDisplayImpl& driver,
                                   std::uint32_t display_id) override;
  Async<ArDevice> openxrDevice() override;
  Async<ArDevice> remoteDevice(const std::string& address, const std::string& name) override;
  Async<std::string> arDeviceTypeToJsonString(const ArDeviceType& type) override;
  Async<ArDevice> virtualDevice() override;
  Async<std::string> baseStorageDirectory() override;
  Async<std::optional<std::string>> stringifyCliArgs(const CliArgs& args) override;
  Async<std::vector<RenderingWindow>> getRenderingWindows() override;
  Async<std::optional<std::string>> getDriverVersion(const std::string& path) override;
  Async<std::vector<std::string>> getKnownMonitorNames() override;
  Async<std::optional<std::string>> getLogPath() override;
  Async<std::string> glassesConfigToJsonString(const GlassesConfig& config) override;
  Async<bool> hasAccessibilityPermission() override;
  BridgeResult<ImmersiveAsset> immersiveAssetFromJson(const std::string& json) override;
  BridgeResult<std::string> immersiveAssetToJson(const ImmersiveAsset& asset) override;
  Async<ImuFilterType> imuFilterTypeFromJsonString(const std::string& json) override;
  Async<std::string> imuFilterTypeToJsonString(const ImuFilterType& filter) override;
  Async<Unit> initApp() override;
  Async<bool> isTestSigningEnabled() override;
  Async<bool> requestAccessibilityPermission() override;
  Async<Unit> runAsAdmin(const std::string& file, std::uint8_t flag,
                         const std::string& folder) override;

 private:
  NativeLib& lib_;
};

}  // namespace tarn::native
