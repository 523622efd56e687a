#include "app/services/analytics_service.h"

#include "app/services/storage_service.h"
#include "native_wire/devices.h"

namespace tarn::app {

namespace {

// The second installation marker of a brand names the client.
const QString kClientMarker = QStringLiteral("tarn_analytics_");

}  // namespace

QString feature_name(AppFeatures feature) {
  switch (feature) {
    case AppFeatures::orvaleBasic:
      return QStringLiteral("orvaleBasic");
    case AppFeatures::orvaleAdvanced:
      return QStringLiteral("orvaleAdvanced");
    case AppFeatures::glassesOsd:
      return QStringLiteral("glassesOsd");
    case AppFeatures::mouseControl:
      return QStringLiteral("mouseControl");
    case AppFeatures::opentrack:
      return QStringLiteral("opentrack");
    case AppFeatures::steamVR:
      return QStringLiteral("steamVR");
    case AppFeatures::webXRBrowser:
      return QStringLiteral("webXRBrowser");
    case AppFeatures::webXrServer:
      return QStringLiteral("webXrServer");
  }
  return {};
}

void AnalyticsService::logArDevice(const native::ArDevice& device) {
  log_device(QString::fromStdString(device.name), QString::fromStdString(device.brand));
}

void AnalyticsService::logArDevice(const QVariantMap& device) {
  log_device(device.value("name").toString(), device.value("brand").toString());
}

void AnalyticsService::log_device(const QString& name, const QString& brand) {
  const QString brand_key = QStringLiteral("brand_") + brand;
  if (!reported_brands_.contains(brand_key)) {
    reported_brands_.insert(brand_key);
    client_.track("ar_devices", {{"name", name.toStdString()}, {"brand", brand.toStdString()}});
  }
  if (!storage_.isLogged(brand_key)) storage_.setLogged(brand_key);
  const QString client_marker = kClientMarker + brand_key;
  if (!storage_.isLogged(client_marker)) {
    storage_.setLogged(client_marker);
    client_.track("ar_brands", {{"brand", brand.toStdString()}});
  }
}

void AnalyticsService::logAppFeature(AppFeatures feature, const native::ArDevice& device) {
  const TarnAnalytics::Properties properties = {{"feature", feature_name(feature).toStdString()},
                                                {"brand", device.brand}};
  (void)properties;
}

}  // namespace tarn::app
