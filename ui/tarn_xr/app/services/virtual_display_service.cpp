/*
 * Adds and removes virtual displays through asynchronous native calls, keeping the engine and the
 * device service's monitor list in step. Adding creates the display, polls the window listing
 * until it appears, then activates it and refreshes the monitors. Removing one display tells the
 * engine first and the driver after a pause, while removing all compares the monitor lists from
 * before and after. init() has to come first, since without a device service the driver handle is
 * an empty default. Continuations that use the service check a QPointer and stop without calling
 * back when it is gone.
 */
#include "app/services/virtual_display_service.h"

#include <QPointer>
#include <QTimer>

#include <memory>

#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/progress_indicator.h"
#include "native_wire/text.h"
#include "tarn_common/app_router.h"
#include "tarn_common/log.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

constexpr int kDisplayChecks = 5;
constexpr std::chrono::milliseconds kBetweenChecks{1000};
constexpr std::chrono::milliseconds kBeforeRemoval{1000};
constexpr std::chrono::milliseconds kBeforeRefresh{2000};

QString error_text(const native::BridgeError& error) {
  return QString::fromStdString(error.text());
}

}  // namespace

VirtualDisplayService::VirtualDisplayService(OrvaleService& orvale, common::Ui& ui,
                                             common::AppRouter& router,
                                             native::NativeLibApi& native, double wait_scale,
                                             QObject* parent)
    : QObject(parent),
      orvale_(orvale),
      ui_(ui),
      router_(router),
      native_(native),
      wait_scale_(wait_scale) {}

// The device service is kept as a plain pointer that is never cleared here, so it must outlive the
// calls that use it.
void VirtualDisplayService::init(NativeBridgeService& devices) {
  devices_ = &devices;
  devices.set_virtual_displays(this);
  orvale_.set_virtual_displays(this);
}

// Fetched at each use and not stored, because the device service makes the handle during its own
// init.
native::VirtualDisplayImpl VirtualDisplayService::driver() const {
  return devices_ ? devices_->virtual_display() : native::VirtualDisplayImpl{};
}

// With a scale of 0.01 a wait of 1000 ms becomes 10 ms. The timer has this object as its context,
// so `then` does not run once the service is destroyed.
void VirtualDisplayService::after(std::chrono::milliseconds wait, std::function<void()> then) {
  auto scaled = std::chrono::duration_cast<std::chrono::milliseconds>(wait * wait_scale_);
  QTimer::singleShot(scaled, this, std::move(then));
}

// With base "Screen", "Screen 1" in `taken` and a monitor called "Screen 2", the result is "Screen
// 3". `taken` covers names that are in use but not yet listed as monitors. Before init() it is the
// one thing checked.
std::string VirtualDisplayService::generateUniqueNameForVirtualDisplay(
    const std::string& base, const std::set<std::string>& taken) const {
  auto is_free = [&](const std::string& name) {
    if (taken.contains(name)) return false;
    if (!devices_) return true;
    const auto& monitors = devices_->monitors();
    return std::none_of(monitors.begin(), monitors.end(),
                        [&](const auto& monitor) { return monitor.friendly_name == name; });
  };
  for (int n = 1;; ++n) {
    std::string candidate = base + " " + std::to_string(n);
    if (is_free(candidate)) return candidate;
  }
}

void VirtualDisplayService::addVirtualDisplay(const native::VirtualDisplayConfig& config,
                                              bool notify_orvale, bool show_error, Added then) {
  // `then` may be empty, so the paths below answer through this wrapper and need no test of their
  // own.
  auto answer = [then](std::expected<std::optional<native::RenderingWindow>, QString> result) {
    if (then) then(std::move(result));
  };
  log::info(QStringLiteral("Adding Virtual Display..."));
  QPointer<VirtualDisplayService> self(this);
  native_.addVirtualDisplay(driver(), config)
      .then([self, notify_orvale, show_error, answer](auto id) {
        if (!self) return;
        // The result has two layers: the outer one fails with the driver's error, the inner one
        // may lack an id although the call succeeded. Both are answered as errors, and the display
        // is looked for just when there is a number.
        if (!id) return answer(std::unexpected(error_text(id.error())));
        log::info(QStringLiteral("Create Display: ") +
                  (*id ? QString::number(**id) : QStringLiteral("null")));
        if (!*id) return answer(std::unexpected(QStringLiteral("Failed to add virtual display")));
        log::info(QStringLiteral("Added %1").arg(**id));
        self->wait_for_display(**id, 1, [self, notify_orvale, show_error, answer](auto found) {
          if (!self) return;
          // Both tests are needed, as `found` is an expected that holds an optional.
          if (found && *found) {
            if (notify_orvale)
              self->orvale_.sendMessageToOrvale(native::server_message::Activate{**found});
            // The pages' lists of monitors show the new one at once.
            if (!self->devices_) return answer(found);
            // The caller is answered after the refresh, whatever its result, so that its callback
            // can already work with the updated monitor list.
            return self->devices_->refreshAvailableMonitors(
                [answer, found](auto) { answer(found); });
          }
          QString text = locale::text("virtualDisplayVerifyFailed");
          if (notify_orvale)
            self->orvale_.sendMessageToOrvale(
                native::server_message::ShowPopup{text.toStdString()});
          // A display that never appeared is answered with none, not as an error. When the warning
          // is shown, the answer waits for the warning's own callback.
          if (!show_error) return answer(std::nullopt);
          self->ui_.presentWarning(text, [answer] { answer(std::nullopt); });
        });
      });
}

// Looks for the id in up to five listings, with `check` counting from 1. A wait follows each miss,
// the last one too, so giving up takes about five seconds at scale 1 plus the time of the listing
// calls.
void VirtualDisplayService::wait_for_display(std::uint32_t id, int check, Added then) {
  log::info(QStringLiteral("Checking if display available"));
  QPointer<VirtualDisplayService> self(this);
  native_.getRenderingWindows().then([self, id, check, then](auto listed) {
    if (!self) return;
    // A failed listing counts as a miss and is tried again like one without the id.
    if (listed) {
      for (const native::RenderingWindow& window : *listed) {
        if (window.id == id) return then(window);
      }
    }
    self->after(kBetweenChecks, [self, id, check, then] {
      if (!self) return;
      if (check < kDisplayChecks) return self->wait_for_display(id, check + 1, then);
      then(std::nullopt);
    });
  });
}

void VirtualDisplayService::removeVirtualDisplayByMonitor(const native::RenderingWindow& window,
                                                          Done done) {
  log::info(QStringLiteral("Removing Monitor"));
  common::DialogPtr indicator = show_progress_or_log(ui_);
  QPointer<VirtualDisplayService> self(this);
  // Runs after success and failure alike, so the progress indicator closes and the caller goes on
  // in both cases.
  auto finish = [indicator, done] {
    close_progress(indicator);
    if (done) done();
  };
  // The engine is told to drop the monitor while it still exists. The driver removes it only after
  // the message's callback and a further pause; swapping the two would take the display away while
  // the engine may still be using it.
  orvale_.sendMessageToOrvale(native::server_message::Deactivate{window}, [self, window, finish] {
    if (!self) return;
    self->after(kBeforeRemoval, [self, window, finish] {
      if (!self) return;
      log::info(QStringLiteral("Remove Display: %1").arg(window.id));
      self->native_.removeVirtualDisplay(self->driver(), window.id)
          .then([self, window, finish](auto removed) {
            if (!self) return;
            if (removed) {
              log::info(QStringLiteral("Monitor %1 Removed").arg(window.id));
            } else {
              log::info(QStringLiteral("Error removing monitor: ") + error_text(removed.error()));
              QString text = locale::text("virtualDisplayRemoveFailed");
              self->orvale_.sendMessageToOrvale(
                  native::server_message::ShowPopup{text.toStdString()});
              self->ui_.presentError(text);
            }
            finish();
          });
    });
  });
}

void VirtualDisplayService::removeAll(Done done) {
  log::debug(QStringLiteral("Removing all virtual displays"));
  // A copy taken before the removal, because the later refresh changes the device service's list
  // and the Deactivate messages need the old windows.
  std::vector<native::RenderingWindow> kept =
      devices_ ? devices_->monitors() : std::vector<native::RenderingWindow>{};
  QPointer<VirtualDisplayService> self(this);
  native_.removeAllVirtualDisplays(driver()).then([self, kept, done](auto removed) {
    if (!self) return;
    // A failure is reported but does not end the flow: the comparison below still finds the
    // displays that did go.
    if (!removed) {
      log::info(QStringLiteral("Failed to remove all virtual displays: ") +
                error_text(removed.error()));
      QString text = locale::text("virtualDisplayRemoveAllFailed");
      self->orvale_.sendMessageToOrvale(native::server_message::ShowPopup{text.toStdString()});
      self->ui_.presentError(text);
    }
    // Takes each monitor that was listed before and is missing now as removed. With ids 1, 5 and 6
    // before and just 1 after, the engine gets Deactivate for 5 and 6.
    auto refreshed = [self, kept, done] {
      if (!self) return;
      const auto& listed = self->devices_->monitors();
      for (const native::RenderingWindow& monitor : kept) {
        if (std::any_of(listed.begin(), listed.end(),
                        [&](const auto& window) { return window.id == monitor.id; }))
          continue;
        log::info(QStringLiteral("Removed display: %1").arg(monitor.id));
        self->orvale_.sendMessageToOrvale(native::server_message::Deactivate{monitor});
      }
      if (done) done();
    };
    // Without a device service there is no monitor list to compare, so the engine gets no
    // Deactivate messages.
    if (!self->devices_) {
      if (done) done();
      return;
    }
    // The picked targets are cleared first, then the pause gives the system time to drop the
    // displays before they are listed again. A refresh too early could still show them, and they
    // would not be deactivated.
    self->devices_->removeAllPickedTargets([self, refreshed] {
      if (!self) return;
      self->after(kBeforeRefresh, [self, refreshed] {
        if (!self) return;
        self->devices_->refreshAvailableMonitors([refreshed](auto) { refreshed(); });
      });
    });
  });
}

void VirtualDisplayService::getVirtualDisplayIds(
    std::function<void(native::BridgeResult<std::vector<std::uint32_t>>)> then) {
  native_.getVirtualDisplayIds(driver()).then(std::move(then));
}

void VirtualDisplayService::startAddVirtualDisplayFlow() {
  router_.push(QStringLiteral("AddVirtualDisplays"));
}

}  // namespace tarn::app
