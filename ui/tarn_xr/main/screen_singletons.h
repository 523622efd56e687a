#pragma once

// The services as the singletons of the module "TarnXR", under the names the screens use. Each
// resolves to the instance its engine was given (prepare_screen_engine).

#include <QObject>
#include <QQmlEngine>

#include "app/data/capabilities.h"
#include "app/data/screens.h"
#include "app/services/analytics_service.h"
#include "app/services/file_service.h"
#include "app/services/hotkey_service.h"
#include "app/services/in_app_update_service.h"
#include "app/services/language_switch.h"
#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "app/services/user_feedback_service.h"
#include "tarn_common/app_router.h"
#include "tarn_common/app_service.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/app_locales.h"
#include "tarnxr_locale/localisation.h"

// moc expands the macro, so each wrapper is seen as a declaration of the module.
#define TARN_QML_SINGLETON(Name, Type)                    \
  struct Name {                                           \
    Q_GADGET                                              \
    QML_FOREIGN(Type)                                     \
    QML_NAMED_ELEMENT(Name)                               \
    QML_SINGLETON                                         \
                                                          \
   public:                                                \
    static Type* create(QQmlEngine* engine, QJSEngine*) { \
      return ::tarn::common::service_for<Type>(engine);   \
    }                                                     \
  };

namespace tarn::app::singletons {

TARN_QML_SINGLETON(Router, tarn::common::AppRouter)
TARN_QML_SINGLETON(UI, tarn::common::Ui)
TARN_QML_SINGLETON(Log, tarn::log::Log)
TARN_QML_SINGLETON(S, tarn::locale::Localisation)
TARN_QML_SINGLETON(AppLocales, tarn::locale::AppLocales)
TARN_QML_SINGLETON(AppService, tarn::common::AppService)
TARN_QML_SINGLETON(FileService, tarn::app::FileService)
TARN_QML_SINGLETON(StorageService, tarn::app::StorageService)
TARN_QML_SINGLETON(Capabilities, tarn::app::Capabilities)
TARN_QML_SINGLETON(OrvaleService, tarn::app::OrvaleService)
TARN_QML_SINGLETON(NativeBridgeService, tarn::app::NativeBridgeService)
TARN_QML_SINGLETON(LanguageSwitch, tarn::app::LanguageSwitch)
TARN_QML_SINGLETON(Screens, tarn::app::Screens)
TARN_QML_SINGLETON(InAppUpdateService, tarn::app::InAppUpdateService)
TARN_QML_SINGLETON(UserFeedbackService, tarn::app::UserFeedbackService)
TARN_QML_SINGLETON(SupportLinks, tarn::app::SupportLinks)
TARN_QML_SINGLETON(AnalyticsService, tarn::app::AnalyticsService)
TARN_QML_SINGLETON(HotkeyService, tarn::app::HotkeyService)

}  // namespace tarn::app::singletons

#undef TARN_QML_SINGLETON
