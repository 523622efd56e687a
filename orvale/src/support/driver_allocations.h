#pragma once

// The Vulkan loader unloads a driver (lavapipe among them) while memory the driver allocated is
// still referenced only from the driver's own data, which the leak checker can no longer see.
// Under the address sanitizer, what this thread allocates inside the scope is not reported as
// a leak; elsewhere the scope does nothing.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace orvale::support {

#if defined(__SANITIZE_ADDRESS__)
using DriverAllocationScope = __lsan::ScopedDisabler;
#else
struct DriverAllocationScope {
  DriverAllocationScope() {}  // a scope, not an unused value
};
#endif

}  // namespace orvale::support
