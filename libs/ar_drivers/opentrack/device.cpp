/*
 * Opens a UDP socket as a glasses device and turns its datagrams into events. Opening binds,
 * prints the bound address and sets the time-out before the device takes the socket over; the
 * first step that fails ends it with that error. Each read does one receive and at most one
 * decode.
 */
#include "opentrack/device.h"

#include <array>

#include "logging/log_target.h"
#include "logging/print_line.h"
#include "opentrack/protocol.h"

namespace ar_drivers::opentrack {

OpenTrackDevice::OpenTrackDevice(UdpSocket socket)
    : socket_(std::move(socket)), drops_(logging::log_target("ar_drivers::opentrack")) {}

DeviceResult<GlassesEvent> OpenTrackDevice::read_event() {
  // Runs on every read, even one that times out, so drops_ gets its turn when no further bad
  // datagram arrives.
  drops_.flush();
  std::array<std::uint8_t, kDatagramBufferSize> buffer{};
  const auto received = socket_.receive(buffer);
  if (!received) return std::unexpected(received.error());
  auto event = decode_datagram(std::span(buffer).first(*received));
  if (!event) {
    drops_.warn("Dropping datagram: " + event.error().text());
    // Callers see a bad datagram as a quiet moment and read on; socket errors are passed through
    // above.
    return std::unexpected(DeviceError::packet_timeout());
  }
  return GlassesEvent(std::move(*event));
}

DeviceResult<std::unique_ptr<GlassesDevice>> open_opentrack_source(std::string_view address) {
  auto socket = UdpSocket::bind(address);
  if (!socket) return std::unexpected(socket.error());
  // Asked of the socket because port 0 lets the system choose the port.
  const auto local = socket->local_address();
  if (!local) return std::unexpected(local.error());
  logging::print_line("Local IP address: " + *local);
  if (auto set = socket->set_receive_timeout(kReadTimeout); !set) {
    return std::unexpected(set.error());
  }
  return std::make_unique<OpenTrackDevice>(std::move(*socket));
}

DetectResult detect(const DriverContext&, const ArDeviceType& kind, const GlassesConfig&) {
  const auto* remote = std::get_if<ar_driver_utils::device_kind::Remote>(&kind);
  if (!remote) return std::unexpected(DeviceError::not_found());
  return open_opentrack_source(remote->address);
}

}  // namespace ar_drivers::opentrack
