// Which log filters the server mode takes from the environment.

#include <gtest/gtest.h>

#include "ar_server/server_logging.h"

namespace orvale::ar_server {
namespace {

// Checks which filter texts are accepted: a level alone or target=level, joined by commas, with
// spaces around the parts allowed.
TEST(ServerLogging, FiltersInTheLoggingLibrarysForm) {
  for (const char* valid : {"debug", "INFO", "warn,ar_bridge::native=trace", "off",
                            " error , orvale::ar_server = debug", kDefaultLogFilter.data()}) {
    EXPECT_TRUE(is_valid_log_filter(valid)) << valid;
  }
  for (const char* invalid :
       {"", " ", "loud", "debug,", "=info", "info,engine=", "a=b=c", "debug;info"}) {
    // An empty part spoils the whole text: "debug," fails although its first part is valid.
    EXPECT_FALSE(is_valid_log_filter(invalid)) << invalid;
  }
  EXPECT_FALSE(is_valid_log_filter(std::string(513, 'a')));
}

}  // namespace
}  // namespace orvale::ar_server
