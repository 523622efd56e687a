#pragma once

// A UI host of a test's own: a real AF_UNIX server on the UI socket path that accepts the engine,
// sends it bytes and reads its lines.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/unique_fd.h"

namespace orvale::testing {

using namespace std::chrono_literals;

class TestUiHost {
 public:
  explicit TestUiHost(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    listener_ = platform::UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    EXPECT_EQ(::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(::listen(listener_.get(), 4), 0);
  }

  bool accept_engine(std::chrono::milliseconds wait = 5s) {
    pollfd ready{listener_.get(), POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count())) != 1) return false;
    engine_ = platform::UniqueFd(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    return static_cast<bool>(engine_);
  }
  bool has_waiting_engine() {
    pollfd ready{listener_.get(), POLLIN, 0};
    return ::poll(&ready, 1, 0) == 1;
  }
  // The engine's connection ends as when a UI host closes it.
  void drop_engine() {
    engine_.reset();
    buffer_.clear();
  }
  // The engine's writes fail from now on; its connection stays open.
  void stop_reading() { ASSERT_EQ(::shutdown(engine_.get(), SHUT_RD), 0); }
  // Whether the engine has written something not read yet, within 5 s.
  bool engine_wrote() {
    pollfd ready{engine_.get(), POLLIN, 0};
    return ::poll(&ready, 1, 5000) == 1;
  }
  void send(std::string_view bytes) {
    ASSERT_EQ(::send(engine_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  // The next line the engine sent, without its newline; empty after 5 s without one.
  std::string read_line() {
    for (auto deadline = std::chrono::steady_clock::now() + 5s;
         std::chrono::steady_clock::now() < deadline;) {
      if (auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      pollfd ready{engine_.get(), POLLIN, 0};
      if (::poll(&ready, 1, 100) != 1) continue;
      char bytes[512];
      const ssize_t count = ::recv(engine_.get(), bytes, sizeof(bytes), 0);
      if (count <= 0) break;
      buffer_.append(bytes, static_cast<std::size_t>(count));
    }
    return {};
  }

 private:
  platform::UniqueFd listener_;
  platform::UniqueFd engine_;
  std::string buffer_;
};

}  // namespace orvale::testing
