#pragma once

// How one function of the table is called: its arguments read with the library's side of the
// codec, the injected faults applied, its handler run and its result written into the reply.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "brisel/outcome.h"
#include "brisel/reply.h"
#include "brisel/runtime.h"
#include "native_wire/functions.h"

namespace brisel::call {

namespace wire = tarn::native::wire;
using tarn::native::abi::Action;
using tarn::native::fn::Kind;

template <class Fn>
using Arguments = wire::held_all<BriselSide, typename Fn::arguments>;

// What the call itself answers: a stream's items go to its sink, its call answers nothing.
template <class Fn>
using ReplyWire = std::conditional_t<Fn::kind == Kind::Stream, wire::Unit, typename Fn::result>;
template <class Fn>
using Result = tarn::native::held_by<BriselSide, ReplyWire<Fn>>;

// Reads the arguments in order; the first failure ends it.
template <class Fn>
wire::Decoded<Arguments<Fn>> read_arguments(std::span<const std::uint8_t> bytes) {
  BriselSide side;
  return wire::decode_all<typename Fn::arguments>(bytes, side);
}

template <class Fn>
std::string unreadable(const wire::DecodeError& error) {
  return fmt::format("cannot read the arguments of {} ({}): {}", Fn::name, Fn::id, error.message);
}

// The reply message of a handler's outcome.
template <class Fn, class Handler>
Message run_handler(const Handler& handler, Arguments<Fn>& arguments) {
  try {
    Outcome<Result<Fn>> result = std::apply(handler, std::move(arguments));
    if (!result) return Message(Action::Error).with<std::string>(result.error());
    return Message(Action::Success).with<ReplyWire<Fn>>(*result);
  } catch (const std::exception& error) {
    return Message(Action::NativeFailure).with<std::string>(std::string(error.what()));
  }
}

// The fault's answer instead of the handler's, if it has one.
inline std::optional<Message> faulted(const Fault& fault) {
  if (fault.error) return Message(Action::Error).with<std::string>(*fault.error);
  if (fault.native_failure) {
    return Message(Action::NativeFailure).with<std::string>(*fault.native_failure);
  }
  if (fault.action) return Message(static_cast<Action>(*fault.action));
  return std::nullopt;
}

// The port of a stream call's sink; none for other calls.
template <class Fn>
std::optional<std::int64_t> sink_port(const Arguments<Fn>& arguments) {
  if constexpr (Fn::kind == Kind::Stream) {
    return std::get<std::tuple_size_v<Arguments<Fn>> - 1>(arguments).port;
  } else {
    return std::nullopt;
  }
}

// A stream's injected error or end, posted to its sink once the handler has it.
inline void fault_stream(const Fault& fault, std::int64_t sink) {
  if (fault.stream_error) post_error(sink, *fault.stream_error);
  if (fault.stream_end) post_end(sink);
}

using AsyncCall = std::function<void(std::int64_t port, std::span<const std::uint8_t>)>;
using SyncCall = std::function<Bytes(std::span<const std::uint8_t>)>;

template <class Fn, class Handler>
AsyncCall async_call(Handler handler) {
  return [handler](std::int64_t port, std::span<const std::uint8_t> bytes) {
    auto arguments = read_arguments<Fn>(bytes);
    if (!arguments) {
      post_native_failure(port, unreadable<Fn>(arguments.error()));
      return;
    }
    // std::function wants a copyable job: the arguments live in a shared box.
    auto box = std::make_shared<Arguments<Fn>>(std::move(*arguments));
    const bool queued = Runtime::instance().run([handler, port, box] {
      const Fault fault = Runtime::instance().fault_for(Fn::id);
      if (fault.delay.count() > 0 && !Runtime::instance().pause(fault.delay)) return;
      if (auto answer = faulted(fault)) {
        answer->post(port);
        return;
      }
      const auto sink = sink_port<Fn>(*box);
      run_handler<Fn>(handler, *box).post(port);
      if (sink) fault_stream(fault, *sink);
    });
    if (!queued) log().warn("{} ({}) dropped: the UI has ended", Fn::name, Fn::id);
  };
}

template <class Fn, class Handler>
SyncCall sync_call(Handler handler) {
  return [handler](std::span<const std::uint8_t> bytes) {
    auto arguments = read_arguments<Fn>(bytes);
    if (!arguments) {
      return Message(Action::NativeFailure)
          .with<std::string>(unreadable<Fn>(arguments.error()))
          .take();
    }
    if (auto answer = faulted(Runtime::instance().fault_for(Fn::id))) return answer->take();
    return run_handler<Fn>(handler, *arguments).take();
  };
}

}  // namespace brisel::call
