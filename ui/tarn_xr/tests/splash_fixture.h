#pragma once

// What the splash screen's tests stand on: the native calls of its checks answered as a test
// says (or held back), the services it uses, and a program folder with our USB rules.

#include <QDir>
#include <QFile>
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

class SplashNative : public FakeNativeLib {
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
  native::Async<native::Unit> runAsAdmin(const std::string& file, std::uint8_t,
                                         const std::string& folder) override {
    admin_runs.push_back(file + " in " + folder);
    if (admin_error)
      return native::Async<native::Unit>::failed(
          {native::BridgeError::Kind::NativeCall, *admin_error, {}});
    return native::Async<native::Unit>::ready(native::Unit{});
  }
};

struct SplashHome : EngineServicesHome {
  SplashHome() {
    register_screens(router);
    QDir().mkpath(home.path("program/lib/udev"));
    QDir().mkpath(home.path("rules.d"));
    QFile::copy(QStringLiteral(UDEV_RULES_FILE), usb_rules.ours());
  }
  void install_rules() { QFile::copy(usb_rules.ours(), usb_rules.target()); }
  void add_installer() {
    QDir().mkpath(files.virtualDisplayDriverFolder());
    QFile file(files.virtualDisplayDriverFolder() + "/installer.bat");
    file.open(QIODevice::WriteOnly);
  }
  SplashServices services(bool windows_arm = false) {
    return {&devices, &files, &ui, &screens, &usb_rules, windows_arm, 0};
  }
  // The texts of the bars shown so far.
  QStringList bar_texts() const {
    QStringList texts;
    for (const auto& bar : bars)
      texts << bar.at(2).toString();
    return texts;
  }

  SplashNative splash_native;
  NativeBridgeService devices{storage, router, splash_native};
  Screens screens{router, storage};
  UsbRules usb_rules{home.path("program"), home.path("rules.d")};
};

}  // namespace tarn::app
