/*
 * Stands in for the native library in two layers. UnfakedNativeLib expands the bridge's operation
 * list into overrides that all fail with the operation's name, in whichever result shape the
 * operation has; FakeNativeLib then overrides the ones the tests use. Its public fields are the
 * controls and the record: a test sets answers and errors before a call, reads counters and kept
 * arguments after it, and pushes stream items through the kept sinks. A sink is empty until the
 * code under test has asked for its stream.
 */
#pragma once

// The native library's functions without the library: every call fails with "not in the fake"
// unless a test gives it an answer. Socket calls and device lists are the ones the services'
// tests drive: the client messages and device lists are streams the test feeds.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "native_bridge/native_lib_api.h"
#include "native_wire/text.h"

// The operations name the bridge's types unqualified.
namespace tarn::native {

namespace fake_detail {
inline BridgeError not_faked(const char* name) {
  return BridgeError{BridgeError::Kind::NativeCall, std::string(name) + " is not in the fake", {}};
}
// The general template is only declared, so an operation whose result is none of the three shapes
// below stops the build instead of getting a wrong failure.
template <class R>
struct Fail;
template <class T>
struct Fail<Async<T>> {
  static Async<T> make(const char* name) { return Async<T>::failed(not_faked(name)); }
};
template <class T>
struct Fail<Stream<T>> {
  static Stream<T> make(const char* name) { return Stream<T>::failed(not_faked(name)); }
};
// For operations that answer at once: the error is in the returned value, with nothing to wait
// for.
template <class T>
struct Fail<BridgeResult<T>> {
  static BridgeResult<T> make(const char* name) { return std::unexpected(not_faked(name)); }
};
}  // namespace fake_detail

// Because the overrides come from the operation list, an operation added there fails by name here
// without an edit to this class.
class UnfakedNativeLib : public NativeLibApi {
 public:
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// The operation's name is turned into text for the error: startServer would report "startServer is
// not in the fake". The parameters arrive with their parentheses and stay unused, which is why the
// warning is off around the expansion.
#define TARN_FAKE_FAIL(Result, name, parameters)   \
  Result name parameters override {                \
    return fake_detail::Fail<Result>::make(#name); \
  }
  TARN_NATIVE_LIB_OPERATIONS(TARN_FAKE_FAIL)
#undef TARN_FAKE_FAIL
#pragma GCC diagnostic pop
};

}  // namespace tarn::native

namespace tarn::app {

class FakeNativeLib : public native::UnfakedNativeLib {
 public:
  // The socket: client messages go to `client_messages`, startServer answers from
  // `server_start_errors` (empty: success), sent messages are kept.
  std::optional<native::Stream<native::ClientMessage>::Sink> client_messages;
  // Used up from the front, one error a start. With two queued, the first and second starts fail,
  // the third succeeds, and server_starts is 3.
  std::deque<std::string> server_start_errors;
  int server_starts = 0;
  std::vector<native::ServerMessage> sent;
  std::optional<std::string> send_error;

  native::Async<native::SocketServiceImpl> newSocketService() override {
    return native::Async<native::SocketServiceImpl>::ready(native::SocketServiceImpl{});
  }
  // Each call makes a new stream and replaces the kept sink, so a test feeds the latest listener
  // only.
  native::Stream<native::ClientMessage> clientMessages(const native::SocketServiceImpl&) override {
    auto [stream, sink] = native::Stream<native::ClientMessage>::make();
    client_messages = sink;
    // The explicit move is needed because a structured binding is not moved by a plain return.
    return std::move(stream);
  }
  native::Async<native::Unit> startServer(const native::SocketServiceImpl&) override {
    ++server_starts;
    if (server_start_errors.empty()) return native::Async<native::Unit>::ready(native::Unit{});
    // Copied out before the pop, which destroys the queue's own string.
    std::string error = server_start_errors.front();
    server_start_errors.pop_front();
    return native::Async<native::Unit>::failed(
        {native::BridgeError::Kind::NativeCall, std::move(error), {}});
  }
  native::Async<native::Unit> sendEvent(const native::SocketServiceImpl&,
                                        const native::ServerMessage& message) override {
    // The error stays set, so sends keep failing until the test clears it, and a refused message
    // is not added to `sent`.
    if (send_error)
      return native::Async<native::Unit>::failed(
          {native::BridgeError::Kind::NativeCall, *send_error, {}});
    sent.push_back(message);
    return native::Async<native::Unit>::ready(native::Unit{});
  }

  // The devices and monitors: device reports go to `device_reports`.
  std::vector<native::RenderingWindow> rendering_windows;
  std::vector<native::ArDevice> connected;
  // Listings of connected devices wait for the test to complete them.
  bool hold_listings = false;
  // In the order of the calls, so a test can complete them in another order and see how late
  // answers are handled.
  std::vector<native::Async<std::vector<native::ArDevice>>::Completer> held_listings;
  std::vector<std::string> known_monitor_names;
  std::optional<native::Stream<std::vector<native::ArDevice>>::Sink> device_reports;

  native::Async<native::GlassesServiceImpl> newGlassesService() override {
    return native::Async<native::GlassesServiceImpl>::ready(native::GlassesServiceImpl{});
  }
  native::Async<native::VirtualDisplayImpl> newVirtualDisplay() override {
    return native::Async<native::VirtualDisplayImpl>::ready(native::VirtualDisplayImpl{});
  }
  native::Async<native::CaptureTargetServiceImpl> newCaptureTargetService() override {
    return native::Async<native::CaptureTargetServiceImpl>::ready(
        native::CaptureTargetServiceImpl{});
  }
  native::Async<native::VigemServiceImpl> newVigemService() override {
    return native::Async<native::VigemServiceImpl>::ready(native::VigemServiceImpl{});
  }
  native::Stream<std::vector<native::ArDevice>> setListener(
      const native::GlassesServiceImpl&) override {
    auto [stream, sink] = native::Stream<std::vector<native::ArDevice>>::make();
    device_reports = sink;
    return std::move(stream);
  }
  native::Async<std::vector<std::string>> getKnownMonitorNames() override {
    return native::Async<std::vector<std::string>>::ready(known_monitor_names);
  }
  // The flag is read at the call: clearing it later does not complete listings already held. A
  // held listing takes its answer from the test's completer, not from `connected`.
  native::Async<std::vector<native::ArDevice>> getConnectedDevices(
      const native::GlassesServiceImpl&) override {
    if (!hold_listings) return native::Async<std::vector<native::ArDevice>>::ready(connected);
    auto [listing, completer] = native::Async<std::vector<native::ArDevice>>::make();
    held_listings.push_back(completer);
    return listing;
  }
  // Overriding one form of a name hides the base's other forms of it; the using line below keeps
  // them callable.
  native::Async<std::vector<native::RenderingWindow>> getRenderingWindows() override {
    return native::Async<std::vector<native::RenderingWindow>>::ready(rendering_windows);
  }
  using UnfakedNativeLib::getRenderingWindows;
  native::Async<native::ArDevice> virtualDevice() override {
    native::ArDevice device;
    device.id = "virtual";
    device.name = "Virtual Glasses";
    device.device_type = native::ar_device_type::Virtual{};
    return native::Async<native::ArDevice>::ready(device);
  }

  // The virtual display driver: every request is kept; an added display is listed among the
  // rendering windows unless `list_added` is false; `refuse_displays` answers no id.
  std::vector<native::VirtualDisplayConfig> display_requests;
  bool refuse_displays = false;
  bool list_added = true;
  std::uint32_t next_display_id = 0x7f000001;
  std::vector<std::uint32_t> virtual_ids;
  std::vector<std::uint32_t> removed_displays;
  int remove_all_calls = 0;

  // The request is kept even when it is refused. A refusal is a successful answer with no id in
  // it, unlike a failed call, and uses up no id.
  native::Async<std::optional<std::uint32_t>> addVirtualDisplay(
      const native::VirtualDisplayImpl&, const native::VirtualDisplayConfig& config) override {
    display_requests.push_back(config);
    if (refuse_displays)
      return native::Async<std::optional<std::uint32_t>>::ready(std::optional<std::uint32_t>());
    // Ids count upwards and are not handed out again after a removal.
    const std::uint32_t id = next_display_id++;
    virtual_ids.push_back(id);
    // With `list_added` false the id is still among the virtual ids, but no window shows it: a
    // display that was created and never turned up in the listing.
    if (list_added) {
      native::RenderingWindow window;
      window.id = id;
      // Only the low 16 bits go into the name: the first id, 0x7f000001, gives "VIRTUAL-1", the
      // next "VIRTUAL-2".
      window.name = "VIRTUAL-" + std::to_string(id & 0xffff);
      window.friendly_name = config.name;
      window.width = config.width;
      window.height = config.height;
      window.window_type =
          native::rendering_window_type::Display{0, double(config.refresh_rate), false};
      rendering_windows.push_back(window);
    }
    return native::Async<std::optional<std::uint32_t>>::ready(std::optional(id));
  }
  native::Async<std::vector<std::uint32_t>> getVirtualDisplayIds(
      const native::VirtualDisplayImpl&) override {
    return native::Async<std::vector<std::uint32_t>>::ready(virtual_ids);
  }
  // The id is recorded even if no such display exists, and the answer is a success either way.
  native::Async<native::Unit> removeVirtualDisplay(const native::VirtualDisplayImpl&,
                                                   std::uint32_t id) override {
    removed_displays.push_back(id);
    forget_display(id);
    return native::Async<native::Unit>::ready(native::Unit{});
  }
  native::Async<native::Unit> removeAllVirtualDisplays(const native::VirtualDisplayImpl&) override {
    ++remove_all_calls;
    // Walks a copy, because forget_display erases from virtual_ids and would upset a loop over the
    // list itself. These removals show in remove_all_calls, not in removed_displays.
    for (std::uint32_t id : std::vector(virtual_ids))
      forget_display(id);
    return native::Async<native::Unit>::ready(native::Unit{});
  }
  // Takes the id out of both lists so that they stay in step; an unknown id changes nothing.
  void forget_display(std::uint32_t id) {
    std::erase(virtual_ids, id);
    std::erase_if(rendering_windows, [&](const auto& window) { return window.id == id; });
  }

  // The JSON texts: the records' text forms, which the engine stand-ins do not read.
  native::Async<std::string> arDeviceTypeToJsonString(const native::ArDeviceType& type) override {
    return native::Async<std::string>::ready(native::text_of(type));
  }
  native::Async<std::string> imuFilterTypeToJsonString(
      const native::ImuFilterType& filter) override {
    return native::Async<std::string>::ready(native::text_of(filter));
  }
  native::Async<std::string> glassesConfigToJsonString(
      const native::GlassesConfig& config) override {
    return native::Async<std::string>::ready(native::text_of(config));
  }
  // Every start-up record the engine starts were given, the latest last.
  std::vector<native::CliArgs> cli_args;
  // Kept before the answer, so a test can check the record itself and not only its text.
  native::Async<std::optional<std::string>> stringifyCliArgs(const native::CliArgs& args) override {
    cli_args.push_back(args);
    return native::Async<std::optional<std::string>>::ready(native::text_of(args));
  }
};

}  // namespace tarn::app
