#pragma once

// The numbered functions of the native library that the UI calls: for each, its id, the handle
// it works on (written first), its arguments in wire order, its result, whether it answers at
// once (sync), later (async) or with a stream of items, and whether it may answer with an error
// text. Both sides are built from this one table; ids it does not list are never sent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "native_wire/describe.h"
#include "native_wire/devices.h"
#include "native_wire/glasses.h"
#include "native_wire/messages.h"
#include "native_wire/rendering_window.h"
#include "native_wire/start_up.h"

namespace tarn::native {

// The opaque native objects that cross only as handles.
namespace opaque {
struct GlassesService {
  static constexpr std::string_view name = "GlassesService";
};
struct VirtualDisplay {
  static constexpr std::string_view name = "VirtualDisplay";
};
struct CaptureTargetService {
  static constexpr std::string_view name = "CaptureTargetService";
};
struct VigemService {
  static constexpr std::string_view name = "VigemService";
};
struct SocketService {
  static constexpr std::string_view name = "SocketService";
};
struct OrvaleDisplaySetupManager {
  static constexpr std::string_view name = "OrvaleDisplaySetupManager";
};
struct ArDisplaySetupState {
  static constexpr std::string_view name = "ArDisplaySetupState";
};
using All = std::tuple<GlassesService, VirtualDisplay, CaptureTargetService, VigemService,
                       SocketService, OrvaleDisplaySetupManager, ArDisplaySetupState>;
}  // namespace opaque

namespace fn {

enum class Kind { Async, Sync, Stream };

template <std::int32_t Id, Kind K, bool Fallible, class Result, class... Args>
struct Function {
  static constexpr std::int32_t id = Id;
  static constexpr Kind kind = K;
  // Whether an error reply carries a text for the caller.
  static constexpr bool fallible = Fallible;
  // For a stream, the type of one item.
  using result = Result;
  using arguments = std::tuple<Args...>;
};

inline constexpr bool kText = true;
inline constexpr bool kNone = false;

template <class Tag>
using H = wire::Handle<Tag>;
using std::optional;
using std::string;
using std::vector;
using wire::StreamSink;
using wire::Unit;

// A set-up's name with the handles of its panels, in the library's order.
using SetupMap = vector<std::pair<string, vector<H<opaque::ArDisplaySetupState>>>>;

#define TARN_NATIVE_FUNCTION(Type, Name, ...)      \
  struct Type : Function<__VA_ARGS__> {            \
    static constexpr std::string_view name = Name; \
  }

TARN_NATIVE_FUNCTION(GetAllSetups, "OrvaleDisplaySetupManagerImpl.getAllSetups", 1, Kind::Async,
                     kNone, SetupMap, H<opaque::OrvaleDisplaySetupManager>);
TARN_NATIVE_FUNCTION(GetSetupRenderingWindows, "OrvaleDisplaySetupManagerImpl.getRenderingWindows",
                     2, Kind::Async, kNone, vector<RenderingWindow>,
                     H<opaque::OrvaleDisplaySetupManager>, string);
TARN_NATIVE_FUNCTION(LoadSetupManager, "OrvaleDisplaySetupManager.load", 3, Kind::Async, kNone,
                     H<opaque::OrvaleDisplaySetupManager>);
TARN_NATIVE_FUNCTION(RemoveSetup, "OrvaleDisplaySetupManagerImpl.removeSetup", 4, Kind::Async,
                     kNone, Unit, H<opaque::OrvaleDisplaySetupManager>, string);
TARN_NATIVE_FUNCTION(GetConnectedDevices, "GlassesServiceImpl.getConnectedDevices", 5, Kind::Async,
                     kNone, vector<ArDevice>, H<opaque::GlassesService>);
TARN_NATIVE_FUNCTION(HasNativeUltrawideAnd3Dof, "GlassesService.hasNativeUltrawideAnd3Dof", 6,
                     Kind::Async, kNone, bool, std::uint16_t, std::uint16_t);
TARN_NATIVE_FUNCTION(ListUsbDevices, "GlassesServiceImpl.listUsbDevices", 7, Kind::Async, kNone,
                     vector<UsbDevice>, H<opaque::GlassesService>);
TARN_NATIVE_FUNCTION(NewGlassesService, "GlassesService.newInstance", 8, Kind::Async, kNone,
                     H<opaque::GlassesService>);
TARN_NATIVE_FUNCTION(SetListener, "GlassesServiceImpl.setListener", 9, Kind::Stream, kText,
                     vector<ArDevice>, H<opaque::GlassesService>, StreamSink);
TARN_NATIVE_FUNCTION(UsbDevicesToJson, "GlassesService.usbDevicesToJson", 10, Kind::Async, kNone,
                     string, vector<UsbDevice>);
TARN_NATIVE_FUNCTION(DisposeTarget, "CaptureTargetServiceImpl.disposeTarget", 11, Kind::Async,
                     kNone, Unit, H<opaque::CaptureTargetService>, std::uint32_t);
TARN_NATIVE_FUNCTION(NewCaptureTargetService, "CaptureTargetService.newInstance", 14, Kind::Async,
                     kNone, H<opaque::CaptureTargetService>);
TARN_NATIVE_FUNCTION(ClientMessages, "SocketServiceImpl.clientMessages", 17, Kind::Stream, kText,
                     ClientMessage, H<opaque::SocketService>, StreamSink);
TARN_NATIVE_FUNCTION(NewSocketService, "SocketService.newInstance", 19, Kind::Async, kNone,
                     H<opaque::SocketService>);
TARN_NATIVE_FUNCTION(SendEvent, "SocketServiceImpl.sendEvent", 20, Kind::Async, kText, Unit,
                     H<opaque::SocketService>, ServerMessage);
TARN_NATIVE_FUNCTION(StartServer, "SocketServiceImpl.startServer", 21, Kind::Async, kText, Unit,
                     H<opaque::SocketService>);
TARN_NATIVE_FUNCTION(ConnectXbox360, "VigemServiceImpl.connectXbox360", 24, Kind::Async, kText,
                     Unit, H<opaque::VigemService>);
TARN_NATIVE_FUNCTION(DisconnectGamepad, "VigemServiceImpl.disconnect", 25, Kind::Async, kText, Unit,
                     H<opaque::VigemService>);
TARN_NATIVE_FUNCTION(IsGamepadConnected, "VigemServiceImpl.isConnected", 26, Kind::Async, kNone,
                     bool, H<opaque::VigemService>);
TARN_NATIVE_FUNCTION(NewVigemService, "VigemService.newInstance", 27, Kind::Async, kNone,
                     H<opaque::VigemService>);
TARN_NATIVE_FUNCTION(UpdateGamepad, "VigemServiceImpl.updateGamepad", 28, Kind::Async, kText, Unit,
                     H<opaque::VigemService>, VigemXboxGamepadState);
TARN_NATIVE_FUNCTION(AddVirtualDisplay, "VirtualDisplayImpl.addVirtualDisplay", 29, Kind::Async,
                     kNone, optional<std::uint32_t>, H<opaque::VirtualDisplay>,
                     VirtualDisplayConfig);
TARN_NATIVE_FUNCTION(CheckDriverInstalled, "VirtualDisplayImpl.checkDriverInstalled", 30,
                     Kind::Async, kNone, bool, H<opaque::VirtualDisplay>);
TARN_NATIVE_FUNCTION(GetVirtualDisplayIds, "VirtualDisplayImpl.getVirtualDisplayIds", 31,
                     Kind::Async, kNone, vector<std::uint32_t>, H<opaque::VirtualDisplay>);
TARN_NATIVE_FUNCTION(NewVirtualDisplay, "VirtualDisplay.newInstance", 32, Kind::Async, kNone,
                     H<opaque::VirtualDisplay>);
TARN_NATIVE_FUNCTION(RemoveAllVirtualDisplays, "VirtualDisplayImpl.removeAllVirtualDisplays", 33,
                     Kind::Async, kNone, Unit, H<opaque::VirtualDisplay>);
TARN_NATIVE_FUNCTION(RemoveVirtualDisplay, "VirtualDisplayImpl.removeVirtualDisplay", 34,
                     Kind::Async, kNone, Unit, H<opaque::VirtualDisplay>, std::uint32_t);
TARN_NATIVE_FUNCTION(OpenXrDevice, "ArDevice.openxrDevice", 36, Kind::Async, kNone, ArDevice);
TARN_NATIVE_FUNCTION(RemoteDevice, "ArDevice.remoteDevice", 37, Kind::Async, kNone, ArDevice,
                     string, string);
TARN_NATIVE_FUNCTION(ArDeviceTypeToJsonString, "arDeviceTypeToJsonString", 38, Kind::Async, kNone,
                     string, ArDeviceType);
TARN_NATIVE_FUNCTION(VirtualDevice, "ArDevice.virtualDevice", 39, Kind::Async, kNone, ArDevice);
TARN_NATIVE_FUNCTION(BaseStorageDirectory, "baseStorageDirectory", 40, Kind::Async, kNone, string);
TARN_NATIVE_FUNCTION(StringifyCliArgs, "CliArgs.stringify", 42, Kind::Async, kNone,
                     optional<string>, CliArgs);
TARN_NATIVE_FUNCTION(GetRenderingWindows, "CommonMonitorHandler.getRenderingWindows", 46,
                     Kind::Async, kNone, vector<RenderingWindow>);
TARN_NATIVE_FUNCTION(GetDriverVersion, "getDriverVersion", 51, Kind::Async, kNone, optional<string>,
                     string);
TARN_NATIVE_FUNCTION(GetKnownMonitorNames, "getKnownMonitorNames", 52, Kind::Async, kNone,
                     vector<string>);
TARN_NATIVE_FUNCTION(GetLogPath, "getLogPath", 53, Kind::Async, kNone, optional<string>);
TARN_NATIVE_FUNCTION(GlassesConfigToJsonString, "glassesConfigToJsonString", 55, Kind::Async, kNone,
                     string, GlassesConfig);
TARN_NATIVE_FUNCTION(HasAccessibilityPermission, "hasAccessibilityPermission", 56, Kind::Async,
                     kNone, bool);
TARN_NATIVE_FUNCTION(ImmersiveAssetFromJson, "ImmersiveAsset.fromJson", 58, Kind::Sync, kText,
                     ImmersiveAsset, string);
TARN_NATIVE_FUNCTION(ImmersiveAssetToJson, "ImmersiveAsset.toJson", 59, Kind::Sync, kText, string,
                     ImmersiveAsset);
TARN_NATIVE_FUNCTION(ImuFilterTypeFromJsonString, "imuFilterTypeFromJsonString", 60, Kind::Async,
                     kNone, ImuFilterType, string);
TARN_NATIVE_FUNCTION(ImuFilterTypeToJsonString, "imuFilterTypeToJsonString", 61, Kind::Async, kNone,
                     string, ImuFilterType);
TARN_NATIVE_FUNCTION(InitApp, "initApp", 62, Kind::Async, kNone, Unit);
TARN_NATIVE_FUNCTION(IsTestSigningEnabled, "isTestSigningEnabled", 63, Kind::Async, kNone, bool);
TARN_NATIVE_FUNCTION(RequestAccessibilityPermission, "requestAccessibilityPermission", 71,
                     Kind::Async, kNone, bool);
// The program's file name, a flag byte (always 0) and the folder it runs in.
TARN_NATIVE_FUNCTION(RunAsAdmin, "runAsAdmin", 75, Kind::Async, kText, Unit, string, std::uint8_t,
                     string);

#undef TARN_NATIVE_FUNCTION

using All =
    std::tuple<GetAllSetups, GetSetupRenderingWindows, LoadSetupManager, RemoveSetup,
               GetConnectedDevices, HasNativeUltrawideAnd3Dof, ListUsbDevices, NewGlassesService,
               SetListener, UsbDevicesToJson, DisposeTarget, NewCaptureTargetService,
               ClientMessages, NewSocketService, SendEvent, StartServer, ConnectXbox360,
               DisconnectGamepad, IsGamepadConnected, NewVigemService, UpdateGamepad,
               AddVirtualDisplay, CheckDriverInstalled, GetVirtualDisplayIds, NewVirtualDisplay,
               RemoveAllVirtualDisplays, RemoveVirtualDisplay, OpenXrDevice, RemoteDevice,
               ArDeviceTypeToJsonString, VirtualDevice, BaseStorageDirectory, StringifyCliArgs,
               GetRenderingWindows, GetDriverVersion, GetKnownMonitorNames, GetLogPath,
               GlassesConfigToJsonString, HasAccessibilityPermission, ImmersiveAssetFromJson,
               ImmersiveAssetToJson, ImuFilterTypeFromJsonString, ImuFilterTypeToJsonString,
               InitApp, IsTestSigningEnabled, RequestAccessibilityPermission, RunAsAdmin>;

}  // namespace fn

// A number computed from the table above and every type it carries; the UI refuses a library
// whose number differs.
std::int32_t content_hash();

// The text the number is computed from (one line per function).
std::string interface_text();

}  // namespace tarn::native
