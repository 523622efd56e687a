// The Save checks of the server-mode dialogs and what a Save stores.

#include <gtest/gtest.h>

#include "app/modules/game_mode/gaming_mode_state.h"
#include "app/modules/game_mode/server_config_rules.h"
#include "engine_services_home.h"

namespace tarn::app {
namespace {

// Checks the typed fields of the server-mode dialogs in two layers. The table tests call the rule
// functions directly, where an empty optional means the input is accepted and a value is the key
// of the error text. The fixture test then saves through GamingModeState and reads the storage
// back, so that accepted input is seen converted and refused input leaves the stored record at its
// default.
TEST(ServerConfigRules, HostsAreCheckedAsTyped) {
  const std::vector<std::pair<const char*, std::optional<QString>>> cases = {
      {"127.0.0.1", std::nullopt},         {"192.168.1.20", std::nullopt},
      {"999.999.999.999", std::nullopt},   {"localhost", std::nullopt},
      {" 127.0.0.1", "commonInvalidHost"}, {"LOCALHOST", "commonInvalidHost"},
      {"my-pc", "commonInvalidHost"},      {"1.2.3", "commonInvalidHost"},
      {"1234.1.1.1", "commonInvalidHost"}, {"", "commonHostRequired"},
  };
  for (const auto& [typed, error] : cases)
    EXPECT_EQ(network_host_error(typed), error) << typed;
}

// Unlike hosts, ports may have spaces around them. Both ends are tested from either side (0 and 1,
// 65535 and 65536), and "4242.0" is refused despite its whole value.
TEST(ServerConfigRules, PortsAreWholeNumbersFromOneTo65535) {
  const std::vector<std::pair<const char*, std::optional<QString>>> cases = {
      {"1", std::nullopt},
      {"65535", std::nullopt},
      {" 4242 ", std::nullopt},
      {"0", "commonInvalidPort"},
      {"65536", "commonInvalidPort"},
      {"42a", "commonInvalidPort"},
      {"4242.0", "commonInvalidPort"},
      {"", "commonPortRequired"},
  };
  for (const auto& [typed, error] : cases)
    EXPECT_EQ(network_port_error(typed), error) << typed;
}

// The upper limit is inclusive and exponents are read, so "1e3" counts as 1000. Infinity is
// reported as not a number, not as too large.
TEST(ServerConfigRules, SensitivitiesAreAboveZeroAndAtMost10000) {
  const std::vector<std::pair<const char*, std::optional<QString>>> cases = {
      {"10000", std::nullopt},
      {"1e3", std::nullopt},
      {" 0.5 ", std::nullopt},
      {"0", "gameModeSensitivityGreaterThanZero"},
      {"-5", "gameModeSensitivityGreaterThanZero"},
      {"10000.5", "gameModeSensitivityMax"},
      {"fast", "gameModeSensitivityValidNumber"},
      {"inf", "gameModeSensitivityValidNumber"},
      {"", "gameModeSensitivityRequired"},
  };
  for (const auto& [typed, error] : cases)
    EXPECT_EQ(sensitivity_error(typed), error) << typed;
}

class GamingModeStateTest : public ::testing::Test, public EngineServicesHome {};

TEST_F(GamingModeStateTest, ASaveStoresTheTrimmedRecordAndAnInvalidOneNothing) {
  GamingModeState modes;
  modes.attach(storage, router);
  // Refused for the leading space in the host, though the port is valid.
  EXPECT_FALSE(modes.saveNetwork("opentrack", " 127.0.0.1", "4242"));
  EXPECT_TRUE(modes.saveNetwork("opentrack", "localhost", " 4243 "));
  EXPECT_EQ(storage.openTrackConfig(), (NetworkProtocolConfig{"localhost", 4243}));
  EXPECT_EQ(modes.openTrackEndpoint(), "localhost:4243");
  EXPECT_TRUE(modes.saveNetwork("webxr", "10.0.0.2", "8080"));
  EXPECT_EQ(modes.webSocketEndpoint(), "ws://10.0.0.2:8080");
  // Saving the other two protocols must not spill into this record.
  EXPECT_EQ(storage.steamVRConfig(), NetworkProtocolConfig{});
  EXPECT_FALSE(modes.saveMouse("10000.5", true));
  EXPECT_EQ(storage.mouseEventHandlerConfig(), MouseEventHandlerConfig{});
  EXPECT_TRUE(modes.saveMouse("1e3", true));
  EXPECT_EQ(storage.mouseEventHandlerConfig(), (MouseEventHandlerConfig{1000.0, true}));
  // The text keeps one decimal, so "1e3" comes back as "1000.0".
  EXPECT_EQ(modes.sensitivity(), "1000.0");
}

}  // namespace
}  // namespace tarn::app
