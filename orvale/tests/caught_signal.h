#pragma once

// Signals sent to a child before its console handler is installed would end it at once.

#include <chrono>
#include <thread>

#include "platform_testing/child_process.h"

namespace orvale::testing {

inline bool wait_until_caught(const platform::testing::ChildProcess& child, int signal_number) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!child.catches(signal_number)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

}  // namespace orvale::testing
