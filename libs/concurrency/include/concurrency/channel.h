#pragma once

// A multi-producer, single-consumer channel between threads, bounded or not. Senders may wait
// for room (`send`), be refused (`try_send`), or never wait and drop on a full channel by a
// policy chosen per call (`offer`: the new value or the oldest queued one), each drop counted.
// Dropping every sender, or closing or dropping the receiver, disconnects the channel and wakes
// whoever waits on the other side. A receiver that waits elsewhere (a frame loop on its window's
// events) is told of each queued value through `on_send`.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "concurrency/ring.h"

namespace concurrency {

enum class SendError { Disconnected };
enum class TrySendError { Full, Disconnected };
enum class RecvError { Timeout, Disconnected };
enum class TryRecvError { Empty, Disconnected };

// What `offer` gives up when the channel is full.
enum class WhenFull { drop_newest, drop_oldest };

// Values that `offer` dropped, by policy, since the channel was made.
struct DropCounts {
  std::uint64_t newest = 0;
  std::uint64_t oldest = 0;
  std::uint64_t total() const { return newest + oldest; }
  friend bool operator==(const DropCounts&, const DropCounts&) = default;
};

namespace detail {

template <class T>
struct ChannelState {
  explicit ChannelState(std::size_t capacity) : items(capacity) {}

  std::mutex mutex;
  std::condition_variable readable;
  std::condition_variable writable;
  Ring<T> items;
  DropCounts dropped;
  std::size_t senders = 1;
  bool receiver_alive = true;
  // Who waits on the condition variables: a wake-up is only sent when someone waits.
  bool receiver_waiting = false;
  std::size_t senders_waiting = 0;
  std::function<void()> on_send;
};

}  // namespace detail

template <class T>
class Receiver;

template <class T>
class Sender {
 public:
  Sender(const Sender& other) : state_(other.state_) {
    if (state_) {
      std::lock_guard lock(state_->mutex);
      ++state_->senders;
    }
  }
  Sender(Sender&&) noexcept = default;
  Sender& operator=(Sender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Sender() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    if (--state_->senders == 0) state_->readable.notify_all();
  }

  // Waits while the channel is full; the value is dropped when the receiver is gone.
  std::expected<void, SendError> send(T value) {
    std::unique_lock lock(state_->mutex);
    ++state_->senders_waiting;
    state_->writable.wait(lock, [&] { return !state_->receiver_alive || !state_->items.full(); });
    --state_->senders_waiting;
    if (!state_->receiver_alive) return std::unexpected(SendError::Disconnected);
    push(std::move(value));
    return {};
  }

  // Never waits: a full channel refuses the value (not counted as a drop).
  std::expected<void, TrySendError> try_send(T value) {
    std::lock_guard lock(state_->mutex);
    if (!state_->receiver_alive) return std::unexpected(TrySendError::Disconnected);
    if (state_->items.full()) return std::unexpected(TrySendError::Full);
    push(std::move(value));
    return {};
  }

  // Never waits: on a full channel drops the value or the oldest queued one, and counts it.
  std::expected<void, SendError> offer(T value, WhenFull policy) {
    std::lock_guard lock(state_->mutex);
    if (!state_->receiver_alive) return std::unexpected(SendError::Disconnected);
    if (state_->items.full()) {
      if (policy == WhenFull::drop_newest) {
        ++state_->dropped.newest;
        return {};
      }
      (void)state_->items.pop_front();
      ++state_->dropped.oldest;
    }
    push(std::move(value));
    return {};
  }

  bool is_disconnected() const {
    std::lock_guard lock(state_->mutex);
    return !state_->receiver_alive;
  }

 private:
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel(std::size_t);
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}

  void push(T value) {
    (void)state_->items.push_back(std::move(value));
    if (state_->receiver_waiting) state_->readable.notify_one();
    if (state_->on_send) state_->on_send();
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
 public:
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Receiver() { (void)close(); }

  // Waits for a value; queued values are still given after the last sender is gone.
  std::expected<T, RecvError> recv() {
    std::unique_lock lock(state_->mutex);
    state_->receiver_waiting = true;
    state_->readable.wait(lock, [&] { return ready(); });
    state_->receiver_waiting = false;
    return take();
  }

  std::expected<T, RecvError> recv_timeout(std::chrono::nanoseconds timeout) {
    std::unique_lock lock(state_->mutex);
    state_->receiver_waiting = true;
    const bool arrived = state_->readable.wait_for(lock, timeout, [&] { return ready(); });
    state_->receiver_waiting = false;
    if (!arrived) return std::unexpected(RecvError::Timeout);
    return take();
  }

  std::expected<T, TryRecvError> try_recv() {
    std::lock_guard lock(state_->mutex);
    if (!state_->items.empty()) return take_front();
    if (state_->senders == 0) return std::unexpected(TryRecvError::Disconnected);
    return std::unexpected(TryRecvError::Empty);
  }

  // Every send from now on fails with Disconnected; gives back what was still queued, in order.
  std::vector<T> close() {
    std::vector<T> queued;
    if (!state_) return queued;
    std::lock_guard lock(state_->mutex);
    state_->receiver_alive = false;
    queued.reserve(state_->items.size());
    while (!state_->items.empty())
      queued.push_back(state_->items.pop_front());
    state_->writable.notify_all();
    return queued;
  }

  // Called on the sender's thread, under the channel's lock, after each value is queued: quick,
  // and taking no lock held around this channel's calls. Empty: none.
  void on_send(std::function<void()> notify) {
    std::lock_guard lock(state_->mutex);
    state_->on_send = std::move(notify);
  }

  // How many values wait to be received.
  std::size_t queued() const {
    std::lock_guard lock(state_->mutex);
    return state_->items.size();
  }

  DropCounts dropped() const {
    std::lock_guard lock(state_->mutex);
    return state_->dropped;
  }

 private:
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel(std::size_t);
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}

  bool ready() const { return !state_->items.empty() || state_->senders == 0; }
  std::expected<T, RecvError> take() {
    if (state_->items.empty()) return std::unexpected(RecvError::Disconnected);
    return take_front();
  }
  T take_front() {
    T value = state_->items.pop_front();
    if (state_->senders_waiting > 0) state_->writable.notify_one();
    return value;
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

// A channel that holds at most `capacity` values (at least one).
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::size_t capacity) {
  auto state = std::make_shared<detail::ChannelState<T>>(capacity);
  return {Sender<T>(state), Receiver<T>(state)};
}

template <class T>
std::pair<Sender<T>, Receiver<T>> make_unbounded_channel() {
  return make_channel<T>(std::numeric_limits<std::size_t>::max());
}

}  // namespace concurrency
