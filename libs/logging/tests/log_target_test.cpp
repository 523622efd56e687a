/*
 * Checks named loggers against the real spdlog registry, with LogCapture standing in for the
 * default logger's sinks. The tests cover where records go, which logger object a name gives, and
 * how a level filter reaches loggers made before and after it. Registry and targets outlive each
 * test, so every test uses names of its own.
 */
#include "logging/log_target.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/cfg/helpers.h>
#include <spdlog/spdlog.h>

#include "logging_testing/log_capture.h"

namespace logging {
namespace {

using testing::LogCapture;
using testing::LogRecord;
using Level = spdlog::level::level_enum;

TEST(LogTarget, WritesThroughTheDefaultLoggersSinksOfTheMomentUnderItsOwnName) {
  spdlog::logger& log = log_target("logging_test::early");
  LogCapture capture;  // takes the default logger's sinks after the target was made
  log.info("one");
  log_target("logging_test::other").warn("two");
  EXPECT_EQ(capture.records(),
            (std::vector<LogRecord>{{"logging_test::early", Level::info, "one"},
                                    {"logging_test::other", Level::warn, "two"}}));
}

TEST(LogTarget, ANameGivesTheSameLoggerAndARegisteredNameGivesTheRegistrysLogger) {
  EXPECT_EQ(&log_target("logging_test::same"), &log_target("logging_test::same"));
  auto registered = std::make_shared<spdlog::logger>("logging_test::registered");
  spdlog::register_logger(registered);
  EXPECT_EQ(&log_target("logging_test::registered"), registered.get());
  // The registry forgets the name here, so the next lookup can only be answered from the targets
  // log_target() holds itself.
  spdlog::drop("logging_test::registered");
  EXPECT_EQ(&log_target("logging_test::registered"), registered.get());  // still held
}

TEST(LogTarget, LevelsOfAFilterApplyByName) {
  LogCapture capture;
  spdlog::logger& quiet = log_target("logging_test::quiet");
  // Must follow the capture, whose constructor sets all loggers to trace and would override these
  // levels. The bare "debug" applies to names not listed.
  spdlog::cfg::helpers::load_levels("debug,logging_test::quiet=warn,logging_test::later=off");
  spdlog::logger& later = log_target("logging_test::later");  // made after the filter
  quiet.info("dropped");
  quiet.warn("kept");
  later.error("dropped");
  log_target("logging_test::loud").debug("kept");
  EXPECT_EQ(capture.records(),
            (std::vector<LogRecord>{{"logging_test::quiet", Level::warn, "kept"},
                                    {"logging_test::loud", Level::debug, "kept"}}));
  // Replaces the whole filter, so its per-name levels do not reach loggers made by later tests.
  spdlog::cfg::helpers::load_levels("info");
}

}  // namespace
}  // namespace logging
