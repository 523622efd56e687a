#pragma once

// Warnings that would repeat every frame (a material the renderer cannot draw, a broken mesh)
// are logged once each.

#include <string>
#include <unordered_set>

namespace engine_window {

class OnceLog {
 public:
  // Logs at warning level unless the same text was logged before.
  void warn(std::string message);

 private:
  // Beyond this many distinct texts nothing more is kept (nor logged).
  static constexpr std::size_t kLimit = 256;
  std::unordered_set<std::string> seen_;
};

}  // namespace engine_window
