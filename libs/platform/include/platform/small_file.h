#pragma once

// Reading a settings-sized file whole, safely: only a regular file is read, a FIFO or socket in
// its place never blocks the reader, and a file over the limit is not read into memory.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace platform {

struct SmallFileError {
  enum class Kind {
    Os,               // the system refused: `os_error` says why (ENOENT, EISDIR, EACCES, ...)
    NotARegularFile,  // a FIFO, a socket or a device
    TooLarge,         // more than the limit: `size` bytes at least
  };
  Kind kind = Kind::Os;
  int os_error = 0;
  std::uint64_t size = 0;
};

// The whole file, of at most `largest` bytes. A folder gives the OS error EISDIR.
std::expected<std::string, SmallFileError> read_small_file(const std::filesystem::path& file,
                                                           std::size_t largest);

}  // namespace platform
