/*
 * Bridges QML to the browser's C++ value types. WebxrKit's const methods keep no state: they turn
 * bindings, history entries and JSON into texts or variants. WebxrBindingsDraft holds an editable
 * copy of the bindings, filled by setBindings, changed field by field and announced through
 * changed; nothing here stores it. Both take a field by its name, which is looked up as a pointer
 * to a member of WebxrPlayModeBindings.
 */
#include "webxr_browser/qml_kit.h"

#include "webxr_browser/history_entry.h"
#include "webxr_browser/session_settings.h"
#include "webxr_browser/visit_time.h"

namespace webxr {
namespace {

// An empty list shows a dash, so a field without bindings is still visible as a row.
template <class List, class Label>
QString joined(const List& list, Label label) {
  if (list.isEmpty()) return QStringLiteral("—");
  QStringList texts;
  for (const auto& item : list)
    texts.append(label(item));
  return texts.join(QStringLiteral(", "));
}

}  // namespace

QString WebxrKit::keyLabels(const QVariant& bindings, const QString& field) const {
  const auto list = WebxrPlayModeBindings::keyField(field.toStdString());
  // An unknown field name reads like an empty list and gives the dash. A variant that holds no
  // bindings converts to default ones, as QVariant::value does.
  if (!list) return joined(QStringList{}, &WebxrDomKey::label);
  return joined(bindings.value<WebxrPlayModeBindings>().*(*list), &WebxrDomKey::label);
}

QString WebxrKit::keyLabel(const QString& code) const {
  return WebxrDomKey::label(code);
}

QString WebxrKit::buttonLabels(const QVariant& bindings, const QString& field) const {
  const auto list = WebxrPlayModeBindings::buttonField(field.toStdString());
  if (!list) return joined(QList<int>{}, &WebxrMouseButton::label);
  return joined(bindings.value<WebxrPlayModeBindings>().*(*list), &WebxrMouseButton::label);
}

QString WebxrKit::buttonLabel(int button) const {
  return WebxrMouseButton::label(button);
}

QStringList WebxrKit::mouseAxisInstructions() const {
  return WebxrPlayModeBindings::mouseAxisInstructions();
}

QString WebxrKit::displayTitle(const QString& url, const QString& title) const {
  return WebxrHistoryEntry{url, title, {}}.displayTitle();
}

QString WebxrKit::displaySubtitle(const QString& url) const {
  return WebxrHistoryEntry{url, {}, {}}.displaySubtitle();
}

QString WebxrKit::formatVisitedAt(const QDateTime& visitedAt, const QDateTime& now) const {
  return webxr::formatVisitedAt(visitedAt, now);
}

// Text that can't be read gives the default settings, and QML isn't told of the error.
QVariant WebxrKit::sessionSettings(const QString& json) const {
  return QVariant::fromValue(
      WebxrSessionSettings::fromJsonString(json.toStdString()).value_or(WebxrSessionSettings{}));
}

QVariant WebxrKit::playModeBindings(const QString& json) const {
  return QVariant::fromValue(
      WebxrPlayModeBindings::fromJsonString(json.toStdString()).value_or(WebxrPlayModeBindings{}));
}

QString WebxrKit::playModeBindingsJson(const QVariant& bindings) const {
  return QString::fromStdString(bindings.value<WebxrPlayModeBindings>().toJsonString());
}

void WebxrBindingsDraft::setBindings(const QVariant& bindings) {
  bindings_ = bindings.value<WebxrPlayModeBindings>();
  emit changed();
}

QStringList WebxrBindingsDraft::keys(const QString& field) const {
  const auto list = WebxrPlayModeBindings::keyField(field.toStdString());
  return list ? bindings_.*(*list) : QStringList{};
}

QList<int> WebxrBindingsDraft::buttons(const QString& field) const {
  const auto list = WebxrPlayModeBindings::buttonField(field.toStdString());
  return list ? bindings_.*(*list) : QList<int>{};
}

// Replaces the whole list of one field. An unknown name changes nothing and emits nothing; a known
// one emits changed even when the new list equals the old.
void WebxrBindingsDraft::setKeys(const QString& field, const QStringList& keys) {
  const auto list = WebxrPlayModeBindings::keyField(field.toStdString());
  if (!list) return;
  bindings_ = bindings_.copyWith(*list, keys);
  emit changed();
}

void WebxrBindingsDraft::setButtons(const QString& field, const QList<int>& buttons) {
  const auto list = WebxrPlayModeBindings::buttonField(field.toStdString());
  if (!list) return;
  bindings_ = bindings_.copyWith(*list, buttons);
  emit changed();
}

// Resets all fields at once, not just the one being edited.
void WebxrBindingsDraft::resetDefaults() {
  bindings_ = WebxrPlayModeBindings{};
  emit changed();
}

}  // namespace webxr
