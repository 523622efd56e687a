#pragma once

// An ArBridge over test channels, with the test's ends of them: the events a test sends into the
// engine's next frame, the commands the engine sent to the bridge. `step` runs one frame after
// the events were sent and returns its standard output; a full channel (the last step left events
// in it) fails the send.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ar_bridge/ar_bridge.h"
#include "engine/engine.h"

namespace orvale::testing {

class ScriptedBridge {
 public:
  // Inserts the bridge into the app.
  explicit ScriptedBridge(engine::App& app) {
    auto [command_sender, command_receiver] =
        ar_drivers::make_channel<common_kvo::FusionCommand>(ar_bridge::kCommandCapacity);
    auto [event_sender, event_receiver] =
        ar_drivers::make_channel<common_kvo::FusionEvent>(ar_bridge::kEventCapacity);
    commands_.emplace(std::move(command_receiver));
    events_.emplace(std::move(event_sender));
    app.insert_resource(
        ar_bridge::ArBridge(std::move(command_sender), std::move(event_receiver), std::nullopt));
  }

  ar_drivers::Sender<common_kvo::FusionEvent>& events() { return *events_; }

  std::string step(engine::App& app, std::vector<common_kvo::FusionEvent> events) {
    for (auto& event : events)
      EXPECT_TRUE(events_->try_send(std::move(event)).has_value()) << "the channel is full";
    ::testing::internal::CaptureStdout();
    app.update();
    return ::testing::internal::GetCapturedStdout();
  }

  std::vector<common_kvo::FusionCommand> sent() {
    std::vector<common_kvo::FusionCommand> commands;
    while (auto command = commands_->try_recv())
      commands.push_back(std::move(*command));
    return commands;
  }

 private:
  std::optional<ar_drivers::Receiver<common_kvo::FusionCommand>> commands_;
  std::optional<ar_drivers::Sender<common_kvo::FusionEvent>> events_;
};

}  // namespace orvale::testing
