#pragma once

// The one loaded native library of the process: NativeLib opens it by absolute path, refuses it
// when it was built from another bridge interface (content hash), gives it the posting hook,
// runs its start-up (initApp) and hands out its NativeLibApi. Calls made before that fail at
// once and send nothing.

#include <filesystem>
#include <memory>

#include "native_bridge/async.h"
#include "native_bridge/event_loop.h"
#include "native_bridge/library.h"
#include "native_bridge/native_lib_api.h"

namespace tarn::native {

class BridgeApi;

class NativeLib {
 public:
  // What an initialised NativeLib holds.
  struct State;

  // The process's own, made on first use.
  static NativeLib& instance();

  NativeLib();
  ~NativeLib();
  NativeLib(const NativeLib&) = delete;
  NativeLib& operator=(const NativeLib&) = delete;

  // Replies and stream items run on `loop`, which must outlive every call.
  Async<Unit> init(const std::filesystem::path& library, EventLoop& loop);
  bool initialised() const { return state_ != nullptr; }
  // Usable at once; its calls fail with a state error until init has loaded the library.
  NativeLibApi& api();
  // Tells the library that the UI ends: it stops its threads; later calls fail.
  void shutdown();

  State* state() const { return state_.get(); }

 private:
  std::unique_ptr<State> state_;
  std::unique_ptr<BridgeApi> api_;
  bool initialising_ = false;
};

}  // namespace tarn::native
