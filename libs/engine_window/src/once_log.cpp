/*
 * Logs each distinct message once, and nothing new after kLimit messages have been remembered.
 */
#include "engine_window/once_log.h"

#include "window_log.h"

namespace engine_window {

void OnceLog::warn(std::string message) {
  if (seen_.size() >= kLimit || seen_.contains(message)) return;
  window_log().warn("{}", message);
  seen_.insert(std::move(message));
}

}  // namespace engine_window
