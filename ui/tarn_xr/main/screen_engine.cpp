#include "main/screen_engine.h"

#include <QLocale>
#include <QQuickStyle>

#include "app/data/capabilities.h"
#include "app/data/screens.h"
#include "app/services/file_service.h"
#include "app/services/language_switch.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "tarn_common/app_router.h"
#include "tarn_common/app_service.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/app_locales.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

void prepare_screen_engine(QQmlEngine& engine, const ScreenServices& services, QObject& owner) {
  using namespace common;
  // The style is chosen once, before the first engine loads the controls.
  if (QQuickStyle::name() != u"Material") QQuickStyle::setStyle(QStringLiteral("Material"));
  engine.addImportPath(QStringLiteral("qrc:/"));

  register_service_type<AppRouter>("Router");
  register_service_type<Ui>("UI");
  register_service_type<log::Log>("Log");
  register_service_type<locale::Localisation>("S");
  register_service_type<locale::AppLocales>("AppLocales");
  register_service_type<AppService>("AppService");
  register_service_type<FileService>("FileService");
  register_service_type<StorageService>("StorageService");
  register_service_type<Capabilities>("Capabilities");
  register_service_type<OrvaleService>("OrvaleService");
  register_service_type<LanguageSwitch>("LanguageSwitch");
  register_service_type<Screens>("Screens");
  expose_services(engine, {{"Router", services.router},
                           {"UI", services.ui},
                           {"Log", new log::Log(&owner)},
                           {"S", services.localisation},
                           {"AppLocales", new locale::AppLocales(&owner)},
                           {"AppService", services.app_service},
                           {"FileService", services.files},
                           {"StorageService", services.storage},
                           {"Capabilities", services.capabilities},
                           {"OrvaleService", services.orvale},
                           {"LanguageSwitch", services.language_switch},
                           {"Screens", services.screens}});

  locale::Localisation* localisation = services.localisation;
  engine.setUiLanguage(localisation->current_code());
  QObject::connect(localisation, &locale::Localisation::changed, &engine, [&engine, localisation] {
    QLocale::setDefault(QLocale(localisation->current_code()));
    engine.setUiLanguage(localisation->current_code());
    engine.retranslate();
  });
}

}  // namespace tarn::app
