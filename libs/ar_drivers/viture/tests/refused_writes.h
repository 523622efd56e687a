/*
 * The three ways of opening a device lead through wrap(), so devices opened by path, by ids or by
 * serial number add to one common list of attempts, in the order the writes reach it. The device
 * list is passed through unchanged.
 */
#pragma once

// A HID back end in front of another that refuses the writes a test picks, and remembers every
// write tried, refused or not.

#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "ar_drivers/hid.h"
#include "ar_drivers_testing/simulated_hid.h"

namespace ar_drivers::viture::testing {

class RefusedWrites final : public HidBackend {
 public:
  using Refuses = std::function<bool(std::span<const std::uint8_t> written)>;

  // The inner back end is kept by reference and must outlive this object.
  RefusedWrites(const HidBackend& inner, Refuses refuses)
      : inner_(inner), state_(std::make_shared<State>(std::move(refuses))) {}

  std::vector<ar_drivers::testing::Report> attempts() const;

  std::vector<DeviceInfo> device_list() const override { return inner_.device_list(); }
  HidResult<std::unique_ptr<HidDevice>> open(std::uint16_t vendor_id,
                                             std::uint16_t product_id) const override {
    return wrap(inner_.open(vendor_id, product_id));
  }
  HidResult<std::unique_ptr<HidDevice>> open_path(const std::string& path) const override {
    return wrap(inner_.open_path(path));
  }
  HidResult<std::unique_ptr<HidDevice>> open_serial(std::uint16_t vendor_id,
                                                    std::uint16_t product_id,
                                                    const std::string& serial) const override {
    return wrap(inner_.open_serial(vendor_id, product_id, serial));
  }

 private:
  // Held by shared pointer, so a device still in use after the back end is gone can go on
  // recording. The mutex covers the attempts list; the predicate is set once here and called
  // without the lock.
  struct State {
    explicit State(Refuses refuses) : refuses(std::move(refuses)) {}
    Refuses refuses;
    std::mutex mutex;
    std::vector<ar_drivers::testing::Report> attempts;
  };
  HidResult<std::unique_ptr<HidDevice>> wrap(HidResult<std::unique_ptr<HidDevice>> opened) const;

  const HidBackend& inner_;
  std::shared_ptr<State> state_;
};

}  // namespace ar_drivers::viture::testing
