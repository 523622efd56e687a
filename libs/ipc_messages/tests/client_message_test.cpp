/*
 * Checks the exact lines written for chosen messages, the round trip of random messages of every
 * variant, and equality. Monitors come from the shared record texts and random messages from the
 * message generator, so a new variant must be added there too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ipc_messages/client_message.h"
#include "message_generator.h"
#include "record_texts.h"

namespace {

using namespace ipc_messages;
namespace cm = ipc_messages::client_message;
using record_texts::example_monitor;
using record_texts::kExampleMonitor;

TEST(ClientMessageJson, WrittenLines) {
  // Its own JSON is taken from json::to_json below, so that row tests only how the state is
  // wrapped in the message.
  const common_kvo::GlassStatePersistent state{.name = "XREAL Air 2 Pro"};
  const std::pair<ClientMessage, std::string> cases[] = {
      {cm::Ping{}, R"("Ping")"},
      {cm::Connected{}, R"("Connected")"},
      {cm::BringAppToCurrentDisplay{}, R"("BringAppToCurrentDisplay")"},
      {cm::CalibrationComplete{}, R"("CalibrationComplete")"},
      {cm::AddDisplay{1920, 1080}, R"({"AddDisplay":[1920.0,1080.0]})"},
      {cm::AddDisplay{std::nanf(""), 1080}, R"({"AddDisplay":[null,1080.0]})"},
      {cm::RemoveDisplay{example_monitor()}, R"({"RemoveDisplay":)" + kExampleMonitor + "}"},
      {cm::CopyDisplay{example_monitor()}, R"({"CopyDisplay":)" + kExampleMonitor + "}"},
      {cm::GlassesFusionEvent{common_kvo::fusion_event::Calibrated{true}},
       R"({"GlassesFusionEvent":{"Calibrated":true}})"},
      {cm::GlassesSettingsChanged{{25.0f, state}},
       R"({"GlassesSettingsChanged":{"camera_fov":25.0,"glass_state":)" + json::to_json(state) +
           "}}"},
      {cm::GlassesSettingsChanged{{std::numeric_limits<float>::infinity(), std::nullopt}},
       R"({"GlassesSettingsChanged":{"camera_fov":null,"glass_state":null}})"},
  };
  for (const auto& [message, expected] : cases)
    EXPECT_EQ(json::to_json(message), expected);
}

TEST(ClientMessageJson, EveryVariantRoundTrips) {
  // The fixed seed makes a run repeatable. 300 draws over 13 variants give about 23 of each.
  record_generator::Generator gen(12);
  std::set<std::size_t> seen;
  for (int i = 0; i < 300; ++i) {
    const ClientMessage message = message_generator::client_message(gen);
    seen.insert(message.index());
    const std::string line = json::to_json(message);
    auto back = json::from_json<ClientMessage>(line);
    ASSERT_TRUE(back) << line << ": " << back.error().text();
    // Equality compares floats as numbers, so a generated NaN would fail here even if the line
    // were right.
    ASSERT_EQ(*back, message) << line;
  }
  // variant_size_v is defined for std::variant and not for a struct derived from it, hence the
  // base named through ClientMessage::variant.
  EXPECT_EQ(seen.size(), std::variant_size_v<ClientMessage::variant>);
}

TEST(ClientMessage, EqualityIsMemberByMember) {
  const ClientMessage add(cm::AddDisplay{1920, 1080});
  EXPECT_EQ(add, ClientMessage(cm::AddDisplay{1920, 1080}));
  EXPECT_NE(add, ClientMessage(cm::AddDisplay{1920, 1200}));
  const ClientMessage nan(cm::AddDisplay{std::nanf(""), 1080});
  // A message holding NaN differs even from itself, so equality can't serve to tell whether such a
  // message has changed.
  EXPECT_NE(nan, nan);
  EXPECT_NE(ClientMessage(cm::Ping{}), ClientMessage(cm::Pong{}));
  EXPECT_NE(ClientMessage(cm::RemoveDisplay{example_monitor()}),
            ClientMessage(cm::CopyDisplay{example_monitor()}));
}

}  // namespace
