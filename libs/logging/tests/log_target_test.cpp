#include "logging/log_target.h"

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/cfg/helpers.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

namespace logging {
namespace {

// Puts a sink of its own in place of the default logger's while it lives.
class DefaultSinksText {
 public:
  DefaultSinksText() : sink_(std::make_shared<spdlog::sinks::ostream_sink_st>(text_)) {
    sink_->set_pattern("%n %l %v");
    saved_ = std::exchange(spdlog::default_logger_raw()->sinks(), {sink_});
  }
  ~DefaultSinksText() { spdlog::default_logger_raw()->sinks() = std::move(saved_); }
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::shared_ptr<spdlog::sinks::ostream_sink_st> sink_;
  std::vector<spdlog::sink_ptr> saved_;
};

TEST(LogTarget, WritesThroughTheDefaultLoggersSinksOfTheMomentUnderItsOwnName) {
  spdlog::logger& log = log_target("logging_test::early");
  DefaultSinksText output;  // installed after the target was made
  log.info("one");
  log_target("logging_test::other").warn("two");
  EXPECT_EQ(output.text(), "logging_test::early info one\nlogging_test::other warning two\n");
}

TEST(LogTarget, ANameGivesTheSameLoggerAndARegisteredNameGivesTheRegistrysLogger) {
  EXPECT_EQ(&log_target("logging_test::same"), &log_target("logging_test::same"));
  auto registered = std::make_shared<spdlog::logger>("logging_test::registered");
  spdlog::register_logger(registered);
  EXPECT_EQ(&log_target("logging_test::registered"), registered.get());
  spdlog::drop("logging_test::registered");
  EXPECT_EQ(&log_target("logging_test::registered"), registered.get());  // still held
}

TEST(LogTarget, LevelsOfAFilterApplyByName) {
  DefaultSinksText output;
  spdlog::logger& quiet = log_target("logging_test::quiet");
  spdlog::cfg::helpers::load_levels("debug,logging_test::quiet=warn,logging_test::later=off");
  spdlog::logger& later = log_target("logging_test::later");  // made after the filter
  quiet.info("dropped");
  quiet.warn("kept");
  later.error("dropped");
  log_target("logging_test::loud").debug("kept");
  EXPECT_EQ(output.text(), "logging_test::quiet warning kept\nlogging_test::loud debug kept\n");
  spdlog::cfg::helpers::load_levels("info");
}

}  // namespace
}  // namespace logging
