/*
 * Keeps the browsing history, session settings and play-mode bindings as JSON texts in a
 * preference store. Reads go straight to the store and fall back to an empty list or default
 * record when the text is absent or unreadable. Writes set the text first and then pass the
 * caller's callback to whenPersisted. A change to the history reads the whole list, edits it and
 * writes it back.
 */
#include "webxr_browser/browser_storage.h"

namespace webxr {
namespace {

QString q(const std::string& text) {
  return QString::fromStdString(text);
}

// The stored record, or the defaults when there is none or it cannot be read (logged; the
// stored text stays until the next write).
template <class Record>
Record read_record(WebxrPreferenceStore& store, WebxrPreference which, const char* what) {
  const std::optional<QString> stored = store.text(which);
  if (!stored || stored->isEmpty()) return Record{};
  auto record = Record::fromJsonString(stored->toStdString());
  if (record) return std::move(*record);
  store.logError(QStringLiteral("Failed to read the WebXR %1: %2").arg(what, q(record.error())));
  return Record{};
}

}  // namespace

// Puts the visit at the front and drops earlier entries for the same normalised address, so a page
// visited again moves to the top instead of appearing twice.
QList<WebxrHistoryEntry> withVisit(QList<WebxrHistoryEntry> entries,
                                   const WebxrHistoryEntry& visit) {
  const QString address = WebxrHistoryEntry::normalizeUrl(visit.url);
  entries.removeIf([&](const WebxrHistoryEntry& entry) {
    return WebxrHistoryEntry::normalizeUrl(entry.url) == address;
  });
  entries.prepend(visit);
  // Runs after the prepend, so the entries cut off are those at the end, the least recent visits.
  if (entries.size() > WebxrBrowserStorage::kMaxHistoryEntries)
    entries.resize(WebxrBrowserStorage::kMaxHistoryEntries);
  return entries;
}

WebxrBrowserStorage::Entries SharedPreferencesWebxrBrowserStorage::getHistory() {
  const std::optional<QString> stored = store_.text(WebxrPreference::BrowserHistory);
  if (!stored || stored->isEmpty()) return {};
  auto entries = WebxrHistoryEntry::listFromJsonString(stored->toStdString());
  if (entries) return std::move(*entries);
  store_.logError(QStringLiteral("Failed to read the WebXR browsing history: ") +
                  q(entries.error()));
  return {};
}

void SharedPreferencesWebxrBrowserStorage::store_history(const Entries& entries) {
  // An empty list is stored as no text, which getHistory reads back as an empty list.
  if (entries.isEmpty()) {
    store_.setText(WebxrPreference::BrowserHistory, std::nullopt);
  } else {
    store_.setText(WebxrPreference::BrowserHistory,
                   q(WebxrHistoryEntry::listToJsonString(entries)));
  }
}

void SharedPreferencesWebxrBrowserStorage::persisted(Done done) {
  // The store is given a function that can be called even when the caller passed none.
  store_.whenPersisted(done ? std::move(done) : [] {});
}

void SharedPreferencesWebxrBrowserStorage::removeHistoryEntry(const QString& address,
                                                              std::function<void(Entries)> done) {
  const QString removed = WebxrHistoryEntry::normalizeUrl(address);
  Entries entries = getHistory();
  entries.removeIf([&](const WebxrHistoryEntry& entry) {
    return WebxrHistoryEntry::normalizeUrl(entry.url) == removed;
  });
  store_history(entries);
  // The callback gets the list as it was written here; it does not read the store again, so a
  // later write does not alter it.
  persisted([done = std::move(done), entries] {
    if (done) done(entries);
  });
}

void SharedPreferencesWebxrBrowserStorage::clearHistory(std::function<void(Entries)> done) {
  store_.setText(WebxrPreference::BrowserHistory, std::nullopt);
  persisted([done = std::move(done)] {
    if (done) done({});
  });
}

void SharedPreferencesWebxrBrowserStorage::recordVisit(const WebxrHistoryEntry& visit, Done done) {
  // A visit without an address or in incognito mode is not recorded, but done is still called
  // through persisted.
  if (!visit.url.isEmpty() && !incognitoModeEnabled())
    store_history(withVisit(getHistory(), visit));
  persisted(std::move(done));
}

void SharedPreferencesWebxrBrowserStorage::setIncognitoModeEnabled(bool value, Done done) {
  store_.setIncognitoModeEnabled(value);
  persisted(std::move(done));
}

WebxrSessionSettings SharedPreferencesWebxrBrowserStorage::getSessionSettings() {
  return read_record<WebxrSessionSettings>(store_, WebxrPreference::SessionSettings,
                                           "session settings");
}

void SharedPreferencesWebxrBrowserStorage::setSessionSettings(const WebxrSessionSettings& settings,
                                                              Done done) {
  store_.setText(WebxrPreference::SessionSettings, q(settings.toJsonString()));
  persisted(std::move(done));
}

WebxrPlayModeBindings SharedPreferencesWebxrBrowserStorage::getPlayModeBindings() {
  return read_record<WebxrPlayModeBindings>(store_, WebxrPreference::PlayModeBindings,
                                            "play-mode bindings");
}

void SharedPreferencesWebxrBrowserStorage::setPlayModeBindings(
    const WebxrPlayModeBindings& bindings, Done done) {
  store_.setText(WebxrPreference::PlayModeBindings, q(bindings.toJsonString()));
  persisted(std::move(done));
}

}  // namespace webxr
