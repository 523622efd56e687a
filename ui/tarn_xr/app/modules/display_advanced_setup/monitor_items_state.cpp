/*
 * Presents the engine's displays as rows for QML and carries edits back. Rows are not cached: each
 * read builds them from the device service, whose signals are forwarded as itemsChanged. An edit
 * comes in as a display id and often a list index; the id is looked up afresh, the changed copy is
 * stored in the service, and then the engine is told. An id that is no longer listed is ignored.
 */
#include "app/modules/display_advanced_setup/monitor_items_state.h"

#include <QPointer>

#include <algorithm>
#include <array>

#include "app/modules/display_selection/monitor_texts.h"
#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/progress_indicator.h"
#include "app/services/virtual_display_service.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

// The positions here are the indexes QML sees in resolutionIndex, the labels and setResolution, so
// a reorder changes all three together: r1080P is 2 and captured is 6.
constexpr std::array kResolutions = {native::Resolution::r480P,   native::Resolution::r720P,
                                     native::Resolution::r1080P,  native::Resolution::r1440P,
                                     native::Resolution::r2160P,  native::Resolution::r4320P,
                                     native::Resolution::captured};
constexpr std::array kFps = {native::Fps::f30, native::Fps::f60, native::Fps::f75, native::Fps::f90,
                             native::Fps::f120};

QString fps_text(native::Fps fps) {
  // There is no default case, so a compiler that warns on incomplete switches can point out a new
  // rate. The empty text after the switch covers values outside the enumerators.
  switch (fps) {
    case native::Fps::f30:
      return QStringLiteral("30");
    case native::Fps::f60:
      return QStringLiteral("60");
    case native::Fps::f75:
      return QStringLiteral("75");
    case native::Fps::f90:
      return QStringLiteral("90");
    case native::Fps::f120:
      return QStringLiteral("120");
  }
  return {};
}

QString resolution_text(native::Resolution resolution, const QString& captured) {
  return QString::fromStdString(native::string_value(resolution, captured.toStdString()));
}

// Gives N when the value is not in the list, such as 5 for a rate missing from kFps. That is one
// past the last label, and at() turns it down on the way back.
template <class T, std::size_t N>
int place_of(const std::array<T, N>& list, T value) {
  return static_cast<int>(std::find(list.begin(), list.end(), value) - list.begin());
}

template <class T, std::size_t N>
std::optional<T> at(const std::array<T, N>& list, int index) {
  // The sign is tested before the cast, since -1, a common index for "nothing selected", would
  // become a huge unsigned number.
  if (index < 0 || static_cast<std::size_t>(index) >= N) return std::nullopt;
  return list[static_cast<std::size_t>(index)];
}

}  // namespace

QString monitor_info_line(const native::RenderingWindow& window, const QString& captured) {
  const native::RenderingWindowProperties& properties = window.properties;
  // Width and height fill %1 and %2 first, then one call fills %3 to %5 together. Filling them in
  // a single pass keeps a percent sign in the `captured` text from being taken as a place marker.
  return QStringLiteral("%1x%2 @%3Hz ( Rendering: %4 @%5Hz ) \u270E")
      .arg(window.width)
      .arg(window.height)
      .arg(refresh_rate_text(window), resolution_text(properties.capture_resolution, captured),
           fps_text(properties.capture_fps));
}

MonitorItemsState::MonitorItemsState(QObject* parent) : QObject(parent) {}

void MonitorItemsState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return;
  Services services{
      common::service_for<OrvaleService>(engine), common::service_for<NativeBridgeService>(engine),
      common::service_for<VirtualDisplayService>(engine), common::service_for<common::Ui>(engine)};
  // The virtual display service is not required here; copyMonitor checks for it by itself.
  if (services.orvale && services.devices && services.ui) attach(services);
}

void MonitorItemsState::attach(const Services& services) {
  services_ = services;
  // Any of these signals can change the rows, so all three lead to the same itemsChanged.
  connect(services_.devices, &NativeBridgeService::monitorsChanged, this,
          &MonitorItemsState::itemsChanged);
  connect(services_.devices, &NativeBridgeService::pickedTargetsChanged, this,
          &MonitorItemsState::itemsChanged);
  connect(services_.devices, &NativeBridgeService::selectedDisplayChanged, this,
          &MonitorItemsState::itemsChanged);
  emit itemsChanged();
}

QVariantList MonitorItemsState::items() const {
  QVariantList list;
  if (!services_.devices) return list;
  for (const native::RenderingWindow& window : services_.devices->orvale_rendering_windows()) {
    list << QVariantMap{
        {"id", window.id},
        {"friendlyName", QString::fromStdString(window.friendly_name)},
        {"enabled", window.properties.enabled},
        {"resolutionIndex", place_of(kResolutions, window.properties.capture_resolution)},
        {"fpsIndex", place_of(kFps, window.properties.capture_fps)}};
  }
  return list;
}

QStringList MonitorItemsState::fpsLabels() const {
  QStringList labels;
  for (native::Fps fps : kFps)
    labels << fps_text(fps);
  return labels;
}

QStringList MonitorItemsState::resolutionLabels(const QString& captured) const {
  QStringList labels;
  for (native::Resolution resolution : kResolutions)
    labels << resolution_text(resolution, captured);
  return labels;
}

QString MonitorItemsState::infoLine(uint id, const QString& captured) const {
  const std::optional<native::RenderingWindow> window = shown(id);
  return window ? monitor_info_line(*window, captured) : QString();
}

// Returns a copy, so callers can go on using it while the service's list is being replaced. A
// result also proves that the device service is set, which is why update_property and
// removeMonitor use it without a check.
std::optional<native::RenderingWindow> MonitorItemsState::shown(uint id) const {
  if (!services_.devices) return std::nullopt;
  for (const native::RenderingWindow& window : services_.devices->orvale_rendering_windows()) {
    if (window.id == id) return window;
  }
  return std::nullopt;
}

void MonitorItemsState::setEnabled(uint id, bool enabled) {
  if (const auto window = shown(id)) update_property(*window, {.enabled = enabled});
}

void MonitorItemsState::setResolution(uint id, int index) {
  const auto window = shown(id);
  // Index 2 gives r1080P, while -1 or 7 gives nothing and the display stays as it is.
  const auto resolution = at(kResolutions, index);
  if (window && resolution) update_property(*window, {.capture_resolution = resolution});
}

void MonitorItemsState::setFps(uint id, int index) {
  const auto window = shown(id);
  const auto fps = at(kFps, index);
  if (window && fps) update_property(*window, {.capture_fps = fps});
}

// Applies the changes to a copy of the properties, then puts these into a copy of the window, so
// the list and the engine get the same value.
void MonitorItemsState::update_property(const native::RenderingWindow& window,
                                        const native::RenderingWindowProperties::Changes& changes) {
  const native::RenderingWindowProperties properties = window.properties.copy_with(changes);
  const native::RenderingWindow updated = window.copy_with({.properties = properties});
  services_.devices->updateRenderingWindow(updated);
  // Tests the state after the change, not which property changed. Moving an enabled display from
  // 60 to 90 sends Activate again with the new rate; the same edit on a disabled one sends
  // Deactivate.
  if (properties.enabled) {
    services_.orvale->sendMessageToOrvale(native::server_message::Activate{updated});
  } else {
    services_.orvale->sendMessageToOrvale(native::server_message::Deactivate{updated});
  }
}

void MonitorItemsState::copyMonitor(uint id) {
  const auto window = shown(id);
  if (!window || !services_.displays) return;
  log::info(QStringLiteral("Copying Monitor"));
  common::DialogPtr indicator = show_progress_or_log(*services_.ui);
  const std::string name =
      services_.displays->generateUniqueNameForVirtualDisplay(window->friendly_name);
  // The callback captures the Ui pointer and the indicator but not `this`, so it does not depend
  // on this object still existing when the display has been added.
  common::Ui* ui = services_.ui;
  services_.displays->addVirtualDisplay(
      window->to_virtual_display_config(name), true, true, [ui, indicator](auto added) {
        if (!added) {
          log::info(QStringLiteral("Error copying monitor: ") + added.error());
          ui->presentError(locale::text("arCopyMonitorError", {added.error()}));
        }
        // Reached on success and on failure alike, so the indicator does not stay open after an
        // error.
        close_progress(indicator);
      });
}

void MonitorItemsState::removeMonitor(uint id) {
  if (const auto window = shown(id)) services_.devices->removeRenderingWindow(*window);
}

}  // namespace tarn::app
