/*
 * Connects the WebXR browser's preference names to the matching accessors of StorageService, which
 * holds the values. Reading and writing each have their own switch, and the two must pair every
 * name with the same value.
 */
#include "app/services/webxr_preferences.h"

#include "tarn_common/log.h"

namespace tarn::app {

using webxr::WebxrPreference;

std::optional<QString> WebxrPreferences::text(WebxrPreference which) {
  switch (which) {
    case WebxrPreference::BrowserHistory:
      return storage_.webxrBrowserHistory();
    case WebxrPreference::PlayModeBindings:
      return storage_.webxrPlayModeBindings();
    case WebxrPreference::SessionSettings:
      return storage_.webxrSessionSettings();
  }
  // Reached just for a value outside the enumerators above; setText ignores such a value. Leaving
  // out a default case lets compilers warn when an enumerator is added.
  return std::nullopt;
}

void WebxrPreferences::setText(WebxrPreference which, const std::optional<QString>& value) {
  switch (which) {
    case WebxrPreference::BrowserHistory:
      storage_.setWebxrBrowserHistory(value);
      return;
    case WebxrPreference::PlayModeBindings:
      storage_.setWebxrPlayModeBindings(value);
      return;
    case WebxrPreference::SessionSettings:
      storage_.setWebxrSessionSettings(value);
      return;
  }
}

void WebxrPreferences::logError(const QString& line) {
  log::error(line);
}

}  // namespace tarn::app
