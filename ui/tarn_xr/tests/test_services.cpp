/*
 * Builds a separate set of app services for each QML engine it is handed, registers them with that
 * engine and gives its QML a control object named `NativeFake`. That object works on the same
 * native fake, rules and file service the services were built with, so what a test sets there
 * reaches the screens. Accessibility checks can be held back in a queue and answered later by the
 * test.
 */
#include "test_services.h"

#include <QQmlContext>

#include <utility>

#include "app/data/capabilities.h"
#include "app/services/language_switch.h"
#include "main/screen_engine.h"
#include "screen_fixture.h"
#include "tarn_common/app_service.h"

namespace tarn::app {

void NativeFakeControl::holdChecks(bool hold) {
  native_.hold_accessibility = hold;
}

int NativeFakeControl::heldChecks() const {
  return static_cast<int>(native_.pending.size());
}

void NativeFakeControl::answerChecks(bool granted) {
  // The queue is emptied before any check completes, so a check queued by a completion waits for
  // the next call and does not alter the list being walked.
  const auto pending = std::exchange(native_.pending, {});
  for (const auto& check : pending)
    check.complete(granted);
}

void NativeFakeControl::setDriverAnswers(const QVariantList& answers) {
  native_.drivers.clear();
  for (const QVariant& answer : answers)
    native_.drivers.push_back(answer.toBool());
}

int NativeFakeControl::adminRuns() const {
  return static_cast<int>(native_.admin_runs.size());
}

void NativeFakeControl::installRules() {
  install_rules(rules_);
}

void NativeFakeControl::addInstaller() {
  add_installer(files_);
}

// Members are built in the order declared below, so `home` has pointed the per-user folders at the
// temporary one before any service exists, and it is destroyed last.
struct QuickTestSetup::Services {
  Services()
      : ui(router),
        files(ui, home.path("program")),
        storage(home.preferences_file().toStdString()),
        orvale(storage, files, ui, native),
        devices(storage, router, native),
        language_switch(storage, localisation),
        screens(router, storage),
        usb_rules(home.path("program"), home.path("rules.d")),
        fake(native, usb_rules, files) {
    register_screens(router);
    storage.init();
    (void)localisation.preheat(QString("en"));
    app_service.init();
    ship_rules(usb_rules);
  }

  TestHome home;
  common::AppRouter router;
  common::Ui ui;
  locale::Localisation localisation{[] { return QStringList{"en-US"}; }};
  common::AppService app_service;
  FileService files;
  StorageService storage;
  Capabilities capabilities;
  ScreenNative native;
  OrvaleService orvale;
  NativeBridgeService devices;
  LanguageSwitch language_switch;
  Screens screens;
  UsbRules usb_rules;
  NativeFakeControl fake;
};

QuickTestSetup::QuickTestSetup() = default;
QuickTestSetup::~QuickTestSetup() = default;

void QuickTestSetup::qmlEngineAvailable(QQmlEngine* engine) {
  // Growing the vector moves only the unique_ptrs, so the addresses given to earlier engines stay
  // valid until this object goes.
  auto& s = *services_.emplace_back(std::make_unique<Services>());
  prepare_screen_engine(*engine,
                        {&s.router, &s.ui, &s.localisation, &s.app_service, &s.files, &s.storage,
                         &s.capabilities, &s.orvale, &s.devices, &s.language_switch, &s.screens,
                         nullptr, nullptr, nullptr, nullptr, &s.usb_rules},
                        *engine);
  engine->rootContext()->setContextProperty(QStringLiteral("NativeFake"), &s.fake);
}

}  // namespace tarn::app
