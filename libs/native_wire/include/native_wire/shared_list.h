#pragma once

// The list held by a plain record: built once, never changed, shared by every copy of the
// record. Two lists are equal only when they are the same list, so a record received afresh
// always differs from the one before it, even with equal items.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace tarn::native {

template <class T>
class SharedList {
 public:
  using value_type = T;

  SharedList() : items_(std::make_shared<const std::vector<T>>()) {}
  SharedList(std::vector<T> items)  // NOLINT: a list is built from its items
      : items_(std::make_shared<const std::vector<T>>(std::move(items))) {}
  SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) {}

  const std::vector<T>& items() const { return *items_; }
  auto begin() const { return items_->begin(); }
  auto end() const { return items_->end(); }
  std::size_t size() const { return items_->size(); }
  bool empty() const { return items_->empty(); }
  const T& operator[](std::size_t index) const { return (*items_)[index]; }

  friend bool operator==(const SharedList& a, const SharedList& b) { return a.items_ == b.items_; }
  std::size_t identity() const { return std::hash<const void*>()(items_.get()); }

 private:
  std::shared_ptr<const std::vector<T>> items_;
};

}  // namespace tarn::native
