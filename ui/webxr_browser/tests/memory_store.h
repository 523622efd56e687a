#pragma once

// The host's preferences store in memory for tests.

#include <QStringList>
#include <QTimer>

#include <map>

#include "webxr_browser/browser_storage.h"

namespace webxr::testing {

// The host's store in memory: writes persist on the next turn of the event loop.
class MemoryStore : public WebxrPreferenceStore {
 public:
  std::optional<QString> text(WebxrPreference which) override {
    auto found = texts.find(which);
    return found == texts.end() ? std::nullopt : std::optional(found->second);
  }
  void setText(WebxrPreference which, const std::optional<QString>& value) override {
    if (value) {
      texts[which] = *value;
    } else {
      texts.erase(which);
    }
    ++writes;
  }
  bool incognitoModeEnabled() override { return incognito; }
  void setIncognitoModeEnabled(bool value) override { incognito = value; }
  void whenPersisted(std::function<void()> done) override {
    QTimer::singleShot(0, std::move(done));
  }
  void logError(const QString& line) override { errors.append(line); }

  std::map<WebxrPreference, QString> texts;
  bool incognito = false;
  int writes = 0;
  QStringList errors;
};

}  // namespace webxr::testing
