#include "brisel/glasses.h"

#include <pthread.h>

#include <algorithm>

#include <fmt/format.h>
#include <spdlog/logger.h>

#include "ar_driver_utils/usb_ids.h"
#include "ar_drivers/hidapi_backend.h"
#include "ar_drivers/usb_devices.h"
#include "brisel/reply.h"
#include "engine_forms/conversions.h"

namespace brisel {
namespace {

namespace kind = ar_driver_utils::device_kind;

class HidGlassesScanner final : public GlassesScanner {
 public:
  Outcome<std::vector<ArDevice>> scan() override {
    // hidapi is not safe to enumerate from two threads at once.
    std::lock_guard lock(mutex_);
    auto backend = ar_drivers::create_hidapi_backend();
    if (!backend) return std::unexpected("cannot list HID devices: " + backend.error().text());
    const ar_drivers::HidManager manager(**backend, ar_drivers::libusb_lister());
    auto found = manager.scan_usb_devices();
    if (!found) return std::unexpected("cannot list the glasses: " + found.error().text());
    std::vector<ArDevice> devices;
    for (const auto& glasses : *found)
      devices.push_back(ar_device_from(glasses));
    return devices;
  }

 private:
  std::mutex mutex_;
};

std::string brand_of(const ar_driver_utils::ArDeviceType& type) {
  return std::visit(
      [](const auto& k) -> std::string {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, kind::Xreal> || std::is_same_v<K, kind::XrealOne>) {
          return "XREAL";
        } else if constexpr (std::is_same_v<K, kind::Nreal>) {
          return "Nreal";
        } else if constexpr (std::is_same_v<K, kind::Rokid>) {
          return "Rokid";
        } else if constexpr (std::is_same_v<K, kind::RayNeo>) {
          return "RayNeo";
        } else if constexpr (std::is_same_v<K, kind::Viture> ||
                             std::is_same_v<K, kind::VitureBle>) {
          return "VITURE";
        } else {
          return "TarnXR";
        }
      },
      type);
}

// The model's own name where the product id tells it.
std::optional<std::string> model_name(const ar_drivers::ConnectedGlassesInfo& glasses) {
  using namespace ar_driver_utils;
  if (std::holds_alternative<kind::Xreal>(glasses.device_type)) {
    if (auto model = xreal_air_model_from_pid(glasses.product_id))
      return std::string(display_name(*model));
  } else if (std::holds_alternative<kind::XrealOne>(glasses.device_type)) {
    if (auto model = xreal_one_model_from_pid(glasses.product_id))
      return std::string(display_name(*model));
  } else if (std::holds_alternative<kind::Viture>(glasses.device_type)) {
    auto model = viture_model_from_pid(glasses.product_id);
    return std::string(viture_display_name(model ? std::optional(*model) : std::nullopt));
  }
  return std::nullopt;
}

ArDevice special_device(std::string id, std::string name, tarn::native::ArDeviceType type) {
  return ArDevice{.id = std::move(id),
                  .name = std::move(name),
                  .brand = "TarnXR",
                  .vendor_id = 0,
                  .product_id = 0,
                  .device_type = std::move(type)};
}

}  // namespace

std::shared_ptr<GlassesScanner> hid_glasses_scanner() {
  static const auto scanner = std::make_shared<HidGlassesScanner>();
  return scanner;
}

ArDevice ar_device_from(const ar_drivers::ConnectedGlassesInfo& glasses) {
  return ArDevice{
      .id = fmt::format("usb:{:04x}:{:04x}", glasses.vendor_id, glasses.product_id),
      .name = model_name(glasses).value_or(glasses.product_name),
      .brand = brand_of(glasses.device_type),
      .vendor_id = glasses.vendor_id,
      .product_id = glasses.product_id,
      .device_type = engine_forms::convert<tarn::native::ArDeviceType>(glasses.device_type)};
}

ArDevice openxr_device() {
  return special_device("openxr", "OpenXR", tarn::native::ar_device_type::OpenXr{});
}

ArDevice virtual_device() {
  return special_device("virtual", "Virtual Glasses", tarn::native::ar_device_type::Virtual{});
}

ArDevice remote_device(std::string address, std::string name) {
  return special_device("remote:" + address, std::move(name),
                        tarn::native::ar_device_type::Remote{std::move(address)});
}

bool has_native_ultrawide_and_3dof(std::uint16_t product_id, std::uint16_t vendor_id) {
  const auto kind = ar_driver_utils::glasses_kind_from_usb_ids(product_id, vendor_id);
  return kind && std::holds_alternative<kind::XrealOne>(*kind);
}

std::vector<std::string> known_monitor_names() {
  return {"nreal", "xreal", "air", "rokid", "viture", "rayneo", "tcl nxtwear"};
}

GlassesService::GlassesService(std::shared_ptr<GlassesScanner> scanner,
                               std::chrono::milliseconds poll_interval)
    : Object(tarn::native::opaque::GlassesService::name),
      scanner_(std::move(scanner)),
      poll_interval_(poll_interval) {}

GlassesService::~GlassesService() = default;

void GlassesService::add_listener(std::int64_t port) {
  std::lock_guard lock(mutex_);
  // A listener stopped when the UI ended serves no one: a new one takes its place.
  if (!listener_ || !listener_->add(port)) {
    listener_ = std::make_unique<Listener>(*scanner_, poll_interval_);
    listener_->add(port);
  }
}

GlassesService::Listener::Listener(GlassesScanner& scanner, std::chrono::milliseconds interval)
    : scanner_(scanner), interval_(interval) {
  enroll();
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "brisel-glasses");
    run();
  });
}

GlassesService::Listener::~Listener() {
  withdraw();
  stop();
}

bool GlassesService::Listener::add(std::int64_t port) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    new_ports_.push_back(port);
  }
  changed_.notify_all();
  return true;
}

void GlassesService::Listener::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void GlassesService::Listener::run() {
  std::vector<std::int64_t> ports;    // sent the last list
  std::vector<std::int64_t> waiting;  // sent nothing yet
  std::optional<std::vector<ArDevice>> last;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    waiting.insert(waiting.end(), new_ports_.begin(), new_ports_.end());
    new_ports_.clear();
    lock.unlock();
    auto devices = scanner_.scan();
    if (!devices) {
      // An error item would end the UI's stream; the next scan tries again.
      log().warn("glasses listener: {}", devices.error());
    } else {
      if (!last || *last != *devices) {
        std::erase_if(ports, [&](std::int64_t port) {
          return !post_item<std::vector<ArDevice>>(port, *devices);
        });
      }
      for (std::int64_t port : waiting) {
        if (post_item<std::vector<ArDevice>>(port, *devices)) ports.push_back(port);
      }
      waiting.clear();
      last = std::move(*devices);
    }
    lock.lock();
    changed_.wait_for(lock, interval_, [&] { return stopping_ || !new_ports_.empty(); });
  }
}

}  // namespace brisel
