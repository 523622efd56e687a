#include "data/panic_report.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

namespace orvale {

namespace {

std::string thread_name() {
  char name[32] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || name[0] == '\0')
    return "unnamed";
  return name;
}

std::string reason() {
  std::exception_ptr current = std::current_exception();
  if (!current) return "std::terminate called";
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown exception";
  }
}

[[noreturn]] void report_panic() {
  // The main thread carries the program's name; it is reported as "main".
  std::string name = getpid() == gettid() ? std::string("main") : thread_name();
  std::string line = "thread '" + name + "' panicked: " + reason() + "\n";
  const char* data = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    ssize_t written = ::write(STDERR_FILENO, data, left);
    if (written <= 0) break;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  std::abort();
}

}  // namespace

void install_panic_report() {
  std::set_terminate(report_panic);
}

void panic(const std::string& message) {
  try {
    throw std::runtime_error(message);
  } catch (...) {
    std::terminate();  // with the exception current, so its text is the reason
  }
}

}  // namespace orvale
