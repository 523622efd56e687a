#pragma once

// An in-process stand-in for the native library, for tests of the UI's services: it answers
// every function at once from a world the test sets up, records what it was asked, fails the
// functions the test names, and feeds the two streams when the test says so. Its handles count
// references like the library's, so a test can see that none are left.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "native_bridge/native_lib_api.h"

namespace tarn::native::testing {

class FakeNativeLib final : public NativeLibApi {
 public:
  FakeNativeLib();
  ~FakeNativeLib() override;

  // What the library knows; change it between calls.
  struct World {
    std::vector<ArDevice> devices;
    std::vector<RenderingWindow> monitors;  // the virtual displays are listed after them
    std::vector<UsbDevice> usb_devices;
    std::vector<std::string> known_monitor_names = {"xreal", "viture", "rayneo"};
    std::optional<std::string> log_path;
    std::string storage_directory = "/tmp/tarn_xr/storage";
    std::map<std::string, std::vector<RenderingWindow>> setups;
    bool accessibility = true;
    bool driver_installed = true;
    bool test_signing = false;
    bool engine_connected = false;  // sending fails while no engine is connected
    bool refuse_virtual_displays = false;
  };
  World world;

  // What it was asked.
  std::vector<std::int32_t> calls;  // function ids in call order
  std::vector<ServerMessage> sent;
  std::vector<std::pair<std::uint32_t, VirtualDisplayConfig>> virtual_displays;
  std::vector<VigemXboxGamepadState> gamepad_states;
  bool gamepad_connected = false;
  bool server_started = false;

  // Every call of the function with that id fails with the error.
  std::map<std::int32_t, BridgeError> failures;

  // To every device listener, and to every client-message stream.
  void push_devices(const std::vector<ArDevice>& devices);
  void push_client_message(const ClientMessage& message);
  // Handles handed out and not given back yet.
  std::size_t live_handles() const;

  TARN_NATIVE_LIB_OVERRIDES

 private:
  template <class Tag>
  Handle<Tag> make_handle();

  // The count of live objects, kept by every handle's type: handles may outlive the fake.
  std::shared_ptr<std::atomic<std::int64_t>> live_;
  std::map<std::string, std::shared_ptr<const OpaqueType>> types_;
  std::vector<Stream<std::vector<ArDevice>>::Sink> device_sinks_;
  std::vector<Stream<ClientMessage>::Sink> message_sinks_;
  std::uint32_t next_display_id_ = 1;
};

}  // namespace tarn::native::testing
