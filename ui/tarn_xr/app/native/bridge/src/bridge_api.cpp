#include "bridge_api.h"

#include "executor.h"

namespace tarn::native {

using executor::call_async;
using executor::call_stream;
using executor::call_sync;

Async<SetupMap> BridgeApi::getAllSetups(const OrvaleDisplaySetupManagerImpl& manager) {
  return call_async<fn::GetAllSetups>(lib_, manager);
}
Async<std::vector<RenderingWindow>> BridgeApi::getRenderingWindows(
    const OrvaleDisplaySetupManagerImpl& manager, const std::string& setup) {
  return call_async<fn::GetSetupRenderingWindows>(lib_, manager, setup);
}
Async<OrvaleDisplaySetupManagerImpl> BridgeApi::loadOrvaleDisplaySetupManager() {
  return call_async<fn::LoadSetupManager>(lib_);
}
Async<Unit> BridgeApi::removeSetup(const OrvaleDisplaySetupManagerImpl& manager,
                                   const std::string& setup) {
  return call_async<fn::RemoveSetup>(lib_, manager, setup);
}
Async<std::vector<ArDevice>> BridgeApi::getConnectedDevices(const GlassesServiceImpl& glasses) {
  return call_async<fn::GetConnectedDevices>(lib_, glasses);
}
Async<bool> BridgeApi::hasNativeUltrawideAnd3Dof(std::uint16_t product_id,
                                                 std::uint16_t vendor_id) {
  return call_async<fn::HasNativeUltrawideAnd3Dof>(lib_, product_id, vendor_id);
}
Async<std::vector<UsbDevice>> BridgeApi::listUsbDevices(const GlassesServiceImpl& glasses) {
  return call_async<fn::ListUsbDevices>(lib_, glasses);
}
Async<GlassesServiceImpl> BridgeApi::newGlassesService() {
  return call_async<fn::NewGlassesService>(lib_);
}
Stream<std::vector<ArDevice>> BridgeApi::setListener(const GlassesServiceImpl& glasses) {
  return call_stream<fn::SetListener>(lib_, glasses);
}
Async<std::string> BridgeApi::usbDevicesToJson(const std::vector<UsbDevice>& devices) {
  return call_async<fn::UsbDevicesToJson>(lib_, devices);
}
Async<Unit> BridgeApi::disposeTarget(const CaptureTargetServiceImpl& targets,
                                     std::uint32_t target_id) {
  return call_async<fn::DisposeTarget>(lib_, targets, target_id);
}
Async<CaptureTargetServiceImpl> BridgeApi::newCaptureTargetService() {
  return call_async<fn::NewCaptureTargetService>(lib_);
}
Stream<ClientMessage> BridgeApi::clientMessages(const SocketServiceImpl& socket) {
  return call_stream<fn::ClientMessages>(lib_, socket);
}
Async<SocketServiceImpl> BridgeApi::newSocketService() {
  return call_async<fn::NewSocketService>(lib_);
}
Async<Unit> BridgeApi::sendEvent(const SocketServiceImpl& socket, const ServerMessage& message) {
  return call_async<fn::SendEvent>(lib_, socket, message);
}
Async<Unit> BridgeApi::startServer(const SocketServiceImpl& socket) {
  return call_async<fn::StartServer>(lib_, socket);
}
Async<Unit> BridgeApi::connectXbox360(const VigemServiceImpl& pad) {
  return call_async<fn::ConnectXbox360>(lib_, pad);
}
Async<Unit> BridgeApi::disconnect(const VigemServiceImpl& pad) {
  return call_async<fn::DisconnectGamepad>(lib_, pad);
}
Async<bool> BridgeApi::isConnected(const VigemServiceImpl& pad) {
  return call_async<fn::IsGamepadConnected>(lib_, pad);
}
Async<VigemServiceImpl> BridgeApi::newVigemService() {
  return call_async<fn::NewVigemService>(lib_);
}
Async<Unit> BridgeApi::updateGamepad(const VigemServiceImpl& pad,
                                     const VigemXboxGamepadState& state) {
  return call_async<fn::UpdateGamepad>(lib_, pad, state);
}
Async<std::optional<std::uint32_t>> BridgeApi::addVirtualDisplay(
    const VirtualDisplayImpl& driver, const VirtualDisplayConfig& config) {
  return call_async<fn::AddVirtualDisplay>(lib_, driver, config);
}
Async<bool> BridgeApi::checkDriverInstalled(const VirtualDisplayImpl& driver) {
  return call_async<fn::CheckDriverInstalled>(lib_, driver);
}
Async<std::vector<std::uint32_t>> BridgeApi::getVirtualDisplayIds(
    const VirtualDisplayImpl& driver) {
  return call_async<fn::GetVirtualDisplayIds>(lib_, driver);
}
Async<VirtualDisplayImpl> BridgeApi::newVirtualDisplay() {
  return call_async<fn::NewVirtualDisplay>(lib_);
}
Async<Unit> BridgeApi::removeAllVirtualDisplays(const VirtualDisplayImpl& driver) {
  return call_async<fn::RemoveAllVirtualDisplays>(lib_, driver);
}
Async<Unit> BridgeApi::removeVirtualDisplay(const VirtualDisplayImpl& driver,
                                            std::uint32_t display_id) {
  return call_async<fn::RemoveVirtualDisplay>(lib_, driver, display_id);
}
Async<ArDevice> BridgeApi::openxrDevice() {
  return call_async<fn::OpenXrDevice>(lib_);
}
Async<ArDevice> BridgeApi::remoteDevice(const std::string& address, const std::string& name) {
  return call_async<fn::RemoteDevice>(lib_, address, name);
}
Async<std::string> BridgeApi::arDeviceTypeToJsonString(const ArDeviceType& type) {
  return call_async<fn::ArDeviceTypeToJsonString>(lib_, type);
}
Async<ArDevice> BridgeApi::virtualDevice() {
  return call_async<fn::VirtualDevice>(lib_);
}
Async<std::string> BridgeApi::baseStorageDirectory() {
  return call_async<fn::BaseStorageDirectory>(lib_);
}
Async<std::optional<std::string>> BridgeApi::stringifyCliArgs(const CliArgs& args) {
  return call_async<fn::StringifyCliArgs>(lib_, args);
}
Async<std::vector<RenderingWindow>> BridgeApi::getRenderingWindows() {
  return call_async<fn::GetRenderingWindows>(lib_);
}
Async<std::optional<std::string>> BridgeApi::getDriverVersion(const std::string& path) {
  return call_async<fn::GetDriverVersion>(lib_, path);
}
Async<std::vector<std::string>> BridgeApi::getKnownMonitorNames() {
  return call_async<fn::GetKnownMonitorNames>(lib_);
}
Async<std::optional<std::string>> BridgeApi::getLogPath() {
  return call_async<fn::GetLogPath>(lib_);
}
Async<std::string> BridgeApi::glassesConfigToJsonString(const GlassesConfig& config) {
  return call_async<fn::GlassesConfigToJsonString>(lib_, config);
}
Async<bool> BridgeApi::hasAccessibilityPermission() {
  return call_async<fn::HasAccessibilityPermission>(lib_);
}
BridgeResult<ImmersiveAsset> BridgeApi::immersiveAssetFromJson(const std::string& json) {
  return call_sync<fn::ImmersiveAssetFromJson>(lib_, json);
}
BridgeResult<std::string> BridgeApi::immersiveAssetToJson(const ImmersiveAsset& asset) {
  return call_sync<fn::ImmersiveAssetToJson>(lib_, asset);
}
Async<ImuFilterType> BridgeApi::imuFilterTypeFromJsonString(const std::string& json) {
  return call_async<fn::ImuFilterTypeFromJsonString>(lib_, json);
}
Async<std::string> BridgeApi::imuFilterTypeToJsonString(const ImuFilterType& filter) {
  return call_async<fn::ImuFilterTypeToJsonString>(lib_, filter);
}
Async<Unit> BridgeApi::initApp() {
  return call_async<fn::InitApp>(lib_);
}
Async<bool> BridgeApi::isTestSigningEnabled() {
  return call_async<fn::IsTestSigningEnabled>(lib_);
}
Async<bool> BridgeApi::requestAccessibilityPermission() {
  return call_async<fn::RequestAccessibilityPermission>(lib_);
}
Async<Unit> BridgeApi::runAsAdmin(const std::string& file, std::uint8_t flag,
                                  const std::string& folder) {
  return call_async<fn::RunAsAdmin>(lib_, file, flag, folder);
}

}  // namespace tarn::native
