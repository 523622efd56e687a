#include "main/screen_engine.h"

#include <QLocale>
#include <QQuickStyle>

#include "main/screen_singletons.h"

namespace tarn::app {

void prepare_screen_engine(QQmlEngine& engine, const ScreenServices& services, QObject& owner) {
  using namespace common;
  // The style is chosen once, before the first engine loads the controls.
  if (QQuickStyle::name() != u"Material") QQuickStyle::setStyle(QStringLiteral("Material"));
  engine.addImportPath(QStringLiteral("qrc:/"));

  expose_services(engine,
                  {services.router, services.ui, new log::Log(&owner), services.localisation,
                   new locale::AppLocales(&owner), services.app_service, services.files,
                   services.storage, services.capabilities, services.orvale, services.devices,
                   services.language_switch, services.screens});

  locale::Localisation* localisation = services.localisation;
  engine.setUiLanguage(localisation->currentCode());
  QObject::connect(localisation, &locale::Localisation::changed, &engine, [&engine, localisation] {
    QLocale::setDefault(QLocale(localisation->currentCode()));
    engine.setUiLanguage(localisation->currentCode());
    engine.retranslate();
  });
}

}  // namespace tarn::app
