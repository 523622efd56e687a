/*
 * Reports connected glasses by brand. Both `logArDevice` overloads reduce a device to its name and
 * brand and pass them to `log_device`, which holds back repeats with two memories: a set that
 * lasts as long as the service, and markers in the storage service that outlast it.
 */
#include "app/services/analytics_service.h"

#include "app/services/storage_service.h"
#include "native_wire/devices.h"

namespace tarn::app {

namespace {

// The second installation marker of a brand names the client.
const QString kClientMarker = QStringLiteral("tarn_analytics_");

}  // namespace

QString feature_name(AppFeature feature) {
  switch (feature) {
    case AppFeature::orvaleBasic:
      return QStringLiteral("orvaleBasic");
    case AppFeature::orvaleAdvanced:
      return QStringLiteral("orvaleAdvanced");
    case AppFeature::glassesOsd:
      return QStringLiteral("glassesOsd");
    case AppFeature::mouseControl:
      return QStringLiteral("mouseControl");
    case AppFeature::opentrack:
      return QStringLiteral("opentrack");
    case AppFeature::steamVR:
      return QStringLiteral("steamVR");
    case AppFeature::webXRBrowser:
      return QStringLiteral("webXRBrowser");
    case AppFeature::webXrServer:
      return QStringLiteral("webXrServer");
  }
  // Reached only by a value outside the enumeration. Without a `default`, compilers can warn when
  // a new feature has no name here.
  return {};
}

void AnalyticsService::logArDevice(const native::ArDevice& device) {
  log_device(QString::fromStdString(device.name), QString::fromStdString(device.brand));
}

void AnalyticsService::logArDevice(const QVariantMap& device) {
  // A missing key gives an empty string, which is then reported like any other brand.
  log_device(device.value("name").toString(), device.value("brand").toString());
}

void AnalyticsService::log_device(const QString& name, const QString& brand) {
  const QString brand_key = QStringLiteral("brand_") + brand;
  // The key holds the brand alone, so a second model of the same brand is not reported again in
  // this run.
  if (!reported_brands_.contains(brand_key)) {
    reported_brands_.insert(brand_key);
    client_.track("ar_devices", {{"name", name.toStdString()}, {"brand", brand.toStdString()}});
  }
  if (!storage_.isLogged(brand_key)) storage_.setLogged(brand_key);
  // For the brand "X" this is "tarn_analytics_brand_X", a marker apart from the plain "brand_X"
  // above.
  const QString client_marker = kClientMarker + brand_key;
  if (!storage_.isLogged(client_marker)) {
    storage_.setLogged(client_marker);
    client_.track("ar_brands", {{"brand", brand.toStdString()}});
  }
}

void AnalyticsService::logAppFeature(AppFeature feature, const native::ArDevice& device) {
  const TarnAnalytics::Properties properties = {{"feature", feature_name(feature).toStdString()},
                                                {"brand", device.brand}};
  (void)properties;
}

}  // namespace tarn::app
