#pragma once

// What the browser's sheets and pages ask of its records: display texts, the relative visit
// time, and the working copy of the bindings page.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include "webxr_browser/play_mode_bindings.h"

namespace webxr {

class WebxrKit : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The display texts of one list of the bindings (by its stored name) joined with ", ", "—"
  // for an empty list.
  Q_INVOKABLE QString keyLabels(const QVariant& bindings, const QString& field) const;
  Q_INVOKABLE QString keyLabel(const QString& code) const;
  Q_INVOKABLE QString buttonLabels(const QVariant& bindings, const QString& field) const;
  Q_INVOKABLE QString buttonLabel(int button) const;
  Q_INVOKABLE QStringList mouseAxisInstructions() const;

  Q_INVOKABLE QString displayTitle(const QString& url, const QString& title) const;
  Q_INVOKABLE QString displaySubtitle(const QString& url) const;
  Q_INVOKABLE QString formatVisitedAt(const QDateTime& visitedAt, const QDateTime& now) const;

  // The records from their stored texts (a text that cannot be read gives the defaults).
  Q_INVOKABLE QVariant sessionSettings(const QString& json) const;
  Q_INVOKABLE QVariant playModeBindings(const QString& json) const;
  Q_INVOKABLE QString playModeBindingsJson(const QVariant& bindings) const;
};

// The bindings page's working copy: one list replaced at a time, or all reset to the defaults.
class WebxrBindingsDraft : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariant bindings READ bindings WRITE setBindings NOTIFY changed)

 public:
  using QObject::QObject;

  QVariant bindings() const { return QVariant::fromValue(bindings_); }
  void setBindings(const QVariant& bindings);

  // Lists by their stored names ("forwardKeys", "squeezeMouseButtons", ...).
  Q_INVOKABLE QStringList keys(const QString& field) const;
  Q_INVOKABLE QList<int> buttons(const QString& field) const;
  Q_INVOKABLE void setKeys(const QString& field, const QStringList& keys);
  Q_INVOKABLE void setButtons(const QString& field, const QList<int>& buttons);
  Q_INVOKABLE void resetDefaults();

 signals:
  void changed();

 private:
  WebxrPlayModeBindings bindings_;
};

}  // namespace webxr
