/*
 * Provides named spdlog loggers that write through the default logger's sinks, creating each on
 * first request and reusing it from the registry.
 */
#include "ar_drivers/log_target.h"

#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace ar_drivers {
namespace {

// Hands every record to the default logger's sinks, keeping the record's logger name.
class DefaultSinks final : public spdlog::sinks::base_sink<std::mutex> {
 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // Looked up for every record, so a later change of the default logger also reaches existing
    // loggers.
    for (const auto& sink : spdlog::default_logger_raw()->sinks()) {
      // Calling a sink directly bypasses its level check, so it is made here.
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
  // Covers lookup and creation together; otherwise two threads could both register the same name,
  // which spdlog rejects.
  std::lock_guard lock(creation);
  if (auto existing = spdlog::get(name)) return *existing;
  auto logger = std::make_shared<spdlog::logger>(name, std::make_shared<DefaultSinks>());
  spdlog::initialize_logger(logger);
  return *logger;
}

}  // namespace ar_drivers
