/*
 * Turns the kind of the selected device into the list of cards QML shows. A free function picks
 * the option numbers, and attach looks each one up in a constant table and copies it into a map.
 * The list is built once per attach, so a later change of device does not alter it until attach
 * runs again.
 */
#include "app/modules/dashboard/dashboard_state.h"

#include <QVariantMap>

#include <variant>

#include "app/data/capabilities.h"
#include "app/services/native_bridge_service.h"
#include "tarn_common/qml_services.h"

namespace tarn::app {

namespace {

struct Option {
  int number;
  const char* title;
  const char* subtitle;
  const char* screen;
  const char* setup;
};

// Each number must equal its position plus one, because attach reads kOptions[number - 1]: number
// 3 is the entry at index 2.
constexpr Option kOptions[] = {
    {1, "dashboardQuickStartTitle", "dashboardQuickStartSubtitle", "ArView", "basic"},
    {2, "dashboardCustomSetupTitle", "dashboardCustomSetupSubtitle", "ArView", "advanced"},
    {3, "dashboardWebxrTitle", "dashboardWebxrSubtitle", "WebXRView", ""},
    {4, "dashboardGameModeTitle", "dashboardGameModeSubtitle", "GamingModeView", ""},
    {5, "dashboardGlassesSettings", "dashboardGlassesOsdSettingsSubtitle", "GlassesOsdView", ""},
    {6, "dashboardEnvironmentTitle", "dashboardEnvironmentSubtitle", "ManageEnvironment", ""},
};

// False when there is no device, so a negated test needs its own check of `kind`.
template <class T>
bool is(const std::optional<native::ArDeviceType>& kind) {
  return kind && std::holds_alternative<T>(*kind);
}

}  // namespace

// With WebXR support, glasses get 1 to 6, a Remote device 1, 2, 3, 4, 6, and a Virtual one 1, 2,
// 3, 6. OpenXr or no device gives 1, 2, 6 whatever the support.
std::vector<int> dashboard_options(const std::optional<native::ArDeviceType>& kind,
                                   bool supports_webxr) {
  using namespace native::ar_device_type;
  const bool openxr = is<OpenXr>(kind);
  // Without the leading `kind` check, a missing device would count as glasses.
  const bool glasses = kind && !is<Virtual>(kind) && !openxr && !is<Remote>(kind);
  std::vector<int> numbers = {1, 2};
  if (kind && supports_webxr && !openxr) numbers.push_back(3);
  if (kind && !is<Virtual>(kind) && !openxr) numbers.push_back(4);
  if (glasses) numbers.push_back(5);
  numbers.push_back(6);
  return numbers;
}

DashboardState::DashboardState(QObject* parent) : QObject(parent) {}

void DashboardState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (auto* devices = engine ? common::service_for<NativeBridgeService>(engine) : nullptr)
    attach(*devices, Capabilities::supportsWebXR());
}

void DashboardState::attach(NativeBridgeService& devices, bool supports_webxr) {
  devices_ = &devices;
  std::optional<native::ArDeviceType> kind;
  if (devices.selected_device()) kind = devices.selected_device()->device_type;
  options_.clear();
  for (int number : dashboard_options(kind, supports_webxr)) {
    const Option& option = kOptions[number - 1];
    options_.append(QVariantMap{{"number", option.number},
                                {"title", QString::fromLatin1(option.title)},
                                {"subtitle", QString::fromLatin1(option.subtitle)},
                                {"screen", QString::fromLatin1(option.screen)},
                                {"setup", QString::fromLatin1(option.setup)}});
  }
  emit optionsChanged();
}

// Does nothing before attach or with no device selected. The name hides QObject::disconnect within
// this class.
void DashboardState::disconnect() {
  if (devices_ && devices_->selected_device())
    devices_->disconnectDevice(*devices_->selected_device());
}

}  // namespace tarn::app
