#pragma once

// The web engine the browser's pages run on: its start before the application object, and the
// shared profiles (one stored in "<AppDataLocation>/webview2", one off the record for incognito
// mode) with the browser's user agent.

#include <QObject>

#include <QQuickWebEngineProfile>

namespace webxr {

inline constexpr char kBrowserUserAgent[] =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/131.0.0.0 Safari/537.36";

// Before the application object: the sandbox is off only as root (Chromium refuses it there),
// WebGL is allowed on software drivers, and the engine is initialised.
void prepareWebEngine();

class WebViewEnvironmentService : public QObject {
  Q_OBJECT
  Q_PROPERTY(QQuickWebEngineProfile* profile READ profile CONSTANT)
  Q_PROPERTY(QQuickWebEngineProfile* incognitoProfile READ incognitoProfile CONSTANT)

 public:
  // Made on first use, after the application object.
  static WebViewEnvironmentService& instance();

  QQuickWebEngineProfile* profile() const { return profile_; }
  QQuickWebEngineProfile* incognitoProfile() const { return incognito_profile_; }

 private:
  WebViewEnvironmentService();

  QQuickWebEngineProfile* profile_;
  QQuickWebEngineProfile* incognito_profile_;
};

}  // namespace webxr
