/*
 * Leaves a socket file at the path by binding a Unix stream socket to it; the descriptor closes on
 * return, but the file stays because closing a bound socket does not unlink it.
 */
#include "platform_testing/socket_file.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "platform/os_error.h"
#include "platform/unique_fd.h"

namespace platform::testing {

void make_socket_file(const std::filesystem::path& path) {
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) throw std::runtime_error("socket: " + os_error_text(errno));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  // One byte stays free for the terminating zero: a 108-byte sun_path takes at most 107 bytes.
  if (name.size() >= sizeof(address.sun_path)) throw std::runtime_error("too long: " + name);
  name.copy(address.sun_path, sizeof(address.sun_path) - 1);
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    throw std::runtime_error("bind " + name + ": " + os_error_text(errno));
}

}  // namespace platform::testing
