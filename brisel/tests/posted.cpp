#include <gtest/gtest.h>

#include <algorithm>

#include "posted.h"

namespace brisel::testing {

Posted& Posted::instance() {
  static Posted posted;
  return posted;
}

void Posted::start() {
  {
    std::lock_guard lock(mutex_);
    messages_.clear();
    closed_.clear();
  }
  Runtime::instance().start(&Posted::post);
}

void Posted::stop() {
  Runtime::instance().shutdown();
}

bool Posted::post(std::int64_t port, const std::uint8_t* bytes, std::int32_t length) {
  Posted& self = instance();
  {
    std::lock_guard lock(self.mutex_);
    if (std::ranges::find(self.closed_, port) != self.closed_.end()) return false;
    self.messages_[port].emplace_back(bytes, bytes + length);
  }
  self.changed_.notify_all();
  return true;
}

std::vector<Bytes> Posted::wait_for(std::int64_t port, std::size_t count,
                                    std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return messages_[port].size() >= count; });
  EXPECT_GE(messages_[port].size(), count) << "port " << port;
  return messages_[port];
}

std::vector<Bytes> Posted::messages(std::int64_t port) {
  std::lock_guard lock(mutex_);
  return messages_[port];
}

void Posted::close(std::int64_t port) {
  std::lock_guard lock(mutex_);
  closed_.push_back(port);
}

std::string error_text(const Bytes& message) {
  EXPECT_TRUE(!message.empty() && (message[0] == 1 || message[0] == 3)) << "not an error";
  return tarn::native::wire::decode<std::string>(std::span(message).subspan(1)).value_or("?");
}

}  // namespace brisel::testing
