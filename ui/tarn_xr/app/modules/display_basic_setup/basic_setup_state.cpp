/*
 * Connects the basic set-up panel to the engine, device and storage services, and converts the
 * layout geometry into maps and lists QML can read. attach() must run before the panel can launch
 * anything: it takes the services, relays their signals as its own and reads the current
 * connecting state. User choices are held in the object and passed on to storage or the engine
 * when those services are there; without services the getters fall back to defaults. A layout
 * travels through QML as the plain integer of its enum value, so the methods that take one check
 * or clamp it before casting back.
 */
#include "app/modules/display_basic_setup/basic_setup_state.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

#include "app/models/display_fixed_setup.h"
#include "app/modules/display_basic_setup/display_preview.h"
#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

// Bounds the integers cast to DisplayFixedSetupType here, so it has to match the enum's values
// counted from 0. DisplayPreviews::box() clamps to 9, the last of them, and must change along with
// it.
constexpr int kLayoutCount = 10;
constexpr double kTileSpan = 156;

}  // namespace

int layout_columns(double available_width) {
  // A width of 400 gives 2.56, so 2 columns; 100 gives 0, raised to 1; 700 gives 4, cut to 3.
  return std::clamp(static_cast<int>(std::floor(available_width / kTileSpan)), 1, 3);
}

BasicSetupServices BasicSetupServices::of(QObject* item) {
  QQmlEngine* engine = qmlEngine(item);
  if (!engine) return {};
  return {common::service_for<OrvaleService>(engine),
          common::service_for<NativeBridgeService>(engine),
          common::service_for<StorageService>(engine), common::service_for<common::Ui>(engine)};
}

BasicSetupState::BasicSetupState(QObject* parent) : QObject(parent) {}

BasicSetupState::~BasicSetupState() {
  // The dialog is held through a shared controller, and dropping this handle is not the same as
  // closing it; without this call it could stay up with no page to follow the connection.
  if (dialog_) dialog_->close();
}

void BasicSetupState::componentComplete() {
  const BasicSetupServices services = BasicSetupServices::of(this);
  // All four services or none: with one missing, nothing is attached and launchLayout() does
  // nothing.
  if (services.complete()) attach(services);
}

void BasicSetupState::attach(const BasicSetupServices& services) {
  services_ = services;
  device_ = services_.devices->selected_device();
  connect(services_.orvale, &OrvaleService::isOrvaleConnectedChanged, this,
          &BasicSetupState::connectedChanged);
  connect(services_.orvale, &OrvaleService::isOrvaleConnectingChanged, this,
          &BasicSetupState::follow_connecting);
  connect(services_.devices, &NativeBridgeService::monitorsChanged, this,
          &BasicSetupState::monitorsChanged);
  connect(services_.devices, &NativeBridgeService::selectedDisplayChanged, this,
          &BasicSetupState::monitorsChanged);
  // QML may have read these properties while no service was set, so they are announced once by
  // hand.
  emit connectedChanged();
  emit monitorsChanged();
  emit basicModeOnlyChanged();
  // The connection may already be under way, in which case no change signal would come to open the
  // dialog.
  follow_connecting();
  if (!device_) return;
  QPointer self(this);
  services_.devices->native()
      .hasNativeUltrawideAnd3Dof(device_->product_id, device_->vendor_id)
      .then([self](native::BridgeResult<bool> supported) {
        // A failed query leaves support at false, the same as a device without the modes.
        if (!self || !supported) return;
        self->native_3dof_supported_ = *supported;
        emit self->native3DofSupportedChanged();
      });
}

bool BasicSetupState::connected() const {
  return services_.orvale && services_.orvale->isOrvaleConnected();
}

bool BasicSetupState::useNative3Dof() {
  // Storage is consulted on the first read alone; later reads return the held value, which
  // setUseNative3Dof() replaces.
  if (!use_native_3dof_) {
    use_native_3dof_ =
        services_.storage && device_ && services_.storage->getUseNative3Dof(device_->product_id);
  }
  return *use_native_3dof_;
}

void BasicSetupState::setUseNative3Dof(bool value) {
  use_native_3dof_ = value;
  emit useNative3DofChanged();
  // The preference is stored per product id, so without a device the choice lasts just as long as
  // this object.
  if (services_.storage && device_) services_.storage->setUseNative3Dof(device_->product_id, value);
}

bool BasicSetupState::basicModeOnly() const {
  return services_.storage && services_.storage->basicMode();
}

void BasicSetupState::setBasicModeOnly(bool value) {
  if (!services_.storage) return;
  services_.storage->setBasicMode(value);
  emit basicModeOnlyChanged();
}

bool BasicSetupState::isSingleMonitor() const {
  // With no device service there are no displays to count, so the answer is the same as for zero
  // or one enabled window.
  if (!services_.devices) return true;
  const auto windows = services_.devices->orvale_rendering_windows();
  return std::ranges::count_if(windows, [](const native::RenderingWindow& window) {
           return window.properties.enabled;
         }) < 2;
}

QVariantList BasicSetupState::layouts() const {
  QVariantList list;
  for (int type = 0; type < kLayoutCount; ++type) {
    const DisplayGrid grid = grid_of(static_cast<DisplayFixedSetupType>(type));
    // "type" is the number launchLayout(), tiles() and box() accept, so the list position and the
    // enum value must stay equal.
    list << QVariantMap{{"type", type}, {"rows", grid.rows}, {"columns", grid.columns}};
  }
  return list;
}

void BasicSetupState::setResolution(int width, int height) {
  // Rejected before the cast to unsigned, where -1 would become 4294967295; the earlier resolution
  // stays in force.
  if (width <= 0 || height <= 0) return;
  resolution_ = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

void BasicSetupState::launchLayout(int type) {
  if (!services_.complete() || type < 0 || type >= kLayoutCount) return;
  services_.orvale->startFixedSetupOrvale(static_cast<DisplayFixedSetupType>(type),
                                          resolution_.first, resolution_.second, useNative3Dof());
}

void BasicSetupState::setCurvature(double value) {
  // Kept and announced even when there is no engine service to send it to, so the control follows
  // the user's hand.
  curvature_ = value;
  emit curvatureChanged();
  if (services_.orvale)
    services_.orvale->sendMessageToOrvale(native::server_message::SetBasicModeCurvature{value});
}

void BasicSetupState::setGap(double value) {
  gap_ = value;
  emit gapChanged();
  if (services_.orvale)
    services_.orvale->sendMessageToOrvale(native::server_message::SetBasicModeGap{value});
}

void BasicSetupState::disconnectOrvale() {
  if (services_.orvale) services_.orvale->stopOrvaleProcessIfRunning(true, {}, true);
}

void BasicSetupState::follow_connecting() {
  if (!services_.complete()) return;
  if (services_.orvale->isOrvaleConnecting()) {
    // The held dialog doubles as the "already shown" mark, so a repeated connecting signal does
    // not stack a second one.
    if (dialog_) return;
    // The button's callback belongs to the dialog, which may outlive this object, hence the
    // guarded pointer rather than `this`.
    QPointer self(this);
    auto indicator = services_.ui->show_progress_indicator(
        {}, {{locale::text("actionDisconnect"), [self](common::DialogController&) {
                if (self) self->disconnectOrvale();
              }}});
    // dialog_ stays null here, so the next connecting signal tries again.
    if (!indicator) {
      log::error(QStringLiteral("The connecting dialog cannot be shown: ") + indicator.error());
      return;
    }
    dialog_ = *indicator;
    return;
  }
  if (dialog_) {
    dialog_->close();
    // Clearing the handle lets the next connection attempt open a new dialog.
    dialog_.reset();
  }
}

QVariantList DisplayPreviews::tiles(int type, double width, double height) {
  QVariantList list;
  // An unknown type draws nothing here, whereas box() clamps it, because a size has to be returned
  // in any case.
  if (type < 0 || type >= kLayoutCount) return list;
  for (const PreviewTile& tile :
       preview_tiles(static_cast<DisplayFixedSetupType>(type), width, height)) {
    list << QVariantMap{{"x", tile.x},
                        {"y", tile.y},
                        {"width", tile.width},
                        {"height", tile.height},
                        {"glow", tile.glow},
                        {"tilted", tile.tilt != PreviewTilt::none},
                        {"matrix", QVariant::fromValue(tilt_matrix(tile))}};
  }
  return list;
}

QVariantList DisplayPreviews::outline(double width, double height) {
  QVariantList list;
  for (const OutlineStep& step : ultrawide_outline(width, height)) {
    // Only "quad" steps make use of the control point; for the other two it is the default (0, 0).
    const char* kind = step.kind == OutlineStep::Kind::move   ? "move"
                       : step.kind == OutlineStep::Kind::line ? "line"
                                                              : "quad";
    list << QVariantMap{{"kind", kind},
                        {"controlX", step.control.x()},
                        {"controlY", step.control.y()},
                        {"x", step.to.x()},
                        {"y", step.to.y()}};
  }
  return list;
}

QSizeF DisplayPreviews::box(int type) {
  const PreviewBox box = preview_box(static_cast<DisplayFixedSetupType>(std::clamp(type, 0, 9)));
  return {box.width, box.height};
}

}  // namespace tarn::app
