#pragma once

// A multi-producer, single-consumer channel between threads, bounded or not. Dropping every
// sender, or the receiver, disconnects it and wakes whoever waits on the other side.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <expected>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>

namespace ar_drivers {

enum class SendError { Disconnected };
enum class TrySendError { Full, Disconnected };
enum class RecvError { Timeout, Disconnected };
enum class TryRecvError { Empty, Disconnected };

namespace channel_detail {

template <class T>
struct State {
  explicit State(std::size_t capacity) : capacity(capacity) {}

  std::mutex mutex;
  std::condition_variable readable;
  std::condition_variable writable;
  std::deque<T> items;
  const std::size_t capacity;
  std::size_t senders = 1;
  bool receiver_alive = true;
};

}  // namespace channel_detail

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

  // Waits while a bounded channel is full; the value is dropped when the receiver is gone.
  std::expected<void, SendError> send(T value) {
    std::unique_lock lock(state_->mutex);
    state_->writable.wait(
        lock, [&] { return !state_->receiver_alive || state_->items.size() < state_->capacity; });
    if (!state_->receiver_alive) return std::unexpected(SendError::Disconnected);
    state_->items.push_back(std::move(value));
    state_->readable.notify_one();
    return {};
  }

  // Never waits: a full channel refuses the value.
  std::expected<void, TrySendError> try_send(T value) {
    std::lock_guard lock(state_->mutex);
    if (!state_->receiver_alive) return std::unexpected(TrySendError::Disconnected);
    if (state_->items.size() >= state_->capacity) return std::unexpected(TrySendError::Full);
    state_->items.push_back(std::move(value));
    state_->readable.notify_one();
    return {};
  }

 private:
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel(std::size_t);
  explicit Sender(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}

  std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
class Receiver {
 public:
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Receiver() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->receiver_alive = false;
    state_->items.clear();
    state_->writable.notify_all();
  }

  // Waits for a value; queued values are still given after the last sender is gone.
  std::expected<T, RecvError> recv() {
    std::unique_lock lock(state_->mutex);
    state_->readable.wait(lock, [&] { return ready(); });
    return take();
  }

  std::expected<T, RecvError> recv_timeout(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    if (!state_->readable.wait_for(lock, timeout, [&] { return ready(); })) {
      return std::unexpected(RecvError::Timeout);
    }
    return take();
  }

  std::expected<T, TryRecvError> try_recv() {
    std::lock_guard lock(state_->mutex);
    if (!state_->items.empty()) return take_front();
    if (state_->senders == 0) return std::unexpected(TryRecvError::Disconnected);
    return std::unexpected(TryRecvError::Empty);
  }

 private:
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel(std::size_t);
  explicit Receiver(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}

  bool ready() const { return !state_->items.empty() || state_->senders == 0; }
  std::expected<T, RecvError> take() {
    if (state_->items.empty()) return std::unexpected(RecvError::Disconnected);
    return take_front();
  }
  T take_front() {
    T value = std::move(state_->items.front());
    state_->items.pop_front();
    state_->writable.notify_one();
    return value;
  }

  std::shared_ptr<channel_detail::State<T>> state_;
};

// A channel that holds at most `capacity` values (at least one).
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::size_t capacity) {
  auto state = std::make_shared<channel_detail::State<T>>(capacity == 0 ? 1 : capacity);
  return {Sender<T>(state), Receiver<T>(state)};
}

template <class T>
std::pair<Sender<T>, Receiver<T>> make_unbounded_channel() {
  return make_channel<T>(std::numeric_limits<std::size_t>::max());
}

}  // namespace ar_drivers
