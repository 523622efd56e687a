// OrvaleService: the UI link server (the native library's socket) and the engine's messages.

#include "app/services/orvale_service.h"

#include <QPointer>

#include "app/services/virtual_display_service.h"
#include "native_wire/text.h"
#include "tarn_common/log.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

// Both waits and limits here pass through wait_scale before use, so this is the length at a scale
// of 1.
constexpr std::chrono::milliseconds kBeforeServerStart{1000};
constexpr int kServerStartAttempts = 2;
constexpr double kLongestDisplaySide = 16384;

QString error_text(const native::BridgeError& error) {
  return QString::fromStdString(error.text());
}

// Inherits from the lambdas it is given and merges their call operators, so std::visit can pick
// one by the type of the message held.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace

// Does nothing when init got no socket service. The listener is attached before the server start
// is scheduled, so there is a receiver by the time clients can connect. Keeping the result in
// client_messages_ ties the listening to this service.
void OrvaleService::start_ipc_server() {
  if (!socket_) return;
  QPointer<OrvaleService> self(this);
  client_messages_ = native_.clientMessages(*socket_).listen(
      [self](const native::ClientMessage& message) {
        if (self) self->handle_client_message(message);
      },
      [](const native::BridgeError& error) {
        log::error(QStringLiteral("ArSocket: Error: ") + error_text(error));
      },
      [] { log::info(QStringLiteral("ArSocket: Done")); });
  after(kBeforeServerStart, [this] { start_server_attempt(1); });
}

// Success needs nothing more here: the connected state changes when a client's Connected message
// arrives, not when the server is up.
void OrvaleService::start_server_attempt(int attempt) {
  QPointer<OrvaleService> self(this);
  native_.startServer(*socket_).then([self, attempt](native::BridgeResult<native::Unit> started) {
    if (!self) return;
    if (started) {
      log::info(QStringLiteral("ArSocket: Server started"));
      return;
    }
    log::error(QStringLiteral("ArSocket: Error: ") + error_text(started.error()));
    // The retry follows at once, without a wait. With the limit at 2, a failure of attempt 1
    // starts attempt 2; when that fails, 2 < 2 is false and the user gets the dialog.
    if (attempt < kServerStartAttempts) return self->start_server_attempt(attempt + 1);
    self->ui_.presentErrorDialog(locale::text("arSocketStartFailed"));
  });
}

// Keeps connection changes apart from engine requests. Connected and Disconnected set state here
// and return unlogged; the rest is logged and passed on to handle_orvale_message.
void OrvaleService::handle_client_message(const native::ClientMessage& message) {
  namespace m = native::client_message;
  if (std::holds_alternative<m::Connected>(message)) {
    set_connecting(false);
    set_connected(true);
    return;
  }
  if (std::holds_alternative<m::Disconnected>(message)) {
    set_connected(false);
    set_connecting(false);
    // The settings describe the engine that was connected, so they must not outlive the
    // connection.
    set_remote_glasses_settings(std::nullopt);
    return;
  }
  log::info(QStringLiteral("ArSocket: ClientMessage: ") +
            QString::fromStdString(native::text_of(message)));
  handle_orvale_message(message);
}

void OrvaleService::handle_orvale_message(const native::ClientMessage& message) {
  namespace m = native::client_message;
  // A lambda naming the exact type beats the generic one at the end, so a message type without its
  // own lambda is dropped silently. The cast hands std::visit the variant base of ClientMessage.
  std::visit(
      Overloaded{
          [this](const m::CalibrationStarted&) { set_calibrating(true); },
          [this](const m::CalibrationComplete&) {
            set_calibrating(false);
            ui_.presentSuccess(locale::text("arCalibrationCompleted"));
          },
          [this](const m::GlassesSettingsChanged& changed) {
            set_remote_glasses_settings(changed.update);
          },
          [this](const m::GlassesFusionEvent& fusion) {
            // Listeners get the event before the stat report below changes any state.
            emit fusionEvents(FusionEventItem{fusion.event});
            if (const auto* stat =
                    std::get_if<native::fusion_event::VitureStatReport>(&fusion.event)) {
              log::debug(QStringLiteral("Viture report stat: ") +
                         (stat->flag ? QStringLiteral("true") : QStringLiteral("false")));
              // A true report switches the flag off and signals just on that change; repeats do
              // nothing. The flag also feeds the glasses config, so the next engine start is built
              // with the new value.
              if (stat->flag && viture_stat_enabled_) {
                viture_stat_enabled_ = false;
                emit vitureStatEnabledChanged();
              }
            }
          },
          [this](const m::BringAppToCurrentDisplay&) {
            log::debug(QStringLiteral("Moving app to current display"));
            emit bringAppToCurrentDisplayRequested();
          },
          [this](const m::AddDisplay& add) { add_display_for_engine(add); },
          [this](const m::CopyDisplay& copy) {
            // The virtual display service may be absent, and the display requests are then dropped
            // without a reply to the engine.
            if (!virtual_displays_) return;
            virtual_displays_->addVirtualDisplay(copy.window.to_virtual_display_config(
                virtual_displays_->generateUniqueNameForVirtualDisplay(copy.window.friendly_name)));
          },
          [this](const m::RemoveDisplay& remove) {
            if (virtual_displays_) virtual_displays_->removeVirtualDisplayByMonitor(remove.window);
          },
          [this](const m::RemoveAllDisplays&) {
            if (virtual_displays_) virtual_displays_->removeAll();
          },
          // The ping and pong need nothing.
          [](const auto&) {}},
      static_cast<const native::ClientMessage::variant&>(message));
}

// The engine sends sides as doubles, and converting one outside the range of an unsigned integer
// is undefined, so the check must come before the casts. 1920 x 1080 passes; 0.5, -1 and 20000 do
// not, and neither does NaN, as its comparisons are false. A fraction is cut off: 1919.9 becomes
// 1919.
void OrvaleService::add_display_for_engine(const native::client_message::AddDisplay& add) {
  // A side outside what a display can have is no size at all (and no unsigned number).
  auto fits = [](double side) { return side >= 1 && side <= kLongestDisplaySide; };
  if (!fits(add.width) || !fits(add.height)) {
    log::error(QStringLiteral("Refusing a display of %1 x %2").arg(add.width).arg(add.height));
    return;
  }
  if (!virtual_displays_) return;
  virtual_displays_->addVirtualDisplay(native::build_virtual_display_config(
      static_cast<std::uint32_t>(add.width), static_cast<std::uint32_t>(add.height),
      virtual_displays_->generateUniqueNameForVirtualDisplay("Virtual Desktop")));
}

// Calls done once whether the send worked or not, so the caller learns that the attempt is over
// but not how it went.
void OrvaleService::sendMessageToOrvale(const native::ServerMessage& message, Done done) {
  auto finish = [done] {
    if (done) done();
  };
  if (!socket_) {
    log::error(QStringLiteral("SendServerMessageError: the socket service is not there"));
    return finish();
  }
  QPointer<OrvaleService> self(this);
  native_.sendEvent(*socket_, message)
      .then([self, finish](native::BridgeResult<native::Unit> sent) {
        if (!sent) {
          // Without an engine a send is expected to fail: a plain line, not an error.
          const QString line =
              QStringLiteral("SendServerMessageError: ") + error_text(sent.error());
          // When the service is already gone its connection state can't be asked, so the failure
          // counts as an error.
          if (self && !self->isOrvaleConnected())
            log::info(line);
          else
            log::error(line);
        }
        // Runs even if the service was destroyed meanwhile, so a done callback must guard whatever
        // it captured.
        finish();
      });
}

}  // namespace tarn::app
