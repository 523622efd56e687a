#pragma once

// What the screens' tests stand on: the native calls of the splash's checks and of the home
// screen's devices answered as a test says (or held back), the services the screens use, and a
// program folder with our USB rules.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <deque>
#include <optional>
#include <vector>

#include "app/data/screens.h"
#include "app/modules/splash/splash_state.h"
#include "app/services/native_bridge_service.h"
#include "app/services/usb_rules.h"
#include "engine_services_home.h"

namespace tarn::app {

class ScreenNative : public FakeNativeLib {
 public:
  bool accessibility = true;
  bool hold_accessibility = false;  // the check answers only through `pending`
  std::deque<bool> drivers{true};   // one answer a call; the last one stays
  bool test_signing = true;
  bool request_answer = true;
  std::optional<std::string> admin_error;
  int accessibility_calls = 0;
  int test_signing_calls = 0;
  std::vector<native::Async<bool>::Completer> pending;
  std::vector<std::string> admin_runs;  // "<file> in <folder>"
  // The virtual pad: the probe's answer; connects, queries and updates succeed.
  std::optional<std::string> driver_version = "uinput, Linux 6.1.0";
  std::string storage_folder;  // the engine's storage folder
  // The USB listing: the devices, or the error; held back while `hold_usb`.
  std::vector<native::UsbDevice> usb_devices;
  std::optional<std::string> usb_error;
  bool hold_usb = false;
  std::vector<native::Async<std::vector<native::UsbDevice>>::Completer> pending_usb;
  std::string usb_json = "[]";  // the report's text
  std::vector<std::vector<native::UsbDevice>> usb_reported;

  // The native ultrawide and 3DoF query: its answer (none: the call fails) and its arguments.
  std::optional<bool> native_3dof;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> native_3dof_asked;  // product, vendor
  native::Async<bool> hasNativeUltrawideAnd3Dof(std::uint16_t product_id,
                                                std::uint16_t vendor_id) override {
    native_3dof_asked.emplace_back(product_id, vendor_id);
    if (!native_3dof)
      return native::Async<bool>::failed({native::BridgeError::Kind::NativeCall, "refused", {}});
    return native::Async<bool>::ready(*native_3dof);
  }
  native::Async<bool> hasAccessibilityPermission() override {
    ++accessibility_calls;
    if (!hold_accessibility) return native::Async<bool>::ready(accessibility);
    auto [async, completer] = native::Async<bool>::make();
    pending.push_back(completer);
    return async;
  }
  native::Async<bool> checkDriverInstalled(const native::VirtualDisplayImpl&) override {
    const bool answer = drivers.front();
    if (drivers.size() > 1) drivers.pop_front();
    return native::Async<bool>::ready(answer);
  }
  native::Async<bool> isTestSigningEnabled() override {
    ++test_signing_calls;
    return native::Async<bool>::ready(test_signing);
  }
  native::Async<bool> requestAccessibilityPermission() override {
    return native::Async<bool>::ready(request_answer);
  }
  native::Async<native::ArDevice> openxrDevice() override {
    native::ArDevice device;
    device.id = "openxr";
    device.name = "OpenXR Device";
    device.device_type = native::ar_device_type::OpenXr{};
    return native::Async<native::ArDevice>::ready(device);
  }
  native::Async<native::ArDevice> remoteDevice(const std::string& address,
                                               const std::string& name) override {
    native::ArDevice device;
    device.id = "remote";
    device.name = name;
    device.device_type = native::ar_device_type::Remote{address};
    return native::Async<native::ArDevice>::ready(device);
  }
  native::Async<std::optional<std::string>> getDriverVersion(const std::string&) override {
    return native::Async<std::optional<std::string>>::ready(driver_version);
  }
  native::Async<native::Unit> connectXbox360(const native::VigemServiceImpl&) override {
    return native::Async<native::Unit>::ready(native::Unit{});
  }
  native::Async<native::Unit> disconnect(const native::VigemServiceImpl&) override {
    return native::Async<native::Unit>::ready(native::Unit{});
  }
  native::Async<std::string> baseStorageDirectory() override {
    return native::Async<std::string>::ready(storage_folder);
  }
  native::Async<std::vector<native::UsbDevice>> listUsbDevices(
      const native::GlassesServiceImpl&) override {
    using Listing = native::Async<std::vector<native::UsbDevice>>;
    if (hold_usb) {
      auto [async, completer] = Listing::make();
      pending_usb.push_back(completer);
      return async;
    }
    if (usb_error) return Listing::failed({native::BridgeError::Kind::NativeCall, *usb_error, {}});
    return Listing::ready(usb_devices);
  }
  native::Async<std::string> usbDevicesToJson(
      const std::vector<native::UsbDevice>& devices) override {
    usb_reported.push_back(devices);
    return native::Async<std::string>::ready(usb_json);
  }
  native::Async<native::Unit> runAsAdmin(const std::string& file, std::uint8_t,
                                         const std::string& folder) override {
    admin_runs.push_back(file + " in " + folder);
    if (admin_error)
      return native::Async<native::Unit>::failed(
          {native::BridgeError::Kind::NativeCall, *admin_error, {}});
    return native::Async<native::Unit>::ready(native::Unit{});
  }
};

// Our rules shipped in the program folder, the rules folder empty.
inline void ship_rules(const UsbRules& rules) {
  QDir().mkpath(QFileInfo(rules.ours()).path());
  QDir().mkpath(QFileInfo(rules.target()).path());
  QFile::copy(QStringLiteral(UDEV_RULES_FILE), rules.ours());
}
inline void install_rules(const UsbRules& rules) {
  QFile::copy(rules.ours(), rules.target());
}
// An (empty) "installer.bat" in the driver folder.
inline void add_installer(const FileService& files) {
  QDir().mkpath(files.virtualDisplayDriverFolder());
  QFile file(files.virtualDisplayDriverFolder() + "/installer.bat");
  file.open(QIODevice::WriteOnly);
}

struct ScreenHome : EngineServicesHome {
  ScreenHome() {
    register_screens(router);
    ship_rules(usb_rules);
  }
  void install_rules() { app::install_rules(usb_rules); }
  void add_installer() { app::add_installer(files); }
  SplashServices splash_services(bool windows_arm = false) {
    return {&devices, &files, &ui, &screens, &usb_rules, windows_arm, 0};
  }
  // Presses the button of the newest dialog that carries `label`.
  void press_dialog_button(const QString& label) {
    ASSERT_FALSE(dialogs.isEmpty());
    const QVariantList args = dialogs.back();
    const QStringList labels = args.at(1).toMap()["buttons"].toStringList();
    ASSERT_TRUE(labels.contains(label)) << labels.join(", ").toStdString();
    ui.dialogAction(args.at(0).toInt(), static_cast<int>(labels.indexOf(label)));
  }
  // The texts of the bars shown so far.
  QStringList bar_texts() const {
    QStringList texts;
    for (const auto& bar : bars)
      texts << bar.at(2).toString();
    return texts;
  }

  ScreenNative native_fake;
  NativeBridgeService devices{storage, router, native_fake};
  Screens screens{router, storage};
  UsbRules usb_rules{home.path("program"), home.path("rules.d")};
};

}  // namespace tarn::app
