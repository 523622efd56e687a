#pragma once

// The glasses-settings reports to the UI host as GlassesSettingsChanged messages on the engine's
// queue of messages to it.

#include <utility>

#include "engine/engine.h"
#include "ipc_messages/client_message.h"
#include "persistent_resources/glasses_settings.h"

namespace orvale::data {

class GlassesSettingsReplies final : public persistent_resources::GlassesSettingsOutbox {
 public:
  explicit GlassesSettingsReplies(engine::MessageWriter<ipc_messages::ClientMessage>& replies)
      : replies_(&replies) {}
  void glasses_settings_changed(common_kvo::GlassesSettingsUpdate update) override {
    replies_->write(ipc_messages::client_message::GlassesSettingsChanged{std::move(update)});
  }

 private:
  engine::MessageWriter<ipc_messages::ClientMessage>* replies_;
};

}  // namespace orvale::data
