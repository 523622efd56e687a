#include "persistent_resources/log_targets.h"

#include <memory>
#include <string>

#include <spdlog/spdlog.h>

namespace persistent_resources {
namespace {

std::shared_ptr<spdlog::logger> named_logger(const std::string& name) {
  if (auto existing = spdlog::get(name)) return existing;
  auto logger = spdlog::default_logger()->clone(name);
  spdlog::initialize_logger(logger);
  return logger;
}

}  // namespace

spdlog::logger& persistent_log() {
  static const auto logger = named_logger("persistent_resources::persistent");
  return *logger;
}

spdlog::logger& format_log() {
  static const auto logger = named_logger("persistent_resources::format");
  return *logger;
}

}  // namespace persistent_resources
