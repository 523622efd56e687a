#pragma once

// A virtual monitor of a GNOME Wayland session: Mutter's RecordVirtual stream, read from
// PipeWire at a fixed size, is a real monitor (listed, drawn into, windows placed on it) while
// the stream lives. A thread of the object's own ("wl-virtual-mon") keeps the stream.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "concurrency/worker.h"

namespace desktop_wayland {

class MutterVirtualMonitor {
 public:
  // Makes a monitor of the size, refreshed at `refresh_rate` a second; returns once Mutter lists
  // it. Fails when Mutter or PipeWire refuses, goes away, or does not list it within 10 s.
  static std::expected<std::unique_ptr<MutterVirtualMonitor>, std::string> make(
      std::uint32_t width, std::uint32_t height, std::uint32_t refresh_rate = 60);

  // Ends the stream, and with it the monitor.
  ~MutterVirtualMonitor() = default;

  // The monitor's connector ("Meta-1"), its device name in the listing.
  const std::string& connector() const { return connector_; }
  std::uint32_t pipewire_node_id() const { return node_id_; }

 private:
  MutterVirtualMonitor(std::string connector, std::uint32_t node_id,
                       std::unique_ptr<concurrency::Worker> keeper)
      : connector_(std::move(connector)), node_id_(node_id), keeper_(std::move(keeper)) {}

  std::string connector_;
  std::uint32_t node_id_;
  std::unique_ptr<concurrency::Worker> keeper_;
};

}  // namespace desktop_wayland
