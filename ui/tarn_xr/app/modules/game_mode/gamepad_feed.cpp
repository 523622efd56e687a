#include "app/modules/game_mode/gamepad_feed.h"

#include <algorithm>

#include "tarn_common/log.h"

namespace tarn::app {

std::shared_ptr<GamepadFeed> GamepadFeed::make(native::NativeLibApi& native, PadHandle pad) {
  return std::shared_ptr<GamepadFeed>(new GamepadFeed(native, std::move(pad)));
}

void GamepadFeed::connect(Connected done) {
  push(Connect{std::move(done)});
}

void GamepadFeed::update(const native::VigemXboxGamepadState& state) {
  if (queued_states_ == kQueuedStates) {
    const auto oldest = std::ranges::find_if(
        queue_, [](const Step& step) { return std::holds_alternative<Update>(step); });
    queue_.erase(oldest);
    --queued_states_;
    dropped_.note();
  }
  ++queued_states_;
  push(Update{state});
}

void GamepadFeed::disconnect(Done done) {
  push(Disconnect{std::move(done)});
}

void GamepadFeed::push(Step step) {
  queue_.push_back(std::move(step));
  if (!in_flight_) run_next();
}

void GamepadFeed::run_next() {
  if (queue_.empty()) return;
  Step step = std::move(queue_.front());
  queue_.pop_front();
  in_flight_ = true;
  if (std::holds_alternative<Update>(step)) --queued_states_;
  std::visit([this](auto& s) { run(std::move(s)); }, step);
}

void GamepadFeed::finished() {
  in_flight_ = false;
  run_next();
}

void GamepadFeed::run(Connect step) {
  native_.connectXbox360(pad_()).then(
      [self = shared_from_this(), done = std::move(step.done)](auto result) {
        if (done) {
          if (result) {
            done({});
          } else {
            done(std::unexpected(QString::fromStdString(result.error().text())));
          }
        }
        self->finished();
      });
}

void GamepadFeed::run(const Update& step) {
  native_.isConnected(pad_()).then([self = shared_from_this(), state = step.state](auto connected) {
    if (!connected || !*connected) {
      self->finished();
      return;
    }
    self->native_.updateGamepad(self->pad_(), state).then([self](auto result) {
      if (!result) {
        log::debug(QStringLiteral("UDP gamepad ViGEm update failed: ") +
                   QString::fromStdString(result.error().text()));
      }
      self->finished();
    });
  });
}

void GamepadFeed::run(Disconnect step) {
  native_.disconnect(pad_()).then(
      [self = shared_from_this(), done = std::move(step.done)](auto result) {
        if (!result) {
          log::debug(QStringLiteral("ViGEm disconnect after UDP stop: ") +
                     QString::fromStdString(result.error().text()));
        }
        if (done) done();
        self->finished();
      });
}

}  // namespace tarn::app
