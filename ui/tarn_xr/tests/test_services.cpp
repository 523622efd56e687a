#include "test_services.h"

#include "app/data/capabilities.h"
#include "app/data/screens.h"
#include "app/services/file_service.h"
#include "app/services/language_switch.h"
#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "main/screen_engine.h"
#include "native_bridge/native_lib.h"
#include "tarn_common/app_router.h"
#include "tarn_common/app_service.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"
#include "test_support.h"

namespace tarn::app {

struct QuickTestSetup::Services {
  Services()
      : ui(router),
        files(ui, home.path("program")),
        storage(home.preferences_file().toStdString()),
        orvale(storage, files, ui, native::NativeLib::instance().api()),
        devices(storage, router, native::NativeLib::instance().api()),
        language_switch(storage, localisation),
        screens(router, storage) {
    register_screens(router);
    storage.init();
    (void)localisation.preheat(QString("en"));
    app_service.init();
  }

  TestHome home;
  common::AppRouter router;
  common::Ui ui;
  locale::Localisation localisation{[] { return QStringList{"en-US"}; }};
  common::AppService app_service;
  FileService files;
  StorageService storage;
  Capabilities capabilities;
  OrvaleService orvale;
  NativeBridgeService devices;
  LanguageSwitch language_switch;
  Screens screens;
};

QuickTestSetup::QuickTestSetup() = default;
QuickTestSetup::~QuickTestSetup() = default;

void QuickTestSetup::qmlEngineAvailable(QQmlEngine* engine) {
  auto& s = *services_.emplace_back(std::make_unique<Services>());
  prepare_screen_engine(*engine,
                        {&s.router, &s.ui, &s.localisation, &s.app_service, &s.files, &s.storage,
                         &s.capabilities, &s.orvale, &s.devices, &s.language_switch, &s.screens},
                        *engine);
}

}  // namespace tarn::app
