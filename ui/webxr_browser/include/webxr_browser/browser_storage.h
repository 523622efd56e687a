#pragma once

// Where the browser keeps its history, play-mode bindings, session settings and incognito flag:
// reads answer at once from the host's cached preferences store, writes complete once the value
// has reached the file.

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "webxr_browser/history_entry.h"
#include "webxr_browser/play_mode_bindings.h"
#include "webxr_browser/session_settings.h"

namespace webxr {

// The browser's values in the host's preferences store.
enum class WebxrPreference {
  BrowserHistory,    // text, "webxr_browser_history"
  PlayModeBindings,  // text, "webxr_play_mode_bindings"
  SessionSettings,   // text, "webxr_session_settings"
};

// What the storage needs of the host: its cached store, told when writes are persisted, and
// its error log. The host owns the store; the storage neither opens nor closes it.
class WebxrPreferenceStore {
 public:
  virtual ~WebxrPreferenceStore() = default;

  virtual std::optional<QString> text(WebxrPreference which) = 0;
  // None removes the value.
  virtual void setText(WebxrPreference which, const std::optional<QString>& value) = 0;
  // "incognitoModeEnabled", false when absent.
  virtual bool incognitoModeEnabled() = 0;
  virtual void setIncognitoModeEnabled(bool value) = 0;
  // Runs `done` from the event loop once every change made so far is persisted.
  virtual void whenPersisted(std::function<void()> done) = 0;
  virtual void logError(const QString& line) = 0;
};

class WebxrBrowserStorage {
 public:
  using Entries = QList<WebxrHistoryEntry>;
  using Done = std::function<void()>;

  virtual ~WebxrBrowserStorage() = default;

  virtual Entries getHistory() = 0;
  // Completes with what remains once every entry with the address (compared by `normalizeUrl`)
  // is gone.
  virtual void removeHistoryEntry(const QString& address, std::function<void(Entries)> done) = 0;
  virtual void clearHistory(std::function<void(Entries)> done) = 0;
  // Puts the visit first, replacing an entry of the same address, and keeps the newest
  // `kMaxHistoryEntries`; records nothing while incognito mode is on or without an address.
  virtual void recordVisit(const WebxrHistoryEntry& visit, Done done = {}) = 0;

  virtual bool incognitoModeEnabled() = 0;
  virtual void setIncognitoModeEnabled(bool value, Done done = {}) = 0;
  virtual WebxrSessionSettings getSessionSettings() = 0;
  virtual void setSessionSettings(const WebxrSessionSettings& settings, Done done = {}) = 0;
  virtual WebxrPlayModeBindings getPlayModeBindings() = 0;
  virtual void setPlayModeBindings(const WebxrPlayModeBindings& bindings, Done done = {}) = 0;

  static constexpr int kMaxHistoryEntries = 200;
};

// The history list with `visit` recorded: first, without earlier entries of its address, at
// most `WebxrBrowserStorage::kMaxHistoryEntries` long.
QList<WebxrHistoryEntry> withVisit(QList<WebxrHistoryEntry> entries,
                                   const WebxrHistoryEntry& visit);

class SharedPreferencesWebxrBrowserStorage final : public WebxrBrowserStorage {
 public:
  explicit SharedPreferencesWebxrBrowserStorage(WebxrPreferenceStore& store) : store_(store) {}

  Entries getHistory() override;
  void removeHistoryEntry(const QString& address, std::function<void(Entries)> done) override;
  void clearHistory(std::function<void(Entries)> done) override;
  void recordVisit(const WebxrHistoryEntry& visit, Done done = {}) override;
  bool incognitoModeEnabled() override { return store_.incognitoModeEnabled(); }
  void setIncognitoModeEnabled(bool value, Done done = {}) override;
  WebxrSessionSettings getSessionSettings() override;
  void setSessionSettings(const WebxrSessionSettings& settings, Done done = {}) override;
  WebxrPlayModeBindings getPlayModeBindings() override;
  void setPlayModeBindings(const WebxrPlayModeBindings& bindings, Done done = {}) override;

 private:
  void store_history(const Entries& entries);
  void persisted(Done done);

  WebxrPreferenceStore& store_;
};

}  // namespace webxr
