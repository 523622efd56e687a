#include "main/screen_engine.h"

#include <QLocale>
#include <QQmlFileSelector>
#include <QQuickStyle>

#include <mutex>

#include "app/modules/game_mode/vrto3d_json_manager.h"
#include "app/services/usb_rules.h"
#include "main/screen_singletons.h"
#include "tarn_common/app_router.h"
#include "tarn_common/app_service.h"
#include "tarn_common/log.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/app_locales.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

// Chosen before the first engine loads the controls. The defaults reach what no page's theme
// reaches: popups in a window's overlay, the file dialogs. They are AppColors' background and
// primary. Set once: changing the environment while other threads read it is a race.
void choose_style() {
  static std::once_flag chosen;
  std::call_once(chosen, [] {
    if (QQuickStyle::name() != u"Material") QQuickStyle::setStyle(QStringLiteral("Material"));
    qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", "Dark");
    qputenv("QT_QUICK_CONTROLS_MATERIAL_ACCENT", "#D0BCFF");
    qputenv("QT_QUICK_CONTROLS_MATERIAL_PRIMARY", "#7C3AED");
    qputenv("QT_QUICK_CONTROLS_MATERIAL_BACKGROUND", "#141019");
  });
}

void prepare_screen_engine(QQmlEngine& engine, const ScreenServices& services, QObject& owner) {
  using namespace common;
  choose_style();
  // Qt's own dialogs have a form per style, picked by a file selector. A plain engine has none
  // and gets the light Basic form whatever the style.
  new QQmlFileSelector(&engine, &engine);
  engine.addImportPath(QStringLiteral("qrc:/"));

  std::vector<QObject*> exposed = {services.router,
                                   services.ui,
                                   new log::Log(&owner),
                                   services.localisation,
                                   new locale::AppLocales(&owner),
                                   services.app_service,
                                   services.files,
                                   services.storage,
                                   services.capabilities,
                                   services.orvale,
                                   services.devices,
                                   services.language_switch,
                                   services.screens};
  for (QObject* more : std::initializer_list<QObject*>{
           services.updates, services.feedback, services.links, services.analytics,
           services.usb_rules, services.hotkeys, services.vrto3d}) {
    if (more) exposed.push_back(more);
  }
  expose_services(engine, exposed);

  locale::Localisation* localisation = services.localisation;
  engine.setUiLanguage(localisation->currentCode());
  QObject::connect(localisation, &locale::Localisation::changed, &engine, [&engine, localisation] {
    QLocale::setDefault(QLocale(localisation->currentCode()));
    engine.setUiLanguage(localisation->currentCode());
    engine.retranslate();
  });
}

}  // namespace tarn::app
