#pragma once

// The common services as the singletons of the module "TarnXR.Common", under the names the views
// and screens use. Each resolves to the instance its engine was given (expose_services).

#include <QObject>
#include <QQmlEngine>

#include "tarn_common/app_router.h"
#include "tarn_common/app_service.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/app_locales.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::common::singletons {

TARN_QML_SINGLETON(Router, tarn::common::AppRouter)
TARN_QML_SINGLETON(UI, tarn::common::Ui)
TARN_QML_SINGLETON(Log, tarn::log::Log)
TARN_QML_SINGLETON(S, tarn::locale::Localisation)
TARN_QML_SINGLETON(AppLocales, tarn::locale::AppLocales)
TARN_QML_SINGLETON(AppService, tarn::common::AppService)

}  // namespace tarn::common::singletons
