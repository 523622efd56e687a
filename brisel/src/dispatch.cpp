/*
 * Routes a function id and its encoded arguments to the handler written for that function. The
 * table is built once from fn::All: each handler lambda is wrapped by call.h, which decodes the
 * arguments, applies injected faults, runs the lambda and encodes its outcome. Functions of the
 * Sync kind fill the sync slot and the others the async slot, so an id used through the wrong
 * entry is answered like an unknown one. The handlers are thin: they forward to the service
 * objects or conversion functions and turn results into Outcome values. shut_down ends the runtime
 * and then takes the virtual displays away.
 */
#include "brisel/dispatch.h"

#include <array>

#include <spdlog/logger.h>

#include "ar_driver_utils/glasses_config.h"
#include "brisel/capture_targets.h"
#include "brisel/display_setups.h"
#include "brisel/displays.h"
#include "brisel/gamepad.h"
#include "brisel/glasses.h"
#include "brisel/socket_service.h"
#include "brisel/system.h"
#include "brisel/usb_listing.h"
#include "call.h"
#include "common_kvo/cli_args.h"
#include "common_kvo/fusion.h"
#include "engine_forms/json_forms.h"

namespace brisel {
namespace {

namespace fn = tarn::native::fn;
namespace native = tarn::native;
using native::wire::StreamSink;
using native::wire::Unit;

// Wraps a plain value so that a handler that cannot fail still returns an Outcome, which
// run_handler expects.
template <class T>
Outcome<T> ok(T value) {
  return value;
}

Outcome<Unit> done() {
  return Unit{};
}

// A void outcome has no value to encode, so success becomes Unit while the error text passes
// through unchanged.
Outcome<Unit> done(Outcome<void> outcome) {
  if (!outcome) return std::unexpected(outcome.error());
  return Unit{};
}

// The pointer is null when virtual_displays() could not open its record. Handlers that change
// displays go through here and report that as an error; handlers that only query test the pointer
// themselves.
Outcome<VirtualDisplays*> driver_displays(const Ref<VirtualDisplay>& driver) {
  if (driver->displays() == nullptr) {
    return std::unexpected(std::string("virtual displays need a storage folder"));
  }
  return driver->displays();
}

// A reader's value, or its error text as the call's error.
template <class T>
Outcome<T> read(engine_forms::Read<T> value) {
  // Text that does not parse therefore reaches the UI as an ordinary Error reply, not as a
  // NativeFailure, which is kept for exceptions and unreadable arguments.
  if (!value) return std::unexpected(value.error());
  return std::move(*value);
}

// The handler of each function: what it does with its arguments.
template <class Fn>
auto handler();

template <>
auto handler<fn::GetAllSetups>() {
  return [](Ref<OrvaleDisplaySetupManager> setups) { return ok(setups->all_setups()); };
}
template <>
auto handler<fn::GetSetupRenderingWindows>() {
  return [](Ref<OrvaleDisplaySetupManager> setups, std::string name) {
    return ok(setups->rendering_windows(name));
  };
}
template <>
auto handler<fn::LoadSetupManager>() {
  return [] { return OrvaleDisplaySetupManager::load(); };
}
template <>
auto handler<fn::RemoveSetup>() {
  return [](Ref<OrvaleDisplaySetupManager> setups, std::string name) {
    return done(setups->remove_setup(name));
  };
}
template <>
auto handler<fn::GetConnectedDevices>() {
  return [](Ref<GlassesService> glasses) { return glasses->connected_devices(); };
}
template <>
auto handler<fn::HasNativeUltrawideAnd3Dof>() {
  return [](std::uint16_t product_id, std::uint16_t vendor_id) {
    return ok(has_native_ultrawide_and_3dof(product_id, vendor_id));
  };
}
// The service handle is part of the wire arguments, so the lambda must accept it, but the listing
// does not depend on it.
template <>
auto handler<fn::ListUsbDevices>() {
  return [](Ref<GlassesService>) { return ok(list_usb_devices()); };
}
template <>
auto handler<fn::NewGlassesService>() {
  return [] { return ok(Ref<GlassesService>::make(hid_glasses_scanner())); };
}
// The sink's port is handed to the service and the call itself answers with Unit. Items reach the
// UI later through that port, not through the reply.
template <>
auto handler<fn::SetListener>() {
  return [](Ref<GlassesService> glasses, StreamSink sink) {
    glasses->add_listener(sink.port);
    return done();
  };
}
template <>
auto handler<fn::UsbDevicesToJson>() {
  return [](std::vector<native::UsbDevice> devices) {
    return ok(engine_forms::usb_devices_json(devices));
  };
}
// Nothing from dispose_target is passed on: unless it throws, the reply is a success.
template <>
auto handler<fn::DisposeTarget>() {
  return [](Ref<CaptureTargetService> targets, std::uint32_t id) {
    targets->dispose_target(id);
    return done();
  };
}
template <>
auto handler<fn::NewCaptureTargetService>() {
  return [] { return ok(Ref<CaptureTargetService>::make()); };
}
template <>
auto handler<fn::ClientMessages>() {
  return [](Ref<SocketService> socket, StreamSink sink) {
    socket->add_listener(sink.port);
    return done();
  };
}
template <>
auto handler<fn::NewSocketService>() {
  return [] { return ok(Ref<SocketService>::make()); };
}
template <>
auto handler<fn::SendEvent>() {
  return [](Ref<SocketService> socket, native::ServerMessage message) {
    return done(socket->send_event(message));
  };
}
template <>
auto handler<fn::StartServer>() {
  return [](Ref<SocketService> socket) { return done(socket->start_server()); };
}
template <>
auto handler<fn::ConnectXbox360>() {
  return [](Ref<VigemService> pad) { return done(pad->connect_xbox360()); };
}
template <>
auto handler<fn::DisconnectGamepad>() {
  return [](Ref<VigemService> pad) { return done(pad->disconnect()); };
}
template <>
auto handler<fn::IsGamepadConnected>() {
  return [](Ref<VigemService> pad) { return ok(pad->is_connected()); };
}
template <>
auto handler<fn::NewVigemService>() {
  return [] { return ok(Ref<VigemService>::make()); };
}
template <>
auto handler<fn::UpdateGamepad>() {
  return [](Ref<VigemService> pad, native::VigemXboxGamepadState state) {
    return done(pad->update(state));
  };
}
// The return type is spelled out because the branches return different types: an unexpected error
// or an optional id. A success holds an id; a failure is an error, not an empty optional. The
// failure is also logged here, with the display's name, which the returned text need not contain.
template <>
auto handler<fn::AddVirtualDisplay>() {
  return [](Ref<VirtualDisplay> driver,
            native::VirtualDisplayConfig config) -> Outcome<std::optional<std::uint32_t>> {
    auto displays = driver_displays(driver);
    if (!displays) return std::unexpected(displays.error());
    auto id = (*displays)->add(config);
    if (!id) {
      log().error("Virtual display {} not added: {}", config.name, id.error());
      return std::unexpected(id.error());
    }
    return std::optional(*id);
  };
}
// Looks for no driver: it tells whether the display record could be opened, which is what adding
// and removing depend on.
template <>
auto handler<fn::CheckDriverInstalled>() {
  return [](Ref<VirtualDisplay> driver) { return ok(driver->displays() != nullptr); };
}
// Without a record the answer is an empty list, unlike adding or removing, which answer an error.
template <>
auto handler<fn::GetVirtualDisplayIds>() {
  return [](Ref<VirtualDisplay> driver) {
    return ok(driver->displays() ? driver->displays()->ids() : std::vector<std::uint32_t>{});
  };
}
// Each VirtualDisplay made here gets the same process-wide VirtualDisplays, so two handles see the
// same ids. The pointer may be null, and the object is made all the same.
template <>
auto handler<fn::NewVirtualDisplay>() {
  return [] { return ok(Ref<VirtualDisplay>::make(virtual_displays())); };
}
template <>
auto handler<fn::RemoveAllVirtualDisplays>() {
  return [](Ref<VirtualDisplay> driver) -> Outcome<Unit> {
    auto displays = driver_displays(driver);
    if (!displays) return std::unexpected(displays.error());
    return done((*displays)->remove_all());
  };
}
// An id that is not in the record counts as removed already, so the call succeeds.
template <>
auto handler<fn::RemoveVirtualDisplay>() {
  return [](Ref<VirtualDisplay> driver, std::uint32_t id) -> Outcome<Unit> {
    auto displays = driver_displays(driver);
    if (!displays) return std::unexpected(displays.error());
    return done((*displays)->remove(id));
  };
}
template <>
auto handler<fn::OpenXrDevice>() {
  return [] { return ok(openxr_device()); };
}
template <>
auto handler<fn::RemoteDevice>() {
  return [](std::string address, std::string name) {
    return ok(remote_device(std::move(address), std::move(name)));
  };
}
template <>
auto handler<fn::ArDeviceTypeToJsonString>() {
  return [](native::ArDeviceType type) { return ok(engine_forms::ar_device_type_json(type)); };
}
template <>
auto handler<fn::VirtualDevice>() {
  return [] { return ok(virtual_device()); };
}
template <>
auto handler<fn::BaseStorageDirectory>() {
  return [] { return storage_directory(); };
}
template <>
auto handler<fn::StringifyCliArgs>() {
  return [](native::CliArgs args) { return ok(engine_forms::cli_args_json(args)); };
}
template <>
auto handler<fn::GetRenderingWindows>() {
  return [] { return desktop_rendering_windows(); };
}
template <>
auto handler<fn::GetDriverVersion>() {
  return [](std::string path) { return ok(driver_version(path)); };
}
template <>
auto handler<fn::GetKnownMonitorNames>() {
  return [] { return ok(known_monitor_names()); };
}
template <>
auto handler<fn::GetLogPath>() {
  return [] { return ok(log_folder()); };
}
template <>
auto handler<fn::GlassesConfigToJsonString>() {
  return [](native::GlassesConfig config) { return ok(engine_forms::glasses_config_json(config)); };
}
// A fixed answer; no permission is looked up.
template <>
auto handler<fn::HasAccessibilityPermission>() {
  return [] { return ok(true); };
}
template <>
auto handler<fn::ImmersiveAssetFromJson>() {
  return [](std::string text) { return read(engine_forms::immersive_asset_from_json(text)); };
}
template <>
auto handler<fn::ImmersiveAssetToJson>() {
  return [](native::ImmersiveAsset asset) { return ok(engine_forms::immersive_asset_json(asset)); };
}
template <>
auto handler<fn::ImuFilterTypeFromJsonString>() {
  return [](std::string text) { return read(engine_forms::imu_filter_from_json(text)); };
}
template <>
auto handler<fn::ImuFilterTypeToJsonString>() {
  return [](native::ImuFilterType filter) { return ok(engine_forms::imu_filter_json(filter)); };
}
// Does nothing but answer, so the UI's start-up call succeeds.
template <>
auto handler<fn::InitApp>() {
  return [] { return done(); };
}
template <>
auto handler<fn::IsTestSigningEnabled>() {
  return [] { return ok(false); };
}
template <>
auto handler<fn::RequestAccessibilityPermission>() {
  return [] { return ok(true); };
}
// The unnamed byte is not used, but it has to stay in the parameter list because std::apply passes
// the decoded arguments by position.
template <>
auto handler<fn::RunAsAdmin>() {
  return [](std::string file, std::uint8_t, std::string folder) {
    return done(run_as_admin(file, folder));
  };
}

// The highest id the table holds. Ids index the array directly, so it has 76 slots and slot 0
// stays empty.
constexpr std::size_t kLastId = 75;

// An empty std::function marks a slot with no such call; both dispatch functions test for that
// before calling.
struct Entry {
  call::AsyncCall async;
  call::SyncCall sync;
};

// Built on the first call, under the language's guarantee that a local static is initialised once
// even with several threads. It is not changed afterwards, so lookups need no lock.
const std::array<Entry, kLastId + 1>& table() {
  static const auto entries = [] {
    std::array<Entry, kLastId + 1> entries;
    std::apply(
        [&](auto... function) {
          (
              [&] {
                using Fn = decltype(function);
                // An id outside 1 to 75 stops the build here instead of writing past the array; a
                // function with id 76 needs kLastId raised first.
                static_assert(Fn::id >= 1 && Fn::id <= static_cast<std::int32_t>(kLastId));
                // Adding a function to fn::All also needs a handler specialisation above, since
                // the primary template has no body from which to deduce a return type.
                if constexpr (Fn::kind == fn::Kind::Sync) {
                  entries[Fn::id].sync = call::sync_call<Fn>(handler<Fn>());
                } else {
                  entries[Fn::id].async = call::async_call<Fn>(handler<Fn>());
                }
              }(),
              ...);
        },
        fn::All{});
    return entries;
  }();
  return entries;
}

std::string unknown(std::int32_t function_id) {
  return "no function has the id " + std::to_string(function_id);
}

}  // namespace

// An asynchronous call has no return value, so an unknown id is reported as a message on the port.
void dispatch(std::int32_t function_id, std::int64_t port,
              std::span<const std::uint8_t> arguments) {
  const auto& entries = table();
  // The order of the tests matters: the range is checked before the array is indexed. For example,
  // -1 and 76 stop at the range tests, while 0 passes them and is refused for its empty slot.
  if (function_id < 0 || static_cast<std::size_t>(function_id) > kLastId ||
      !entries[static_cast<std::size_t>(function_id)].async) {
    post_native_failure(port, unknown(function_id));
    return;
  }
  entries[static_cast<std::size_t>(function_id)].async(port, arguments);
}

// Runs the handler on the calling thread and returns the encoded reply. Since there is no port, an
// unknown id is encoded as a NativeFailure message in the returned bytes.
Bytes dispatch_sync(std::int32_t function_id, std::span<const std::uint8_t> arguments) {
  const auto& entries = table();
  if (function_id < 0 || static_cast<std::size_t>(function_id) > kLastId ||
      !entries[static_cast<std::size_t>(function_id)].sync) {
    return Message(tarn::native::abi::Action::NativeFailure)
        .with<std::string>(unknown(function_id))
        .take();
  }
  return entries[static_cast<std::size_t>(function_id)].sync(arguments);
}

// The runtime is ended first, because asynchronous calls are dropped once it has ended and so
// cannot add a display after the removal below.
void shut_down() {
  Runtime::instance().shutdown();
  // If nothing has used the virtual displays yet, this opens the record and clears leftovers
  // before remove_all runs. Null means there is nothing to remove through.
  if (VirtualDisplays* displays = virtual_displays()) {
    if (auto removed = displays->remove_all(); !removed) {
      log().error("Virtual displays stay after the close: {}", removed.error());
    }
  }
}

}  // namespace brisel
