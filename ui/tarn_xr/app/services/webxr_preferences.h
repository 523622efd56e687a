/*
 * Adapts StorageService to the preference interface that the WebXR browser uses, so the browser's
 * code does not depend on the service itself. Calls are forwarded and no value is cached here.
 */
#pragma once

// The WebXR browser's values in the preferences store that StorageService opened.

#include "app/services/storage_service.h"
#include "webxr_browser/browser_storage.h"

namespace tarn::app {

class WebxrPreferences final : public webxr::WebxrPreferenceStore {
 public:
  explicit WebxrPreferences(StorageService& storage) : storage_(storage) {}

  std::optional<QString> text(webxr::WebxrPreference which) override;
  void setText(webxr::WebxrPreference which, const std::optional<QString>& value) override;
  bool incognitoModeEnabled() override { return storage_.incognitoModeEnabled(); }
  void setIncognitoModeEnabled(bool value) override { storage_.setIncognitoModeEnabled(value); }
  // The storage service decides when `done` runs; this class adds no waiting of its own.
  void whenPersisted(std::function<void()> done) override { storage_.whenSaved(std::move(done)); }
  void logError(const QString& line) override;

 private:
  // Not owned, so the storage service must outlive this object.
  StorageService& storage_;
};

}  // namespace tarn::app
