#pragma once

// The process-wide flag the tracking bridge raises before it shuts a driver down; drivers that
// wait on outside threads read it.

#include <atomic>

namespace ar_drivers {

extern std::atomic<bool> driver_shutdown_flag;

inline void set_driver_shutdown() {
  driver_shutdown_flag.store(true, std::memory_order_seq_cst);
}
inline void clear_driver_shutdown() {
  driver_shutdown_flag.store(false, std::memory_order_seq_cst);
}
inline bool driver_shutdown_requested() {
  return driver_shutdown_flag.load(std::memory_order_seq_cst);
}

}  // namespace ar_drivers
