#include "native_bridge/ports.h"

namespace tarn::native {

PortHub& PortHub::instance() {
  // Never destroyed: the library's threads may post until the library has been shut down,
  // which can happen in exit handlers after this file's statics are gone.
  static auto* hub = new PortHub;
  return *hub;
}

std::int64_t PortHub::open(EventLoop& loop, Receiver receiver) {
  std::lock_guard lock(mutex_);
  const std::int64_t port = next_++;
  auto entry = std::make_shared<Port>();
  entry->loop = &loop;
  entry->receiver = std::move(receiver);
  ports_[port] = std::move(entry);
  return port;
}

void PortHub::close(std::int64_t port) {
  std::lock_guard lock(mutex_);
  const auto found = ports_.find(port);
  if (found == ports_.end()) return;
  found->second->open = false;
  ports_.erase(found);
}

std::size_t PortHub::open_ports() const {
  std::lock_guard lock(mutex_);
  return ports_.size();
}

bool PortHub::post(std::int64_t port, const std::uint8_t* bytes, std::int32_t length) {
  if (length < 0 || (bytes == nullptr && length > 0)) return false;
  PortHub& hub = instance();
  std::shared_ptr<Port> target;
  {
    std::lock_guard lock(hub.mutex_);
    const auto found = hub.ports_.find(port);
    if (found == hub.ports_.end()) return false;
    target = found->second;
  }
  std::vector<std::uint8_t> message(bytes, bytes + length);
  target->loop->post([target, message = std::move(message)]() mutable {
    if (target->open) target->receiver(std::move(message));
  });
  return true;
}

}  // namespace tarn::native
