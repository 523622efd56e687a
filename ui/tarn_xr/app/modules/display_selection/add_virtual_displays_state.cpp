/*
 * Collects the choices for one new virtual display and sends them as a single request. attach()
 * supplies the services and the generated name, choosePreset() makes the size and rates available,
 * and addDisplay() copies everything into a config before the asynchronous call. The derived
 * values are computed on reading from the preset and the orientation, so one shared changed()
 * signal covers them all.
 */
#include "app/modules/display_selection/add_virtual_displays_state.h"

#include <QPointer>

#include <algorithm>

#include "app/modules/display_selection/resolution_picker_state.h"
#include "app/services/progress_indicator.h"
#include "app/services/virtual_display_service.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

constexpr std::uint32_t kPreferredRate = 60;

}  // namespace

std::uint32_t starting_refresh_rate(const VirtualDisplayResolution& preset) {
  const auto& rates = preset.refresh_rates;
  // Rates of 75 and 120 start at 75; an empty list falls back to 60, which also keeps front() from
  // being called on it.
  if (rates.empty() || std::find(rates.begin(), rates.end(), kPreferredRate) != rates.end())
    return kPreferredRate;
  return rates.front();
}

AddVirtualDisplaysState::AddVirtualDisplaysState(QObject* parent) : QObject(parent) {}

void AddVirtualDisplaysState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return;
  Services services{common::service_for<VirtualDisplayService>(engine),
                    common::service_for<common::Ui>(engine)};
  if (services.displays && services.ui) attach(services);
}

void AddVirtualDisplaysState::attach(const Services& services) {
  services_ = services;
  name_ = QString::fromStdString(services_.displays->generateUniqueNameForVirtualDisplay(
      locale::text("virtualDisplayDefaultName").toStdString()));
  emit changed();
}

void AddVirtualDisplaysState::setPortrait(bool portrait) {
  // An unchanged value emits nothing, so a control bound both ways does not trigger itself again.
  if (portrait == portrait_) return;
  portrait_ = portrait;
  emit changed();
}

void AddVirtualDisplaysState::setRefreshRate(int rate) {
  // Zero and negative rates are dropped before the unsigned cast could turn them into huge ones.
  if (rate <= 0 || static_cast<std::uint32_t>(rate) == refresh_rate_) return;
  refresh_rate_ = static_cast<std::uint32_t>(rate);
  emit changed();
}

QVariantList AddVirtualDisplaysState::refreshRates() const {
  QVariantList rates;
  if (preset_) {
    for (std::uint32_t rate : preset_->refresh_rates)
      rates << static_cast<int>(rate);
  }
  return rates;
}

int AddVirtualDisplaysState::displayWidth() const {
  if (!preset_) return 0;
  // The preset itself is never swapped: 1920 x 1080 reads as 1080 x 1920 in portrait, and the
  // orientation carries over to the next preset chosen.
  return static_cast<int>(portrait_ ? preset_->height : preset_->width);
}

int AddVirtualDisplaysState::displayHeight() const {
  if (!preset_) return 0;
  return static_cast<int>(portrait_ ? preset_->width : preset_->height);
}

void AddVirtualDisplaysState::choosePreset(int index) {
  std::optional<VirtualDisplayResolution> preset = resolution_preset(index);
  // An index without a preset leaves the earlier choice and rate untouched.
  if (!preset) return;
  // Has to come before the move below, which empties the local preset's rate list.
  refresh_rate_ = starting_refresh_rate(*preset);
  preset_ = std::move(preset);
  emit changed();
}

void AddVirtualDisplaysState::addDisplay() {
  if (!preset_ || !services_.displays) return;
  native::VirtualDisplayConfig config;
  config.width = static_cast<std::uint32_t>(displayWidth());
  config.height = static_cast<std::uint32_t>(displayHeight());
  config.refresh_rate = refresh_rate_;
  config.name = name_.toStdString();
  common::DialogPtr indicator = show_progress_or_log(*services_.ui);
  QPointer self(this);
  // Copied out of the object so that a failure can still be shown when the page has been destroyed
  // meanwhile.
  common::Ui* ui = services_.ui;
  services_.displays->addVirtualDisplay(
      config, true, true, [self, ui, indicator, config](auto done) {
        // Closed first, on success and failure alike and without asking whether the page still
        // exists; otherwise the dialog could be left open.
        close_progress(indicator);
        if (!done) {
          ui->presentError(locale::text("virtualDisplayAddFailed", {done.error()}));
          return;
        }
        // Reports the captured config rather than the current fields, since the user may have
        // changed those while the request was running.
        if (self)
          emit self->added({{"width", config.width},
                            {"height", config.height},
                            {"refreshRate", config.refresh_rate},
                            {"name", QString::fromStdString(config.name)}});
      });
}

}  // namespace tarn::app
