#pragma once

// The results of bridge calls as the UI's single loop sees them: an asynchronous result that
// completes once, and a stream of items that holds back what arrives before anyone listens and
// ends after an error or its end.

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "native_bridge/error.h"
#include "native_bridge/event_loop.h"

namespace tarn::native {

template <class T>
class Async {
  struct State {
    std::optional<BridgeResult<T>> result;
    std::function<void(BridgeResult<T>)> then;
  };

 public:
  // The side that completes the result, exactly once.
  class Completer {
   public:
    void complete(BridgeResult<T> result) const {
      if (!state_ || state_->result) return;
      if (state_->then) {
        auto then = std::move(state_->then);
        state_->then = nullptr;
        state_->result = result;
        then(std::move(result));
      } else {
        state_->result = std::move(result);
      }
    }

   private:
    friend class Async;
    explicit Completer(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  static std::pair<Async, Completer> make() {
    auto state = std::make_shared<State>();
    return {Async(state), Completer(state)};
  }
  static Async ready(BridgeResult<T> result) {
    auto [async, completer] = make();
    completer.complete(std::move(result));
    return async;
  }
  static Async failed(BridgeError error) { return ready(std::unexpected(std::move(error))); }

  // Runs `then` with the result when it arrives, or at once when it is there; one `then` only.
  void then(std::function<void(BridgeResult<T>)> then) const {
    if (state_->result) {
      then(*state_->result);
    } else {
      state_->then = std::move(then);
    }
  }
  bool done() const { return state_->result.has_value(); }
  // Only once done().
  const BridgeResult<T>& result() const { return *state_->result; }

 private:
  explicit Async(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

// Runs the loop until the result is there; a time-out is an error of its own.
template <class T>
BridgeResult<T> wait(const Async<T>& async, EventLoop& loop, std::chrono::milliseconds timeout) {
  if (!loop.run_until([&] { return async.done(); }, timeout)) {
    return std::unexpected(
        BridgeError{BridgeError::Kind::State, "the native library did not answer in time", {}});
  }
  return async.result();
}

// Stops a stream's delivery when cancelled or destroyed.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    cancel();
    cancel_ = std::exchange(other.cancel_, nullptr);
    return *this;
  }
  ~Subscription() { cancel(); }
  void cancel() {
    if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
  }

 private:
  std::function<void()> cancel_;
};

template <class T>
class Stream {
  struct End {};
  using Event = std::variant<T, BridgeError, End>;
  struct State {
    std::deque<Event> held;
    std::function<void(const T&)> on_item;
    std::function<void(const BridgeError&)> on_error;
    std::function<void()> on_done;
    bool listening = false;
    bool ended = false;           // no more events are taken
    bool cancelled = false;       // no more events are delivered
    std::function<void()> close;  // lets go of the source

    void finish() {
      ended = true;
      if (auto release = std::exchange(close, nullptr)) release();
    }
    void deliver(const Event& event) {
      if (cancelled) return;
      if (!listening) {
        held.push_back(event);
        return;
      }
      // Copies: a listener may cancel, and so drop its callbacks, while one runs.
      if (const T* item = std::get_if<T>(&event)) {
        if (auto callback = on_item) callback(*item);
      } else if (const BridgeError* error = std::get_if<BridgeError>(&event)) {
        if (auto callback = on_error) callback(*error);
      } else if (auto callback = on_done) {
        callback();
      }
    }
  };

 public:
  // The side that feeds the stream.
  class Sink {
   public:
    void item(T value) const {
      if (!state_->ended) state_->deliver(Event(std::move(value)));
    }
    // Delivers the error, then ends the stream.
    void error(BridgeError error) const {
      if (state_->ended) return;
      state_->finish();
      state_->deliver(Event(std::move(error)));
      state_->deliver(Event(End{}));
    }
    void end() const {
      if (state_->ended) return;
      state_->finish();
      state_->deliver(Event(End{}));
    }
    bool ended() const { return state_->ended; }

   private:
    friend class Stream;
    explicit Sink(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  // `close` runs once when the stream ends or its listener cancels.
  static std::pair<Stream, Sink> make(std::function<void()> close = {}) {
    auto state = std::make_shared<State>();
    state->close = std::move(close);
    return {Stream(state), Sink(state)};
  }
  static Stream failed(BridgeError error) {
    auto [stream, sink] = make();
    sink.error(std::move(error));
    return std::move(stream);
  }

  Stream(Stream&& other) noexcept = default;
  Stream& operator=(Stream&&) = delete;
  // A stream nobody listened to lets go of its source.
  ~Stream() {
    if (state_ && !state_->listening) cancel(*state_);
  }

  // Delivers what was held back, then every event as it comes, until the subscription ends.
  Subscription listen(std::function<void(const T&)> on_item,
                      std::function<void(const BridgeError&)> on_error = {},
                      std::function<void()> on_done = {}) && {
    auto state = std::move(state_);
    state->on_item = std::move(on_item);
    state->on_error = std::move(on_error);
    state->on_done = std::move(on_done);
    state->listening = true;
    auto held = std::move(state->held);
    for (const Event& event : held)
      state->deliver(event);
    return Subscription([state] { cancel(*state); });
  }

 private:
  explicit Stream(std::shared_ptr<State> state) : state_(std::move(state)) {}
  static void cancel(State& state) {
    state.cancelled = true;
    state.held.clear();
    state.on_item = nullptr;
    state.on_error = nullptr;
    state.on_done = nullptr;
    state.finish();
  }
  std::shared_ptr<State> state_;
};

}  // namespace tarn::native
