#pragma once

// One call of the function table from the UI: the arguments written straight into a native
// byte vector that the library then owns, the call dispatched with a one-shot reply port (or a
// stream sink), and the reply message read back on the UI's loop.

#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <tuple>

#include "native_bridge/async.h"
#include "native_bridge/native_lib.h"
#include "native_bridge/ports.h"
#include "native_lib_state.h"
#include "native_wire/abi.h"
#include "native_wire/codec.h"
#include "native_wire/functions.h"
#include "ui_side.h"

namespace tarn::native::executor {

using fn::Kind;

template <class Fn>
using Result = held_by<UiSide, typename Fn::result>;

BridgeError not_initialised();
BridgeError shut_down();
BridgeError decode_error(const wire::DecodeError& error);
BridgeError generic_error(std::string_view function, std::span<const std::uint8_t> payload);
BridgeError unsupported(std::uint8_t action);

// The library's growable byte vector.
class NativeBuffer final : public wire::Buffer {
 public:
  static BridgeResult<std::unique_ptr<NativeBuffer>> create(Binding& binding);
  ~NativeBuffer() override;
  // The bytes belong to the library from now on.
  BridgeResult<std::uint8_t*> hand_over();

 private:
  NativeBuffer(abi::ResizeBuffer resize, abi::FreeBuffer free, std::uint8_t* bytes);
  void grow(std::size_t capacity) override;

  abi::ResizeBuffer resize_;
  abi::FreeBuffer free_;
  bool handed_over_ = false;
};

// A reply's value: action 0 the result, 1 an error (a text for fallible functions), 3 a native
// failure; other actions are not a call's.
template <class W, bool Fallible>
BridgeResult<held_by<UiSide, W>> read_reply(std::span<const std::uint8_t> message,
                                            NativeLibWire& types, std::string_view function) {
  if (message.empty()) return std::unexpected(unsupported(0xff));
  const auto payload = message.subspan(1);
  wire::Reader reader(payload);
  UiSide side(types);
  switch (static_cast<abi::Action>(message[0])) {
    case abi::Action::Success: {
      auto value = wire::read<W>(reader, side);
      if (side.failure()) return std::unexpected(*side.failure());
      if (!value) return std::unexpected(decode_error(value.error()));
      if (auto end = reader.finish(); !end) return std::unexpected(decode_error(end.error()));
      return std::move(*value);
    }
    case abi::Action::Error: {
      if constexpr (!Fallible) return std::unexpected(generic_error(function, payload));
      auto text = reader.string();
      if (!text) return std::unexpected(decode_error(text.error()));
      return std::unexpected(BridgeError{BridgeError::Kind::NativeCall, std::move(*text), {}});
    }
    case abi::Action::NativeFailure: {
      auto text = reader.string();
      if (!text) return std::unexpected(decode_error(text.error()));
      return std::unexpected(BridgeError{BridgeError::Kind::NativeFailure, std::move(*text), {}});
    }
    default:
      return std::unexpected(unsupported(message[0]));
  }
}

// Writes the arguments into a native byte vector; counted handles go back when it fails.
template <class Fn, class... A>
BridgeResult<std::unique_ptr<NativeBuffer>> write_arguments(NativeLib::State& state,
                                                            const A&... arguments) {
  auto buffer = NativeBuffer::create(*state.binding);
  if (!buffer) return std::unexpected(buffer.error());
  UiSide side(state.wire);
  wire::Writer writer(**buffer);
  try {
    [&]<class... W>(std::tuple<W...>*) {
      (wire::write<W>(writer, arguments, side), ...);
    }(static_cast<typename Fn::arguments*>(nullptr));
  } catch (const std::exception& error) {
    side.undo();
    return std::unexpected(
        BridgeError{BridgeError::Kind::NativeFailure, std::string("Aborted: ") + error.what(), {}});
  }
  if (side.failure() || writer.failure()) {
    side.undo();
    if (side.failure()) return std::unexpected(*side.failure());
    return std::unexpected(BridgeError{BridgeError::Kind::Argument, *writer.failure(), {}});
  }
  return buffer;
}

// Sends the call; false and the error when it could not be.
template <class Fn, class... A>
BridgeResult<void> send(NativeLib::State& state, std::int64_t port, const A&... arguments) {
  auto dispatch = state.binding->function<abi::Dispatch>(abi::kDispatch);
  if (!dispatch) return std::unexpected(dispatch.error());
  auto buffer = write_arguments<Fn>(state, arguments...);
  if (!buffer) return std::unexpected(buffer.error());
  const auto capacity = static_cast<std::int32_t>((*buffer)->capacity());
  const auto length = static_cast<std::int32_t>((*buffer)->size());
  auto bytes = (*buffer)->hand_over();
  if (!bytes) return std::unexpected(bytes.error());
  (*dispatch)(Fn::id, port, *bytes, capacity, length);
  return {};
}

// The state calls need: the library loaded and not shut down.
inline BridgeResult<NativeLib::State*> usable(NativeLib& lib) {
  NativeLib::State* state = lib.state();
  if (!state) return std::unexpected(not_initialised());
  if (state->shut_down) return std::unexpected(shut_down());
  return state;
}

template <class Fn, class... A>
Async<Result<Fn>> call_async(NativeLib& lib, const A&... arguments) {
  static_assert(Fn::kind == Kind::Async);
  auto found = usable(lib);
  if (!found) return Async<Result<Fn>>::failed(found.error());
  NativeLib::State* state = *found;
  auto [async, completer] = Async<Result<Fn>>::make();
  auto port = std::make_shared<std::int64_t>(0);
  *port = PortHub::instance().open(*state->loop, [completer, port, types = &state->wire](
                                                     std::vector<std::uint8_t> message) {
    PortHub::instance().close(*port);
    completer.complete(read_reply<typename Fn::result, Fn::fallible>(message, *types, Fn::name));
  });
  if (auto sent = send<Fn>(*state, *port, arguments...); !sent) {
    PortHub::instance().close(*port);
    completer.complete(std::unexpected(sent.error()));
  }
  return async;
}

template <class Fn, class... A>
Stream<Result<Fn>> call_stream(NativeLib& lib, const A&... arguments) {
  static_assert(Fn::kind == Kind::Stream);
  auto found = usable(lib);
  if (!found) return Stream<Result<Fn>>::failed(found.error());
  NativeLib::State* state = *found;
  auto sink_port = std::make_shared<std::int64_t>(0);
  auto [stream, sink] =
      Stream<Result<Fn>>::make([sink_port] { PortHub::instance().close(*sink_port); });
  NativeLibWire* types = &state->wire;
  *sink_port =
      PortHub::instance().open(*state->loop, [sink, types](std::vector<std::uint8_t> message) {
        if (!message.empty() && message[0] == static_cast<std::uint8_t>(abi::Action::EndOfStream)) {
          sink.end();
          return;
        }
        auto item = read_reply<typename Fn::result, Fn::fallible>(message, *types, Fn::name);
        if (item) {
          sink.item(std::move(*item));
        } else {
          sink.error(std::move(item.error()));
        }
      });
  // The call's own reply is not waited for; only its failure reaches the stream.
  auto call_port = std::make_shared<std::int64_t>(0);
  *call_port = PortHub::instance().open(
      *state->loop, [sink, call_port, types](std::vector<std::uint8_t> message) {
        PortHub::instance().close(*call_port);
        auto reply = read_reply<wire::Unit, Fn::fallible>(message, *types, Fn::name);
        if (!reply) sink.error(std::move(reply.error()));
      });
  if (auto sent = send<Fn>(*state, *call_port, arguments..., wire::StreamSink{*sink_port}); !sent) {
    PortHub::instance().close(*call_port);
    sink.error(std::move(sent.error()));
  }
  return std::move(stream);
}

template <class Fn, class... A>
BridgeResult<Result<Fn>> call_sync(NativeLib& lib, const A&... arguments) {
  static_assert(Fn::kind == Kind::Sync);
  auto found = usable(lib);
  if (!found) return std::unexpected(found.error());
  NativeLib::State* state = *found;
  auto dispatch = state->binding->function<abi::DispatchSync>(abi::kDispatchSync);
  if (!dispatch) return std::unexpected(dispatch.error());
  auto release = state->binding->function<abi::ReleaseSyncResult>(abi::kReleaseSyncResult);
  if (!release) return std::unexpected(release.error());
  auto buffer = write_arguments<Fn>(*state, arguments...);
  if (!buffer) return std::unexpected(buffer.error());
  const auto capacity = static_cast<std::int32_t>((*buffer)->capacity());
  const auto length = static_cast<std::int32_t>((*buffer)->size());
  auto bytes = (*buffer)->hand_over();
  if (!bytes) return std::unexpected(bytes.error());
  const TarnXrSyncResult result = (*dispatch)(Fn::id, *bytes, capacity, length);
  // The record goes back to the library also when reading it fails.
  struct Release {
    abi::ReleaseSyncResult release;
    TarnXrSyncResult result;
    ~Release() { release(result); }
  } give_back{*release, result};
  if (result.length < 0 || (result.bytes == nullptr && result.length > 0)) {
    return std::unexpected(
        BridgeError{BridgeError::Kind::Argument,
                    "a synchronous result of length " + std::to_string(result.length),
                    {}});
  }
  return read_reply<typename Fn::result, Fn::fallible>(
      std::span<const std::uint8_t>(result.bytes, static_cast<std::size_t>(result.length)),
      state->wire, Fn::name);
}

}  // namespace tarn::native::executor
