#pragma once

#include <memory>

#include "native_bridge/event_loop.h"
#include "native_bridge/library.h"
#include "native_bridge/native_lib.h"
#include "native_wire/abi.h"

namespace tarn::native {

struct NativeLib::State {
  std::shared_ptr<Binding> binding;
  NativeLibWire wire;
  EventLoop* loop;
  TarnXrShutdown shutdown_callback = nullptr;  // the library's; run once when the UI ends
  bool shut_down = false;

  State(std::shared_ptr<Binding> library, EventLoop& event_loop)
      : binding(library), wire(std::move(library)), loop(&event_loop) {}
  ~State() { end(); }
  void end() {
    if (shut_down) return;
    shut_down = true;
    if (shutdown_callback) shutdown_callback();
  }
};

}  // namespace tarn::native
