/*
 * Turns a link into a visit to the game-mode screen. `init` and `receive` both lead to `handle`,
 * which announces the link and, if its host names a service, calls `start_mode`. That stops when
 * an engine is active or the same service is already pending, and otherwise waits for
 * `get_selected_device`, which may answer at once or after several timed looks. Callbacks hold a
 * `QPointer`, since the service may be gone by then.
 */
#include "app/services/deep_link_service.h"

#include <QPointer>
#include <QTimer>

#include "app/services/deep_link.h"
#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/url_scheme.h"
#include "native_wire/text.h"
#include "tarn_common/app_router.h"
#include "tarn_common/log.h"
#include "tarn_common/service_locator.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

// Attempts count from 0 and the search ends when attempt 10 finds nothing, so there are at most
// ten waits.
constexpr int kDeviceLooks = 10;
constexpr int kBetweenLooksMs = 1000;

bool is_virtual(const native::ArDevice& device) {
  return std::holds_alternative<native::ar_device_type::Virtual>(device.device_type);
}

}  // namespace

DeepLinkService::DeepLinkService(QStringList start_arguments, QString program,
                                 const common::ServiceLocator& locator, common::AppRouter& router,
                                 common::Ui& ui, double wait_scale, QObject* parent)
    : QObject(parent),
      start_arguments_(std::move(start_arguments)),
      program_(std::move(program)),
      locator_(locator),
      router_(router),
      ui_(ui),
      wait_scale_(wait_scale) {}

void DeepLinkService::init() {
  if (auto link = deep_link_in(start_arguments_)) {
    log::debug(QStringLiteral("Initial deep link: ") + *link);
    // A zero-time timer runs once the event loop turns, after the first frame was asked for.
    QTimer::singleShot(0, this, [this, link = *link] { handle(link); });
  }
  // A failed registration is only logged; the starting link queued above is still handled.
  if (auto registered = register_url_scheme(program_); !registered) {
    log::debug(QStringLiteral("Error registering the URL scheme: ") + registered.error());
    return;
  }
  log::debug(QStringLiteral("URL scheme registered: tarnxr"));
}

void DeepLinkService::receive(const QStringList& arguments) {
  if (auto link = deep_link_in(arguments)) handle(*link);
}

void DeepLinkService::handle(const QString& link) {
  log::info(QStringLiteral("AppDeepLink: ") + link);
  emit linkReceived(link);
  if (auto service = game_mode_service_of(link)) start_mode(*service);
}

bool DeepLinkService::isArServerAlreadyActive() const {
  // A missing engine service counts as not active, so a link can go on without it.
  const OrvaleService* orvale = locator_.find<OrvaleService>();
  if (!orvale || (!orvale->isOrvaleConnected() && !orvale->isOrvaleConnecting())) return false;
  ui_.presentError(locale::text("commonAlreadyConnected"));
  return true;
}

void DeepLinkService::start_mode(const QString& service) {
  log::debug(service == u"steamvr" ? QStringLiteral("Starting SteamVR")
                                   : QStringLiteral("Starting WebXR"));
  if (isArServerAlreadyActive()) return;
  if (handling_.contains(service)) {
    log::debug(QStringLiteral("A link for %1 is already being handled").arg(service));
    return;
  }
  // Must be set before the search, whose callback can run before the call returns and removes the
  // entry again.
  handling_.insert(service);
  QPointer<DeepLinkService> self(this);
  get_selected_device([self, service](std::optional<native::ArDevice> device) {
    if (!self) return;
    // Comes before the early returns, so a search without a device does not block later links for
    // this service.
    self->handling_.remove(service);
    if (!device) return;
    if (!self->router_.has_context()) {
      log::error(QStringLiteral("No context found"));
      return;
    }
    auto* devices = self->locator_.find<NativeBridgeService>();
    // The route gets the service's stored selection rather than `device`; they agree because the
    // search stores any device it picks.
    self->router_.goNamed(QStringLiteral("game-mode"), devices->selectedDeviceValue(),
                          {{QStringLiteral("auto_start_service"), service}});
  });
}

void DeepLinkService::get_selected_device(std::function<void(std::optional<native::ArDevice>)> then,
                                          int attempt) {
  auto* devices = locator_.find<NativeBridgeService>();
  if (!devices) return then(std::nullopt);
  std::optional<native::ArDevice> device = devices->selected_device();
  // Virtual glasses count as no selection, so real ones in the list replace them.
  if (device && is_virtual(*device)) device.reset();
  if (!device) {
    for (const native::ArDevice& listed : devices->devices()) {
      if (is_virtual(listed)) continue;
      device = listed;
      devices->set_selected_device(device);
      break;
    }
  }
  if (device) {
    log::debug(QStringLiteral("Selected device: ") +
               QString::fromStdString(native::text_of(*device)));
    return then(device);
  }
  if (attempt >= kDeviceLooks) {
    ui_.presentError(locale::text("commonNoDeviceConnected"));
    return then(std::nullopt);
  }
  log::debug(QStringLiteral("Waiting for device to be available: %1").arg(attempt));
  QPointer<DeepLinkService> self(this);
  // The refreshed list is not taken from the callback; the next look reads it from the service.
  devices->refreshArDevices([self, then, attempt](auto) {
    if (!self) return;
    // With a scale of 0.01 the wait is 10 ms instead of 1000. Passing `self` as context drops the
    // timer if the service is destroyed.
    QTimer::singleShot(static_cast<int>(kBetweenLooksMs * self->wait_scale_), self,
                       [self, then, attempt] {
                         if (self) self->get_selected_device(then, attempt + 1);
                       });
  });
}

}  // namespace tarn::app
