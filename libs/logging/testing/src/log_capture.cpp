/*
 * Swaps a collecting sink into the default logger for the lifetime of a LogCapture and lowers the
 * level to trace so that nothing is filtered out. The destructor puts the earlier sinks and level
 * back. Records arrive through the sink and are read through the capture's methods, both under the
 * sink's mutex.
 */
#include "logging_testing/log_capture.h"

#include <utility>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace logging::testing {

std::ostream& operator<<(std::ostream& out, const LogRecord& record) {
  return out << record.target << " " << spdlog::level::to_string_view(record.level).data() << " "
             << record.text;
}

class LogCapture::Sink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<LogRecord> records() {
    // base_sink already holds this mutex when it calls sink_it_(), which therefore must not lock
    // it again.
    std::lock_guard lock(mutex_);
    return records_;
  }
  std::vector<LogRecord> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(records_, {});
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // Copies name and payload, since the message only views memory that need not outlive the call.
    records_.push_back({std::string(msg.logger_name.begin(), msg.logger_name.end()), msg.level,
                        std::string(msg.payload.begin(), msg.payload.end())});
  }
  void flush_() override {}

 private:
  std::vector<LogRecord> records_;
};

LogCapture::LogCapture()
    : sink_(std::make_shared<Sink>()),
      previous_sinks_(std::exchange(spdlog::default_logger_raw()->sinks(), {sink_})),
      previous_level_(spdlog::get_level()) {
  // Sets the level of every registered logger, not just the default one.
  spdlog::set_level(spdlog::level::trace);
}

LogCapture::~LogCapture() {
  spdlog::default_logger_raw()->sinks() = std::move(previous_sinks_);
  spdlog::set_level(previous_level_);
}

std::vector<LogRecord> LogCapture::records() const {
  return sink_->records();
}

std::vector<LogRecord> LogCapture::take() {
  return sink_->take();
}

std::vector<std::string> LogCapture::texts(const std::string& target) const {
  std::vector<std::string> texts;
  for (const LogRecord& record : records()) {
    if (record.target == target) texts.push_back(record.text);
  }
  return texts;
}

}  // namespace logging::testing
