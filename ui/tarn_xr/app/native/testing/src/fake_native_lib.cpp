/*
 * Answers the native library's calls from memory. Nearly every method goes through `answer`, which
 * notes the call's id in `calls`, lets a scripted entry in `failures` or a disposed handle end the
 * call, and only then runs a lambda that reads or changes `world` and the fake's other records.
 * The two stream methods and the two synchronous asset methods repeat the first steps by hand, as
 * they do not return an `Async`. Stream sinks are kept so that `push_devices` and
 * `push_client_message` can feed them later. Handles come from `make_handle` and share one counter
 * of live objects, which `live_handles` reads.
 */
#include "native_testing/fake_native_lib.h"

#include <algorithm>
#include <atomic>

#include "engine_forms/json_forms.h"

namespace tarn::native::testing {

namespace {

// A native object of the fake: its reference count, and the count of live objects.
struct FakeObject {
  // Starts at one for the handle `make_handle` returns, so an object needs no `increment` before
  // its first `decrement`.
  std::atomic<std::int64_t> references = 1;
  // Not owned: it points into the counter held by `live_`, which must still exist when the last
  // reference goes.
  std::atomic<std::int64_t>* live;
};

// `OpaqueType` takes its callbacks over `const void*`; casting const away is valid because
// `make_handle` allocates the object as non-const.
void increment(const void* object) {
  static_cast<FakeObject*>(const_cast<void*>(object))->references.fetch_add(1);
}

void decrement(const void* object) {
  auto* fake = static_cast<FakeObject*>(const_cast<void*>(object));
  // `fetch_sub` gives the count before the subtraction: with two references the first call sees 2
  // and returns, the second sees 1 and goes on to delete. Testing the returned value, not a second
  // load, lets exactly one caller delete.
  if (fake->references.fetch_sub(1) != 1) return;
  // Must come before the delete, since the pointer to the counter lies in the object itself.
  fake->live->fetch_sub(1);
  delete fake;
}

// What a computed answer holds: a value, or a value or an error.
template <class V>
struct Answered {
  using type = V;
};
// Unwraps the result type, so that a `compute` returning `BridgeResult<Unit>` still yields the
// `Async<Unit>` its method declares.
template <class T>
struct Answered<BridgeResult<T>> {
  using type = T;
};

// Records the call, then answers with the scripted failure, a disposed handle's error or what
// `compute` gives (a value, or a value or an error).
template <class Fn, class Compute>
auto answer(FakeNativeLib& fake, std::initializer_list<bool> disposed, Compute compute) {
  using Value = typename Answered<decltype(compute())>::type;
  // Recorded before any check, so failed and refused calls appear in `calls` too, in the order
  // they were made.
  fake.calls.push_back(Fn::id);
  // A scripted failure wins over a disposed handle. The entry is not erased, so the call fails
  // each time until the test removes it.
  if (const auto failure = fake.failures.find(Fn::id); failure != fake.failures.end()) {
    return Async<Value>::failed(failure->second);
  }
  // Callers pass one flag per handle; for calls that take none the list is empty and this is
  // false.
  if (std::ranges::any_of(disposed, [](bool handle_disposed) { return handle_disposed; })) {
    return Async<Value>::failed({BridgeError::Kind::Disposed, "a disposed handle was used", {}});
  }
  // `compute` runs here, before the method returns, so lambdas may capture the method's parameters
  // by reference. It is not run after a failure, which therefore leaves the fake's state as it
  // was.
  return Async<Value>::ready(compute());
}

// For calls the fake's own state forbids, as opposed to failures a test scripts.
BridgeResult<Unit> refused(std::string text) {
  return std::unexpected(BridgeError{BridgeError::Kind::NativeCall, std::move(text), {}});
}

// A reader's value, or its text as an error of `kind`.
template <class T>
BridgeResult<T> as_result(engine_forms::Read<T> value, BridgeError::Kind kind) {
  // The caller chooses the kind because the same sort of reading error surfaces differently:
  // `NativeCall` for an immersive asset, `Generic` for an IMU filter.
  if (!value) return std::unexpected(BridgeError{kind, value.error(), {}});
  return std::move(*value);
}

}  // namespace

FakeNativeLib::FakeNativeLib() : live_(std::make_shared<std::atomic<std::int64_t>>(0)) {}

FakeNativeLib::~FakeNativeLib() = default;

// Makes a counted object and wraps its address in a handle. Each tag name has one `OpaqueType`,
// shared by all its handles, whose callbacks cast the address back to `FakeObject`.
template <class Tag>
Handle<Tag> FakeNativeLib::make_handle() {
  // A reference into the map: a new name inserts a null pointer, and the assignment below must
  // fill that entry rather than a copy.
  auto& type = types_[std::string(Tag::name)];
  if (!type) {
    type = std::make_shared<const OpaqueType>(
        OpaqueType{std::string(Tag::name), &increment, &decrement, live_});
  }
  // Paired with the subtraction in `decrement`; one without the other would make `live_handles`
  // drift.
  live_->fetch_add(1);
  auto* object = new FakeObject{1, live_.get()};
  return Handle<Tag>(std::make_shared<OpaqueHandle>(reinterpret_cast<std::uintptr_t>(object),
                                                    static_cast<std::int32_t>(sizeof(FakeObject)),
                                                    type));
}

// Updates `world` before telling the listeners, so one that asks for the connected devices while
// being notified sees the new list.
void FakeNativeLib::push_devices(const std::vector<ArDevice>& devices) {
  world.devices = devices;
  for (const auto& sink : device_sinks_)
    sink.item(devices);
}

// The message is not kept: a stream opened afterwards does not get it. It also leaves
// `world.engine_connected` alone, so pushing a `Connected` message does not by itself let
// `sendEvent` succeed.
void FakeNativeLib::push_client_message(const ClientMessage& message) {
  for (const auto& sink : message_sinks_)
    sink.item(message);
}

// Counts objects of all handle types together, by objects and not by references.
std::size_t FakeNativeLib::live_handles() const {
  return static_cast<std::size_t>(live_->load());
}

Async<SetupMap> FakeNativeLib::getAllSetups(const OrvaleDisplaySetupManagerImpl& manager) {
  return answer<fn::GetAllSetups>(*this, {manager.disposed()}, [&] {
    SetupMap setups;
    for (const auto& [name, windows] : world.setups) {
      std::vector<ArDisplaySetupStateImpl> panels;
      // Only the number of windows matters here: each one becomes a fresh panel handle, and its
      // fields are not read. Two windows raise `live_handles` by two until the caller lets the
      // handles go, and a second call makes new ones.
      for (std::size_t i = 0; i < windows.size(); ++i) {
        panels.push_back(make_handle<opaque::ArDisplaySetupState>());
      }
      setups.emplace_back(name, std::move(panels));
    }
    return setups;
  });
}

Async<std::vector<RenderingWindow>> FakeNativeLib::getRenderingWindows(
    const OrvaleDisplaySetupManagerImpl& manager, const std::string& setup) {
  return answer<fn::GetSetupRenderingWindows>(*this, {manager.disposed()}, [&] {
    // An unknown setup gives an empty list and not an error, so a caller cannot tell it from a
    // setup without windows.
    const auto found = world.setups.find(setup);
    return found == world.setups.end() ? std::vector<RenderingWindow>{} : found->second;
  });
}

Async<OrvaleDisplaySetupManagerImpl> FakeNativeLib::loadOrvaleDisplaySetupManager() {
  return answer<fn::LoadSetupManager>(
      *this, {}, [&] { return make_handle<opaque::OrvaleDisplaySetupManager>(); });
}

Async<Unit> FakeNativeLib::removeSetup(const OrvaleDisplaySetupManagerImpl& manager,
                                       const std::string& setup) {
  return answer<fn::RemoveSetup>(*this, {manager.disposed()}, [&] {
    // Erasing a name that is not there does nothing, and the call still succeeds.
    world.setups.erase(setup);
    return Unit{};
  });
}

Async<std::vector<ArDevice>> FakeNativeLib::getConnectedDevices(const GlassesServiceImpl& glasses) {
  return answer<fn::GetConnectedDevices>(*this, {glasses.disposed()},
                                         [&] { return world.devices; });
}

Async<bool> FakeNativeLib::hasNativeUltrawideAnd3Dof(std::uint16_t product_id, std::uint16_t) {
  // The XREAL One family.
  return answer<fn::HasNativeUltrawideAnd3Dof>(*this, {}, [&] {
    // Both ends of the range count: 0x0435 and 0x0438 are true, 0x0439 is false, and 0x043d and
    // 0x043e are true on their own. The second argument plays no part.
    return (product_id >= 0x0435 && product_id <= 0x0438) || product_id == 0x043d ||
           product_id == 0x043e;
  });
}

Async<std::vector<UsbDevice>> FakeNativeLib::listUsbDevices(const GlassesServiceImpl& glasses) {
  return answer<fn::ListUsbDevices>(*this, {glasses.disposed()}, [&] { return world.usb_devices; });
}

Async<GlassesServiceImpl> FakeNativeLib::newGlassesService() {
  return answer<fn::NewGlassesService>(*this, {},
                                       [&] { return make_handle<opaque::GlassesService>(); });
}

// Follows the steps of `answer` by hand, with one difference: a disposed handle gives an opened
// stream that carries an error, while a scripted failure gives a failed stream.
Stream<std::vector<ArDevice>> FakeNativeLib::setListener(const GlassesServiceImpl& glasses) {
  calls.push_back(fn::SetListener::id);
  if (const auto failure = failures.find(fn::SetListener::id); failure != failures.end()) {
    return Stream<std::vector<ArDevice>>::failed(failure->second);
  }
  auto [stream, sink] = Stream<std::vector<ArDevice>>::make();
  if (glasses.disposed()) {
    sink.error({BridgeError::Kind::Disposed, "a disposed handle was used", {}});
  } else {
    // The present list goes out first, so a listener starts from the current state and need not
    // wait for a change. It is sent before the caller can listen, so it relies on the stream
    // holding items until then.
    sink.item(world.devices);
    // Only streams of a live handle are kept, so `push_devices` does not reach one that began with
    // an error.
    device_sinks_.push_back(sink);
  }
  // The move is needed: a structured binding is not moved implicitly on return, as a plain local
  // would be.
  return std::move(stream);
}

Async<std::string> FakeNativeLib::usbDevicesToJson(const std::vector<UsbDevice>& devices) {
  return answer<fn::UsbDevicesToJson>(*this, {},
                                      [&] { return engine_forms::usb_devices_json(devices); });
}

// The target's id is ignored and nothing is tracked, so disposing an unknown target, or the same
// one twice, succeeds.
Async<Unit> FakeNativeLib::disposeTarget(const CaptureTargetServiceImpl& targets, std::uint32_t) {
  return answer<fn::DisposeTarget>(*this, {targets.disposed()}, [] { return Unit{}; });
}

Async<CaptureTargetServiceImpl> FakeNativeLib::newCaptureTargetService() {
  return answer<fn::NewCaptureTargetService>(
      *this, {}, [&] { return make_handle<opaque::CaptureTargetService>(); });
}

// Same order of checks as `setListener`, but a new stream starts empty, as there is no current
// state to hand over.
Stream<ClientMessage> FakeNativeLib::clientMessages(const SocketServiceImpl& socket) {
  calls.push_back(fn::ClientMessages::id);
  if (const auto failure = failures.find(fn::ClientMessages::id); failure != failures.end()) {
    return Stream<ClientMessage>::failed(failure->second);
  }
  auto [stream, sink] = Stream<ClientMessage>::make();
  if (socket.disposed()) {
    sink.error({BridgeError::Kind::Disposed, "a disposed handle was used", {}});
  } else {
    message_sinks_.push_back(sink);
  }
  return std::move(stream);
}

Async<SocketServiceImpl> FakeNativeLib::newSocketService() {
  return answer<fn::NewSocketService>(*this, {},
                                      [&] { return make_handle<opaque::SocketService>(); });
}

Async<Unit> FakeNativeLib::sendEvent(const SocketServiceImpl& socket,
                                     const ServerMessage& message) {
  // The return type is spelled out because the branches return different types,
  // `BridgeResult<Unit>` and `Unit`, from which none could be deduced.
  return answer<fn::SendEvent>(*this, {socket.disposed()}, [&]() -> BridgeResult<Unit> {
    // Depends on `world.engine_connected` alone, not on `server_started`. A refused message is
    // found in `calls` but not in `sent`.
    if (!world.engine_connected) return refused("no engine is connected to the UI socket");
    sent.push_back(message);
    return Unit{};
  });
}

Async<Unit> FakeNativeLib::startServer(const SocketServiceImpl& socket) {
  return answer<fn::StartServer>(*this, {socket.disposed()}, [&] {
    // Set only when the call gets this far, so after a scripted failure it keeps its earlier
    // value.
    server_started = true;
    return Unit{};
  });
}

Async<Unit> FakeNativeLib::connectXbox360(const VigemServiceImpl& pad) {
  return answer<fn::ConnectXbox360>(*this, {pad.disposed()}, [&] {
    gamepad_connected = true;
    return Unit{};
  });
}

Async<Unit> FakeNativeLib::disconnect(const VigemServiceImpl& pad) {
  return answer<fn::DisconnectGamepad>(*this, {pad.disposed()}, [&] {
    // Succeeds without a connected pad too, and keeps the states already recorded in
    // `gamepad_states`.
    gamepad_connected = false;
    return Unit{};
  });
}

Async<bool> FakeNativeLib::isConnected(const VigemServiceImpl& pad) {
  return answer<fn::IsGamepadConnected>(*this, {pad.disposed()}, [&] { return gamepad_connected; });
}

Async<VigemServiceImpl> FakeNativeLib::newVigemService() {
  return answer<fn::NewVigemService>(*this, {},
                                     [&] { return make_handle<opaque::VigemService>(); });
}

Async<Unit> FakeNativeLib::updateGamepad(const VigemServiceImpl& pad,
                                         const VigemXboxGamepadState& state) {
  return answer<fn::UpdateGamepad>(*this, {pad.disposed()}, [&]() -> BridgeResult<Unit> {
    // States sent before `connectXbox360` or after `disconnect` are refused and not recorded.
    if (!gamepad_connected) return refused("the virtual game pad is not connected");
    gamepad_states.push_back(state);
    return Unit{};
  });
}

Async<std::optional<std::uint32_t>> FakeNativeLib::addVirtualDisplay(
    const VirtualDisplayImpl& driver, const VirtualDisplayConfig& config) {
  return answer<fn::AddVirtualDisplay>(*this, {driver.disposed()}, [&] {
    // A refusal is a successful call with an empty optional, not a `BridgeError`. Both returns
    // name the optional type so that the lambda's type can be deduced.
    if (world.refuse_virtual_displays) return std::optional<std::uint32_t>();
    // The entry takes the id before the increment below, so the stored and the returned id are
    // equal.
    virtual_displays.emplace_back(next_display_id_, config);
    return std::optional<std::uint32_t>(next_display_id_++);
  });
}

Async<bool> FakeNativeLib::checkDriverInstalled(const VirtualDisplayImpl& driver) {
  // Only reports the flag: `addVirtualDisplay` does not look at it.
  return answer<fn::CheckDriverInstalled>(*this, {driver.disposed()},
                                          [&] { return world.driver_installed; });
}

Async<std::vector<std::uint32_t>> FakeNativeLib::getVirtualDisplayIds(
    const VirtualDisplayImpl& driver) {
  return answer<fn::GetVirtualDisplayIds>(*this, {driver.disposed()}, [&] {
    std::vector<std::uint32_t> ids;
    for (const auto& display : virtual_displays)
      ids.push_back(display.first);
    return ids;
  });
}

Async<VirtualDisplayImpl> FakeNativeLib::newVirtualDisplay() {
  return answer<fn::NewVirtualDisplay>(*this, {},
                                       [&] { return make_handle<opaque::VirtualDisplay>(); });
}

Async<Unit> FakeNativeLib::removeAllVirtualDisplays(const VirtualDisplayImpl& driver) {
  return answer<fn::RemoveAllVirtualDisplays>(*this, {driver.disposed()}, [&] {
    // The id counter is not reset, so displays added later get ids unlike those removed here.
    virtual_displays.clear();
    return Unit{};
  });
}

Async<Unit> FakeNativeLib::removeVirtualDisplay(const VirtualDisplayImpl& driver,
                                                std::uint32_t display_id) {
  return answer<fn::RemoveVirtualDisplay>(*this, {driver.disposed()}, [&] {
    // An id that matches no display removes nothing and still succeeds.
    std::erase_if(virtual_displays,
                  [&](const auto& display) { return display.first == display_id; });
    return Unit{};
  });
}

Async<ArDevice> FakeNativeLib::openxrDevice() {
  return answer<fn::OpenXrDevice>(*this, {}, [] {
    return ArDevice{"openxr", "OpenXR", "TarnXR", 0, 0, ar_device_type::OpenXr{}};
  });
}

Async<ArDevice> FakeNativeLib::remoteDevice(const std::string& address, const std::string& name) {
  return answer<fn::RemoteDevice>(*this, {}, [&] {
    // The address goes into both the id and the type: "pc" gives the id "remote:pc". The name is
    // not part of the id, so one address under two names is the same id.
    return ArDevice{"remote:" + address, name, "TarnXR", 0, 0, ar_device_type::Remote{address}};
  });
}

Async<std::string> FakeNativeLib::arDeviceTypeToJsonString(const ArDeviceType& type) {
  return answer<fn::ArDeviceTypeToJsonString>(
      *this, {}, [&] { return engine_forms::ar_device_type_json(type); });
}

Async<ArDevice> FakeNativeLib::virtualDevice() {
  return answer<fn::VirtualDevice>(*this, {}, [] {
    return ArDevice{"virtual", "Virtual Glasses", "TarnXR", 0, 0, ar_device_type::Virtual{}};
  });
}

Async<std::string> FakeNativeLib::baseStorageDirectory() {
  return answer<fn::BaseStorageDirectory>(*this, {}, [&] { return world.storage_directory; });
}

Async<std::optional<std::string>> FakeNativeLib::stringifyCliArgs(const CliArgs& args) {
  return answer<fn::StringifyCliArgs>(*this, {}, [&] { return engine_forms::cli_args_json(args); });
}

// Lists the monitors of `world` and then the virtual displays in the order they were added, set
// side by side to the right of the monitors. Unlike the overload for a setup, it needs no manager.
Async<std::vector<RenderingWindow>> FakeNativeLib::getRenderingWindows() {
  return answer<fn::GetRenderingWindows>(*this, {}, [&] {
    // A copy, so the virtual displays appended below do not end up in `world.monitors`.
    std::vector<RenderingWindow> windows = world.monitors;
    // The left edge of the next virtual display. It stays 0 without monitors, or when all of them
    // end left of 0.
    std::int32_t x = 0;
    // Finds the right-most monitor edge. The width is made signed before the sum, so a monitor
    // with a negative `x` counts correctly: -1920 plus 1920 is 0.
    for (const auto& monitor : windows)
      x = std::max(x, monitor.x + std::int32_t(monitor.width));
    for (const auto& [id, config] : virtual_displays) {
      windows.push_back(RenderingWindow{
          .id = id,
          .name = "VIRTUAL-" + std::to_string(id),
          .friendly_name = config.name,
          .x = x,
          .width = config.width,
          .height = config.height,
          .scale_factor = 1,
          .window_type = rendering_window_type::Display{0, double(config.refresh_rate), false},
          .properties = {true, Resolution::r1080P, Fps::f60}});
      // Moves on only after the display is placed: beside one monitor of width 1920 at 0, a
      // display 2560 wide sits at 1920 and the next one at 4480.
      x += std::int32_t(config.width);
    }
    return windows;
  });
}

Async<std::optional<std::string>> FakeNativeLib::getDriverVersion(const std::string&) {
  // The call succeeds with no version, whatever driver is asked for.
  return answer<fn::GetDriverVersion>(*this, {}, [] { return std::optional<std::string>(); });
}

Async<std::vector<std::string>> FakeNativeLib::getKnownMonitorNames() {
  return answer<fn::GetKnownMonitorNames>(*this, {}, [&] { return world.known_monitor_names; });
}

Async<std::optional<std::string>> FakeNativeLib::getLogPath() {
  return answer<fn::GetLogPath>(*this, {}, [&] { return world.log_path; });
}

Async<std::string> FakeNativeLib::glassesConfigToJsonString(const GlassesConfig& config) {
  return answer<fn::GlassesConfigToJsonString>(
      *this, {}, [&] { return engine_forms::glasses_config_json(config); });
}

Async<bool> FakeNativeLib::hasAccessibilityPermission() {
  return answer<fn::HasAccessibilityPermission>(*this, {}, [&] { return world.accessibility; });
}

// Returns its result directly instead of an `Async`, so the recording and the scripted failure are
// written out here.
BridgeResult<ImmersiveAsset> FakeNativeLib::immersiveAssetFromJson(const std::string& json) {
  calls.push_back(fn::ImmersiveAssetFromJson::id);
  if (const auto failure = failures.find(fn::ImmersiveAssetFromJson::id);
      failure != failures.end()) {
    return std::unexpected(failure->second);
  }
  return as_result(engine_forms::immersive_asset_from_json(json), BridgeError::Kind::NativeCall);
}

BridgeResult<std::string> FakeNativeLib::immersiveAssetToJson(const ImmersiveAsset& asset) {
  calls.push_back(fn::ImmersiveAssetToJson::id);
  if (const auto failure = failures.find(fn::ImmersiveAssetToJson::id); failure != failures.end()) {
    return std::unexpected(failure->second);
  }
  // Apart from a scripted failure this cannot return an error.
  return engine_forms::immersive_asset_json(asset);
}

Async<ImuFilterType> FakeNativeLib::imuFilterTypeFromJsonString(const std::string& json) {
  // The function has no error reader: a bad text arrives as a generic error.
  return answer<fn::ImuFilterTypeFromJsonString>(*this, {}, [&] {
    return as_result(engine_forms::imu_filter_from_json(json), BridgeError::Kind::Generic);
  });
}

Async<std::string> FakeNativeLib::imuFilterTypeToJsonString(const ImuFilterType& filter) {
  return answer<fn::ImuFilterTypeToJsonString>(
      *this, {}, [&] { return engine_forms::imu_filter_json(filter); });
}

Async<Unit> FakeNativeLib::initApp() {
  return answer<fn::InitApp>(*this, {}, [] { return Unit{}; });
}

Async<bool> FakeNativeLib::isTestSigningEnabled() {
  return answer<fn::IsTestSigningEnabled>(*this, {}, [&] { return world.test_signing; });
}

Async<bool> FakeNativeLib::requestAccessibilityPermission() {
  // Asking grants nothing: the answer is the same flag `hasAccessibilityPermission` reads, which a
  // test sets beforehand.
  return answer<fn::RequestAccessibilityPermission>(*this, {}, [&] { return world.accessibility; });
}

Async<Unit> FakeNativeLib::runAsAdmin(const std::string& file, std::uint8_t,
                                      const std::string& folder) {
  // Without a scripted failure the call is always refused. File "a" in folder "b" gives "cannot
  // run a in b with administrator rights".
  return answer<fn::RunAsAdmin>(*this, {}, [&] {
    return refused("cannot run " + file + " in " + folder + " with administrator rights");
  });
}

}  // namespace tarn::native::testing
