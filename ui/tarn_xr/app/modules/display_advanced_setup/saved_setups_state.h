#pragma once

// The saved display set-ups as the engine stored them, read and deleted through the native
// library's set-up manager: loaded once per page, listed name by name, published only when the
// windows of every set-up have answered.

#include <QMetaType>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "native_bridge/handles.h"
#include "native_wire/rendering_window.h"

namespace tarn::native {
class NativeLibApi;
}

namespace tarn::app {

// One saved set-up: its name and the displays it was saved with.
struct SavedSetup {
  std::string name;
  std::vector<native::RenderingWindow> windows;
};

// The set-up as QML passes it on: {name, count, setup} with the record itself under "setup".
QVariantMap saved_setup_value(const SavedSetup& setup);
std::optional<SavedSetup> saved_setup_of(const QVariant& value);

class SavedSetupsState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // The manager is there: until then the page waits.
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  // [{name, count, lines}] in the library's order; `lines` is "- <id> - <w>x<h>" per display.
  Q_PROPERTY(QVariantList setups READ setups NOTIFY changed)

 public:
  explicit SavedSetupsState(QObject* parent = nullptr);
  void classBegin() override {}
  void componentComplete() override;
  // Refreshes at once.
  void attach(native::NativeLibApi& native);

  bool loaded() const { return manager_.has_value(); }
  QVariantList setups() const;

  // Loads the manager when none is held, then lists every set-up with its windows. A failed call
  // leaves the page as it was.
  Q_INVOKABLE void refresh();
  // Deletes the set-up, then refreshes.
  Q_INVOKABLE void remove(const QString& name);
  // The set-up at `index` as QML passes it on; empty outside the list.
  Q_INVOKABLE QVariantMap pick(int index) const;

 signals:
  void changed();

 private:
  void list_setups();

  native::NativeLibApi* native_ = nullptr;
  std::optional<native::OrvaleDisplaySetupManagerImpl> manager_;
  std::vector<SavedSetup> setups_;
  // Only the latest refresh publishes.
  std::uint64_t generation_ = 0;
};

}  // namespace tarn::app

Q_DECLARE_METATYPE(tarn::app::SavedSetup)
