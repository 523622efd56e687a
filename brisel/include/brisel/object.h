#pragma once

// The native objects the UI holds through handles: reference counted, freed with their last
// reference. Every live object is listed, so a pointer that comes back from the UI is accepted
// only when it names a live object of the expected type.

#include <atomic>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

namespace brisel {

// The object class of each opaque type of the bridge (specialised beside the class).
template <class Tag>
struct ObjectFor;

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // The opaque type's name on the bridge ("GlassesService").
  std::string_view type_name() const { return type_name_; }
  void retain() const { count_.fetch_add(1, std::memory_order_relaxed); }
  void release() const {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 protected:
  explicit Object(std::string_view type_name);
  virtual ~Object();

 private:
  std::string_view type_name_;
  mutable std::atomic<std::int64_t> count_{1};
};

// The live object at `address` whose type is `type_name`, or null.
const Object* find_live_object(std::uintptr_t address, std::string_view type_name);
std::size_t live_object_count();

// One counted reference to an object.
template <class T>
class Ref {
 public:
  Ref() = default;
  template <class... Args>
  static Ref make(Args&&... args) {
    return Ref(new T(std::forward<Args>(args)...));
  }
  // Takes over a reference someone else counted.
  static Ref adopt(const T* object) { return Ref(const_cast<T*>(object)); }

  Ref(const Ref& other) : object_(other.object_) {
    if (object_) object_->retain();
  }
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() {
    if (object_) object_->release();
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Gives the reference up to whoever receives the pointer.
  T* leak() { return std::exchange(object_, nullptr); }

 private:
  explicit Ref(T* object) : object_(object) {}
  T* object_ = nullptr;
};

}  // namespace brisel
