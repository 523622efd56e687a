#pragma once

// Global operator new and delete that count every allocation, for the benchmarks that report
// allocations per frame. Include in exactly one source file of a program.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The counting operators pair malloc with free; GCC takes the pairing for a mismatch once it
// inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace heap_counter {

inline std::atomic<long> allocation_count{0};

// Allocations made so far, by every thread.
inline long allocations() {
  return allocation_count.load(std::memory_order_relaxed);
}

inline void* counted(std::size_t size) noexcept {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
inline void* counted(std::size_t size, std::align_val_t alignment) noexcept {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  const auto align = static_cast<std::size_t>(alignment);
  return std::aligned_alloc(align, (std::max<std::size_t>(size, 1) + align - 1) / align * align);
}

}  // namespace heap_counter

void* operator new(std::size_t size) {
  if (void* block = heap_counter::counted(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return heap_counter::counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return heap_counter::counted(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* block = heap_counter::counted(size, alignment)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return operator new(size, alignment);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
