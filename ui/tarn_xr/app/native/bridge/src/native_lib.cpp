#include "native_bridge/native_lib.h"

#include <fmt/format.h>

#include "bridge_api.h"
#include "native_bridge/ports.h"
#include "native_lib_state.h"
#include "native_wire/abi.h"
#include "native_wire/functions.h"

namespace tarn::native {
namespace {

BridgeError state_error(std::string message) {
  return {BridgeError::Kind::State, std::move(message), {}};
}

// Checks the hash and hands the library the posting interface; the library's shutdown
// callback is kept in the state.
BridgeResult<void> connect(NativeLib::State& state) {
  Binding& binding = *state.binding;
  auto hash = binding.function<abi::ContentHash>(abi::kContentHash);
  if (!hash) return std::unexpected(hash.error());
  const std::int32_t theirs = (*hash)();
  if (theirs != content_hash()) {
    return std::unexpected(state_error(fmt::format(
        "the content hash of the UI's bridge ({}) differs from the native library's ({}): the "
        "two sides are out of sync and must be built from the same bridge interface",
        content_hash(), theirs)));
  }
  auto store = binding.function<abi::StorePostMessage>(abi::kStorePostMessage);
  if (!store) return std::unexpected(store.error());
  auto init_api = binding.function<abi::InitMessageApi>(abi::kInitMessageApi);
  if (!init_api) return std::unexpected(init_api.error());
  auto shutdown = binding.function<abi::CreateShutdownCallback>(abi::kCreateShutdownCallback);
  if (!shutdown) return std::unexpected(shutdown.error());
  if ((*init_api)(abi::kMessageApiVersion) != 0) {
    return std::unexpected(
        BridgeError{BridgeError::Kind::Load,
                    fmt::format("{} does not speak version {} of the posting interface",
                                binding.description(), abi::kMessageApiVersion),
                    {}});
  }
  (*store)(&PortHub::post);
  state.shutdown_callback = (*shutdown)();
  return {};
}

}  // namespace

NativeLib& NativeLib::instance() {
  static NativeLib lib;
  return lib;
}

NativeLib::NativeLib() : api_(std::make_unique<BridgeApi>(*this)) {}

NativeLib::~NativeLib() = default;

NativeLibApi& NativeLib::api() {
  return *api_;
}

Async<Unit> NativeLib::init(const std::filesystem::path& library, EventLoop& loop) {
  if (state_ || initialising_) {
    return Async<Unit>::failed(state_error("the bridge must not be initialised twice"));
  }
  auto binding = Binding::open(library);
  if (!binding) return Async<Unit>::failed(binding.error());
  auto state = std::make_unique<State>(std::move(*binding), loop);
  if (auto connected = connect(*state); !connected) {
    return Async<Unit>::failed(connected.error());
  }
  state_ = std::move(state);
  initialising_ = true;
  auto [done, completer] = Async<Unit>::make();
  api_->initApp().then([this, completer](BridgeResult<Unit> started) {
    initialising_ = false;
    completer.complete(std::move(started));
  });
  return done;
}

void NativeLib::shutdown() {
  if (state_) state_->end();
}

}  // namespace tarn::native
