#pragma once

// The threads of this process by name, as the system lists them (/proc/self/task).

#include <cstddef>
#include <set>
#include <string>

namespace concurrency::testing {

std::multiset<std::string> thread_names();
std::size_t threads_named(const std::string& name);

}  // namespace concurrency::testing
