#pragma once

// A NativeLib over the real libbrisel.so on a loop of the test's own, with the socket in a
// private folder of the test.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "native_bridge/native_lib.h"
#include "native_bridge/ports.h"
#include "platform_testing/temp_dir.h"

namespace tarn::native::testing {

inline constexpr std::chrono::milliseconds kTimeout{10'000};

// Everything a stream delivered.
template <class T>
struct Collected {
  std::vector<T> items;
  std::vector<BridgeError> errors;
  bool done = false;
  Subscription subscription;
};

template <class T>
std::shared_ptr<Collected<T>> collect(Stream<T> stream) {
  auto collected = std::make_shared<Collected<T>>();
  Collected<T>* target = collected.get();
  collected->subscription = std::move(stream).listen(
      [target](const T& item) { target->items.push_back(item); },
      [target](const BridgeError& error) { target->errors.push_back(error); },
      [target] { target->done = true; });
  return collected;
}

struct Bridge : ::testing::Test {
  QueueEventLoop loop;
  NativeLib lib;
  platform::testing::TempDir runtime_folder{"brisel"};
  platform::testing::TempDir config_folder{"brisel-config"};  // the library's storage

  Bridge() {
    unsetenv("BRISEL_FAULTS");
    setenv("XDG_RUNTIME_DIR", runtime_folder.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config_folder.path().c_str(), 1);
  }
  ~Bridge() override {
    lib.shutdown();
    loop.run_pending();
  }

  void init(const char* faults = nullptr) {
    if (faults) setenv("BRISEL_FAULTS", faults, 1);
    const auto started = wait(lib.init(TARN_BRISEL_LIBRARY, loop), loop, kTimeout);
    ASSERT_TRUE(started) << started.error().text();
  }
  NativeLibApi& api() { return lib.api(); }

  template <class T>
  T value(const Async<T>& async) {
    auto result = wait(async, loop, kTimeout);
    if (!result) {
      ADD_FAILURE() << result.error().text();
      return T{};
    }
    return std::move(*result);
  }
  template <class T>
  BridgeError error(const Async<T>& async) {
    auto result = wait(async, loop, kTimeout);
    if (result) {
      ADD_FAILURE() << "the call succeeded";
      return {};
    }
    return result.error();
  }
};

}  // namespace tarn::native::testing
