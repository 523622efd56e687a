#pragma once

// The UI host's services as the singletons of the module "TarnXR", under the names the screens
// use. Each resolves to the instance its engine was given (prepare_screen_engine).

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
#include "tarn_common/qml_services.h"

namespace tarn::app::singletons {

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
