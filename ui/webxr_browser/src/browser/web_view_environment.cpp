/*
 * Sets up the web engine and owns its two profiles. prepareWebEngine has to run before the
 * application object is created, while the first instance() call needs that object as the parent.
 */
#include "webxr_browser/web_view_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickWebEngineProfile>
#include <QStandardPaths>
#include <QtWebEngineQuick>

#include <unistd.h>

namespace webxr {

void prepareWebEngine() {
  // Chromium does not start as root with its sandbox on. The variables must be set before
  // initialize.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  // Flags already in the environment are kept, and the switch is not added twice.
  if (!flags.contains("--ignore-gpu-blocklist")) {
    flags = (flags + " --ignore-gpu-blocklist").trimmed();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  }
  QtWebEngineQuick::initialize();
}

WebViewEnvironmentService& WebViewEnvironmentService::instance() {
  // On the heap because the parent application deletes it; a static object would be destroyed
  // twice.
  static auto* service = new WebViewEnvironmentService;
  return *service;
}

WebViewEnvironmentService::WebViewEnvironmentService()
    : QObject(QCoreApplication::instance()),
      profile_(new QQuickWebEngineProfile(this)),
      incognito_profile_(new QQuickWebEngineProfile(this)) {
  const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                             .filePath(QStringLiteral("webview2"));
  profile_->setStorageName(QStringLiteral("webview2"));
  profile_->setPersistentStoragePath(folder);
  profile_->setCachePath(QDir(folder).filePath(QStringLiteral("cache")));
  profile_->setHttpUserAgent(QString::fromLatin1(kBrowserUserAgent));
  incognito_profile_->setHttpUserAgent(QString::fromLatin1(kBrowserUserAgent));
}

}  // namespace webxr
