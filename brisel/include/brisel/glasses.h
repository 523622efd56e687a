#pragma once

// The AR devices: supported glasses found among the USB HID devices, the listener that reports
// the connected glasses whenever they change, and the devices that are no glasses (OpenXR, the
// virtual glasses, a remote pose source).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ar_drivers/hid_manager.h"
#include "brisel/object.h"
#include "brisel/outcome.h"
#include "brisel/runtime.h"
#include "native_wire/devices.h"
#include "native_wire/functions.h"

namespace brisel {

using tarn::native::ArDevice;

class GlassesScanner {
 public:
  virtual ~GlassesScanner() = default;
  // The supported glasses connected now.
  virtual Outcome<std::vector<ArDevice>> scan() = 0;
};

// Over hidapi and libusb through the HID manager, listing the devices afresh on every scan.
std::shared_ptr<GlassesScanner> hid_glasses_scanner();

// "usb:<vendor>:<product>" in hexadecimal, the model's name where the product id tells it, the
// brand of the kind.
ArDevice ar_device_from(const ar_drivers::ConnectedGlassesInfo& glasses);
ArDevice openxr_device();
ArDevice virtual_device();
ArDevice remote_device(std::string address, std::string name);

// The XREAL One family has display modes and head tracking of its own.
bool has_native_ultrawide_and_3dof(std::uint16_t product_id, std::uint16_t vendor_id);
// The monitor names by which glasses announce their own display, for a lower-case match.
std::vector<std::string> known_monitor_names();

class GlassesService final : public Object {
 public:
  static constexpr std::chrono::milliseconds kPollInterval{1000};

  explicit GlassesService(std::shared_ptr<GlassesScanner> scanner,
                          std::chrono::milliseconds poll_interval = kPollInterval);
  ~GlassesService() override;

  Outcome<std::vector<ArDevice>> connected_devices() { return scanner_->scan(); }
  // Posts the complete list of connected glasses to the port now and after every change, until
  // the port takes no more messages.
  void add_listener(std::int64_t port);

 private:
  // The thread that scans and posts.
  class Listener final : public Stoppable {
   public:
    Listener(GlassesScanner& scanner, std::chrono::milliseconds interval);
    ~Listener();
    // False when the listener has stopped.
    bool add(std::int64_t port);
    void stop() override;

   private:
    void run();

    GlassesScanner& scanner_;
    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::int64_t> new_ports_;
    bool stopping_ = false;
    std::thread thread_;
  };

  std::shared_ptr<GlassesScanner> scanner_;
  std::chrono::milliseconds poll_interval_;
  std::mutex mutex_;
  std::unique_ptr<Listener> listener_;
};

template <>
struct ObjectFor<tarn::native::opaque::GlassesService> {
  using type = GlassesService;
};

}  // namespace brisel
