/*
 * Keeps a page's copy of the saved set-ups in step with the native library through chained
 * asynchronous calls. attach() stores the library pointer and starts refresh(), which obtains the
 * manager the first time and later goes straight to list_setups(); remove() ends in refresh() too.
 * Callbacks check a QPointer before touching the object, because an answer can arrive after the
 * page is gone. While a listing is under way, setups() and pick() go on serving the last published
 * one.
 */
#include "app/modules/display_advanced_setup/saved_setups_state.h"

#include <QPointer>

#include <memory>

#include "app/services/native_bridge_service.h"
#include "native_bridge/native_lib_api.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"

namespace tarn::app {

namespace {

QString error_text(const native::BridgeError& error) {
  return QString::fromStdString(error.text());
}

}  // namespace

QVariantMap saved_setup_value(const SavedSetup& setup) {
  return {{"name", QString::fromStdString(setup.name)},
          {"count", static_cast<int>(setup.windows.size())},
          {"setup", QVariant::fromValue(setup)}};
}

std::optional<SavedSetup> saved_setup_of(const QVariant& value) {
  const QVariant record = value.toMap().value(QStringLiteral("setup"));
  // Without this test a map lacking "setup", or a value that is no map, would turn into a
  // default-constructed, nameless set-up instead of nullopt.
  if (!record.canConvert<SavedSetup>()) return std::nullopt;
  return record.value<SavedSetup>();
}

SavedSetupsState::SavedSetupsState(QObject* parent) : QObject(parent) {}

void SavedSetupsState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (auto* devices = engine ? common::service_for<NativeBridgeService>(engine) : nullptr)
    attach(devices->native());
}

void SavedSetupsState::attach(native::NativeLibApi& native) {
  native_ = &native;
  refresh();
}

QVariantList SavedSetupsState::setups() const {
  QVariantList list;
  for (const SavedSetup& setup : setups_) {
    QStringList lines;
    for (const native::RenderingWindow& window : setup.windows)
      lines << QStringLiteral("- %1 - %2x%3").arg(window.id).arg(window.width).arg(window.height);
    list << QVariantMap{{"name", QString::fromStdString(setup.name)},
                        {"count", static_cast<int>(setup.windows.size())},
                        {"lines", lines.join(u'\n')}};
  }
  return list;
}

void SavedSetupsState::refresh() {
  if (!native_) return;
  if (manager_) return list_setups();
  QPointer self(this);
  native_->loadOrvaleDisplaySetupManager().then([self](auto manager) {
    if (!self) return;
    if (!manager) {
      log::error(QStringLiteral("Failed to load the saved set-ups: ") +
                 error_text(manager.error()));
      return;
    }
    // The manager is announced before the listing starts, so `loaded` turns true while the list
    // may still be empty.
    self->manager_ = *manager;
    emit self->changed();
    self->list_setups();
  });
}

void SavedSetupsState::list_setups() {
  // Numbers this listing so that overlapping ones cannot mix: if listing 1 answers after listing 2
  // has begun, it finds 1 != 2 and is dropped.
  const std::uint64_t generation = ++generation_;
  const native::OrvaleDisplaySetupManagerImpl manager = *manager_;
  QPointer self(this);
  native_->getAllSetups(manager).then([self, generation, manager](auto all) {
    if (!self || generation != self->generation_) return;
    if (!all) {
      log::error(QStringLiteral("Failed to list the saved set-ups: ") + error_text(all.error()));
      return;
    }
    // Every set-up's windows, asked for at once; the last answer publishes them all.
    struct Listing {
      std::vector<SavedSetup> setups;
      std::size_t waiting = 0;
      bool failed = false;
    };
    auto listing = std::make_shared<Listing>();
    for (const auto& entry : *all)
      listing->setups.push_back({entry.first, {}});
    // The full count is set before the first request goes out, so even an answer delivered at once
    // cannot bring it to zero early. With three set-ups, only the third answer publishes.
    listing->waiting = listing->setups.size();
    auto publish = [self, generation, listing] {
      if (!self || generation != self->generation_ || listing->failed) return;
      self->setups_ = std::move(listing->setups);
      emit self->changed();
    };
    // An empty list has no window answer to trigger publishing, so it is published here; this is
    // how the page empties after its last set-up is deleted.
    if (listing->waiting == 0) return publish();
    for (std::size_t i = 0; i < listing->setups.size(); ++i) {
      self->native_->getRenderingWindows(manager, listing->setups[i].name)
          .then([listing, i, publish](auto windows) {
            if (windows) {
              // Stored by index, so the library's order holds whatever order the answers come in.
              listing->setups[i].windows = std::move(*windows);
            } else {
              log::error(QStringLiteral("Failed to read a saved set-up: ") +
                         error_text(windows.error()));
              // One failure holds back the whole listing and the previous list stays; the counter
              // below still runs down.
              listing->failed = true;
            }
            if (--listing->waiting == 0) publish();
          });
    }
  });
}

void SavedSetupsState::remove(const QString& name) {
  if (!native_ || !manager_) return;
  QPointer self(this);
  native_->removeSetup(*manager_, name.toStdString()).then([self](auto removed) {
    if (!self) return;
    if (!removed)
      log::error(QStringLiteral("Failed to delete the saved set-up: ") +
                 error_text(removed.error()));
    // Runs after a failed deletion as well, so the page shows what the library really holds.
    self->refresh();
  });
}

QVariantMap SavedSetupsState::pick(int index) const {
  // The index refers to the list as last published, so one taken before a refresh may mean another
  // set-up afterwards.
  if (index < 0 || static_cast<std::size_t>(index) >= setups_.size()) return {};
  return saved_setup_value(setups_[static_cast<std::size_t>(index)]);
}

}  // namespace tarn::app
