/*
 * Stores the choice first and loads the locale read back from the storage, not the raw code; a
 * failed load is logged and the choice stays stored.
 */
#include "app/services/language_switch.h"

#include "app/services/storage_service.h"
#include "tarn_common/log.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

void LanguageSwitch::select(const QString& code) {
  storage_.setAppLocale(code);
  if (auto loaded = localisation_.preheat(storage_.appLocale()); !loaded) {
    log::error(QStringLiteral("Failed to switch the language: ") + loaded.error());
  }
}

}  // namespace tarn::app
