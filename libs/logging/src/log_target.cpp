#include "logging/log_target.h"

#include <map>
#include <memory>
#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace logging {
namespace {

// Hands every record to the default logger's sinks, keeping the record's logger name.
class DefaultSinks final : public spdlog::sinks::base_sink<std::mutex> {
 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    for (const auto& sink : spdlog::default_logger_raw()->sinks()) {
      if (sink->should_log(msg.level)) sink->log(msg);
    }
  }
  void flush_() override {
    for (const auto& sink : spdlog::default_logger_raw()->sinks())
      sink->flush();
  }
};

}  // namespace

spdlog::logger& log_target(const std::string& name) {
  static std::mutex creation;
  // Owned here too, so that a logger the registry drops or replaces later stays usable.
  static std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> targets;
  std::lock_guard lock(creation);
  if (const auto found = targets.find(name); found != targets.end()) return *found->second;
  auto logger = spdlog::get(name);
  if (!logger) {
    logger = std::make_shared<spdlog::logger>(name, std::make_shared<DefaultSinks>());
    spdlog::initialize_logger(logger);
  }
  return *targets.emplace(name, std::move(logger)).first->second;
}

}  // namespace logging
