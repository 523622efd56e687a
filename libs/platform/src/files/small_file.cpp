/*
 * Reads a whole regular file into a string, up to a size limit given by the caller. The file is
 * opened first and then judged through its descriptor, so the checks and the reads concern the
 * same file even if the name is replaced meanwhile. The limit is tested against the reported size
 * and again after each chunk.
 */
#include "platform/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/unique_fd.h"

namespace platform {
namespace {

std::unexpected<SmallFileError> os_error(int error_number) {
  return std::unexpected(SmallFileError{SmallFileError::Kind::Os, error_number, 0});
}

std::unexpected<SmallFileError> not_a_regular_file() {
  return std::unexpected(SmallFileError{SmallFileError::Kind::NotARegularFile, 0, 0});
}

bool is_special(const struct stat& facts) {
  return !S_ISREG(facts.st_mode) && !S_ISDIR(facts.st_mode);
}

}  // namespace

std::expected<std::string, SmallFileError> read_small_file(const std::filesystem::path& file,
                                                           std::size_t largest) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which is_special
  // then turns down.
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat facts {};
  if (fd.get() < 0) {
    // A socket cannot be opened at all (ENXIO): say what is there instead.
    const int error_number = errno;
    if (::stat(file.c_str(), &facts) == 0 && is_special(facts)) return not_a_regular_file();
    return os_error(error_number);
  }
  if (::fstat(fd.get(), &facts) != 0) return os_error(errno);
  if (S_ISDIR(facts.st_mode)) return os_error(EISDIR);
  if (is_special(facts)) return not_a_regular_file();
  const auto too_large = [&](std::uint64_t size) {
    return std::unexpected(SmallFileError{SmallFileError::Kind::TooLarge, 0, size});
  };
  // Spares reading a file already known to be too big. Files under /proc may report size 0, so the
  // loop needs its own test.
  if (static_cast<std::uint64_t>(facts.st_size) > largest) return too_large(facts.st_size);

  std::string contents;
  std::vector<char> chunk(16 * 1024);
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      // A failure partway drops what was read; partial contents are not returned.
      return os_error(errno);
    }
    if (got == 0) return contents;
    contents.append(chunk.data(), static_cast<std::size_t>(got));
    // The file grew while it was read.
    if (contents.size() > largest) return too_large(contents.size());
  }
}

}  // namespace platform
