#pragma once

// What the engine and device services' tests stand on: a temporary home, a mounted router so
// bars and dialogs are shown, English texts, the file and preference services, the native
// library's fake and an engine service with shortened waits.

#include <QSignalSpy>

#include "app/services/file_service.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "fake_native_lib.h"
#include "tarn_common/app_router.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"
#include "test_support.h"

namespace tarn::app {

struct EngineServicesHome {
  EngineServicesHome() : ui(router) {
    (void)localisation.preheat(QString("en"));
    router.mount();
    files.init();
    storage.init();
  }

  TestHome home;
  common::AppRouter router;
  common::Ui ui;
  locale::Localisation localisation{[] { return QStringList{"en-US"}; }};
  FileService files{ui, home.path("program")};
  StorageService storage{home.preferences_file().toStdString()};
  FakeNativeLib native;
  OrvaleServiceOptions options{0.01, [] { return true; }};
  QSignalSpy dialogs{&ui, &common::Ui::dialogRequested};
  QSignalSpy bars{&ui, &common::Ui::barRequested};
};

}  // namespace tarn::app
