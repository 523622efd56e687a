/*
 * Answers the channel's one method from uname and gives nullopt for other names.
 */
#include "quorra/quorra.h"

#include <sys/utsname.h>

namespace quorra {

std::string platform_version() {
  std::string version = "Linux ";
  struct utsname system {};
  // If uname fails, the answer is just "Linux ".
  if (uname(&system) == 0) version += system.release;
  return version;
}

std::optional<std::string> handle_method_call(std::string_view method) {
  if (method == "getPlatformVersion") return platform_version();
  return std::nullopt;
}

}  // namespace quorra
