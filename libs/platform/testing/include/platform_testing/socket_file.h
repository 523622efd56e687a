#pragma once

// A socket's name in the file system, for tests of what stands where a file should be.

#include <filesystem>

namespace platform::testing {

// Binds a Unix socket to the path and closes it: the name stays until removed. Throws
// std::runtime_error when it cannot be made.
void make_socket_file(const std::filesystem::path& path);

}  // namespace platform::testing
