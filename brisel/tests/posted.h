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
  // Dispatches the function on a port of its own and waits for its first answer.
  Bytes call(std::int32_t function_id, const Bytes& arguments = {},
             std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Ports that refuse messages, as the UI's closed ports do.
  void close(std::int64_t port);

 private:
  static bool post(std::int64_t port, const std::uint8_t* bytes, std::int32_t length);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::int64_t, std::vector<Bytes>> messages_;
  std::vector<std::int64_t> closed_;
  std::int64_t next_port_ = 1000;
};

// A call's arguments as the UI writes them.
struct Arguments {
  tarn::native::wire::VectorBuffer buffer;
  tarn::native::wire::Writer writer{buffer};
  tarn::native::wire::NoHandles side;

  // A handle as the UI sends it: one reference counted for the call, then its pointer.
  Arguments& handle(std::uint64_t pointer, std::string_view type);
  template <class W, class V>
  Arguments& with(const V& value) {
    tarn::native::wire::write<W>(writer, value, side);
    return *this;
  }
  Bytes take() { return buffer.take(); }
};

// The pointer of a handle result, which the test then owns.
std::uint64_t handle_of(const Bytes& message);
void release(std::uint64_t pointer, std::string_view type);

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
