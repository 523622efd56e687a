#pragma once

// Stands in for the UI's posting hook: keeps every message by port and lets a test wait for
// them.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "brisel/runtime.h"
#include "native_wire/codec.h"

namespace brisel::testing {

class Posted {
 public:
  static Posted& instance();
  // Starts the runtime with this hook; shuts it down again at the end of the test.
  void start();
  void stop();

  // Waits until the port has `count` messages and gives them all.
  std::vector<Bytes> wait_for(std::int64_t port, std::size_t count,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::vector<Bytes> messages(std::int64_t port);
  // Ports that refuse messages, as the UI's closed ports do.
  void close(std::int64_t port);

 private:
  static bool post(std::int64_t port, const std::uint8_t* bytes, std::int32_t length);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::int64_t, std::vector<Bytes>> messages_;
  std::vector<std::int64_t> closed_;
};

// The value of a success message (action 0).
template <class W>
auto item(const Bytes& message) {
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(message.at(0), 0) << "not a success";
  return tarn::native::wire::decode<W>(std::span(message).subspan(1)).value();
}

// The text of an error or native-failure message.
std::string error_text(const Bytes& message);

struct RuntimeFixture : ::testing::Test {
  RuntimeFixture() { Posted::instance().start(); }
  ~RuntimeFixture() override { Posted::instance().stop(); }
};

}  // namespace brisel::testing
