#pragma once

// A pool of reusable buffers: a producer acquires a buffer, fills it and hands it on (through a
// channel, say); when the last holder lets go, the buffer goes back to the pool instead of being
// freed, so a stream of same-sized frames allocates only while the pool fills. The pool keeps at
// most `keep` idle buffers; a buffer outliving its pool is simply freed.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace concurrency {

template <class T>
class BufferPool;

template <class T>
class Pooled {
 public:
  Pooled(Pooled&&) noexcept = default;
  Pooled& operator=(Pooled&& other) noexcept {
    if (this != &other) {
      release();
      buffer_ = std::move(other.buffer_);
      home_ = std::move(other.home_);
    }
    return *this;
  }
  ~Pooled() { release(); }

  T& operator*() const { return *buffer_; }
  T* operator->() const { return buffer_.get(); }
  T* get() const { return buffer_.get(); }

 private:
  friend class BufferPool<T>;
  struct Home {
    std::mutex mutex;
    std::vector<std::unique_ptr<T>> idle;
    std::size_t keep;
    std::size_t created = 0;
  };
  Pooled(std::unique_ptr<T> buffer, std::weak_ptr<Home> home)
      : buffer_(std::move(buffer)), home_(std::move(home)) {}

  void release() {
    if (!buffer_) return;
    if (std::shared_ptr<Home> home = home_.lock()) {
      std::lock_guard lock(home->mutex);
      if (home->idle.size() < home->keep) home->idle.push_back(std::move(buffer_));
    }
    buffer_.reset();
  }

  std::unique_ptr<T> buffer_;
  std::weak_ptr<Home> home_;
};

template <class T>
class BufferPool {
 public:
  using Make = std::function<std::unique_ptr<T>()>;

  explicit BufferPool(
      std::size_t keep, Make make = [] { return std::make_unique<T>(); })
      : home_(std::make_shared<Home>()), make_(std::move(make)) {
    home_->keep = keep;
  }

  // An idle buffer as it was left (the caller overwrites it), or a new one.
  Pooled<T> acquire() {
    std::unique_ptr<T> buffer;
    {
      std::lock_guard lock(home_->mutex);
      if (!home_->idle.empty()) {
        buffer = std::move(home_->idle.back());
        home_->idle.pop_back();
      } else {
        ++home_->created;
      }
    }
    if (!buffer) buffer = make_();
    return Pooled<T>(std::move(buffer), home_);
  }

  std::size_t idle() const {
    std::lock_guard lock(home_->mutex);
    return home_->idle.size();
  }
  // Buffers made so far (reuse does not count).
  std::size_t created() const {
    std::lock_guard lock(home_->mutex);
    return home_->created;
  }

 private:
  using Home = typename Pooled<T>::Home;
  std::shared_ptr<Home> home_;
  Make make_;
};

}  // namespace concurrency
