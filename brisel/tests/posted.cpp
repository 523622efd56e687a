#include <gtest/gtest.h>

#include <algorithm>

#include "posted.h"

#include "brisel/dispatch.h"
#include "brisel/object.h"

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

Bytes Posted::call(std::int32_t function_id, const Bytes& arguments,
                   std::chrono::milliseconds timeout) {
  std::int64_t port = 0;
  {
    std::lock_guard lock(mutex_);
    port = next_port_++;
  }
  dispatch(function_id, port, arguments);
  return wait_for(port, 1, timeout).at(0);
}

void Posted::close(std::int64_t port) {
  std::lock_guard lock(mutex_);
  closed_.push_back(port);
}

Arguments& Arguments::handle(std::uint64_t pointer, std::string_view type) {
  find_live_object(pointer, type)->retain();
  writer.u64(pointer);
  return *this;
}

std::uint64_t handle_of(const Bytes& message) {
  tarn::native::wire::Reader reader{std::span(message).subspan(1)};
  EXPECT_EQ(message.at(0), 0);
  const auto pointer = reader.u64().value();
  EXPECT_GT(reader.i32().value(), 0);
  return pointer;
}

void release(std::uint64_t pointer, std::string_view type) {
  find_live_object(pointer, type)->release();
}

std::string error_text(const Bytes& message) {
  EXPECT_TRUE(!message.empty() && (message[0] == 1 || message[0] == 3)) << "not an error";
  return tarn::native::wire::decode<std::string>(std::span(message).subspan(1)).value_or("?");
}

}  // namespace brisel::testing
