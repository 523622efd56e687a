#pragma once

// Which kinds of glasses people connect: each brand once per run with the device's name
// ("ar_devices"), and once per installation as a brand on its own ("ar_brands").

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include "app/services/orvale_service.h"
#include "app/services/tarn_analytics.h"

namespace tarn::native {
struct ArDevice;
}

namespace tarn::app {

class StorageService;

QString feature_name(AppFeature feature);

class AnalyticsService : public QObject {
  Q_OBJECT

 public:
  AnalyticsService(StorageService& storage, TarnAnalytics& client, QObject* parent = nullptr)
      : QObject(parent), storage_(storage), client_(client) {}

  void init() { client_.init(); }
  void logArDevice(const native::ArDevice& device);
  // For the screens: a device as its map ("name", "brand").
  Q_INVOKABLE void logArDevice(const QVariantMap& device);
  // Describes the feature an engine start uses; sends nothing.
  void logAppFeature(AppFeature feature, const native::ArDevice& device);

 private:
  void log_device(const QString& name, const QString& brand);

  StorageService& storage_;
  TarnAnalytics& client_;
  QSet<QString> reported_brands_;
};

}  // namespace tarn::app
